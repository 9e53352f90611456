/*
 * Steps the ad hoc lobby through numbered page states and then launches the network mode. While no
 * title request is pending, the lobby checks link errors, then the message window, then whether
 * the page is busy, and only then runs a host or guest step. Those steps issue numbered lobby
 * commands and wait for the lobby's finished flag before moving on. OnEnterState prepares the
 * link, texts and buttons of a page state and records it in pageState. Both paths meet in state
 * 12, where Finish requests the set-up state. The two classes share the return requests kept in
 * the network state.
 */
#include "scene/title/state/TitleState_Net.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/EditData.h"
#include "host/Console.h"
#include "host/Draw2D.h"
#include "host/GuideOverlay.h"
#include "host/HostTask.h"
#include "host/MessageWindow.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/title/TitleStateManager.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/title/TitleStateFactory.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMarkerPart = 370;
constexpr uint32_t kMarkerLoop = 0x49B5C465;
constexpr uint32_t kMarkerHit = 0x900EF593;
constexpr uint32_t kChoiceOk = 0x106EC839;
constexpr uint32_t kChoiceYes = 0x106EC83F;
constexpr uint32_t kChoiceNo = 0x106EC83E;
enum NetMessage { kErrorMessage = 1, kHostQuestion = 2 };
// Slots of the network state's return requests. The lobby copies the error request into the other
// two on entry, and the set-up replaces the hand-over slot just before launching.
enum ReturnSlot { kHandOver = 0, kReturn = 1, kError = 2 };

// Indexed by the lobby's error code. Entry 0 doubles as the fallback, so code 3 shows YA0_0012
// while code 7 shows YA0_0001.
const char* const kErrorLabels[] = {"YA0_0001", "YA0_0014", "YA0_0013", "YA0_0012", "YA0_0024"};
const int kRoomNameParts[4] = {544, 561, 578, 595};
// Layout part numbers for one member row: the player number text, the name text and the frame that
// is hidden when the room has no such place.
struct Slot {
    int number, name, frame;
};
const Slot kSlots[4] = {{414, 342, 339}, {415, 355, 348}, {416, 363, 356}, {417, 366, 364}};

// Picks the caption label by testing the mode bits in order, 0x200 first. The subtraction is
// unsigned, so with bit 0x100 set only 0x100 to 0x102 index the table: 0x101 gives YC0_0002. Other
// values fall through to the 0x400 test, and a null result leaves the guide's caption unset.
const char* Caption(uint32_t mode) {
    static const char* const kLinkModes[] = {"YF0_0021", "YC0_0002", "YC0_0003"};
    if (mode & 0x200) return "YD1_0003";
    if ((mode & 0x100) && mode - 256 < 3) return kLinkModes[mode - 256];
    if (mode & 0x400) return "YC0_0047";
    return nullptr;
}
}  // namespace

// --- lobby ---

void TitleState_NetLobby::Enter(int, int) {
    HostTaskPtr->Begin();
    // Cleared for as long as the lobby runs; Leave sets it again unless the link is still in use.
    GetNetIdleState()->flag = 0;
    netBackground = TitleResource::Get()->Layout(kTitleLayoutNetBack);
    SetLayout(netBackground, netBackground);
    lobby = TitleResource::Get()->Layout(kTitleLayoutLobby);
    room = TitleResource::Get()->Layout(kTitleLayoutRoom);
    NetState::SetSelection(NetStatePtr, 0);
    Reset();
    // Until the set-up writes its own hand-over request, all three slots lead to the place the
    // error request names, so cancelling the search returns there too.
    const SceneRequest error = NetState::GetReturnRequest(NetStatePtr, kError);
    NetState::SetReturnRequest(NetStatePtr, kHandOver, &error);
    NetState::SetReturnRequest(NetStatePtr, kReturn, &error);
}

