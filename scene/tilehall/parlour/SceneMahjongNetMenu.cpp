/*
 * Runs the parlour's menu for a network table, where the host chooses freely and a guest may open
 * just the table or the record. Each frame SceneUpdate first handles the session, with guests
 * answering and the host receiving, and then advances the steps: delay and fade, gathering the
 * members, the cursor, the animation, the leaving handshake and the next scene. A guest whose host
 * has gone leaves by a countdown that runs beside the steps. That countdown, the host's wait for
 * its guests and the pause before leaving share m_netLeaveWait.
 */
#include "scene/tilehall/parlour/SceneMahjongNetMenu.h"

#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_save_system.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongNetMenu)
OVERLAY_SCENE_REQUEST(SceneMahjongNetMenu)

namespace {

const char* const kSceneMahjongNetMenuTextures[] = {"mj_hanyou_obj_00.gim", "mj_menu_00.gim"};
const char* const kSceneMahjongNetMenuLayouts[] = {"mj_menu2.cse"};
const int kSceneMahjongNetMenuItemNodes[SceneMahjongNetMenu::kItemCount] = {17, 123, 129, 135};
const int kSceneMahjongNetMenuHiddenNodes[] = {0, 2, 6, 266, 16, 17, 123, 129, 135, 141, 164, 170, 176, 182, 188, 230, 236, 242, 248, 254};
const int kDoneNodes[] = {17, 123, 129, 135, 141};
const char* const kLabels[SceneMahjongNetMenu::kItemCount] = {"卓に座る", "成績", "点棒購入", "やめる"};
const char* const kDesc[SceneMahjongNetMenu::kItemCount] = {
    "様々なルール・レートの卓をご用意しております", "こちらでは、麻雀の成績をご覧になれます",
    "こちらでは、現金を点棒に交換いたします", "お帰りになる場合はこちらからどうぞ"};

constexpr int kMemberKindCpu = 3;
// This and the four values below are countdowns in frames, lowered by one per SceneUpdate while
// their step is running.
constexpr int kFirstEntryDelay = 150;
constexpr int kSyncTimeout = 1800;
constexpr int kSyncPause = 180;
constexpr int kLeaveTimeout = 1800;
constexpr int kLeavePause = 30;

// The last argument goes straight to SetVisible: 1 hides the node and 0 shows it.
void SetNode(const CseRef& layout, int node, int hide) {
    if (CSENode* n = layout ? layout->GetNodeById(node) : nullptr) n->SetVisible(hide);
}

// Seats without a human never hold up gathering or leaving.
void FlagCpuSeats(void (*set)(int)) {
    // Seat 0 is left out because callers mark it on their own: MembersReady enters it directly,
    // and StartQuitting marks the player's own seat as left.
    for (int m = 1; m < 4; ++m)
        if (mj_MahjongNetGame_GetMemberKind(m) == kMemberKindCpu) set(m);
}

}  // namespace

// The default request carries 1 as its first argument, the value RequestNextScene passes on for a
// host. SetSceneRequest replaces it, and a null request keeps it.
SceneMahjongNetMenu::SceneMahjongNetMenu() : request_{kSceneId, {1, 0, 0}} { steps_.Clear(); }

SceneMahjongNetMenu::~SceneMahjongNetMenu() {
    CseSlot_Destroy(&layout_);
    res_.textures.reset();
}

void SceneMahjongNetMenu::SetSceneRequest(const SceneRequest* request) {
    if (request) request_ = *request;
}

void SceneMahjongNetMenu::Play(int node, const char* anim) { Util_CsePlayAt(layout_.cse, node, 0, 0, anim); }

