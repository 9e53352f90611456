/*
 * Takes one order from a list of goods, as a state machine that Update steps once a frame. Start
 * works out the budget, builds the menu and hands its list two callbacks, which open a question
 * and switch the state; a later Update reads the answer and passes the chosen row's item to the
 * subclass's OnOrder. Draw has to run alongside Update, since the menu opens and closes in it and
 * two states wait for that.
 */
#include "scene/nightclub/state/event/NightclubEventOrder.h"

#include <climits>

#include "host/GuideOverlay.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubMessage.h"
#include "scene/nightclub/NightclubTables.h"

NightclubEventOrder::~NightclubEventOrder() { SceneDelete(menu_); }

int NightclubEventOrder::ItemOfRow(int row) const {
    const int32_t* e = menu_ ? menu_->EntryAt(row) : nullptr;
    // Word 0 of an entry is the item id; Start fills word 1 with the name key and word 2 with the
    // price.
    return e ? e[0] : -1;
}

void NightclubEventOrder::SetListInput(bool on) {
    if (!list_) return;
    // For a reader of the trace: the list takes the pad from the frame after
    // its input is switched on.
    if (list_->IsActive() != on) HostTrace::Event("NightclubEventOrder::ListInput", on ? 1 : 0);
    list_->SetActive(on ? 1 : 0);
}

void NightclubEventOrder::Start() {
    NightclubLocalParam* param = owner_->param;
    const uint32_t change = param ? param->GetChange() : 0;
    // A change above INT_MAX would turn negative as an int, so 3000000000 becomes 2147483647.
    // Without a visit record the change counts as 0.
    budget_ = param && param->freeVisit ? kFreeBudget : change > uint32_t(INT_MAX) ? INT_MAX : int(change);

    SceneDelete(menu_);
    menu_ = SceneNew<CategoryMenu>();
    list_ = nullptr;
    // -1 matches no real row, so the first choosing frame sees a moved cursor and writes the
    // item's text.
    row_ = -1;
    state_ = kOpening;
    // With no menu the state is still kOpening, and the next Update ends the event from there.
    if (!menu_) return;
    const NightclubTables* t = owner_->tables;
    menu_->SetTables(t ? t->GetShopLineup() : nullptr, t ? t->GetShopSort() : nullptr, t ? t->GetItemData() : nullptr,
                     t ? t->GetLayout() : nullptr, t ? t->GetShopLineupSize() : 0);
    menu_->SetCategory(GetCategory());
    for (int i = 0; i < menu_->EntryCount(); ++i) {
        int32_t* e = menu_->EntryAt(i);
        e[1] = int32_t(GetItemNameKey(e[0]));
        e[2] = GetItemPrice(e[0]);
    }
    list_ = menu_->GetList();
    ListBoxLayout layout = *list_->GetLayout();
    layout.SetFlags({1, 1});
    list_->Setup(&layout);
    list_->SetDecideCallback(&NightclubEventOrder::OnListDecide, this);
    list_->SetCancelCallback(&NightclubEventOrder::OnListCancel, this);
    menu_->SetBudget(0, budget_);
    menu_->Open();

    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartVisible(6, 11, 9);
    guide->SetPartText(6, MessageTable::GetTextByLabel(GetCaption()));
    for (int part : {2, 3, 4}) guide->SetPartText(part, nullptr);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 47);
}

