// The baccarat bet board: the Tie, Banker and Player spots and START. A
// Player bet excludes the Banker spot and a Banker bet the Player spot; the
// amounts are entered in the common bet menu, which also moves the chips.
#pragma once
#include <cstdint>

#include "scene/casino/common/CasinoMenu.h"

class CasinoCSEObj;
class CasinoCursor;

// The history window, opened from the bet board with R.
class BaccaratHistory : public CasinoMenu {
public:
    void Release() override {}
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
};

// The last nine results of the visit, written into the history window's
// part: one column a round, the winning value in the row of its result.
class BaccaratHistoryBoard {
public:
    static constexpr int kSlots = 9;
    BaccaratHistoryBoard();
    // The history window's object, whose part holds the cells.
    void Bind(CasinoCSEObj* window) { window_ = window; }
    void Add(int result, int value);
    void Clear();
    void Refresh();
    void SetCellText(const char* text, int childId);
    // The child that shows slot `slot` of a round with `result`.
    static int CellOf(int result, int slot);

    int32_t results[kSlots];
    int32_t values[kSlots];

private:
    CasinoCSEObj* window_;
};

class BaccaratBetMenu : public CasinoMenu {
public:
    enum Row { kTie = 0, kBanker = 1, kPlayer = 2, kStart = 3 };

    BaccaratBetMenu();
    ~BaccaratBetMenu() override;
    void Release() override;
    void Open() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    void UpdateHighlight();
    void RefreshChipStacks();

    CasinoCursor* cursor;
    // Chips staked on each spot this round: Tie, Banker, Player.
    int32_t bets[3];
    BaccaratHistory* history;

private:
    void StepSelect();
    void RefreshTexts();
};