void SceneMahjongNetMenu::Initialize() {
    ParlourShell_Load(&res_, kSceneMahjongNetMenuTextures, 2, &layout_, kSceneMahjongNetMenuLayouts, 1);
    // The whole list is hidden first and nodes 0, 6, 2 and 16 are shown again afterwards; the
    // other order would hide them.
    for (int n : kSceneMahjongNetMenuHiddenNodes) SetNode(layout_.cse, n, 1);
    SetNode(layout_.cse, 0, 0);
    SetNode(layout_.cse, 6, 0);
    for (int i = 0; i < kItemCount; ++i) Play(kSceneMahjongNetMenuItemNodes[i], "off");
    SetNode(layout_.cse, 2, 0);
    SetNode(layout_.cse, 16, 0);
    Play(kSceneMahjongNetMenuItemNodes[0], "on");
    Play(6, "menu2");
    steps_.Clear();
    item_ = 0;
    hostLeft_ = 0;

    // Read before MahjongNetGame::Initialize, since afterwards a first entry could not be told
    // from a return from the table or the record. Only a first entry gets the start delay, the
    // input wait and the gathering of members.
    const bool wasInitialized = mj_MahjongNetGame_IsInitialized() != 0;
    MahjongNetGame::Initialize();
    MahjongNetGame::SetNickname();
    UpdateLivebitmap();
    if (mj_MahjongNetGame_IsInitialized() && !wasInitialized) {
        GetNetGameState()->FirstEntry();
        MhTrace("net first init\n");
        enterWait = 10;
        firstEntry_ = 1;
    } else {
        firstEntry_ = 0;
    }
    ParlourShell_Start();
}

void SceneMahjongNetMenu::Finalize() { ParlourShell_Release(&res_); }

void SceneMahjongNetMenu::Update() {
    ParlourShell_Frame(
        true,
        [this] {
            SceneUpdate();
            Util_CseUpdate(layout_.cse);
        },
        [this] { Draw(); });
}

// A guest has nothing to gather and is ready at once. The host marks seat 0 and the CPU seats
// itself, then needs all four seats entered, so it waits just for human guests.
bool SceneMahjongNetMenu::MembersReady(bool firstCheck) {
    if (!IsHost()) return true;
    // On a first entry the host's first check fails on purpose, so that the waiting message is
    // opened before the seats are really checked in step 150.
    if (firstCheck && firstEntry_) return false;
    mj_MahjongNetGame_SetEntered(0);
    FlagCpuSeats(mj_MahjongNetGame_SetEntered);
    for (int m = 0; m < 4; ++m)
        if (!mj_MahjongNetGame_IsEntered(m)) return false;
    return true;
}

