/*
 * Switches between the editor's menus and carries an edit from entry to exit. The manager keeps
 * requests in a ring, enters the menu the newest one names and, after that menu's update, passes
 * its title, subtitle and button preset to the header. The boot menu spends its update preparing
 * tab lists, then pushes a request for the coordinate menu and flags a change, which the manager
 * acts on at its next update. The coordinate menu is driven by state_: naming and guide steps on a
 * first edit, tab editing, then a save or discard that ends the scene.
 */
#include "scene/edit/EditMenu.h"

#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/TabWindow.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditSubMenu.h"
#include "scene/edit/EditTabs.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* EditMenu::GetTitle() const {
    if (!title_) title_ = MessageTable::GetTextByLabel("EDIT_0001");
    return title_;
}

// ---- manager

void EditMenuManager::Init() {
    // The map keys are the ids that requests carry, so they must agree with the literals 0 and 1
    // in the requests pushed here and by the boot menu.
    menus_[0] = SceneNew<EditMenuBoot>(context_);
    menus_[1] = SceneNew<EditMenuCoordinate>(context_);
    ClearRequests();
    const EditMenuRequest boot = {0, 0, 0};
    PushRequest(&boot);
    // No menu is current yet, so the boot menu is entered directly instead of through
    // RequestChange.
    ActivateTop();
}

void EditMenuManager::ClearRequests() {
    // An id of -1 matches no menu; emptiness itself is told by head_ and tail_ being equal.
    for (EditMenuRequest& r : requests_) r = EditMenuRequest{-1, 0, 0};
    head_ = tail_ = 0;
}

// The ring fills downwards from its end: after a clear the first push lands in slot 15 and the
// second in slot 14, with tail_ staying at 0. The request is copied, so callers may pass a local.
void EditMenuManager::PushRequest(const EditMenuRequest* request) {
    head_ = head_ == 0 ? kRequestCount - 1 : head_ - 1;
    requests_[head_] = *request;
}

const EditMenuRequest* EditMenuManager::TopRequest() const { return head_ == tail_ ? nullptr : &requests_[head_]; }

EditMenu* EditMenuManager::Find(int id) const {
    const auto it = menus_.find(id);
    return it == menus_.end() ? nullptr : it->second;
}

// With no request the current menu stays as it is. An id without a menu leaves current_ null, and
// Update and Draw then have nothing to run.
void EditMenuManager::ActivateTop() {
    const EditMenuRequest* top = TopRequest();
    if (!top) return;
    current_ = Find(top->menuId);
    if (current_) current_->Enter(top);
}

// The menu is left but not deleted: it stays in menus_ and can be entered again by a later
// request.
void EditMenuManager::LeaveCurrent() {
    if (!current_) return;
    current_->Leave();
    current_ = nullptr;
}

void EditMenuManager::Update(float dt) {
    // The flag is cleared between leaving and entering. A change asked for during Leave is
    // therefore met by this same activation, while one asked for during Enter survives and takes
    // another turn of the loop.
    while (change_) {
        LeaveCurrent();
        change_ = false;
        ActivateTop();
    }
    if (!current_) return;
    // A change requested in here waits for the next manager update, so the header still gets this
    // menu's texts for the current frame.
    current_->Update(dt);
    EditHeader* header = context_->header;
    header->SetTitle(current_->GetTitle());
    header->SetSubtitle(current_->GetSubtitle());
    header->SetButtons(current_->GetButtonPreset());
}

void EditMenuManager::Draw() {
    if (current_) current_->Draw();
}

// The current menu is left while its object still exists, and only then are the menus deleted. The
// destructor calls this again; by then an emptied map gives it nothing to do.
void EditMenuManager::Release() {
    LeaveCurrent();
    for (auto& m : menus_) SceneDelete(m.second);
    menus_.clear();
}

// ---- boot

void EditMenuBoot::Enter(const EditMenuRequest*) { context_->header->SetVisible(true); }
void EditMenuBoot::Update(float) {
    // The cast holds because Init stores the coordinate menu under key 1. With five tabs planned
    // this prepares four, leaving the last to Enter.
    if (auto* c = static_cast<EditMenuCoordinate*>(context_->menus->Find(1))) c->PrepareTabs(c->PlannedTabCount() - 1);
    const EditMenuRequest coordinate = {1, 0, 0};
    context_->menus->PushRequest(&coordinate);
    context_->menus->RequestChange();
}

// ---- coordinate

int EditMenuCoordinate::PlannedTabCount() const { return EditData::HasColorTab(EditDataPtr) != 0 ? 5 : 4; }