// Puts the page back to its start, both on entry and after an error message is dismissed. Cursor
// row 1 and the marker offset of zero belong together, since MoveCursor gives row 1 an offset of
// 24 * 1 - 24 = 0. The help code is zeroed along with the help text so that the next SetHelp is
// not skipped as a repeat.
void TitleState_NetLobby::Reset() {
    cursorRow = 1;
    SetupCursor(5, 5, 0, 1, 0);
    cursorTarget = 1;
    SetPartOffset(lobby.get(), kMarkerPart, 0.0f, 0.0f);
    RestartPart(lobby.get(), kMarkerPart, kMarkerLoop);
    LobbyHelpCode = 0;
    GetGuideOverlay()->SetPartText(0, nullptr);
    ChangeState(1, 0, 0);
}

// Leaves for the title state stored in a return slot: the request's first argument is the state
// number and the other two are passed to that state. Without a valid state number nothing is
// requested and the lobby stays.
void TitleState_NetLobby::Return(int slot, uint32_t flags) {
    const SceneRequest r = NetState::GetReturnRequest(NetStatePtr, slot);
    // The requests are the network state's, which a save brings back: a state
    // the title lacks would leave it with none, showing nothing for ever.
    if (!IsTitleState(r.arg[0])) {
        HostError("title: the network state's return request %d names title state %d, which the title does not have",
                  slot, r.arg[0]);
        return;
    }
    TitleStateManager::Get()->RequestState(r.arg[0], flags, r.arg[1], r.arg[2]);
}

void TitleState_NetLobby::AddCancel() { GetGuideOverlay()->AddButton(kPadCross, 1); }
void TitleState_NetLobby::AddConfirm() { GetGuideOverlay()->AddButton(kPadCircle, 0); }

// Page logic stops once a title request is pending, but layouts and the guide keep animating
// through the fade. A changed list refreshes the room list in states 7 to 10 and the member list
// in the others, matching the layout that Draw shows.
void TitleState_NetLobby::Update(float dt) {
    AdhocLobby* l = GetAdhocLobby();
    if (!TitleStateManager::Get()->IsRequestPending()) {
        MenuPage::Update(dt);
        RunState();
    }
    if (pageState >= 7 && pageState <= 10) {
        // The hit animation plays once; when it stops, the marker goes back to its loop.
        if (IsPartStopped(lobby.get(), kMarkerPart)) RestartPart(lobby.get(), kMarkerPart, kMarkerLoop);
        if (l->listChanged) {
            ShowRoomList();
            // While the link's wait flag is set, GuestStates has already chosen help 17, so the
            // entry count decides the text only when the flag is clear.
            if (!GetNetLink()->waitFlag) SetHelp(l->entryCount > 0 ? 1 : 17);
            ShowConfirm();
        }
    } else if (l->listChanged) {
        ShowMembers();
        if (l->entryCount > 1) PlayTitleCue(TitleCue::kDecide);
    }
    netBackground->Update(dt);
    lobby->Update(dt);
    room->Update(dt);
    GetGuideOverlay()->Update(dt);
}

// Runs one step of the page. A link error overrides everything else, and an open message or a busy
// page holds the step back. State 13 has no branch, so the lobby just idles there until the title
// changes state.
void TitleState_NetLobby::RunState() {
    if (GetNetLink()->HasError()) {
        Return(kError, kTitleFadeOut | kTitleFadeIn);
        EndNetworkMode(1);
        return;
    }
    if (HandleMessages() || IsBusy()) return;
    if (pageState == 1)
        ChangeState(7, 0, 0);
    else if (pageState >= 2 && pageState <= 6)
        HostStates();
    else if (pageState >= 7 && pageState <= 11)
        GuestStates();
    else if (pageState == 12)
        Finish();
}

