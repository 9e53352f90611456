/*
 * Feeds the shared tabbed list with actions read from a packed table, where the entry value is the
 * record index. Load must run first, since the other record readers index the table without
 * checking it.
 */
#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteTabbed.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Name key at byte 0, help key at 4, tab at 8, style at 10 and the style condition at 11.
constexpr size_t kHeatRecordSize = 12;
constexpr int kStyleFreeTab = 5;  // its rows name no style
}  // namespace

const CompletionListTable HideoutCompleteHeat::kTable = {
    0x6BFA35C5u, 0xEC4071F1u, "AHI_0024", 0x984D416Fu, {0, 1, 2, 3, 4, 5}, 6, "CMN_QUESTION", 6, 7, 8, 9};

void HideoutCompleteHeat::Load() {
    records = MenuResourceManager::GetInstance()->actionRecords;
    // Without a table the count is 0, so a loop bounded by it never reads a record.
    count = records ? MenuResourceManager::GetInstance()->actionCount : 0;
}

int HideoutCompleteHeat::EntryTab(int v) const { return ReadS16LE(records + kHeatRecordSize * size_t(v) + 8); }

// A zero in byte 11 lists the action unconditionally; otherwise the player must have the style in
// byte 10.
bool HideoutCompleteHeat::EntryListed(int v) const {
    const uint8_t* r = records + kHeatRecordSize * size_t(v);
    return r[11] == 0 || HasStyle(PlayerDataPtr, r[10]);
}

bool HideoutCompleteHeat::Discovered(int v) const { return PlayRecords_IsActionDone(PlayRecordsPtr, v); }

const char* HideoutCompleteHeat::Name(int v) const {
    return MessageTable::GetText(ReadU32LE(records + kHeatRecordSize * size_t(v)));
}

// An undiscovered action shows the question text even in tab 5; a discovered one there leaves its
// cell untouched.
void HideoutCompleteHeat::FillCell(int v, bool discovered, ListBoxItem* item) const {
    const uint8_t* r = records + kHeatRecordSize * size_t(v);
    if (!discovered)
        item->GetCells()->At(1)->SetText(question_);
    else if (ReadS16LE(r + 8) != kStyleFreeTab)
        item->GetCells()->At(1)->SetText(MessageTable::GetTextByLabel(GetStyleNameOf(r[10])));
}

const char* HideoutCompleteHeat::Help(int v) const {
    return MessageTable::GetText(ReadU32LE(records + kHeatRecordSize * size_t(v) + 4));
}

void HideoutCompleteHeat::HeaderCounts(int* done, int* total) const {
    *done = ActionsDone();
    *total = ActionsTotal();
}
void HideoutCompleteHeat::TabCounts(int tab, int* done, int* total) const {
    *done = ActionsDoneInTab(tab);
    *total = ActionsInTab(tab);
}
