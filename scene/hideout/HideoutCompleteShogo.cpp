/*
 * Supplies the honour titles to the tabbed completion list. A row's value is the title id itself,
 * and names, help texts and held state are read from the honour record by that id. The base class
 * fills the rows and tabs through these overrides, with a title's tab being its category plus one.
 * Drawing a row adds the category badge before handing over to the base for the new mark.
 */
#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/HonourRecord.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteTabbed.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCategoryPrefix = 0x8261F26Du;
constexpr int kCategories = 4;
}  // namespace

// The first tab number, 100, captions the all-titles tab; 10 to 13 caption categories 0 to 3 and
// must stay in step with the category + 10 in FillCell.
const CompletionListTable HideoutCompleteShogo::kTable = {
    0x6BFA35C6u, 0xCD8B5A9Du, "AHI_0025", kCategoryPrefix, {100, 10, 11, 12, 13}, 5, "CMN_QUESTION_LONG",
    8,           9,           10,         11};

// EntryTab adds one to the result, so a -1 becomes 0 and matches none of the tabs 1 to 4.
int HideoutCompleteShogo::Category(int title) {
    const uint8_t* entry = HonourRecord::GetEntry(HonourRecordPtr, title);
    if (!entry) return -1;
    // A category outside the four tabs leaves the title in the all-titles tab only.
    const int category = ReadS16LE(entry);
    return category >= 0 && category < kCategories ? category : -1;
}

int HideoutCompleteShogo::EntryCount() const { return HonourRecord::kTitleCount; }

bool HideoutCompleteShogo::Discovered(int v) const { return HonourRecord::IsHeld(HonourRecordPtr, v); }

const char* HideoutCompleteShogo::Name(int v) const { return HonourRecord::GetName(HonourRecordPtr, v); }

// A held title of category 2 shows message 12, the caption of tab 3.
void HideoutCompleteShogo::FillCell(int v, bool discovered, ListBoxItem* item) const {
    const int category = Category(v);
    item->GetCells()->At(1)->SetText(discovered && category >= 0
                                         ? GetMessageTextNumbered(kCategoryPrefix, category + 10, 4)
                                         : question_);
}

const char* HideoutCompleteShogo::Help(int v) const { return HonourRecord::GetDescription(HonourRecordPtr, v); }

void HideoutCompleteShogo::DrawRow(int row, int x, int y, const Color* colour) {
    ListBoxItem* item = list ? list->GetItems()->At(row) : nullptr;
    if (!item) return;
    const int v = item->GetValue();
    const int category = Category(v);
    // Sprite 0 is the complete stamp, so the badges start at sprite 1: category 0 draws sprite 1,
    // category 3 sprite 4.
    if (category >= 0 && Discovered(v))
        MenuResourceManager::GetInstance()->DrawSprite(uint32_t(category + 1), frame.RowToDrawX(x) + Metric(6),
                                                       frame.RowToDrawY(y) + Metric(7), colour, false);
    HideoutCompleteTabbed::DrawRow(row, x, y, colour);
}

void HideoutCompleteShogo::HeaderCounts(int* done, int* total) const {
    *done = TitlesHeld();
    *total = TitlesTotal();
}
// Tabs count from 1 and categories from 0, so tab 3 asks for category 2.
void HideoutCompleteShogo::TabCounts(int tab, int* done, int* total) const {
    *done = tab == 0 ? TitlesHeld() : TitlesHeldInCategory(tab - 1);
    *total = tab == 0 ? TitlesTotal() : TitlesInCategory(tab - 1);
}