// Returns true while a message must hold the page back. A closed window still carries its id,
// which is how the answer is picked up here on a later frame; the window is then closed and the
// page step may run in the same frame.
bool TitleState_NetLobby::HandleMessages() {
    MessageWindow* window = GetMessageWindow();
    AdhocLobby* l = GetAdhocLobby();
    if (window->IsBusy()) {
        // An error that arrives behind an open window is cleared and the link closed here, once
        // the lobby has finished its command, so no second message opens for it.
        if (l->errorCode != 0 && l->finished) {
            l->errorCode = 0;
            GetNetLink()->Close();
        }
        return true;
    }
    const int id = window->GetId();
    if (id == kErrorMessage) {
        if (l->errorCode != 0) {
            l->errorCode = 0;
            GetNetLink()->Close();
        }
        // Dismissing an error restarts the page at state 1, which RunState turns into a new search
        // in state 7.
        Reset();
        window->Close();
        return false;
    }
    if (id == kHostQuestion) {
        // Choice 0 is yes. The page moves to state 3 only if the lobby accepts the command;
        // otherwise hosting continues in state 2.
        if (window->GetChoice() == 0 && l->Command(1, 0)) ChangeState(3, 0, 0);
        window->Close();
        return false;
    }
    if (l->errorCode == 0) return false;
    // Codes outside 1..4 show the first message.
    const int code = l->errorCode >= 1 && l->errorCode <= 4 ? l->errorCode : 0;
    const char* ok = MessageTable::GetText(kChoiceOk);
    window->OpenChoice(kErrorMessage, 0, MessageTable::GetTextByLabel(kErrorLabels[code]), ok, ok, 0, 0, 1);
    return true;
}

// Host path: 2 gathers members, 3 closes the room, 4 and 5 prepare the start, 6 waits for the
// start to complete. In states 3 to 6 the previous command must report finished before the page
// goes on, and a refused command leaves the state unchanged so it is tried again.
void TitleState_NetLobby::HostStates() {
    AdhocLobby* l = GetAdhocLobby();
    const uint32_t pressed = GetPad()->pressed;
    switch (pageState) {
        case 2:
            if (StartDelay > 0) --StartDelay;
            if (l->listChanged) {
                if (l->entryCount < 2) {
                    SetHelp(2);
                    GetGuideOverlay()->RemoveButtonByLabel(0);
                } else {
                    SetHelp(3);
                    AddConfirm();
                    // Each roster change with at least two entries blocks the start button for a
                    // few frames, so a press meant for the old roster does not start the new one.
                    // The count drops at the top of this case, so circle works again on the fifth
                    // update after the change.
                    StartDelay = 5;
                }
                AddCancel();
            }
            // The command comes last in the condition, so it is issued only when the button and
            // the delay allow it.
            if ((pressed & kPadCircle) && StartDelay == 0 && l->Command(2, 2)) {
                ChangeState(4, 0, 0);
                PlayTitleCue(TitleCue::kDecide);
            } else if (pressed & kPadCross) {
                // With nobody else in the room the host goes straight back to searching; with
                // others present a question comes first, answered in HandleMessages.
                if (l->entryCount < 2) {
                    ChangeState(7, 0, 0);
                } else {
                    GetMessageWindow()->OpenChoice(kHostQuestion, 0, MessageTable::GetTextByLabel("YA0_0010"),
                                                   MessageTable::GetText(kChoiceYes), MessageTable::GetText(kChoiceNo),
                                                   1, 1, 1);
                }
                PlayTitleCue(TitleCue::kCancel);
            }
            break;
        case 3:
            if (l->finished) ChangeState(7, 0, 0);
            break;
        case 4:
            if (l->finished && l->Command(3, 0)) ChangeState(5, 0, 0);
            break;
        case 5:
            if (l->finished && (pressed & kPadCircle) && l->Command(4, 0)) {
                ChangeState(6, 0, 0);
                PlayTitleCue(TitleCue::kDecide2);
            }
            break;
        case 6:
            if (l->finished) ChangeState(12, 0, 0);
            break;
        default:
            break;
    }
}

