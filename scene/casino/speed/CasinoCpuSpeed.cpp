/*
 * Drives the computer's side of a Speed round with a timer and a small state machine. Update waits
 * out the reaction time, then TryPlay either plays the selected card through PlayOnto, which
 * restarts that wait, or calls StepCursor and waits the move time before trying again. The
 * computer is players[1]; players and piles must be set from outside before Update or
 * PlayFirstCard runs. The times come from row, which points into rows, so PickRow has to follow
 * every LoadRows.
 */
#include "scene/casino/speed/CasinoCpuSpeed.h"

#include <cstddef>

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/Random.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/speed/SpeedGame.h"
#include "scene/casino/speed/SpeedHand.h"
#include "scene/casino/speed/SpeedPlayer.h"
#include "scene/casino/speed/SpeedTrumpDepth.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int CasinoCpuSpeedCsv::GetRowCount() { return table ? table->GetRowCount() - 1 : 0; }

CasinoCpuSpeed::~CasinoCpuSpeed() { ClearRows(); }

void CasinoCpuSpeed::Release() {
    // Dropped before ClearRows deletes what it points to; Timing() then returns the fallback.
    row = nullptr;
    ClearRows();
    if (table) table->Release();
    delete table;
    table = nullptr;
}

void CasinoCpuSpeed::Init(CasinoResource* res) {
    resource = res;
    table = new CasinoCpuSpeedCsv;
    if (res) table->Load(&res->configFile);
    LoadRows();
    PickRow();
}

void CasinoCpuSpeed::LoadRows() {
    ClearRows();
    if (!table || !table->table) return;
    const CCsv* csv = table->table;
    for (int i = 1; i <= table->GetRowCount(); ++i) {
        const CsvCell* levelCell = csv->GetCell(0, i);
        const CsvCell* fastCell = csv->GetCell(1, i);
        const CsvCell* moveCell = csv->GetCell(2, i);
        const int lv = CsvCell_ToInt(levelCell);
        // Only levels 0 to 2 have a list, so a row with another level is left out.
        if (!levelCell || lv < 0 || lv >= kLevels) continue;
        // Both times are replaced together: if either cell is absent, the row stays at 1.0 and
        // 0.3.
        SpeedCpuRow* r = new SpeedCpuRow{kFallbackRow.fast, kFallbackRow.move};
        // A row without one of its times keeps the built-in one for it.
        if (fastCell && moveCell) {
            r->fast = CsvCell_ToFloat(fastCell);
            r->move = CsvCell_ToFloat(moveCell);
        } else {
            HostPrintf("speed_cpu.csv: line %d lacks a time; built-in times used\n", i);
        }
        rows[lv].push_back(r);
    }
}

void CasinoCpuSpeed::ClearRows() {
    for (auto& list : rows) {
        for (SpeedCpuRow* r : list) delete r;
        list.clear();
    }
}

void CasinoCpuSpeed::PickRow() {
    // A level outside the range, such as -1 or 3, draws from the rows of level 0.
    const int lv = level >= 0 && level < kLevels ? level : 0;
    std::vector<SpeedCpuRow*>& list = rows[lv];
    if (list.empty()) {
        // Without a row the opponent would read a null row every frame.
        row = nullptr;
        HostPrintf("speed_cpu.csv: no row for level %d; built-in times used\n", lv);
        return;
    }
    row = list[size_t(RandomInt(int(list.size())))];
    HostPrintf("fast = %f    move = %f\n", double(row->fast), double(row->move));
}

void CasinoCpuSpeed::Update() {
    timer += FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    switch (state) {
    case 0:
        state = 1;
        break;
    case 1:
        if (timer > Timing().fast) {
            timer = 0.0f;
            // The attempt itself follows on the next Update.
            state = 2;
        }
        break;
    case 2:
        TryPlay();
        break;
    case 3:
        if (timer > Timing().move) {
            timer = 0.0f;
            state = 2;
        }
        break;
    default:
        break;
    }
}

void CasinoCpuSpeed::PlayOnto(int pile) {
    CasinoSound::PlaySe(8, 0.0f);
    SpeedGame::PlaySelected(resource, &piles[pile], &players[1]);
    // Refill comes before FixCursor, so the cursor moves on only if the played slot is still empty
    // afterwards.
    players[1].Refill();
    FixCursor();
    state = 0;
    timer = 0.0f;
}

void CasinoCpuSpeed::TryPlay() {
    // Pile 0 wins when the card fits both piles.
    if (SpeedGame::CanPlaySelected(&piles[0], &players[1])) {
        PlayOnto(0);
    } else if (SpeedGame::CanPlaySelected(&piles[1], &players[1])) {
        PlayOnto(1);
    } else {
        StepCursor();
        // Set even when StepCursor found nothing, so both piles are tried again after the move
        // time.
        state = 3;
    }
}

bool CasinoCpuSpeed::SlotFits(int slot) {
    return SpeedGame::CanPlay(slot, &piles[0], &players[1]) || SpeedGame::CanPlay(slot, &piles[1], &players[1]);
}

// Probes up to two slots forward, then one back, by moving the real cursor, and puts it back
// before the actual step. That step goes only to the next occupied slot in the direction found, so
// a fit two slots on takes two calls if the slot between holds a card.
void CasinoCpuSpeed::StepCursor() {
    SpeedHand* hand = players[1].hand;
    const int start = hand->GetCursor();
    int direction = 0;
    for (int i = 0; i < 2 && direction == 0; ++i) {
        hand->CursorNext();
        if (hand->GetSelectedCard() && SlotFits(hand->GetCursor())) direction = 1;
    }
    if (direction == 0) {
        hand->SetCursor(start);
        hand->CursorPrev();
        if (hand->GetSelectedCard() && SlotFits(hand->GetCursor())) direction = -1;
    }
    hand->SetCursor(start);
    // With no fitting card in reach the cursor stays put and no sound is played.
    if (direction == 0) return;
    for (int i = 0; i < SpeedHand::kSlots; ++i) {
        if (direction < 0)
            hand->CursorPrev();
        else
            hand->CursorNext();
        if (hand->GetSelectedCard()) break;
    }
    CasinoSound::PlaySe(6, 0.0f);
}

void CasinoCpuSpeed::FixCursor() {
    SpeedHand* hand = players[1].hand;
    // The bound ends the search when the whole hand is empty.
    for (int i = 0; i < SpeedHand::kSlots && !hand->GetSelectedCard(); ++i) hand->CursorNext();
}

// Plays the first occupied slot onto pile 0 without testing whether it fits; an empty hand does
// nothing.
void CasinoCpuSpeed::PlayFirstCard() {
    SpeedHand* hand = players[1].hand;
    for (int slot = 0; slot < SpeedHand::kSlots; ++slot) {
        if (!hand->GetSlotCard(slot)) continue;
        hand->SetCursor(slot);
        PlayOnto(0);
        return;
    }
}
