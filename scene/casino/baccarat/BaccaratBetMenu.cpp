/*
 * Runs the baccarat bet board, its history window and the nine-column record shown in that window.
 * The board and the window are step machines: OnUpdate advances step, and result stays 1 while the
 * menu is busy and drops to 0 when its owner may go on. From the selection step the board hands
 * over to the common amount entry or to the history window, waits for that menu's result to reach
 * 0, and returns to selection. Stakes live in bets, indexed in the same order as the cursor rows,
 * the row objects and the chip stacks.
 */
#include "scene/casino/baccarat/BaccaratBetMenu.h"

#include <cstdio>

#include "host/Pad.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Object {
    kPanel = 0,
    kChipPanel = 1,
    kFrame = 2,
    kStartMark = 3,
    kStartButton = 4,
    kTieRow = 5,
    kBankerRow = 6,
    kPlayerRow = 7,
    kHistoryWindow = 16,
    kTieStack = 17,
};
enum Part {
    kPromptPart = 241,
    kStartPart = 83,
    kChipsPart = 16,
    kTotalPart = 21,
    kBetPart0 = 238,  // Tie, Banker, Player amounts
};
enum Cue { kCueDecide = 4, kCueCancel = 5, kCueMove = 6, kCueRefuse = 7, kCueHistory = 15 };
// History cells: one row of nine per result (Player, Banker, tie).
constexpr int kPlayerCells = 125;
constexpr int kBankerCells = 134;
constexpr int kTieCells = 143;

void WriteNumber(CasinoCSEObj* obj, int part, int value) { obj->SetPartNumber(part, value); }
}  // namespace

// History window.

void BaccaratHistory::OnInit() {
    Object(kHistoryWindow)->visible = false;
    result = 0;
}

// Steps 0 and 1 start the opening animation and wait for it, step 2 waits for Cross or R, step 3
// waits for the closing animation, and step 4 reports the end. Result is cleared only in step 4,
// so the bet board stays in its own step 3 until the window is hidden.
void BaccaratHistory::OnUpdate() {
    CasinoCSEObj* window = Object(kHistoryWindow);
    window->Update();
    switch (step) {
        case 0:
            window->Play(0, -1);
            window->visible = true;
            result = 1;
            step = 1;
            break;
        case 1:
            if (window->IsPlaying()) break;
            window->Play(1, -1);
            step = 2;
            break;
        case 2:
            if (!CasinoButtonPressed(kPadCross) && !CasinoButtonPressed(kPadR)) break;
            CasinoSound::PlaySe(kCueHistory, 0.0f);
            window->Play(2, -1);
            step = 3;
            break;
        case 3:
            if (window->IsPlaying()) break;
            window->Stop();
            window->visible = false;
            step = 4;
            break;
        case 4:
            open = false;
            result = 0;
            break;
    }
}

void BaccaratHistory::OnDraw() { Object(kHistoryWindow)->Draw(); }

// History board.

BaccaratHistoryBoard::BaccaratHistoryBoard() : window_(nullptr) {
    for (int i = 0; i < kSlots; ++i) {
        results[i] = -1;
        values[i] = 0;
    }
}

// Result picks the row and slot the column: a Banker win (1) in slot 3 is child 134 + 3 = 137.
// Values other than 0 and 1 land in the tie row.
int BaccaratHistoryBoard::CellOf(int result, int slot) {
    if (result == 0) return kPlayerCells + slot;
    if (result == 1) return kBankerCells + slot;
    return kTieCells + slot;
}

// Results fill the slots from the left, with -1 marking a free one. When slot 8 is taken,
// everything moves one slot down, the oldest result drops out and the new one goes into slot 8.
void BaccaratHistoryBoard::Add(int result, int value) {
    int slot = kSlots - 1;
    if (results[kSlots - 1] >= 0) {
        for (int i = 1; i < kSlots; ++i) {
            results[i - 1] = results[i];
            values[i - 1] = values[i];
        }
    } else {
        // Slot 8 is known to be free here, so the scan stops inside the array.
        slot = 0;
        while (results[slot] >= 0) ++slot;
    }
    results[slot] = result;
    values[slot] = value;
    // Refresh writes only the filled cells, so the old texts must go first: after a shift, a
    // column may hold its value in a different row.
    Clear();
    Refresh();
}

