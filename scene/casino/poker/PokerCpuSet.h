// A computer seat: its character (with the chips it plays), its name and bet
// frame and card area, its betting turn and its own draw: the cards of its
// combination held, the others faded out and replaced.
#pragma once
#include <memory>

#include "scene/casino/poker/AbstractPokerPlayerSet.h"

class CasinoCpuPoker;
struct CpuPokerData;

class PokerCpuSet : public AbstractPokerPlayerSet {
public:
    static constexpr int kMaxChips = 99999999;
    enum DrawStep { kIdle = 0, kWaitAction = 1, kChooseHolds = 2, kFadeDiscards = 3, kFinishDraw = 4 };

    void Layout(AbstractCasinoCsv& positions) override;
    void StartDraw() override;
    void OnInit(AbstractCasinoCseObjFactory* objects, AbstractCasinoCseObjFactory* effects) override;
    void OnRelease() override;
    void OnUpdate() override;
    void OnDraw() override;
    void OnReset() override;

    void SetCharacter(std::shared_ptr<CpuPokerData> c);
    void PlayEnter();
    void PlayLeave();
    void PlayEnterEffect();
    // The card area opens and the cards go to the hand row; closing sends
    // them back to the deal row.
    void OpenCards();
    void CloseCards();
    // The ante: the bet level into the pot.
    void PayLevel();
    // Its turn in a betting round: holds cleared, hand scored, action decided
    // and applied; the all-in cap is its contribution after an all-in. The
    // done flag rises when the action effect has played.
    void Act();
    void AddChips(int amount);
    // The draw's choice: the combination's cards are held; with nothing, each
    // card on an even raw draw.
    void ChooseHolds();
    bool IsFramePlaying() { return frame.IsAnyPlaying(); }
    int GetChips() const;
    void SetFrameStyle(int style) { frame.SetFrameStyle(style); }

    PokerCpuFrameSet frame;
    float origin[2] = {0.0f, 0.0f};
    std::shared_ptr<CpuPokerData> character;
    PokerBetRecord* betRecord = nullptr;
    // The game's computer-player logic that decides the seat's actions.
    CasinoCpuPoker* cpu = nullptr;
    bool seated = false;
    float fadeAlpha = 255.0f;
    float fadeRate = 0.0f;

private:
    void FadeDiscards();
};
