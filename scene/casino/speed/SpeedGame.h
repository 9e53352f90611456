// Speed: a real-time race against one computer opponent. The deck splits by
// colour into two face-down stocks; each side keeps four hand cards and
// plays any card one rank above or below a field pile's top (ace and king
// adjacent). One second with no possible play sweeps both piles and both
// sides flip again. Emptying hand and stock first wins; both at once draws.
#pragma once
#include <cstdint>

#include "scene/casino/common/AbstractCasinoGame.h"

class CasinoCpuSpeed;
class SpeedFrame;
class SpeedPenalty;
class SpeedPosCsv;
class SpeedTrumpDepth;
class SpeedValueFrame;
struct SpeedPlayer;

class SpeedGame : public AbstractCasinoGame {
public:
    static constexpr int kPlayer = 0;
    static constexpr int kOpponent = 1;
    // The one casino item usable at this table: the fastest opponent.
    static constexpr int kFastOpponentItem = 923;
    static constexpr float kStallSeconds = 1.0f;
    static constexpr float kWinFactor = 2.0f;

    enum Phase {
        kApplyItem = 0, kDeal, kStartSignal, kFlip, kPlay, kSettle, kCloseDisplays, kClearPiles, kChooseCard, kEnd,
    };

    SpeedGame();
    ~SpeedGame() override;

    void Update() override;
    void Draw() override;
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    int GetDeckCount() override { return 1; }
    int GetDeckOption() override { return 0; }
    int GetBigCardCount() override { return 20; }
    int GetSmallCardCount() override { return 0; }
    int GetCursor1Count() override { return 1; }
    int GetCursor2Count() override { return 1; }
    int GetFreecellCursorCount() override { return 0; }

    static bool IsNextRank(int a, int b);
    static bool CanPlay(int slot, SpeedTrumpDepth* pile, SpeedPlayer* player);
    static bool CanPlayAny(SpeedTrumpDepth* pile, SpeedPlayer* player);
    static bool IsAnyPlayPossible(SpeedTrumpDepth* piles, SpeedPlayer* players);
    static bool CanPlaySelected(SpeedTrumpDepth* pile, SpeedPlayer* player);
    // Each caller sounds cue 8 itself before these, which sound it again.
    static void PlaySelected(CasinoResource* res, SpeedTrumpDepth* pile, SpeedPlayer* player);
    static void PlayAt(CasinoResource* res, SpeedTrumpDepth* pile, SpeedPlayer* player, int slot);
    static void FlipStock(CasinoResource* res, SpeedTrumpDepth* pile, SpeedPlayer* player);
    void ApplyItem();

    SpeedPlayer* players = nullptr;
    SpeedTrumpDepth* piles = nullptr;
    CasinoCpuSpeed* opponent = nullptr;
    SpeedValueFrame* stockFrame = nullptr;
    SpeedFrame* chipFrame = nullptr;
    SpeedPosCsv* positions = nullptr;
    SpeedPenalty* penalty = nullptr;
    float stallTimer = 0.0f;
    int chosenSlot = 0;
    int32_t phase = 0;

private:
    void StepDeal();
    void StepFlip();
    void StepPlay();
    void StepSettle();
    void StepClearPiles();
    void StepChooseCard();
    void ResetOpponent();
    void TryPlayerPlay(int pile);
    bool AnythingMoving();
    bool EffectPlaying();
    float Row(int row);
};
