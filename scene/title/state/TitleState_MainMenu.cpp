/*
 * Drives the menu from two tables, one for pages and one for items. ShowPage brings a page in,
 * Update moves the cursor and turns a press into a "hit" animation, and when that ends ChooseItem
 * acts on the item's code. Items that leave the title queue scene requests and then end the scene;
 * others ask the state manager for another state or open a message whose answer arrives in
 * OnMessageClosed. A paused cursorNode doubles as the input lock, so each path that keeps the
 * player here has to unpause it.
 */
#include "scene/title/state/TitleState_MainMenu.h"

#include "host/CityState.h"
#include "host/EditData.h"
#include "host/HostTask.h"
#include "host/Layout.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kEndSceneTransition = 3;
// Passed to the message window as the id and handed back to OnMessageClosed, which switches on it.
enum MessageId { kDifficultyQuestion, kQuitQuestion, kEditNotice, kEditBeforeNet, kNoticeA, kNoticeB };
}  // namespace

// The last two numbers say where the cross button leads. Page 5 holds {1, 0}, so it goes back to
// page 1 with the cursor on its first item.
const MainMenuPage MainMenuPages[kMainMenuPages] = {
    {1, "TK1_0001", -1, 0}, {4, "TK1_0016", 0, 1}, {5, "TK1_0018", 0, 2},
    {2, "TK1_0015", 0, 0},  {3, "TK1_0015", 0, 0}, {7, "TK1_0021", 1, 0},
};

// Rows with fewer than six items are filled with zeros, and the zero code marks their end. Codes
// 17 to 19 stand on both page 3 and page 4 but with different nodes, so positions must come from
// the row of the page on show.
const MainMenuItem MainMenuItems[kMainMenuPages][kMainMenuItemsPerPage] = {
    {{1, "TD1_0001", 1, 3, 2, 1},
     {2, "TD1_0020", 6, 7, 8, 1},
     {3, "TD1_0007", 10, 11, 12, 0},
     {4, "TD1_0022", 14, 15, 16, 0}},
    {{6, "YB0_0048", 61, 62, 63, 1},
     {7, "TH1_0001", 65, 66, 67, 0},
     {8, "TH1_0002", 69, 70, 71, 0},
     {9, "TH1_0003", 73, 74, 75, 0},
     {10, "TD1_0004", 77, 78, 79, 1},
     {11, "TD1_0032", 194, 195, 196, 0}},
    {{12, "TD1_0021", 82, 83, 84, 0},
     {13, "TD1_0008", 86, 87, 88, 0},
     {14, "TD1_0009", 90, 91, 92, 0},
     {15, "TD1_0015", 94, 95, 96, 0},
     {16, "TD1_0023", 98, 99, 100, 0}},
    {{17, "TF1_0001", 23, 24, 25, 0}, {18, "TF1_0002", 27, 28, 29, 1}, {19, "TF1_0003", 31, 32, 33, 0}},
    {{17, "TF1_0001", 44, 45, 46, 0},
     {18, "TF1_0002", 48, 49, 50, 1},
     {19, "TF1_0003", 52, 53, 54, 0},
     {20, "TF1_0004", 56, 57, 58, 0}},
    {{21, "YB0_0049", 140, 141, 142, 0}, {22, "YB0_0050", 144, 145, 146, 0}},
};

namespace {
uint8_t MainMenuExtras(size_t byte) { return ExtrasDataPtr->U8(byte); }
void SetExtrasBits(size_t byte, uint8_t bits) { ExtrasDataPtr->SetU8(byte, uint8_t(MainMenuExtras(byte) | bits)); }

// Locked items: their unlocked and locked looks.
struct LockLook {
    int code;
    int unlockedNode, lockedNode;
};
// These are the same codes that IsLocked tests; a new lockable item needs an entry in both places.
const LockLook kLockLooks[] = {{13, 166, 170}, {14, 167, 171}, {15, 168, 172}};

int BoundedPage(int page) { return page >= 0 && page < kMainMenuPages ? page : 0; }
}  // namespace

// Page 1 uses all six places and has no zero code to stop at, so the limit on n is what ends the
// count there.
int TitleState_MainMenu::ItemCount(int p) const {
    int n = 0;
    while (n < kMainMenuItemsPerPage && MainMenuItems[BoundedPage(p)][n].code != 0) ++n;
    return n;
}

