/*
 * Feeds the shared tabbed list with games read from a packed table, pairing each record with the
 * play record of the same index. Load must run before the methods that read records.
 */
#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteTabbed.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Name key at byte 0, help key at 4, tab at 8 and the target count at 10.
constexpr size_t kGameRecordSize = 12;
}

const CompletionListTable HideoutCompleteMiniGame::kTable = {
    0x6BFA35C7u, 0x89ECFD4Cu, "AHI_0026", 0x8261F26Du, {100, 20, 21, 22}, 4, nullptr, 6, 7, 8, 9};

// A missing table gives a count of 0, which keeps loops bounded by it off the null pointer.
void HideoutCompleteMiniGame::Load() {
    records = MenuResourceManager::GetInstance()->gameRecords;
    count = records ? MenuResourceManager::GetInstance()->gameCount : 0;
}

int HideoutCompleteMiniGame::EntryTab(int v) const { return ReadU16LE(records + kGameRecordSize * size_t(v) + 8); }

const char* HideoutCompleteMiniGame::Name(int v) const {
    return MessageTable::GetText(ReadU32LE(records + kGameRecordSize * size_t(v)));
}

// The discovered flag is ignored: the cell sets the recorded value against the target either way.
void HideoutCompleteMiniGame::FillCell(int v, bool, ListBoxItem* item) const {
    char cell[32];
    FormatCount(cell, sizeof cell, PlayRecords_GetValue(PlayRecordsPtr, v),
                ReadU16LE(records + kGameRecordSize * size_t(v) + 10), 1);
    item->GetCells()->At(1)->SetText(cell);
}

const char* HideoutCompleteMiniGame::Help(int v) const {
    return MessageTable::GetText(ReadU32LE(records + kGameRecordSize * size_t(v) + 4));
}

void HideoutCompleteMiniGame::HeaderCounts(int* done, int* total) const {
    *done = GamesCleared();
    *total = GamesTotal();
}
void HideoutCompleteMiniGame::TabCounts(int tab, int* done, int* total) const {
    *done = GamesClearedInTab(tab);
    *total = GamesInTab(tab);
}