void BaccaratHistoryBoard::Clear() {
    // One loop covers the three rows because their children are consecutive, 125 to 151. Moving a
    // row in the layout breaks this.
    for (int child = kPlayerCells; child < kTieCells + kSlots; ++child) SetCellText(" ", child);
}

void BaccaratHistoryBoard::Refresh() {
    // Stopping at the first -1 is enough because Add leaves no gaps.
    for (int slot = 0; slot < kSlots && results[slot] >= 0; ++slot) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", values[slot]);
        SetCellText(text, CellOf(results[slot], slot));
    }
}

void BaccaratHistoryBoard::SetCellText(const char* text, int childId) {
    // Without a bound window the results are still recorded, and the first Refresh after Bind
    // writes them.
    if (window_) window_->SetPartText(childId, text);
}

// Bet board.

BaccaratBetMenu::BaccaratBetMenu() : cursor(nullptr), bets{0, 0, 0}, history(nullptr) {}

BaccaratBetMenu::~BaccaratBetMenu() {}

void BaccaratBetMenu::Release() {
    if (history) {
        history->Release();
        delete history;
        history = nullptr;
    }
    delete cursor;
    cursor = nullptr;
}

void BaccaratBetMenu::OnInit() {
    cursor = new CasinoCursor();
    history = new BaccaratHistory();
    history->Init(resource, factory);
    for (int i = kPanel; i <= kPlayerRow; ++i) Object(i)->visible = false;
    result = 0;
}

void BaccaratBetMenu::Open() {
    for (int i = kPanel; i <= kPlayerRow; ++i) Object(i)->visible = false;
    open = true;
    step = 0;
}

void BaccaratBetMenu::UpdateHighlight() {
    // Ordered by cursor row, not by object number: row 3 is START, whose mark is object 3.
    static const int kMarks[4] = {kTieRow, kBankerRow, kPlayerRow, kStartMark};
    for (int row = 0; row < 4; ++row) Object(kMarks[row])->visible = row == cursor->row;
}

void BaccaratBetMenu::RefreshChipStacks() {
    for (int i = 0; i < 3; ++i) Object(kTieStack + i)->visible = bets[i] > 0;
}

void BaccaratBetMenu::RefreshTexts() {
    for (int i = 0; i < 3; ++i) WriteNumber(Object(kTieRow + i), kBetPart0 + i, bets[i]);
    WriteNumber(Object(kChipPanel), kChipsPart, resource->betInfo.GetPlayerChips());
    WriteNumber(Object(kChipPanel), kTotalPart, bets[0] + bets[1] + bets[2]);
}