const MainMenuItem& TitleState_MainMenu::Item(int index) const {
    const int count = ItemCount(page);
    return MainMenuItems[page][index >= 0 && index < count ? index : 0];
}

// Items 13 and 14 share one unlock bit. Item 15 opens as soon as the low five bits of the progress
// byte are not zero. Other codes are never locked.
bool TitleState_MainMenu::IsLocked(int code) const {
    if (code == 13 || code == 14) return (MainMenuExtras(TitleExtras::kUnlockByte) & 0x01) == 0;
    if (code == 15) return (MainMenuExtras(TitleExtras::kProgressByte) & 0x1F) == 0;
    return false;
}

void TitleState_MainMenu::Enter(int p1, int p2) {
    for (int& r : remembered) r = 0;
    phase = kWaiting;
    // A page from a request is bounded before it indexes the tables.
    page = BoundedPage(p2);
    background = TitleResource::Get()->Layout(kTitleLayoutMenuBack);
    menu = TitleResource::Get()->Layout(kTitleLayoutMenu);
    // All pages start paused; ShowPage then wakes the one that is wanted.
    for (const MainMenuPage& pg : MainMenuPages) menu->GetNodeAt(pg.node)->SetPaused(1);
    cursorNode = menu->GetNodeAt(0);
    cursorNode->SetPaused(1);
    GuideOverlay* guide = GetGuideOverlay();
    guide->Clear();
    guide->SetMode(0);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);
    guide->SetPartVisible(8, 6, 11);
    listCursor.SetRange(1, 1, 1, 1, 0);
    // p1 counts items from 1 so that 0 can mean no choice: 5 selects index 4, while 0 passes -1
    // and keeps the remembered row, just cleared to 0. As page already equals the argument, no
    // "out" animation plays.
    ShowPage(page, p1 >= 1 ? p1 - 1 : -1);
    NetState::SetMode(NetStatePtr, 0);
    NetState::SetTitleFlag(NetStatePtr, 1);
    CityState::ResetForTitle(CityStatePtr);
    HostTaskPtr->Reset();
    PlayerData::ResetSession(PlayerDataPtr);
}

void TitleState_MainMenu::ShowPage(int newPage, int cursor) {
    newPage = BoundedPage(newPage);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartText(6, MessageTable::GetTextByLabel(MainMenuPages[newPage].title));
    const int count = ItemCount(newPage);
    // The lock looks are set again on each showing, so a change in the extras data appears the
    // next time the page comes in.
    for (int i = 0; i < count; ++i)
        for (const LockLook& l : kLockLooks)
            if (MainMenuItems[newPage][i].code == l.code) {
                const bool locked = IsLocked(l.code);
                menu->GetNodeById(l.unlockedNode)->SetPaused(locked ? 1 : 0);
                menu->GetNodeById(l.lockedNode)->SetPaused(locked ? 0 : 1);
            }
    // A cursor from a request is bounded to the page's items.
    if (cursor != -1) remembered[newPage] = cursor >= 0 && cursor < count ? cursor : 0;
    listCursor.Clear();
    listCursor.SetRange(count, count, 1, 1, 0);
    listCursor.SetIndex(remembered[newPage], -1);
    CSENode* node = menu->GetNodeAt(MainMenuPages[newPage].node);
    node->SetPaused(0);
    node->PlayAnimation(TitleAnimKey("in"), 0.0f);
    // page still holds the old page here and must not be overwritten before its "out" animation
    // has started.
    if (newPage != page) {
        CSENode* old = menu->GetNodeAt(MainMenuPages[page].node);
        old->SetPaused(0);
        old->PlayAnimation(TitleAnimKey("out"), 0.0f);
    }
    page = newPage;
    // The cursor stays paused, and input with it, until Update sees the end of the "in" animation.
    cursorNode->SetPaused(1);
    phase = kPageIn;
}

void TitleState_MainMenu::UpdateCursor(int, int index) {
    const MainMenuItem& item = Item(index);
    CSENode* a = menu->GetNodeById(item.nodeA);
    CSENode* b = menu->GetNodeById(item.nodeB);
    // Node B's position is added to node A's as an offset, and the sum is cut to whole units.
    cursorNode->SetPosition(float(int(a->X() + b->X())), float(int(a->Y() + b->Y())));
    cursorNode->SetPaused(0);
    cursorNode->PlayAnimation(TitleAnimKey(item.largeCursor ? "loop" : "loop_s"), 0.0f);
    // A locked item shows a placeholder text in the guide in place of its name.
    GetGuideOverlay()->SetPartText(0, MessageTable::GetTextByLabel(IsLocked(item.code) ? "CMN_QUESTION" : item.label));
}