void SceneMahjongNetMenu::SceneUpdate() {
    if (mj_MahjongNetGame_IsInitialized()) {
        // Comes before the steps are committed: on the frame the link is lost nothing below runs,
        // and requested steps stay pending.
        if (ParlourShell_NetLinkLost()) {
            MhTrace("SceneMahjongNetMenu::SceneUpdate error\n");
            return;
        }
        if (!IsHost()) {
            mj_NetLobbySystem_ResponseCheckRule();
            mj_NetLobbySystem_ResponseCheckTip();
            if (mj_NetLobbySystem_CheckLeaveRequest() == 1) {
                hostLeft_ = 1;
                m_netLeaveWait = kLeavePause;
            }
        } else {
            // Up to three entries are taken per frame, one for each seat besides the host's.
            for (int i = 0; i < 3; ++i) mj_NetLobbySystem_RecvGuestEnter();
            mj_NetLobbySystem_DrainLeaveAndEnter();
        }
    }
    // Mended fault, a run that never ends: a guest whose network mode is
    // over (a link error, here or on the screen before: its host is gone)
    // was offered network play without a network for ever, the table and
    // the record leading back here and "やめる" being the host's alone. It
    // leaves as from a host that left: 30 frames, then out of the network
    // mode without a push.
    if (!IsHost() && !hostLeft_ && !NetState::IsNetworkMode(NetStatePtr)) {
        MhTrace("SceneMahjongNetMenu: no network, the host is gone\n");
        hostLeft_ = 1;
        m_netLeaveWait = kLeavePause;
    }
    // Runs whatever the step is, so a guest also leaves in the middle of gathering or an
    // animation. Counting starts in the frame that sets the wait: from 30, thirty frames lower it
    // to 0 and the next one requests the change.
    if (!IsHost() && hostLeft_) {
        if (m_netLeaveWait < 1)
            RequestNextScene();
        else
            --m_netLeaveWait;
    }
    steps_.CommitAll();
    switch (steps_.scene1) {
        case 0:
            if (steps_.scene2 == 0) {
                // A return to this menu gets 0 here and passes the delay in a single frame; a
                // first entry holds the fade-in back for 150.
                firstDelay_ = firstEntry_ ? kFirstEntryDelay : 0;
                steps_.Request2(1);
            } else if (steps_.scene2 == 1) {
                if (firstDelay_ > 0)
                    --firstDelay_;
                else
                    steps_.Request2(2);
            } else {
                Util_FadeIn();
                // Request1 also clears the second level, so step 2 later starts at its own
                // sub-step 0 and not at the 2 reached here.
                steps_.Request1(1);
            }
            break;
        case 1:
            if (Util_IsFadeInDone()) steps_.Request1(2);
            break;
        case 2:
            switch (steps_.scene2) {
                case 0: {
                    if (!IsHost() && firstEntry_) mj_NetLobbySystem_SendGuestEnter();
                    // Guests are not judged by MembersReady here, as it would pass them at once:
                    // on a first entry they too go through the message in step 150.
                    const bool ready = IsHost() ? MembersReady(true) : !firstEntry_;
                    if (ready) {
                        MhTrace("skip sync\n");
                        steps_.Request2(200);
                    } else {
                        Util_OpenMessageBox(2);
                        Util_SetMessageBoxText("メンバーの情報を取得しています", "しばらくお待ちください");
                        syncWait_ = kSyncTimeout;
                        steps_.Request2(150);
                    }
                    break;
                }
                case 150: {
                    Util_UpdateMessageBox();
                    // The check runs before the timeout is looked at. Starting from 1800, the
                    // error is first raised on the 1801st frame of this sub-step; members who turn
                    // up even then still move it on to 200.
                    const bool ready = MembersReady(false);
                    if (syncWait_ < 1) {
                        // Raised every frame until the link reports the error.
                        NetManager::SetError(GetNetManager(), 1);
                        syncWait_ = 0;
                    } else {
                        --syncWait_;
                    }
                    if (ready) steps_.Request2(200);
                    break;
                }
                case 200:
                    MhTrace("sync finished\n");
                    syncWait_ = 0;
                    steps_.Request2(300);
                    break;
                case 300:
                    // The path that skipped the gathering comes through here as well, so the
                    // 180-frame pause before the cursor applies to both.
                    syncWait_ = kSyncPause;
                    steps_.Request2(350);
                    break;
                case 350:
                    if (syncWait_ > 0) {
                        --syncWait_;
                    } else {
                        Util_CloseMessageBox();
                        steps_.Request2(400);
                    }
                    break;
                case 400:
                    steps_.Request2(500);
                    break;
                case 500:
                    steps_.Request2(10000);
                    break;
                case 10000:
                    UpdateCursor();
                    break;
                default:
                    break;
            }
            break;
        case 100: {
            // Holds the choice until the items' animations have ended, so the "ok" of the chosen
            // one is seen in full.
            bool done = true;
            for (int n : kDoneNodes) done = done && Util_CseIsDone(layout_.cse, n);
            if (done) steps_.Request1(101);
            break;
        }
        case 101: {
            // The wait equals kLeaveTimeout just on the first frame of a host's quit: the
            // countdown lowers it from then on, and other choices arrive with 0.
            if (m_netLeaveWait == kLeaveTimeout) Play(kSceneMahjongNetMenuItemNodes[item_], "on");
            const bool quitting = IsHost() && item_ == kItemQuit;
            if (quitting) {
                MhTrace("m_netLeaveWait = %d", m_netLeaveWait);
                FlagCpuSeats(mj_MahjongNetGame_SetLeft);
                bool all = true;
                // Quitting needs all four seats marked as left; the CPU seats were marked just
                // above and the host's own in StartQuitting. Until then the break below keeps this
                // step, for at most 1800 countdown frames, after which the host goes without the
                // missing answers.
                for (int m = 0; m < 4; ++m) all = all && mj_MahjongNetGame_IsLeft(m);
                if (all) {
                    MhTrace("recv allguest packet\n");
                } else if (m_netLeaveWait < 1) {
                    MhTrace("guest get leave timeout\n");
                } else {
                    --m_netLeaveWait;
                    break;
                }
            }
            // Reuses the counter for the next step: a quitting host pauses for 30 frames more,
            // while the other choices change scene on step 102's first frame.
            m_netLeaveWait = quitting ? kLeavePause : 0;
            steps_.Request1(102);
            break;
        }
        case 102:
            if (m_netLeaveWait > 0) {
                --m_netLeaveWait;
            } else {
                RequestNextScene();
                steps_.Request1(103);
            }
            break;
        default:
            break;
    }
}

// Must follow any clearing of m_netLeaveWait, as in the CIRCLE branch, or the timeout would be
// lost and step 101 would not wait for the guests.
void SceneMahjongNetMenu::StartQuitting() {
    m_netLeaveWait = kLeaveTimeout;
    const int own = mj_MahjongNetGame_GetOwnMember();
    _quePut(15, own, 0, 0);
    mj_MahjongNetGame_SetLeft(own);
}