// Works in two stages: the first call creates the tab objects and fixes tabCount_, and each call
// then initializes tabs from where the previous one stopped. PrepareTabs(4) followed by
// PrepareTabs(5) initializes only index 4 the second time.
void EditMenuCoordinate::PrepareTabs(int upTo) {
    if (!tabsMade_) {
        tabsMade_ = true;
        preparedTabs_ = 0;
        const bool colourTab = EditData::HasColorTab(EditDataPtr) != 0;
        tabCount_ = colourTab ? 5 : 4;
        int n = 0;
        for (int i = 0; i < 5; ++i) {
            // Tabs are packed without a gap: when the colour tab is absent the status tab takes
            // index 3 instead of 4. Enter must skip the same caption to keep titles and tabs
            // aligned.
            if (i == 3 && !colourTab) continue;
            switch (i) {
                case 0:
                    tabs_[n++] = SceneNew<EditCoordinateFace>(context_);
                    break;
                case 1:
                    tabs_[n++] = SceneNew<EditCoordinateBody>(context_);
                    break;
                case 2:
                    tabs_[n++] = SceneNew<EditCoordinateCloth>(context_);
                    break;
                case 3:
                    tabs_[n++] = SceneNew<EditCoordinateColor>(context_);
                    break;
                default:
                    tabs_[n++] = SceneNew<EditCoordinateStatus>(context_);
                    break;
            }
        }
    }
    for (; preparedTabs_ < tabCount_ && preparedTabs_ < upTo; ++preparedTabs_)
        if (tabs_[preparedTabs_]) tabs_[preparedTabs_]->Initialize();
}

void EditMenuCoordinate::Enter(const EditMenuRequest*) {
    // An upTo of 0 initializes nothing but makes sure tabCount_ is set before the window is sized
    // from it.
    PrepareTabs(0);
    const bool colourTab = tabCount_ == 5;
    TabWindow* w = GetTabWindow();
    w->Reset();
    w->SetTabCount(tabCount_);
    w->SetTabSize(56, 24);
    w->SetColor(0x80A57828u);
    const char* captions[5] = {"EDIT_0020", "EDIT_0022", "EDIT_0018", "EDIT_0019", "EDIT_0021"};
    for (int i = 0; i < 5; ++i) {
        if (i == 3 && !colourTab) continue;
        w->AddTab(MessageTable::GetTextByLabel(captions[i]), nullptr);
    }
    w->SetFrame(8, 20, 35, 284, 154, 0, 3);
    PrepareTabs(tabCount_);
    currentTab_ = 0;
    textEntry_ = nullptr;
    state_ = context_->workData->IsFirstEdit() ? kFirstEdit : kEditing;
}

// Also runs from the destructor, so it has to cope with a menu that holds no tabs or text entry.
// Clearing tabsMade_ makes the next entry build a fresh set.
void EditMenuCoordinate::Leave() {
    GetTabWindow()->Reset();
    if (textEntry_) {
        textEntry_->Finalize();
        SceneDelete(textEntry_);
    }
    for (EditMenuTabAbstract*& tab : tabs_) {
        if (!tab) continue;
        tab->Finalize();
        SceneDelete(tab);
    }
    tabsMade_ = false;
    preparedTabs_ = 0;
}

void EditMenuCoordinate::Update(float dt) {
    TabWindow* w = GetTabWindow();
    // The bit is set at the start of every frame and taken off again only while editing with a tab
    // that is not busy, so it stays on through the first-edit and exit sequences.
    w->flagByte |= kWindowBusyBit;
    if (state_ >= 1 && state_ <= 12) {
        RunFirstEdit(dt);
        return;
    }
    if (state_ >= 13 && state_ <= 19) {
        RunExit();
        return;
    }
    // EndScene is called once; kLeft then keeps the menu idle for as long as it is still updated.
    if (state_ == kLeave) {
        GetSceneManager()->EndScene(3);
        state_ = kLeft;
        return;
    }
    if (state_ == kLeft) return;
    EditMenuTabAbstract* tab = tabs_[currentTab_];
    if (!tab) return;
    if (!tab->IsBusy()) {
        // Start goes straight to the save step without a question and wins over Cross when both
        // are pressed. Cross asks only if the working data has changes. Either way, the tab still
        // gets its update this frame.
        if (Pad::IsPressed(kPadStart)) {
            state_ = kSave;
        } else if (Pad::IsPressed(kPadCross)) {
            state_ = context_->workData->HasChanges() ? kAskSave : kLeave;
        } else {
            int next = currentTab_;
            // Paging wraps at both ends: with four tabs, going back from 0 gives 3 and going on
            // from 3 gives 0.
            if (w->IsPrevTabRequested())
                next = currentTab_ == 0 ? tabCount_ - 1 : currentTab_ - 1;
            else if (w->IsNextTabRequested())
                next = currentTab_ == tabCount_ - 1 ? 0 : currentTab_ + 1;
            if (next != currentTab_) {
                // The old tab is told before the index moves; the new one is already updated and
                // selected in this frame.
                tab->OnLeave();
                context_->sound->PlaySe(kTabCue);
                currentTab_ = next;
                tab = tabs_[currentTab_];
            }
        }
        w->flagByte &= uint8_t(~kWindowBusyBit);
    }
    w->SelectTab(currentTab_, 0);
    w->Update(dt);
    tab->Update(dt);
}