void TitleState_MainMenu::Update(float dt) {
    const PadState* pad = GetPad();
    // Refers to the row of the page shown at the start of this frame, so moving the cursor writes
    // straight into remembered and survives a change of page.
    int& cursor = remembered[page];
    switch (phase) {
        case kWaiting:
            // Covers the time a question or notice is open, when phase is already kWaiting but the
            // menu must not react.
            if (cursorNode->IsPaused()) break;
            if (pad->pressed & kPadCross) {
                PlayTitleCue(TitleCue::kCancel);
                cursorNode->SetPaused(1);
                if (page == 0)
                    OpenQuestion(kQuitQuestion, "TA1_0043", 0);
                else
                    ShowPage(MainMenuPages[page].parentPage, MainMenuPages[page].parentItem);
            } else if (pad->pressed & kPadCircle) {
                const MainMenuItem& item = Item(cursor);
                // A press on a locked item is dropped without a sound or a change of phase.
                if (IsLocked(item.code)) break;
                PlayTitleCue(TitleCue::kDecide);
                cursorNode->PlayAnimation(TitleAnimKey(item.largeCursor ? "hit" : "hit_s"), 0.0f);
                phase = kChoosing;
            } else {
                listCursor.Update(0, dt);
                if (listCursor.index != cursor) {
                    PlayTitleCue(TitleCue::kCursor);
                    const int old = cursor;
                    cursor = listCursor.index;
                    UpdateCursor(old, cursor);
                }
            }
            break;
        case kChoosing:
            if (cursorNode->IsAnimationAtEnd()) {
                // Set before ChooseItem, because ChooseItem may replace it with kPageIn or
                // kSaveTask; setting it afterwards would undo that.
                phase = kWaiting;
                ChooseItem(cursor);
            }
            break;
        case kPageIn:
            if (menu->GetNodeAt(MainMenuPages[page].node)->IsAnimationAtEnd()) {
                phase = kWaiting;
                cursorNode->SetPaused(0);
                UpdateCursor(cursor, cursor);
            }
            break;
        case kSaveTask:
            if (!GetSaveDataDialog()->IsBusy()) {
                phase = kWaiting;
                cursorNode->SetPaused(0);
                // Only item 16 enters this phase, and it uses the small cursor, hence the fixed
                // "loop_s".
                cursorNode->PlayAnimation(TitleAnimKey("loop_s"), 0.0f);
            }
            break;
        default:
            break;
    }
    background->GetNodeAt(0)->Update(dt);
    menu->Update(dt);
    GetGuideOverlay()->Update(dt);
}

void TitleState_MainMenu::Draw() {
    background->GetNodeAt(0)->Draw();
    menu->Draw();
    // Marks wait until the page has finished coming in, since they are placed from its nodes and
    // would otherwise be drawn while it is still moving.
    if (menu->GetNodeAt(MainMenuPages[page].node)->IsAnimationAtEnd()) {
        const uint8_t unlock = MainMenuExtras(TitleExtras::kUnlockByte);
        const int count = ItemCount(page);
        for (int i = 0; i < count; ++i) {
            const MainMenuItem& item = MainMenuItems[page][i];
            bool mark = false;
            // An item is marked while it is open and its own bit is still clear. For codes 13, 14
            // and 20, ChooseItem sets that bit when the item is chosen, which removes the mark.
            if (item.code == 13) mark = !IsLocked(13) && !(unlock & 0x20);
            if (item.code == 14) mark = !IsLocked(14) && !(unlock & 0x80);
            if (item.code == 15) mark = !IsLocked(15) && !(MainMenuExtras(TitleExtras::kProgressByte) & 0x40);
            if (item.code == 20) mark = !(MainMenuExtras(TitleExtras::kNewGameByte) & 0x04);
            if (!mark) continue;
            CSENode* a = menu->GetNodeById(item.nodeA);
            CSENode* c = menu->GetNodeById(item.nodeC);
            GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFF), int(a->X() + c->X()), int(a->Y() + c->Y()));
        }
    }
    GetGuideOverlay()->Draw();
}