void SceneMahjongNetMenu::UpdateCursor() {
    // After a first entry enterWait is 10: nine calls, with 10 down to 2, ignore the pad, and the
    // tenth, with 1, sets the nickname again and then reads input. It counts only here, so the
    // wait begins once the members are gathered.
    const int w = enterWait;
    enterWait = w - 1 < 0 ? 0 : w - 1;
    if (w > 1) return;
    if (w == 1) {
        MhTrace("just enterWait == 0\n");
        MahjongNetGame::SetNickname();
    }
    if (Util_IsPressedCircle()) {
        Play(kSceneMahjongNetMenuItemNodes[item_], "ok");
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
        steps_.Request1(100);
        m_netLeaveWait = 0;
        if (IsHost() && item_ == kItemQuit) StartQuitting();
        return;
    }
    if (Util_IsPressedCross()) {
        // A guest cannot quit by itself, so CROSS does nothing for it, without even a sound.
        if (!IsHost()) return;
        Play(kSceneMahjongNetMenuItemNodes[item_], "off");
        item_ = kItemQuit;
        Play(kSceneMahjongNetMenuItemNodes[kItemQuit], "ok");
        Util_PlaySystemSe(UTIL_SE_CANCEL);
        StartQuitting();
        steps_.Request1(100);
        return;
    }
    const int old = item_;
    if (IsHost()) {
        // "点棒購入" is never reached: the host moves over 0, 1 and 3.
        if (Util_IsCursorUp(item_, 0)) {
            --item_;
            // For the host, up from 0 gives -1 and so 3, and up from 3 gives 2, which is moved on
            // to 1.
            if (item_ < 0) item_ = kItemQuit;
            if (item_ == kItemPoints) item_ = kItemRecord;
        } else if (Util_IsCursorDown(item_, kItemQuit)) {
            ++item_;
            if (item_ > kItemQuit) item_ = 0;
            if (item_ == kItemPoints) item_ = kItemQuit;
        }
    } else if (Util_IsPressedUp()) {
        item_ = kItemTable;
    } else if (Util_IsPressedDown()) {
        item_ = kItemRecord;
    }
    if (item_ != old) {
        Play(kSceneMahjongNetMenuItemNodes[old], "off");
        Play(kSceneMahjongNetMenuItemNodes[item_], "on");
        Util_PlaySystemSe(UTIL_SE_CURSOR);
    }
}

void SceneMahjongNetMenu::RequestNextScene() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging()) return;
    // A host that has left overrides the chosen item: even a guest that had picked the table ends
    // the network mode here. Nothing is pushed, so the scene below takes over.
    if (hostLeft_ || item_ == kItemQuit) {
        EndNetworkMode(1);
        ResetMahjongNetData(MiniGameRecordsPtr);
        mgr->EndScene(3);
        return;
    }
    const int side = IsHost() ? 1 : 2;
    // Items other than the table mean the record here, because "点棒購入" cannot be selected and
    // quitting returned above. The side goes along so that the next scene gets 1 for a host and 2
    // for a guest.
    const SceneRequest next = {item_ == kItemTable ? 131 : 135, {side, 0, 0}};
    mgr->PushScene(&next);
    mgr->EndScene(3);
}

void SceneMahjongNetMenu::Draw() {
    Util_CseDraw(layout_.cse);
    const UtilLayoutRow* items = Util_GetLayoutRow(164);
    const UtilLayoutRow* step = Util_GetLayoutRow(165);
    for (int i = 0; items && step && i < kItemCount; ++i) {
        const int y = items->y + i * step->h;
        // Grey marks what the cursor cannot reach: "点棒購入" for both sides and "やめる" for guests.
        if (i == kItemPoints || (i == kItemQuit && !IsHost()))
            Util_DrawTextEx(items->x, y, 0, 255, 128, 128, 128, kLabels[i]);
        else
            Util_DrawText(items->x, y, kLabels[i]);
    }
    if (const UtilLayoutRow* desc = Util_GetLayoutRow(162))
        Util_DrawTextEx(desc->x, desc->y, 0, 255, 184, 96, 0, kDesc[item_]);
    mj_DrawStatusPanel(0, 0, 0, 1);
    Util_DrawMessageBox();
}