void NightclubEventOrder::Update(float dt) {
    NightclubMessage* message = owner_->message;
    const bool busy = message && message->IsBusy();
    // Each state's step first sets the list's input: on only while choosing,
    // so a state entered this frame leaves it as the previous step set it.
    SetListInput(state_ == kChoosing);
    switch (state_) {
        case kOpening:
            if (!menu_ || menu_->IsWaiting()) state_ = menu_ ? kChoosing : kFinished;
            break;
        case kChoosing: {
            const int cursor = list_->cursorRow;
            if (cursor != row_) {
                GetGuideOverlay()->SetPartText(4, MessageTable::GetText(GetItemWord1(ItemOfRow(cursor))));
                row_ = cursor;
            }
            const ListBoxItem* item = list_->GetItems()->At(row_);
            if (item && !item->IsEnabled() && (GetPad()->pressed & kPadCircle)) {
                // The top of Update has just switched the list on for this frame; without this it
                // would keep the pad while the notice opens.
                SetListInput(false);
                if (message) message->Open(NightclubMessage::kCannotOrder);
                state_ = kNotice;
            }
            break;
        }
        case kOrderQuestion:
        case kLeaveQuestion:
            if (busy) break;
            // Answer 0 is yes, and a missing message window counts as yes too. Leaving takes the
            // same path, so OnOrder then gets the item of row 0.
            if (!message || message->GetAnswer() == 0) {
                OnOrder(ItemOfRow(row_));
                state_ = kClosing;
            } else {
                state_ = kChoosing;
            }
            break;
        case kNotice:
            if (!busy) state_ = kChoosing;
            break;
        case kClosing:
            menu_->Close();
            state_ = kWaitClosed;
            break;
        case kWaitClosed:
            if (menu_->IsClosed()) state_ = kFinished;
            break;
        case kFinished:
            break;
    }
    if (menu_) menu_->UpdateBudget(budget_, dt);
}

void NightclubEventOrder::OnListDecide(void* context, ListBox* list, ListBoxItem*) {
    NightclubEventOrder* self = static_cast<NightclubEventOrder*>(context);
    const bool first = list->cursorRow == 0;
    if (self->owner_->message)
        self->owner_->message->Open(first ? NightclubMessage::kLeaveQuestion : NightclubMessage::kOrderQuestion);
    // The row is kept because the answer comes in a later frame and the order is made from row_.
    self->row_ = list->cursorRow;
    self->state_ = first ? kLeaveQuestion : kOrderQuestion;
}

void NightclubEventOrder::OnListCancel(void* context, ListBox* list, ListBoxItem*) {
    NightclubEventOrder* self = static_cast<NightclubEventOrder*>(context);
    // From row 5, say, the first cancel just moves the cursor to row 0, the leaving row; a second
    // one there asks whether to leave.
    if (list->cursorRow != 0) {
        list->SetCursor(0);
        return;
    }
    if (self->owner_->message) self->owner_->message->Open(NightclubMessage::kLeaveQuestion);
    self->row_ = 0;
    self->state_ = kLeaveQuestion;
}

void NightclubEventOrder::End() {
    SceneDelete(menu_);
    list_ = nullptr;
    GetGuideOverlay()->Clear();
}

void NightclubEventOrder::Draw() {
    // The menu's pass: it opens and closes the menu, draws the window (opened
    // by the budget's update) and the list.
    if (menu_) menu_->Update();
}

// Venue 0 sells from categories 100 and 101, while every other venue shares 102 and 103.
int NightclubEventOrderDrink::GetCategory() { return GetClubVenue() != 0 ? 102 : 100; }
int NightclubEventOrderFoods::GetCategory() { return GetClubVenue() != 0 ? 103 : 101; }

void NightclubEventOrderDrink::OnOrder(int item) {
    if (owner_->param) owner_->param->AddOrder(item);
}
void NightclubEventOrderFoods::OnOrder(int item) {
    if (owner_->param) owner_->param->AddOrder(item);
}

int GradeBattleOrder(NightclubGame* owner, int item) {
    NightclubLocalParam* param = owner->param;
    if (!param) return 6;
    // Added first, because the neutral test below looks at the last order.
    param->AddOrder(item);
    int result = 6;
    if (!param->IsLastOrderNeutral()) {
        const int p = owner->tables ? owner->tables->GetPreference(item) : 0;
        // A preference of 2 or more gives 3, 1 gives 4, and 0 or less gives 5; without tables the
        // preference is 0.
        result = p >= 2 ? 3 : p == 1 ? 4 : 5;
    }
    param->battleResult = result;
    return result;
}

// These replace the plain OnOrder and do not extend it: the grading adds the item itself, and
// calling both would list it twice.
void NightclubEventOrderDrink_Battle::OnOrder(int item) { GradeBattleOrder(owner_, item); }
void NightclubEventOrderFoods_Battle::OnOrder(int item) { GradeBattleOrder(owner_, item); }
