/*
 * Runs a tabbed completion list whose entries come from the derived class's virtual methods.
 * Entering loads the records, builds one list shared by all tabs and fills it for tab 0; each tab
 * change refills the same list. Cursor moves go through a static callback to the help text, which
 * also tracks the entry last visited so its new mark can be cleared. The counts read during a fill
 * decide whether the stamp is drawn.
 */
#include "scene/hideout/HideoutCompleteTabbed.h"

#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/TabWindow.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

void HideoutCompleteTabbed::Enter(uint8_t cursor) {
    // Without this, the first ShowHelp could clear the mark of an entry left over from an earlier
    // visit.
    last = -1;
    controller->ShowBackground(0);
    // Must come before BuildList, whose first fill already asks for EntryCount and the records.
    Load();
    BuildList();
    SetTitle(MessageTable::GetText(table_.titleKey));
    int done = 0, total = 0;
    HeaderCounts(&done, &total);
    SetCounts(done, total);
    SetSubCountsPos(Metric(table_.subMetricX), Metric(table_.subMetricY));
    // Has to follow BuildList, because the fill puts the cursor back to row 0.
    list->SetCursor(cursor);
}

void HideoutCompleteTabbed::BuildList() {
    MakeFrameAndList(table_.frameEntry, 0, 0);
    list->SetCursorCallback(&OnCursor, this);
    OnTabChanged(0);
    frame.Prepare();
    // tabNumbers has six places, so tabCount may not exceed 6.
    for (int t = 0; t < table_.tabCount; ++t)
        GetTabWindow()->AddTab(GetMessageTextNumbered(table_.tabPrefix, table_.tabNumbers[t], 4), list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(0, 0);
}

void HideoutCompleteTabbed::OnTabChanged(int tab) {
    ListBoxItems* items = list->GetItems();
    items->Clear();
    // Full-width indexes: a table may hold more than 255 records.
    const int n = EntryCount();
    int filled = 0, locked = 0;
    question_ = MessageTable::GetTextByLabel("CMN_QUESTION");
    const char* undiscovered = table_.undiscoveredText ? MessageTable::GetTextByLabel(table_.undiscoveredText) : "";
    for (int i = 0; i < n; ++i) {
        const int v = EntryValue(i);
        // Tab 0 takes each listed entry, including one whose EntryTab fits no category tab.
        if (!EntryListed(v) || (tab > 0 && EntryTab(v) != tab)) continue;
        const bool discovered = Discovered(v);
        ListBoxItem* item = items->AddEmptyItem();
        if (discovered) {
            item->SetText(Name(v));
            ++filled;
        } else {
            ++locked;
            item->SetText(undiscovered);
            item->SetEnabled(0);
        }
        FillCell(v, discovered, item);
        item->SetValue(v);
        item->GetCells()->At(2)->SetValue(v);
    }
    HostTrace::Event("Hideout::ListRows", tab, filled, locked);
    list->SetCursor(0);
    ShowHelp(-1);
    int done = 0, total = 0;
    TabCounts(tab, &done, &total);
    SetSubCounts(done, total);
    // On tab 0 the stamp follows the header counts, not the tab counts just shown; other tabs keep
    // their own.
    if (tab == 0) HeaderCounts(&done, &total);
    stampDone_ = done;
    stampTotal_ = total;
}

// Shows the help for a row and handles leaving the previous one. Moving from value 4 to 7 shows
// the text of 7, clears the mark of 4 if ClearOnLeave(4) agrees, then remembers 7. A refill counts
// as leaving too, as it calls this for the first row.
void HideoutCompleteTabbed::ShowHelp(int row) {
    ListBoxItem* item = list ? list->GetItems()->At(row < 0 ? 0 : row) : nullptr;
    if (!item) {
        GetGuideOverlay()->SetPartText(0, nullptr);
        return;
    }
    const int v = item->GetValue();
    GetGuideOverlay()->SetPartText(0, Discovered(v) ? Help(v) : MessageTable::GetTextByLabel("CMN_QUESTION_LONG"));
    // An entry stops being new once the cursor has left it.
    if (last >= 0 && last != v && ClearOnLeave(last)) ClearNew(last);
    last = v;
}

void HideoutCompleteTabbed::OnCursor(void* context, ListBox* list, ListBoxItem*) {
    static_cast<HideoutCompleteTabbed*>(context)->ShowHelp(list->cursorRow);
}

void HideoutCompleteTabbed::DrawRow(int row, int x, int y, const Color* colour) {
    ListBoxItem* item = list ? list->GetItems()->At(row) : nullptr;
    if (!item || !IsNew(item->GetValue())) return;
    GetMarkIcon()->Draw(ColorArgb{colour->packed}, frame.RowToDrawX(x) + Metric(table_.markMetricX),
                        frame.RowToDrawY(y) + Metric(table_.markMetricY));
}

void HideoutCompleteTabbed::Draw() {
    HideoutCompleteBase::Draw();
    // 11 of 12 returns here, 12 of 12 draws the stamp.
    if (stampDone_ < stampTotal_) return;
    const Color text = {frame.GetTextColor()};
    MenuResourceManager::GetInstance()->DrawSprite(0, frame.ToDrawX(Metric(0)), frame.ToDrawY(Metric(1)), &text, false);
}

void HideoutCompleteTabbed::SetupGuide() {
    SetupStandardGuide(table_.captionLabel, false);
    // Comes after the standard guide, which resets the parts and would otherwise wipe the help
    // text.
    ShowHelp(-1);
}