// Guest path: 7 browses, 8 waits for the join, 9 waits for a cancelled join to finish, 10 and 11
// follow the joined room to its start. As on the host path, a state changes only after its command
// is accepted.
void TitleState_NetLobby::GuestStates() {
    AdhocLobby* l = GetAdhocLobby();
    NetLink* link = GetNetLink();
    const uint32_t pressed = GetPad()->pressed;
    switch (pageState) {
        case 7:
            if (link->waitFlag != lastWaitFlag) {
                lastWaitFlag = link->waitFlag;
                SetHelp(lastWaitFlag ? 17 : 1);
                ShowConfirm();
            }
            MoveCursor();
            if (pressed & kPadCircle) {
                // Row 0 opens the player's own room. Rows 1 to 4 are found rooms, so row 3 asks to
                // join entry 2.
                if (cursorRow == 0) {
                    RestartPart(lobby.get(), kMarkerPart, kMarkerHit);
                    ChangeState(2, 20, 0);
                    PlayTitleCue(TitleCue::kDecide);
                    link->Close();
                } else if (l->Command(5, cursorRow - 1)) {
                    ChangeState(8, 0, 0);
                    PlayTitleCue(TitleCue::kDecide);
                }
            } else if (pressed & kPadCross) {
                link->Close();
                Return(kReturn, kTitleFadeOut | kTitleFadeIn);
                PlayTitleCue(TitleCue::kCancel);
            }
            break;
        case 8:
            if (l->GetStatus() == AdhocLobby::kStatusJoinWaiting) {
                AddCancel();
                SetHelp(6);
            }
            // A finished join is tested before the cross button, so a cancel pressed on the very
            // frame the join completes is ignored.
            if (l->finished) {
                if (l->Command(7, 0)) ChangeState(10, 0, 0);
            } else if ((pressed & kPadCross) && l->Command(6, 0)) {
                ChangeState(9, 0, 0);
                PlayTitleCue(TitleCue::kCancel);
            }
            break;
        case 9:
            if (l->finished) ChangeState(7, 0, 0);
            break;
        case 10:
            if (l->finished && l->Command(8, 0)) ChangeState(11, 0, 0);
            break;
        case 11:
            if (l->finished) {
                ChangeState(12, 0, 0);
                PlayTitleCue(TitleCue::kDecide2);
            }
            break;
        default:
            break;
    }
}

// Waits until no scene change is running, then closes the lobby's work and asks for the set-up
// state. Moving to state 13 keeps the request from being made again on the next frame.
void TitleState_NetLobby::Finish() {
    if (GetSceneManager()->IsChanging()) return;
    GetAdhocLobby()->Finish();
    TitleStateManager::Get()->RequestState(kTitleStateNetSetup, kTitleFadeOut, 0, 0);
    ChangeState(13, 0, 0);
}

// Reached through EnterState when the page changes. pageState is written last, so everything
// called from here still sees the previous state.
void TitleState_NetLobby::OnEnterState(int state) {
    GuideOverlay* guide = GetGuideOverlay();
    switch (state) {
        case 1: {
            guide->SetMode(0);
            guide->SetPartVisible(8, 6, 11);
            const char* caption = Caption(NetState::ModeWord(NetStatePtr));
            if (caption) guide->SetPartText(6, MessageTable::GetTextByLabel(caption));
            break;
        }
        case 2:
            // OpenLink closes a link left from searching before it opens this one as host; state 7
            // does the reverse.
            OpenLink(true);
            ShowMembers();
            guide->SetPartText(0, nullptr);
            guide->RemoveButtonByLabel(1);
            guide->RemoveButtonByLabel(0);
            StartDelay = 0;
            break;
        case 4:
            SetHelp(4);
            break;
        case 5:
            guide->RemoveButtonByLabel(1);
            break;
        case 7:
            OpenLink(false);
            ShowRoomList();
            AddCancel();
            guide->SetPartText(0, nullptr);
            // Clearing the remembered flag makes GuestStates treat a wait flag that is already set
            // as a change and update the help.
            lastWaitFlag = 0;
            break;
        case 8:
            RestartPart(lobby.get(), kMarkerPart, kMarkerHit);
            SetHelp(5);
            guide->RemoveButtonByLabel(1);
            guide->RemoveButtonByLabel(0);
            break;
        case 10:
            // Fills the room layout one step early: Draw still shows the lobby in state 10 and
            // turns to the room in state 11.
            ShowMembers();
            SetHelp(7);
            guide->RemoveButtonByLabel(1);
            break;
        case 11:
            ShowMembers();
            break;
        case 12:
            NetMode::Begin();
            if (GetNetLink()->IsHost()) AddConfirm();
            break;
        case 13:
            if (GetNetLink()->IsHost()) AddConfirm();
            break;
        default:
            break;
    }
    pageState = state;
}

