// FreeCell for chips: one deck dealt face up into eight columns, four free
// cells and four home cells (spades, diamonds, clubs, hearts). A won game
// pays four times the bet; a lost or abandoned one refunds by its score.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/casino/freecell/FreecellPiles.h"
#include "scene/casino/freecell/FreecellScore.h"

class CasinoBetInfo;
class FreecellFrame;
class FreecellMover;
class FreecellScrollView;

class FreecellTrumpTableCsv : public AbstractCasinoCsv {
public:
    const char* GetPath() override { return "casino/freecell_trump_table.csv"; }
    const char* GetFileName() override { return "freecell_trump_table.csv"; }
};

typedef std::vector<std::shared_ptr<LinecellPlayer>> Columns;
typedef std::vector<std::shared_ptr<FreecellPlayer>> FreeCells;

class FreecellGame : public AbstractCasinoGame {
public:
    static constexpr int kDealItem = 924;
    enum Phase { kPrepare = 0, kDealing, kStartPlay, kPlay, kBrowse, kAutoFinish, kNoMoves, kGiveUp, kCleared,
                 kCloseFrame, kFinish };

    FreecellGame();
    ~FreecellGame() override;
    // Keeps the item in use, so one used at the deal prompt reaches Prepare.
    void StartRound() override;
    void Update() override;
    void Draw() override;
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    // The bet is placed: the start effect, the frame, and play.
    void BeginPlay();
    int GetDeckCount() override { return 1; }
    int GetDeckOption() override { return 0; }
    int GetBigCardCount() override { return 52; }
    int GetSmallCardCount() override { return 0; }
    int GetCursor1Count() override { return 2; }
    int GetCursor2Count() override { return 0; }
    int GetFreecellCursorCount() override { return 2; }

    static bool IsRunFrom(LinecellPlayer* column, int index);
    static bool CanStackOnColumn(LinecellPlayer* column, TrumpCard* card);
    static bool CanGoHome(const HomeCells& homes, TrumpCard* card);
    static void PutHome(const HomeCells& homes, TakenCard* card);
    static bool AnyCardMoving(const HomeCells& homes, const Columns& columns, const FreeCells& cells);
    static void SetPilesShown(bool shown, const HomeCells& homes, const Columns& columns, const FreeCells& cells);
    static bool AllColumnsOrdered(const Columns& columns);
    static bool AllHomeFull(const HomeCells& homes);
    static bool AllFreeCellsFull(const FreeCells& cells);
    static bool FreeCellCardPlayable(const HomeCells& homes, const Columns& columns, const FreeCells& cells);
    static bool ColumnCardPlayable(const HomeCells& homes, const Columns& columns);
    static bool NoMovesLeft(const HomeCells& homes, const Columns& columns, const FreeCells& cells);
    // The most cards a run may hold to move: empty free cells + 1 (empty
    // columns do not count, also when the run goes onto one).
    static int MaxRunLength(const FreeCells& cells);

    int LowestHomeCell();
    void MoveNextCardHome();
    void ApplyDealTable();
    void DealNextCard();
    int GetScore(bool withBonus) const { return FreecellScore::GetScore(homeCells, withBonus); }
    // Settles a game not won: the bet lost, the score's refund returned.
    void SettleLost();
    // The payout of the current score for the bet record's bet.
    int GetPayout() const;

    HomeCells homeCells;
    Columns columns;
    FreeCells freeCells;
    FreecellMover* mover = nullptr;
    FreecellScrollView* scrollView = nullptr;
    FreecellScore* score = nullptr;
    FreecellFrame* frame = nullptr;
    FreecellPosCsv* positions = nullptr;
    FreecellTrumpTableCsv* dealTable = nullptr;
    float dealTimer = 0.0f;
    int32_t dealt = 0;
    int32_t savedScroll = 0;
    int32_t phase = kPrepare;

private:
    float Row(int row) const;
    void StepPlay();
    void StepBrowse();
    bool EffectPlaying() const;
};
