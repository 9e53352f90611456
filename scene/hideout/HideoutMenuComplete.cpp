/*
 * Shows one row per completion list with its done and total counts, and opens the list the player
 * picks. BuildList fills the rows and caches the done counts, which DrawRow later compares with
 * the totals to place the completion sprite. The cursor callback keeps the guide's help text in
 * step with the selected row. Update confirms the frame when a decision is pending, and asks the
 * controller for the next menu only once the frame reports ready.
 */
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteBase.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

void HideoutMenuComplete::Enter(uint8_t cursor) {
    controller->ShowBackground(0);
    BuildList();
    SetTitle(MessageTable::GetText(kTitleKey));
    SetCounts(CompletionDone(), CompletionTotal());
    list->SetCursor(cursor);
}

void HideoutMenuComplete::BuildList() {
    MakeFrameAndList(kFrame, 1, 1);
    list->SetDecideCallback(&OnListDecide, this);
    list->SetCancelCallback(&OnListCancel, this);
    list->SetCursorCallback(&OnCursor, this);
    ListBoxItems* items = list->GetItems();
    for (int i = 0; i < kLists; ++i) {
        ListBoxItem* item = items->AddEmptyItem();
        // Message numbers start at 2, so row 0 takes text 2 and row 3 takes text 5. ShowHelp uses
        // the same offset.
        item->SetText(GetMessageTextNumbered(kRowPrefix, i + 2, 4));
        item->SetValue(i);
        char cell[32];
        // DrawRow reads this cached count, so the completion sprite reflects the state at the time
        // the list was built.
        done_[i] = ListDone(i);
        FormatPadded(cell, sizeof cell, done_[i], ListTotal(i), 3);
        item->GetCells()->At(1)->SetText(cell);
        item->GetCells()->At(2)->SetValue(i);
    }
    list->SetCursor(0);
    frame.Prepare();
    GetTabWindow()->SetTabControl(0, list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(3, 0);
}

void HideoutMenuComplete::Update(float dt) {
    frame.Update(dt);
    if (frame.IsReady()) {
        if (frame.cancelled) {
            controller->OpenMenu(HideoutMenuId::kTop);
            controller->RequestPop();
        } else {
            const int row = list->cursorRow;
            // Row 3 gives 3 + 5 = id 8. The row is also pushed, so a list that returns with
            // RequestPop puts the cursor back on it.
            controller->OpenMenu(row + HideoutMenuId::kCompleteFirst);
            controller->PushCursor(uint8_t(row));
        }
    }
    // Clearing the flag makes one decision confirm the frame once. This runs after the ready
    // check, so the result is picked up by a later Update.
    if (decided) {
        decided = 0;
        frame.Confirm();
    }
}

void HideoutMenuComplete::DrawRow(int row, int x, int y, const Color* colour) {
    ListBoxItem* item = list ? list->GetItems()->At(row) : nullptr;
    if (!item) return;
    const int n = item->GetValue();
    const Color text = {frame.GetTextColor()};
    // The range check protects done_, because n comes from the item. A count above the total still
    // passes as complete.
    if (n >= 0 && n < kLists && done_[n] >= ListTotal(n))
        MenuResourceManager::GetInstance()->DrawSprite(0, frame.RowToDrawX(x) + Metric(0),
                                                       frame.RowToDrawY(y) + Metric(1), &text, false);
    if (ListIsNew(n))
        GetMarkIcon()->Draw(ColorArgb{text.packed}, frame.RowToDrawX(x) + Metric(2), frame.RowToDrawY(y) + Metric(3));
    (void)colour;
}

void HideoutMenuComplete::SetupGuide() {
    SetupStandardGuide("AHI_0020", true);
    ShowHelp(-1);
}

void HideoutMenuComplete::ShowHelp(int value) {
    // A negative value means the selected row, which is what SetupGuide and a cursor callback
    // without an item pass. With no selected item the help text is cleared.
    if (value < 0) {
        ListBoxItem* item = list ? list->GetSelectedItem() : nullptr;
        if (!item) {
            GetGuideOverlay()->SetPartText(0, nullptr);
            return;
        }
        value = item->GetValue();
    }
    GetGuideOverlay()->SetPartText(0, GetMessageTextNumbered(kHelpPrefix, value + 2, 4));
}

void HideoutMenuComplete::OnCursor(void* context, ListBox*, ListBoxItem* item) {
    static_cast<HideoutMenuComplete*>(context)->ShowHelp(item ? item->GetValue() : -1);
}