void TitleState_NetLobby::MoveCursor() {
    const int row = MenuPage::MoveCursor(cursorRow, 5);
    if (row == cursorRow) return;
    cursorRow = row;
    RestartPart(lobby.get(), kMarkerPart, kMarkerLoop);
    // Row 0 sits apart from the list: it is at -48, while rows 1 to 4 are at 0, 24, 48 and 72.
    SetPartOffset(lobby.get(), kMarkerPart, 0.0f, row == 0 ? -48.0f : float(24 * row - 24));
    PlayTitleCue(TitleCue::kCursor);
    ShowConfirm();
}

// Offers the circle button only where it can act. Row 0 always qualifies; a room row needs a first
// entry to exist, an index below the room count and flag 0x1000 on its own entry. With the cursor
// on row 2 and one room found, index 1 is not below 1 and the button goes.
void TitleState_NetLobby::ShowConfirm() {
    AdhocLobby* l = GetAdhocLobby();
    const AdhocLobbyEntry* entry = cursorRow >= 1 ? l->GetEntry(cursorRow - 1) : nullptr;
    const bool open =
        cursorRow == 0 || (l->GetEntry(0) && cursorRow - 1 < l->roomCount && entry && (entry->flags & 0x1000));
    if (open)
        AddConfirm();
    else
        GetGuideOverlay()->RemoveButtonByLabel(0);
}

// Opens the link as host or guest under a group name built from the network state's prefix and
// this console's bytes. Any link in use is closed first.
void TitleState_NetLobby::OpenLink(bool host) {
    NetLink* link = GetNetLink();
    if (link->inUse) link->Close();
    char name[8] = {};
    NetState::GetGroupPrefix(NetStatePtr, name);
    uint8_t console[6];
    NetLink::GetConsoleBytes(console);
    // Characters 2 to 7 become letters derived from the console bytes, each reduced to a to z:
    // byte 27 gives 27 % 26 = 1, the letter b.
    for (int k = 0; k < 6; ++k) name[2 + k] = char('a' + console[k] % 26);
    // The eight characters fill the name array completely, so the terminator needs this larger
    // copy.
    char group[9];
    std::memcpy(group, name, 8);
    group[8] = 0;
    // The link announces the player by the profile record.
    const uint8_t* profile = EditData::GetProfile(EditDataPtr);
    link->Open(host ? 1 : 0, group, NetState::GetPlayerCount(NetStatePtr, 0), 0, profile + EditData::kProfileName,
               profile, ReadU16LE(profile + EditData::kProfileLook));
}

void TitleState_NetLobby::ShowRoomList() {
    AdhocLobby* l = GetAdhocLobby();
    SetPartLabel(lobby.get(), 514, "YD0_0026");
    SetPartLabel(lobby.get(), 613, "YD0_0027");
    // The four name parts are always rewritten; rows past the entry count are blanked so rooms
    // that have gone do not linger.
    for (int i = 0; i < 4; ++i) {
        const AdhocLobbyEntry* e = i < l->entryCount ? l->GetEntry(i) : nullptr;
        PutPartText(lobby.get(), kRoomNameParts[i], e ? e->name : "");
    }
    RestartPart(lobby.get(), kMarkerPart, kMarkerLoop);
}