// Choice 0 in the first dialog leads to the save (17). Any other choice opens a second dialog,
// where 0 restores the snapshot and leaves, and anything else returns to editing.
void EditMenuCoordinate::RunExit() {
    EditDialog* d = context_->dialog;
    EditWorkData* work = context_->workData;
    switch (state_) {
        case 13:
            d->Open(0);
            state_ = 14;
            break;
        case 14:
            if (!d->IsOpen()) state_ = d->GetChoice() == 0 ? 17 : 15;
            break;
        case 15:
            d->Open(1);
            state_ = 16;
            break;
        case 16:
            if (d->IsOpen()) break;
            if (d->GetChoice() == 0) {
                work->RestoreSnapshot();
                state_ = kLeave;
            } else {
                state_ = kEditing;
            }
            break;
        case 17:
            state_ = 18;
            break;
        case 18:
            // The edits must be applied before the game save is prepared, and that before the save
            // dialog starts, or the save would be built without them.
            work->Apply();
            PrepareGameSave();
            GetSaveDataDialog()->StartSave(0);
            state_ = 19;
            break;
        case 19:
            if (GetSaveDataDialog()->IsBusy()) break;
            if (GetSaveDataDialog()->Succeeded()) {
                state_ = kLeave;
            } else {
                // hostcore's record back as it was; the edits stay in the working record.
                work->RevertCharacter();
                state_ = kEditing;
            }
            break;
        default:
            break;
    }
}

// Runs steps 1 to 12 in order: dialog 7, first name, dialog 8, second name, dialog 9, guide. Steps
// that share a case advance with ++state_, so the numbers must stay consecutive: 2 goes to 3, 6 to
// 7 and 10 to 11.
void EditMenuCoordinate::RunFirstEdit(float dt) {
    EditDialog* d = context_->dialog;
    EditOperationGuid* guide = context_->screen->GetGuide();
    switch (state_) {
        case 1:
            d->Open(7);
            state_ = 2;
            break;
        case 5:
            d->Open(8);
            state_ = 6;
            break;
        case 9:
            d->Open(9);
            state_ = 10;
            break;
        case 2:
        case 6:
        case 10:
            if (!d->IsOpen()) ++state_;
            break;
        case 3:
        case 7:
            textEntry_ = SceneNew<EditSubMenuText>(context_);
            // If no text entry was made, the next step finds a null pointer and moves on instead
            // of waiting.
            if (textEntry_)
                static_cast<EditSubMenuText*>(textEntry_)
                    ->Setup(state_ == 3 ? 15 : 16,
                            context_->workData->Record() +
                                (state_ == 3 ? EditCharacter::kFirstName : EditCharacter::kSecondName));
            ++state_;
            break;
        case 4:
        case 8:
            if (textEntry_ && textEntry_->IsRunning()) {
                textEntry_->Update(dt);
                break;
            }
            if (textEntry_) {
                textEntry_->Finalize();
                SceneDelete(textEntry_);
            }
            ++state_;
            break;
        case 11:
            guide->Open();
            state_ = 12;
            break;
        case 12:
            guide->Update(dt);
            guide->HandleInput();
            if (!guide->IsOpen()) state_ = kEditing;
            break;
        default:
            break;
    }
}

void EditMenuCoordinate::Draw() {
    GetTabWindow()->Draw();
    if (EditMenuTabAbstract* tab = tabs_[currentTab_]) tab->Draw(20, 59);
    context_->screen->DrawBadge(376, 26, context_->workData->OutfitBadge());
}

int EditMenuCoordinate::GetCameraView() const {
    const EditMenuTabAbstract* tab = tabs_[currentTab_];
    return tab ? tab->GetSelectedValue() : -1;
}
const char* EditMenuCoordinate::GetSubtitle() const {
    const EditMenuTabAbstract* tab = tabs_[currentTab_];
    return tab ? tab->GetHelpText() : nullptr;
}
// A tab's own guide kind wins when it is not zero. Otherwise the preset is 1 while the tab is busy
// and 3 when it is not; without a tab it is 0.
int EditMenuCoordinate::GetButtonPreset() const {
    const EditMenuTabAbstract* tab = tabs_[currentTab_];
    if (!tab) return 0;
    if (const int kind = tab->GetGuideKind()) return kind;
    return tab->IsBusy() ? 1 : 3;
}