void TitleState_MainMenu::Queue(int scene, int a1, int a2, int a3) {
    const SceneRequest r = {scene, {a1, a2, a3}};
    GetSceneManager()->AppendScene(&r);
}

// Builds the request that Enter later reads as p1 and p2. Item 10 is index 4 on page 1, so it
// stores 5 and 1, and Enter turns the 5 back into index 4. It is queued after the scene being
// visited.
void TitleState_MainMenu::QueueReturn(int index) { Queue(0, kTitleStateMainMenu, index + 1, page); }

void TitleState_MainMenu::OpenMessage(int id, const char* label, int third) {
    // Set for each message, because OnMessageClosed clears the listener each time.
    GetMessageWindow()->SetListener(&OnMessageClosed, this);
    GetMessageWindow()->OpenMessage(id, 0, third, MessageTable::GetTextByLabel(label), 1);
}

void TitleState_MainMenu::OpenQuestion(int id, const char* label, int initialChoice) {
    GetMessageWindow()->SetListener(&OnMessageClosed, this);
    GetMessageWindow()->OpenQuestion(id, 0, 0, initialChoice, MessageTable::GetTextByLabel(label), 1);
}

void TitleState_MainMenu::ChooseItem(int index) {
    // Locks input for whatever follows. ShowPage, the end of the save task and a refused quit
    // question release it again.
    cursorNode->SetPaused(1);
    TitleStateManager* manager = TitleStateManager::Get();
    SceneManager* scenes = GetSceneManager();
    const int code = Item(index).code;
    switch (code) {
        case 1:
            SetPlayMode(PlayerDataPtr, GetBasePlayMode(PlayerDataPtr));
            switch (SystemData::GetGamePhase(SystemDataPtr)) {
                case 2:
                case 5:
                    Queue(9, 0, 0, 0);
                    scenes->EndScene(kEndSceneTransition);
                    break;
                case 0:
                case 4:
                    // Page 4 is page 3 plus a fourth difficulty, shown once bit 0x02 is set.
                    // Cursor 1 starts on the second item, code 18.
                    ShowPage((MainMenuExtras(TitleExtras::kNewGameByte) & 0x02) ? 4 : 3, 1);
                    break;
                default:  // 1, 3 and any phase outside 0..5
                    CityStatePtr->SetU8(CityState::kUseStoredPosition, 1);
                    Queue(1, 0, 0, 0);
                    scenes->EndScene(kEndSceneTransition);
                    break;
            }
            break;
        case 2:
            ShowPage(1, -1);
            break;
        case 3:
            ShowPage(2, -1);
            break;
        case 6:
            ShowPage(5, -1);
            break;
        case 4:
            manager->RequestState(kTitleStateOption, kTitleFadeOut | kTitleFadeIn, 0, 0);
            break;
        case 7:
        case 8:
        case 9:
            // Codes 7, 8 and 9 become modes 256, 257 and 258.
            StartNetworkMode(256 + code - 7, true);
            break;
        case 10:
            SetPlayMode(PlayerDataPtr, 2);
            Queue(13, 0, 0, 0);
            QueueReturn(index);
            scenes->EndScene(kEndSceneTransition);
            break;
        case 11:
            PlayerData::PrepareSpecialMode(PlayerDataPtr);
            StartNetworkMode(1024, false);
            break;
        case 12:
            Queue(4, 0, 0, 0);
            QueueReturn(index);
            scenes->EndScene(kEndSceneTransition);
            break;
        case 13:
            if (MainMenuExtras(TitleExtras::kUnlockByte) & 0x01) SetExtrasBits(TitleExtras::kUnlockByte, 0x20);
            manager->RequestState(kTitleStateMovie, kTitleFadeOut | kTitleFadeIn, 0, 0);
            break;
        case 14:
            if (MainMenuExtras(TitleExtras::kUnlockByte) & 0x01) SetExtrasBits(TitleExtras::kUnlockByte, 0x80);
            Queue(106, 0, 0, 0);
            QueueReturn(index);
            scenes->EndScene(kEndSceneTransition);
            break;
        case 15:
            manager->RequestState(kTitleStateDeathMatch, kTitleFadeOut | kTitleFadeIn, 0, 0);
            break;
        case 16:
            // Keeps Update waiting until the dialog is no longer busy; the cursor then comes back
            // on this same item.
            phase = kSaveTask;
            GetSaveDataDialog()->StartDataSetup();
            break;
        case 17:
        case 18:
        case 19:
        case 20:
            if (code == 20) SetExtrasBits(TitleExtras::kNewGameByte, 0x04);
            // Codes 17 to 20 become difficulties 0 to 3. The value is stored before the question
            // opens, and both answers go on with it.
            SystemData::SetDifficulty(SystemDataPtr, code - 17);
            OpenQuestion(kDifficultyQuestion, "TA1_0026", 1);
            cursorNode->SetPaused(1);
            break;
        case 21:
            SetPlayMode(PlayerDataPtr, 2);
            NetState::SetMode(NetStatePtr, 513);
            // Queued before the edit check, so the request is already waiting when kEditBeforeNet
            // closes and only the edit scene has to be added.
            Queue(200, 202, 1, 0);
            if (EditData::NeedsEdit(EditDataPtr))
                OpenMessage(kEditBeforeNet, "YA0_0023", 0);
            else
                scenes->EndScene(kEndSceneTransition);
            break;
        case 22:
            if (MainMenuExtras(TitleExtras::kNoticeByte) & 0x01) {
                StartNetworkMode(514, true);
            } else {
                // The bit is set before the first notice opens, so the two notices appear once and
                // later choices go straight to mode 514.
                SetExtrasBits(TitleExtras::kNoticeByte, 0x01);
                OpenMessage(kNoticeA, "TA1_0047", 0);
            }
            break;
        default:
            break;
    }
}