// Shows as many places as the mode has players. With three players and two entries, rows 0 and 1
// get number and name, row 2 keeps an empty frame and the frame of row 3 is hidden.
void TitleState_NetLobby::ShowMembers() {
    AdhocLobby* l = GetAdhocLobby();
    SetPartLabel(room.get(), 384, "YD0_0027");
    SetPartLabel(room.get(), 393, "YD0_0028");
    const int players = NetState::GetPlayerCount(NetStatePtr, 0);
    for (int i = 0; i < 4; ++i) {
        const Slot& s = kSlots[i];
        if (i < players) {
            const AdhocLobbyEntry* e = i < l->entryCount ? l->GetEntry(i) : nullptr;
            if (e) {
                SetPartLabelNumbered(room.get(), s.number, "YF0", i + 1);
                PutPartText(room.get(), s.name, e->name);
            } else {
                PutPartText(room.get(), s.number, "");
                PutPartText(room.get(), s.name, "");
            }
            SetPartHidden(room.get(), s.frame, 0);
        } else {
            SetPartHidden(room.get(), s.frame, 1);
        }
    }
    SetPartHidden(room.get(), 418, 1);
}

// Shows help text n, so 17 looks up YB0_0017; a negative n clears the line. A repeat of the
// current code returns early, which is why Reset has to clear code and text together.
void TitleState_NetLobby::SetHelp(int n) {
    if (n == LobbyHelpCode) return;
    if (n < 0) {
        GetGuideOverlay()->SetPartText(0, nullptr);
    } else {
        char label[16];
        std::snprintf(label, sizeof label, "YB0_%04d", n);
        GetGuideOverlay()->SetPartText(0, MessageTable::GetTextByLabel(label));
    }
    LobbyHelpCode = n;
}

void TitleState_NetLobby::Draw() {
    netBackground->Draw();
    // An open message leaves only the background visible; lobby, room and guide are skipped.
    if (GetMessageWindow()->IsBusy()) return;
    GetTextRenderer()->SetEnabled(0);
    if (pageState >= 7 && pageState <= 10)
        lobby->Draw();
    else
        room->Draw();
    GetTextRenderer()->SetEnabled(1);
    GetGuideOverlay()->Draw();
}

void TitleState_NetLobby::Leave() {
    Close();
    // When the lobby leaves for the set-up the link is still in use, and the idle flag then stays
    // clear.
    if (!GetNetLink()->inUse) GetNetIdleState()->flag = 1;
}

// --- set-up ---

TitleState_NetSetup::~TitleState_NetSetup() { delete waitTask; }

void TitleState_NetSetup::Enter(int, int) {
    netBackground = TitleResource::Get()->Layout(kTitleLayoutNetBack);
    // Only modes with bit 0x200 use the wait task. For the others waitTask stays null and Update
    // goes on without waiting.
    if (NetState::ModeWord(NetStatePtr) & 0x200) {
        waitTask = new NetWaitTask;
        waitTask->Start(1, 1);
    }
    ChangeState(1, 0, 0);
}

// Launches the network mode once the wait task, if there is one, is done and no title request is
// pending. A link error takes precedence and ends the network mode: during a scene change the
// network state is also made inactive, otherwise the title goes to the error slot's state.
void TitleState_NetSetup::Update(float) {
    if (GetNetLink()->HasError()) {
        if (GetSceneManager()->IsChanging()) {
            EndNetworkMode(1);
            NetState::SetActive(NetStatePtr, 0);
        } else {
            const SceneRequest r = NetState::GetReturnRequest(NetStatePtr, kError);
            TitleStateManager::Get()->RequestState(r.arg[0], kTitleFadeIn, r.arg[1], r.arg[2]);
            EndNetworkMode(1);
        }
        return;
    }
    if (pageState != 1 || (waitTask && !waitTask->IsDone(1)) || TitleStateManager::Get()->IsRequestPending()) return;
    // The hand-over slot now names the lobby, replacing the copy of the error request that the
    // lobby stored there.
    const SceneRequest handOverRequest = {0, {kTitleStateNetLobby, 0, 0}};
    NetState::SetReturnRequest(NetStatePtr, kHandOver, &handOverRequest);
    NetMode::Launch(this, &handOverRequest);
    GetSceneManager()->EndScene(3);
    // State 2 fails the test above, so the launch happens only once.
    ChangeState(2, 0, 0);
}

void TitleState_NetSetup::Leave() {
    delete waitTask;
    // Cleared because the destructor deletes the same pointer.
    waitTask = nullptr;
    GetNetPlayerData()->Reset();
}
