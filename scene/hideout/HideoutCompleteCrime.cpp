/*
 * Feeds the shared tabbed list with crimes, each identified by one number that packs its category
 * and its index there. EntryValue builds that number, and the name, cell and help methods split it
 * again with / 100 and % 100.
 */
#include "host/GameData.h"
#include "host/ListBox.h"
#include "host/PlayRecords.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutCompleteTabbed.h"

OVERLAY_STATIC_INIT_PLAIN()

const CompletionListTable HideoutCompleteCrime::kTable = {
    0x6BFA35C8u, 0xCE990AC1u, "AHI_0027", 0x8261F26Du, {100, 30, 31}, 3, "CMN_QUESTION", 6, 7, 8, 9};

int HideoutCompleteCrime::EntryCount() const {
    int n = 0;
    for (int c = 0; c < CrimeCategories(); ++c) n += CrimesInCategory(c);
    return n;
}

// Takes each category's size off the index until it falls inside one. With sizes 3 and 5, index 4
// becomes 1 in category 1, value 101. The packing needs in-category indexes below 100.
int HideoutCompleteCrime::EntryValue(int index) const {
    for (int c = 0; c < CrimeCategories(); ++c) {
        const int inCategory = CrimesInCategory(c);
        if (index < inCategory) return c * 100 + index;
        index -= inCategory;
    }
    return -1;
}

const char* HideoutCompleteCrime::Name(int v) const { return CrimeName(v / 100, v % 100); }

void HideoutCompleteCrime::FillCell(int v, bool, ListBoxItem* item) const {
    char cell[32];
    FormatCount(cell, sizeof cell, CrimeCleared(v / 100, v % 100), CrimeTarget(v / 100, v % 100), 2);
    item->GetCells()->At(1)->SetText(cell);
}

const char* HideoutCompleteCrime::Help(int v) const {
    return CrimeDescription(v / 100, v % 100);
}

void HideoutCompleteCrime::HeaderCounts(int* done, int* total) const {
    *done = CrimesDone();
    *total = CrimesTotal();
}
// Tab 0 covers all categories, so tab 1 reads category 0.
void HideoutCompleteCrime::TabCounts(int tab, int* done, int* total) const {
    *done = tab == 0 ? CrimesDone() : CrimesDoneInCategory(tab - 1);
    *total = tab == 0 ? CrimesTotal() : CrimesInCategory(tab - 1);
}