// Stores the mode first, so it holds on both paths: directly to the lobby, or through the notice
// and scene 13. Item 11 passes false for editorTest and skips the edit check.
void TitleState_MainMenu::StartNetworkMode(int mode, bool editorTest) {
    SetPlayMode(PlayerDataPtr, 2);
    NetState::SetMode(NetStatePtr, mode);
    if (editorTest && EditData::NeedsEdit(EditDataPtr))
        OpenMessage(kEditNotice, "YA0_0019", 1);
    else
        TitleStateManager::Get()->RequestState(kTitleStateNetLobby, kTitleFadeOut | kTitleFadeIn, 0, 0);
}

void TitleState_MainMenu::OnMessageClosed(void* context, MessageWindow* window, int id, const int* answer) {
    TitleState_MainMenu* self = static_cast<TitleState_MainMenu*>(context);
    // Closing and clearing come before the switch because some cases open a new message and set
    // the listener again; doing it afterwards would wipe out that new message.
    window->Close();
    window->ClearListener();
    SceneManager* scenes = GetSceneManager();
    // A message that supplies no answer counts as 0.
    const int result = answer ? *answer : 0;
    switch (id) {
        case kDifficultyQuestion:
            // Answer 0 puts scene 4 in front of scene 9; any other answer queues scene 9 alone.
            if (result == 0) self->Queue(4, 0, 0, 0);
            self->Queue(9, 0, 0, 0);
            scenes->EndScene(kEndSceneTransition);
            break;
        case kQuitQuestion:
            if (result == 0)
                TitleStateManager::Get()->RequestState(kTitleStateTitle, kTitleFadeOut | kTitleFadeIn, 0, 0);
            else
                self->cursorNode->SetPaused(0);
            break;
        case kEditNotice:
            self->Queue(13, 0, 0, 0);
            self->Queue(0, kTitleStateNetLobby, 0, 0);
            scenes->EndScene(kEndSceneTransition);
            break;
        case kEditBeforeNet: {
            const SceneRequest edit = {13, {0, 0, 0}};
            // Uses PushScene where the other paths append, because the scene 200 request is
            // already in the queue.
            scenes->PushScene(&edit);
            scenes->EndScene(kEndSceneTransition);
            break;
        }
        case kNoticeA:
            self->OpenMessage(kNoticeB, "TA1_0048", 1);
            break;
        case kNoticeB:
            self->StartNetworkMode(514, true);
            break;
        default:
            break;
    }
}

void TitleState_MainMenu::Leave() {
    listCursor.Clear();
    GetGuideOverlay()->SetMode(0);
    // Gives all three return slots the same way back: page 1 with its remembered row. Row 2 is
    // stored as 3, since Enter counts from 1.
    const SceneRequest back = {0, {kTitleStateMainMenu, remembered[1] + 1, 1}};
    for (int slot = 0; slot < 3; ++slot) NetState::SetReturnRequest(NetStatePtr, slot, &back);
}