void BaccaratBetMenu::StepSelect() {
    const bool anyBet = bets[kTie] > 0 || bets[kBanker] > 0 || bets[kPlayer] > 0;
    // START can be reached only with a stake on the board. Cross withdraws a stake only on rows 0
    // to 2, so the cursor is still in range when the count falls back to 3.
    cursor->rows = anyBet ? 4 : 3;
    const int from = cursor->row;
    cursor->Update();
    if (cursor->rowChanged) {
        CasinoSound::PlaySe(kCueMove, 0.0f);
        const int rows = cursor->rows;
        // The cursor has already moved, so the direction comes from the old and new rows. With a
        // Player stake and four rows, going down from Tie lands on Banker and is pushed on to
        // Player (2), while going up from Player lands on Banker and goes to (1 + 3) % 4 = 0, Tie.
        const bool down = (cursor->row == kBanker && from == kTie) || (cursor->row == kPlayer && from == kBanker);
        // A spot the other side's bet excludes is passed over.
        if ((cursor->row == kBanker && bets[kPlayer] > 0) || (cursor->row == kPlayer && bets[kBanker] > 0))
            cursor->row = (cursor->row + (down ? 1 : rows - 1)) % rows;
        Object(kStartMark)->Play(1, -1);
    }
    UpdateHighlight();
    const int row = cursor->row;
    CasinoBetInfo& bet = resource->betInfo;
    if (CasinoButtonPressed(kPadCircle)) {
        if (row == kStart) {
            CasinoSound::PlaySe(kCueDecide, 0.0f);
            // The chip panel is left out here and in step 4, so it stays visible after the board
            // has closed.
            for (int i = kPanel; i <= kPlayerRow; ++i)
                if (i != kChipPanel) Object(i)->Play(2, -1);
            step = 4;
        } else if ((row == kBanker && bets[kPlayer] > 0) || (row == kPlayer && bets[kBanker] > 0) ||
                   (bets[row] == 0 && bet.GetPlayerChips() < bet.minBet)) {
            // Refused are the side opposite an existing stake, and an empty spot when the chips do
            // not cover the minimum bet. A spot that already has a stake can still be opened with
            // fewer chips than that.
            CasinoSound::PlaySe(kCueRefuse, 0.0f);
        } else {
            CasinoSound::PlaySe(kCueDecide, 0.0f);
            // The current stake goes to the amount entry through betInfo.bet, and step 6 reads the
            // new one back from the same field.
            bet.bet = bets[row];
            resource->menus.GetBetMenu()->OpenAmountEntry();
            step = 6;
        }
    } else if (CasinoButtonPressed(kPadCross)) {
        CasinoSound::PlaySe(kCueCancel, 0.0f);
        // Cross takes the whole stake back: with 100 chips and 50 on the spot, the player has 150
        // and the spot 0. START has no entry in bets, so there only the sound plays.
        if (row < kStart) {
            bet.SetPlayerChips(bet.GetPlayerChips() + bets[row]);
            bets[row] = 0;
            RefreshChipStacks();
        }
    } else if (CasinoButtonPressed(kPadR)) {
        CasinoSound::PlaySe(kCueHistory, 0.0f);
        history->Open();
        step = 3;
    }
}

void BaccaratBetMenu::OnUpdate() {
    for (int i = kPanel; i <= kPlayerRow; ++i) Object(i)->Update();
    // The window is updated before the switch, so one opened in the last frame can raise its
    // result to 1 before step 3 tests it for 0.
    history->Update(0.0f);
    switch (step) {
        case 0:
            for (int i : {kPanel, kChipPanel, kFrame, kStartButton, kTieRow}) {
                Object(i)->visible = true;
                Object(i)->Play(0, -1);
            }
            for (int i : {kStartMark, kBankerRow, kPlayerRow}) Object(i)->visible = false;
            // Stakes are dropped without a refund, so whatever is owed for the last round must be
            // settled before the board reopens.
            bets[0] = bets[1] = bets[2] = 0;
            Object(kPanel)->SetPartText(kPromptPart, Text("GM2_0001"));
            Object(kStartButton)->SetPartText(kStartPart, "START");
            cursor->row = 0;
            result = 1;
            step = 1;
            break;
        case 1:
            if (Object(kChipPanel)->IsPlaying()) break;
            // The hidden rows and the START mark are started too, so they are already in their
            // shown animation when UpdateHighlight makes one visible.
            for (int i = kPanel; i <= kPlayerRow; ++i) Object(i)->Play(1, -1);
            step = 2;
            break;
        case 2:
            StepSelect();
            break;
        case 3:
            if (history->GetResult() != 0) break;
            history->Close();
            step = 2;
            break;
        case 4:
            if (Object(kChipPanel)->IsPlaying()) break;
            for (int i = kPanel; i <= kPlayerRow; ++i) {
                if (i == kChipPanel) continue;
                Object(i)->Stop();
                Object(i)->visible = false;
            }
            result = 0;
            open = false;
            // Step 5 has no case, so the board rests there until Open sets step 0 again.
            step = 5;
            break;
        case 6:
            if (resource->menus.GetBetMenu()->GetResult() != 0) break;
            resource->menus.GetBetMenu()->Close();
            // The cursor is updated only in StepSelect, so its row is still the spot for which the
            // entry was opened.
            bets[cursor->row] = resource->betInfo.bet;
            RefreshChipStacks();
            step = 2;
            break;
        default:
            break;
    }
    // During the amount entry, bets still holds the old stake, so the numbers are refreshed only
    // when that menu's result is 0.
    if (resource->menus.GetBetMenu()->GetResult() == 0) RefreshTexts();
}

void BaccaratBetMenu::OnDraw() {
    for (int i = kPanel; i <= kPlayerRow; ++i) Object(i)->Draw();
    history->Draw();
}
