/*
 * Runs the screen where a mahjong rule pattern is chosen, alone or in a network session, and the
 * fee check before a solo game. mj_ReleSetting_InitScene prepares the task; mj_ReleSetting_Update
 * then takes it through setup, a short warm-up, the scene machine in RuleSettingMainProc and the
 * saving of the cursor. Scene handlers request a move with Go or Go2, and the next update applies
 * it. In a session the deciding member proposes a pattern, all members answer, and profile values
 * are exchanged before the rule set is written; a solo player goes through the fee check instead.
 */
#include "scene/tilehall/parlour/mj_rele_setting.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/NameHash.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_data_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_save_system.h"

namespace {

// ---- The active rule set in the mini-game block ----

size_t RuleWord(int w) { return MiniGameRecords::kMahjongRuleSet + 4 * static_cast<size_t>(w); }
// Get and Set do no range check. Callers with an index from elsewhere go through
// mj_ReleSetting_GetRule and mj_ReleSetting_SetRule, which do.
int32_t Get(int w) { return MiniGameRecordsPtr->S32(RuleWord(w)); }
void Set(int w, int32_t v) { MiniGameRecordsPtr->SetS32(RuleWord(w), v); }

// Must hold before MahjongRulePattern is indexed.
bool ValidPattern(int p) { return p >= 0 && p < MJ_PATTERN_COUNT; }

const char* const kRateNames[4] = {"中", "高", "特高", "最高"};
const char* const kRuleNames[6] = {"東風ノーマル", "半荘ノーマル", "東風割れ目", "半荘割れ目", "東風スペシャル",
                                   "半荘スペシャル"};
const char* const kReleSettingRedFives[4] = {"1枚", "2枚", "4枚", "なし"};
const char* const kReleSettingBonus[5] = {"10-30", "10-20", "20-30", "5-10", "なし"};
const char* const kReleSettingSpecial[5] = {"ノーマル", "導火線", "青天井", "大割れ目", "割れ目"};

// N is deduced from the table passed in, so the bound always fits it; an index outside the table
// gives an empty text.
template <int N>
const char* Name(const char* const (&names)[N], int i) {
    return i >= 0 && i < N ? names[i] : "";
}

// ---- The fee check ----

struct FeeCheck {
    int step;  // 0 start, 10 balance, 100/101 the question, 500/501 not enough
    int pattern;
    int noFee;
    int done;
    int result;
};
// A single state for one check at a time: mj_TipSystem_StartFeeCheck overwrites it whole, even
// when a check is still running.
FeeCheck s_fee = {};

// ---- The rule screen's layout nodes (those of its layout file) ----

constexpr int kNodeRateTitle = 1;
constexpr int kNodeRowFirst = 10;  // six rows, 10..15; 14 and 15 are the special tables
constexpr int kNodeHelpFrame = 176;
// One layout node per help page, indexed by helpPage, so the number of entries must stay equal to
// kHelpPages.
const int kHelpNodes[11] = {0, 10, 30, 49, 67, 85, 103, 121, 139, 157, 204};
constexpr int kHelpPages = 11;

// Both limits count frames. When the question opens for everyone together, a member that answers
// at once waits 2400 frames, 600 longer than the slowest member may take before its own time-out
// packet goes out.
constexpr int kAnswerFrames = 1800;
constexpr int kWaitFrames = 2400;

bool IsNet(const MahjongRuleTask* t) { return t->kind == MJ_RULE_NET_DECIDE || t->kind == MJ_RULE_NET_JOIN; }
bool IsJoining(const MahjongRuleTask* t) { return t->kind == MJ_RULE_NET_JOIN; }

// Records the move only. mj_ReleSetting_Update copies it into scene1 and scene2 at the start of
// its next call, so the rest of this frame still runs in the old scene, and a later Go in the same
// frame replaces this one.
void Go(MahjongRuleTask* t, int s1, int s2) {
    t->nextScene1 = s1;
    t->nextScene2 = s2;
}
// Keeps nextScene1, including a change requested earlier in the same frame.
void Go2(MahjongRuleTask* t, int s2) { t->nextScene2 = s2; }

int CurrentPattern(const MahjongRuleTask* t) { return mj_ReleSetting_PatternOf(t->page, t->cursor); }
// Pages 0 and 1 have four rows; pages 2 and 3 add the two special tables as rows 4 and 5.
int LastRow(int page) { return page < 2 ? 3 : 5; }

void PlayRow(MahjongRuleTask* t, int row, const char* anim) {
    if (t->layout) Util_CsePlay(t->layout, kNodeRowFirst + row, anim);
}

void ShowPage(MahjongRuleTask* t) {
    if (!t->layout) return;
    // The animation is named by the page digit; the mask keeps it to one character, "0" to "3".
    char anim[2] = {char('0' + (t->page & 3)), 0};
    Util_CsePlay(t->layout, kNodeRateTitle, anim);
    for (int r = 0; r < 6; ++r) PlayRow(t, r, r == t->cursor ? "on" : "off");
    // The flag is 1 on pages 0 and 1, where rows 4 and 5 have no pattern, and 0 on pages 2 and 3.
    // HideHelp passes 1 in the same sense.
    const int hideSpecial = t->page < 2 ? 1 : 0;
    for (int r = 4; r < 6; ++r)
        if (CSENode* n = t->layout->GetNodeById(kNodeRowFirst + r)) n->SetVisible(hideSpecial);
}

void HideHelp(MahjongRuleTask* t) {
    if (!t->manual) return;
    if (CSENode* n = t->manual->GetNodeById(kNodeHelpFrame)) n->SetVisible(1);
    for (int id : kHelpNodes)
        if (CSENode* n = t->manual->GetNodeById(id)) n->SetVisible(1);
}

// `old` is the page being left, whose node is hidden first; -1 means the help has just been opened
// and there is none.
void ShowHelpPage(MahjongRuleTask* t, int old) {
    if (!t->manual) return;
    if (old >= 0)
        if (CSENode* n = t->manual->GetNodeById(kHelpNodes[old])) n->SetVisible(1);
    Util_CsePlay(t->manual, kNodeHelpFrame, "DefaultAnim");
    Util_CsePlay(t->manual, kHelpNodes[t->helpPage], "DefaultAnim");
}

// The request is taken and answered even when the task is already leaving, but only the first one
// starts the countdown. The 30 frames keep the network update running, so the queued answer can
// still go out before the task ends.
void AnswerLeave(MahjongRuleTask* t) {
    if (mj_NetLobbySystem_AnswerLeaveRequest() && !t->leaving) {
        t->leaving = 1;
        t->leaveCount = 30;
    }
}

// Leave requests and guests while the task waits.
void HandleLobby(MahjongRuleTask* t) {
    if (!IsNet(t)) return;
    AnswerLeave(t);
    mj_NetLobbySystem_RecvGuestEnter();
}

// Shows why the round ended and moves to step 50, which waits for the box to close before the
// selection takes input again. Only the second scene number changes, so this may be called only
// within scene 10.
void EndRound(MahjongRuleTask* t, int answer) {
    if (answer == MJ_ANSWER_NO)
        Util_ShowMessageBox(UTIL_MSGBOX_OK, "メンバーが拒否したので戻ります", nullptr);
    else if (answer == MJ_ANSWER_TIMEOUT)
        Util_ShowMessageBox(UTIL_MSGBOX_OK, "一定時間返答がなかったので、", "戻ります");
    else
        Util_ShowMessageBox(UTIL_MSGBOX_OK, "卓に座ってないメンバーがいます", nullptr);
    Go2(t, 50);
}

// The first refusal, time-out or absence among the answers, 0 when none.
int FirstBadAnswer(const MahjongRuleTask* t) {
    // Goes by member number, not by time of arrival: if member 3 refuses and member 1 then times
    // out, the time-out is the one reported.
    for (int a : t->answer)
        if (a == MJ_ANSWER_NO || a == MJ_ANSWER_TIMEOUT || a == MJ_ANSWER_OTHER_SCENE) return a;
    return 0;
}

// Sets both scene numbers because it is also called from the profile exchange in scene 1000, while
// its message steps belong to scene 10.
void TimeOut(MahjongRuleTask* t) {
    NetManager::SetError(1);
    Go(t, 10, 10000);
}

// The selection's input (scene1 10, scene2 0, help closed).
void Input(MahjongRuleTask* t) {
    Util_UpdatePageArm();
    if (Util_IsPressedCircle()) {
        t->confirmed = 1;
        // A joining member cannot decide. For the others, selectWait ignores a new confirmation
        // until 60 frames after the last one, which matters when a declined question leads quickly
        // back here.
        if (IsJoining(t) || t->selectWait > 0) return;
        PlayRow(t, t->cursor, "ok");
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
        t->selectWait = 60;
        // A session goes on to the proposal steps, a solo player to the fee check.
        if (IsNet(t))
            Go2(t, 10);
        else
            Go(t, 50, 0);
        return;
    }
    if (Util_IsPressedCross()) {
        t->confirmed = 0;
        Util_PlaySystemSe(UTIL_SE_CANCEL);
        // Cancelling takes the same way out as a finished selection, so the rule set and the
        // cursor are still written; only `confirmed` tells the caller the difference.
        Go(t, 5000, 0);
        return;
    }
    if (Util_IsPressedSelect()) {
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
        t->helpOpen = 1;
        t->helpPage = 0;
        ShowHelpPage(t, -1);
        return;
    }
    // From here on the deciding member's choice is moved. A joining member may cancel or read the
    // help, but its page and cursor follow the proposals it receives.
    if (IsJoining(t)) return;
    const int last = LastRow(t->page);
    int cursor = t->cursor;
    // Wraps at both ends: up from row 0 leads to row 3 on page 1, but to row 5 on page 3.
    if (Util_IsCursorUp(t->cursor, 0))
        cursor = t->cursor == 0 ? last : t->cursor - 1;
    else if (Util_IsCursorDown(t->cursor, last))
        cursor = t->cursor == last ? 0 : t->cursor + 1;
    if (cursor != t->cursor) {
        PlayRow(t, t->cursor, "off");
        t->cursor = cursor;
        PlayRow(t, t->cursor, "on");
        Util_PlaySystemSe(UTIL_SE_CURSOR);
        return;
    }
    int page = t->page;
    if (Util_IsPageL(t->page, 0))
        page = t->page == 0 ? 3 : t->page - 1;
    else if (Util_IsPageR(t->page, 3))
        page = t->page == 3 ? 0 : t->page + 1;
    if (page != t->page) {
        t->page = page;
        // Must come before ShowPage, which highlights the cursor's row. Going from page 2, row 5
        // to page 1 puts the cursor on row 3, as row 5 has no pattern there.
        if (page < 2 && t->cursor > 3) t->cursor = 3;
        ShowPage(t);
        Util_PlaySystemSe(UTIL_SE_CURSOR);
    }
}

void HelpInput(MahjongRuleTask* t) {
    if (IsJoining(t)) AnswerLeave(t);
    const int old = t->helpPage;
    if (Util_IsRepeatLeft())
        t->helpPage = (t->helpPage + kHelpPages - 1) % kHelpPages;
    else if (Util_IsRepeatRight())
        t->helpPage = (t->helpPage + 1) % kHelpPages;
    if (t->helpPage != old) {
        Util_PlaySystemSe(UTIL_SE_STEP);
        mahjong_log("rulePage = %d\n", t->helpPage);
        ShowHelpPage(t, old);
        return;
    }
    if (Util_IsPressedSelect() || Util_IsPressedCross()) {
        HideHelp(t);
        t->helpOpen = 0;
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
    }
}

// A joining member adopts the deciding member's proposal where it can.
void JoiningMember(MahjongRuleTask* t) {
    // Each of these calls takes the head only when it has its own type, so several packets can be
    // cleared in one frame if they lie in this order; otherwise the rest wait for the next frame.
    AnswerLeave(t);
    mj_NetLobbySystem_DropTipAnswer();
    mj_NetLobbySystem_ResponseCheckTip();
    mj_NetLobbySystem_GetActStatus(t->received);
    // A proposal can be taken up during the first fade-in and box, in the selection, or while the
    // box of an ended round is open, and only with the help closed. In other states it is answered
    // with "other scene" below, which ends the round for the deciding member.
    const bool adoptable = !t->helpOpen && ((t->scene1 >= 1 && t->scene1 <= 5) ||
                                            (t->scene1 == 10 && (t->scene2 == 0 || t->scene2 == 50)));
    // An answer to a proposal this member bounced while its first box was
    // still open can arrive after it reached the selection; left at the
    // head it would hold back every later proposal until the deciding
    // member's wait ran out.
    if (adoptable) mj_NetLobbySystem_DropRuleAnswer();
    const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
    if (head && head->type == MJ_PACKET_RULE && adoptable) {
        // Read before RecvGet, because the peeked packet is valid only until the next ring call.
        const int pattern = head->data;
        mj_MahjongNetGame_RecvGet();
        // A number outside 0 to 19 selects page 0, row 0, so the question always has a pattern to
        // name.
        SetRuleTypeToCur(t, pattern);
        ShowPage(t);
        Util_CloseMessageBox();
        mahjong_log("*pScene->m_scene1 == 10 pScene->m_scene2 == 0 rule = %d\n", pattern);
        // Goes straight to the question, without the pause the deciding member makes in steps 10
        // to 15.
        Go(t, 10, 30);
        return;
    }
    if (!adoptable) {
        mj_NetLobbySystem_RecvGuestEnter();
        // Takes only a proposal off the head. Answers to the current question stay there for
        // RecvAskRule.
        mj_NetLobbySystem_ResponseCheckRule();
    }
}

void Selection(MahjongRuleTask* t) {
    if (t->helpOpen)
        HelpInput(t);
    else
        Input(t);
}

void Question(MahjongRuleTask* t) {
    // Only the deciding member sends the proposal; a joining member runs this step because it has
    // just received one.
    if (t->kind == MJ_RULE_NET_DECIDE) _quePut(MJ_PACKET_RULE, mj_MahjongNetGame_GetOwnMember(), 0, CurrentPattern(t));
    // Clears the last round's answers. An old refusal would make WaitOwnAnswer end the new round
    // in its first frame.
    for (int& a : t->answer) a = MJ_ANSWER_NONE;
    const int pattern = CurrentPattern(t);
    char line[128];
    // Pattern 6 has rate 6 & 3 = 2 and rule 6 >> 2 = 1, so the line begins with 特高レートの半荘ノーマル.
    std::snprintf(line, sizeof line, "%s%s%s%s", mj_ReleSetting_RateName(pattern), "レートの",
                  mj_ReleSetting_RuleName(pattern), "で遊びますか？");
    Util_ShowMessageBoxDefault(UTIL_MSGBOX_YESNO, true, line, nullptr);
    t->answerTimer = kAnswerFrames;
    Go2(t, 40);
}

// The other members' answers are looked at first: a bad one closes the box and ends the round even
// if this member has not chosen yet, and then no answer of its own is sent.
void WaitOwnAnswer(MahjongRuleTask* t) {
    RecvAskRule(t);
    if (const int bad = FirstBadAnswer(t)) {
        Util_CloseMessageBox();
        EndRound(t, bad);
        return;
    }
    if (Util_IsMessageBoxClosed()) {
        const int own = mj_MahjongNetGame_GetOwnMember() & 3;
        const bool yes = Util_GetMessageBoxResult() == 0;
        _quePut(yes ? MJ_PACKET_RULE_OK : MJ_PACKET_RULE_NG, own, 0, 0);
        // Entered directly as well as sent, since WaitMembers needs all four entries to be yes. A
        // no entered here ends the round in WaitMembers on the next frame.
        t->answer[own] = yes ? MJ_ANSWER_YES : MJ_ANSWER_NO;
        t->waitTimer = kWaitFrames;
        Util_ShowMessageBox(UTIL_MSGBOX_MESSAGE, "メンバーの返答を待っています", nullptr);
        Go2(t, 100);
        return;
    }
    if (--t->answerTimer <= 0) {
        // Tells the others as well, so that they end the round on this packet instead of waiting
        // out their own timers.
        _quePut(MJ_PACKET_RULE_TIMEOUT, mj_MahjongNetGame_GetOwnMember(), 0, 0);
        Util_CloseMessageBox();
        EndRound(t, MJ_ANSWER_TIMEOUT);
    }
}

// RecvAskRule takes at most one packet per call, so a full set of answers can need several frames.
// An entry that is still empty is neither yes nor bad and keeps the wait going.
void WaitMembers(MahjongRuleTask* t) {
    RecvAskRule(t);
    bool all = true;
    for (int a : t->answer) all = all && a == MJ_ANSWER_YES;
    if (all) {
        Util_CloseMessageBox();
        Go2(t, 120);
        return;
    }
    if (const int bad = FirstBadAnswer(t)) {
        Util_CloseMessageBox();
        EndRound(t, bad);
        return;
    }
    // Silence for 2400 frames is reported as a network error, while a time-out packet from a
    // member only ends the round.
    if (--t->waitTimer <= 0) {
        Util_CloseMessageBox();
        TimeOut(t);
    }
}

void StartProfiles(MahjongRuleTask* t) {
    const int own = mj_MahjongNetGame_GetOwnMember() & 3;
    for (int& r : t->received) r = 0;
    for (int k = 0; k < 4; ++k) {
        // The own values need no packet: they go straight into the table and count as received.
        // Member 2 marks entries 8 to 11.
        t->received[own * 4 + k] = 1;
        mj_MahjongNetGame_SetProfile(own, k, mj_SaveSystem_GetProfile(k));
    }
    // One packet per axis, with the axis in `pos`, which is where mj_NetLobbySystem_GetActStatus
    // reads it.
    for (int k = 0; k < 4; ++k) _quePut(MJ_PACKET_PROFILE, own, k, mj_SaveSystem_GetProfile(k));
    t->waitTimer = kWaitFrames;
    Go(t, 1000, 0);
}

void ExchangeProfiles(MahjongRuleTask* t) {
    // A member that is not a live human sends nothing, so its four values count as received. This
    // is tested on each frame, so a member that drops out during the exchange does not hold up the
    // rest.
    for (int m = 0; m < 4; ++m)
        if (mj_MahjongNetGame_GetMemberKind(m) == 3)
            for (int k = 0; k < 4; ++k) t->received[m * 4 + k] = 1;
    mj_NetLobbySystem_GetActStatus(t->received);
    bool all = true;
    for (int r : t->received) all = all && r;
    if (all) {
        Go(t, 5000, 0);
        return;
    }
    if (--t->waitTimer <= 0) TimeOut(t);
}

// Step 0 starts the check once and step 1 polls it. A no or too low a balance leads back to the
// selection, and a paid fee leads to the way out.
void FeeStep(MahjongRuleTask* t) {
    if (t->scene2 == 0) {
        mj_TipSystem_StartFeeCheck(CurrentPattern(t), IsNet(t) ? 1 : 0);
        Go2(t, 1);
        return;
    }
    mj_TipSystem_UpdateFeeCheck();
    if (!mj_TipSystem_IsFeeCheckDone()) return;
    if (mj_TipSystem_GetFeeCheckResult() == 1)
        Go(t, 5000, 0);
    else
        Go(t, 10, 0);
}

void RuleSettingMainProc(MahjongRuleTask* t) {
    if (t->layout) Util_CseUpdate(t->layout);
    if (t->manual) Util_CseUpdate(t->manual);
    if (t->selectWait > 0) {
        --t->selectWait;
        mahjong_log("pScene->m_ruleSelectWait %d\n", t->selectWait);
    }
    // Ends the task from whatever scene it is in. The final task state is not reached this way, so
    // the last page and cursor are not saved.
    if (t->leaving && --t->leaveCount <= 0) {
        t->finished = 1;
        return;
    }
    // Lobby packets are handled before the scene switch. A proposal adopted here has already set
    // the next scene, yet the old scene still runs once this frame and must not overwrite that
    // move.
    if (t->kind == MJ_RULE_NET_JOIN) {
        JoiningMember(t);
    } else if (t->kind == MJ_RULE_NET_DECIDE) {
        mj_NetLobbySystem_GetActStatus(t->received);
        // Outside the answer steps nothing else takes a move for the deciding member, so one left
        // at the head would block the packets behind it.
        mj_NetLobbySystem_DropMove();
    }
    // Once the confirming animation has ended, the row goes back to its normal highlight, in case
    // the selection is shown again.
    if (t->layout)
        if (CSENode* n = t->layout->GetNodeById(kNodeRowFirst + t->cursor))
            if (n->Animation() == HashName("ok") && n->IsAnimationFinished()) PlayRow(t, t->cursor, "on");
    if (t->scene1 != 50) Util_UpdateMessageBox();  // the fee check steps its own box
    switch (t->scene1) {
    case 0:
        mahjong_log("RuleSettingMainProc() FadeinStart\n");
        Util_FadeIn();
        Go(t, 1, 0);
        break;
    case 1:
        if (!Util_IsFadeInDone()) break;
        mahjong_log("RuleSettingMainProc() FadeinEnd\n");
        // A solo player skips the box that tells the members who chooses the rule.
        Go(t, IsNet(t) ? 5 : 10, 0);
        break;
    case 5:
        if (t->scene2 == 0) {
            if (t->kind == MJ_RULE_NET_DECIDE) {
                Util_ShowMessageBox(UTIL_MSGBOX_OK, "あなたがルールを選択してください", nullptr);
            } else {
                char line[64];
                std::snprintf(line, sizeof line, "%sさんが", mj_MahjongNetGame_GetSeatName(0));
                Util_ShowMessageBox(UTIL_MSGBOX_OK, line, "ルールを決定するまでお待ちください");
            }
            Go2(t, 1);
            break;
        }
        HandleLobby(t);
        if (IsJoining(t)) mj_NetLobbySystem_DropRuleAnswer();
        // A joining member that adopted a proposal this frame (its box was
        // closed for it) goes on to the question, not to the selection.
        if (Util_IsMessageBoxClosed() && t->nextScene1 == 5) Go(t, 10, 0);
        break;
    case 10:
        switch (t->scene2) {
        case 0: Selection(t); break;
        case 10:
            // Only the deciding member comes through here. One frame in step 10, ten in step 12
            // and one in step 15 put the question 12 frames after this step.
            HandleLobby(t);
            t->waitTimer = kWaitFrames;
            t->pauseCount = 10;
            Go2(t, 12);
            break;
        case 12:
            if (--t->pauseCount <= 0) Go2(t, 15);
            break;
        case 15: Go2(t, 30); break;
        case 30: Question(t); break;
        case 40: WaitOwnAnswer(t); break;
        case 50:
            if (IsNet(t)) {
                AnswerLeave(t);
                // Late answers to the round that has just ended are dropped here, so they are not
                // counted in the next one.
                mj_NetLobbySystem_DropRuleAnswer();
            }
            // A joining member that adopted a proposal this frame (the box
            // was closed for it) goes on to the question: back at the
            // selection it would never answer, and the deciding member would
            // wait out its time and drop the link.
            if (Util_IsMessageBoxClosed() && t->nextScene2 == 50) Go2(t, 0);
            break;
        case 100: WaitMembers(t); break;
        case 120: StartProfiles(t); break;
        case 10000:
            Util_ShowMessageBox(UTIL_MSGBOX_OK, "処理がタイムアウトしたので戻ります", nullptr);
            Go2(t, 10010);
            break;
        case 10010:
            if (Util_IsMessageBoxClosed()) Go2(t, 0);
            break;
        default: break;
        }
        break;
    case 50: FeeStep(t); break;
    case 1000: ExchangeProfiles(t); break;
    // Reached by confirming and by cancelling; the pattern under the cursor becomes the active
    // rule set in both cases.
    case 5000:
        Util_FadeOut();
        mj_ReleSetting_SetPatternRule(CurrentPattern(t), IsNet(t) ? 1 : 0);
        mahjong_log("ruleType = %d\n", CurrentPattern(t));
        Go(t, 5010, 0);
        break;
    case 5010:
        if (Util_IsFadeOutDone()) t->taskState = 3;
        break;
    default: break;
    }
}

}  // namespace

int mj_ReleSetting_GetRule(int index) { return index >= 0 && index < MJ_RULE_VALUES ? Get(index) : 0; }

void mj_ReleSetting_SetRule(int index, int value) {
    if (index >= 0 && index < MJ_RULE_VALUES) Set(index, value);
}

// Makes a pattern the active rule set. An unknown pattern returns 0 and leaves the active set as
// it was.
int mj_ReleSetting_SetPatternRule(int pattern, int network) {
    if (!ValidPattern(pattern)) return 0;
    const MahjongRulePatternRecord& p = MahjongRulePattern[pattern];
    mahjong_log("mj_ReleSetting_SetPatternRule()\n");
    // Words 0 to 9 come from the pattern, except that word 5 is always 3 in a session.
    for (int i = 0; i <= 9; ++i) Set(i, i == 5 && network ? 3 : p.rule[i]);
    Set(10, 0);
    Set(MahjongRuleSet::kMinimum, p.minimum);
    Set(MahjongRuleSet::kFee, p.fee);
    // The one word here stored as a float; it has to be read with mj_ReleSetting_GetRate, as Get
    // would return its bit pattern.
    MiniGameRecordsPtr->SetF32(RuleWord(MahjongRuleSet::kRate), float(p.rate));
    Set(MahjongRuleSet::kPattern, pattern);
    for (int i = 0; i < MJ_RULE_VALUES; ++i) mahjong_log("rule[%d] = %d\n", i, Get(i));
    return 1;
}

int mj_ReleSetting_GetPatternIndex() { return Get(MahjongRuleSet::kPattern); }
float mj_ReleSetting_GetRate() { return MiniGameRecordsPtr->F32(RuleWord(MahjongRuleSet::kRate)); }
int mj_ReleSetting_GetMinimum() { return Get(MahjongRuleSet::kMinimum); }
int mj_ReleSetting_GetFee() { return Get(MahjongRuleSet::kFee); }

// For patterns 0 to 15 the low two bits are the rate. The special tables 16 to 19 exist only at
// the two highest rates, so the lowest bit chooses between them: 17 gives 2 + 1 = 3.
const char* mj_ReleSetting_RateName(int pattern) {
    if (pattern >= 0 && pattern < 16) return kRateNames[pattern & 3];
    if (pattern >= 16 && pattern < 20) return kRateNames[2 + (pattern & 1)];
    return "";
}

// Four patterns share each normal rule, so 9 >> 2 = 2. The special ones go in pairs: 16 and 17
// give rule 4, 18 and 19 give rule 5.
const char* mj_ReleSetting_RuleName(int pattern) {
    if (pattern >= 0 && pattern < 16) return kRuleNames[pattern >> 2];
    if (pattern >= 16 && pattern < 20) return kRuleNames[4 + ((pattern - 16) >> 1)];
    return "";
}

// Page 1, row 2 is 1 + 4 * 2 = 9, and page 3, row 4 is 16 + 1 = 17. Rows 4 and 5 on pages 0 and 1
// have no pattern and give -1.
int mj_ReleSetting_PatternOf(int page, int cursor) {
    if (page < 0 || page > 3) return -1;
    if (cursor >= 0 && cursor <= 3) return page + 4 * cursor;
    if ((cursor == 4 || cursor == 5) && page >= 2) return (cursor == 4 ? 16 : 18) + (page - 2);
    return -1;
}

// The inverse of mj_ReleSetting_PatternOf: 17 gives page 3, row 4, and 18 gives page 2, row 5.
// Patterns without a row on this screen fall back to page 0, row 0.
void SetRuleTypeToCur(MahjongRuleTask* t, int pattern) {
    if (pattern >= 0 && pattern < 16) {
        t->page = pattern & 3;
        t->cursor = pattern >> 2;
    } else if (pattern >= 16 && pattern < 20) {
        t->page = 2 + (pattern & 1);
        t->cursor = 4 + ((pattern - 16) >> 1);
    } else {
        mahjong_log("SetRuleTypeToCur() last\n");
        t->page = 0;
        t->cursor = 0;
    }
}

int RecvAskRule(MahjongRuleTask* t) {
    // Members 1 to 3 that are not live humans cannot answer and count as yes. This is repeated on
    // each call and replaces an earlier entry, so a member that drops out does not hold up the
    // round. Member 0 is left out and needs an answer of its own.
    for (int m = 1; m < 4; ++m)
        if (mj_MahjongNetGame_GetMemberKind(m) == 3) t->answer[m] = MJ_ANSWER_YES;
    const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
    if (!head) return 0;
    const MahjongPacket p = *head;
    // The packet is taken off before its type is looked at, so one that is not an answer is used
    // up too.
    mj_MahjongNetGame_RecvGet();
    static const char* const kLog[4] = {"RecvAskRule() aid = %d rule ok\n", "RecvAskRule() aid = %d rule ng\n",
                                        "RecvAskRule() aid = %d rule noans\n",
                                        "RecvAskRule() aid = %d rule diff scene\n"};
    // A peer's aid outside the four members would write past the answers.
    if (p.type < MJ_PACKET_RULE_OK || p.type > MJ_PACKET_OTHER_SCENE || p.aid >= 4) return 0;
    // Turns types 10 to 13 into 0 to 3, for the log line and the answer alike; the answer values
    // from MJ_ANSWER_YES on must therefore keep the order of the packet types. Type 12 gives 2,
    // the time-out.
    const int k = p.type - MJ_PACKET_RULE_OK;
    mahjong_log(kLog[k], p.aid);
    t->answer[p.aid] = MJ_ANSWER_YES + k;
    return 1;
}

void mj_ReleSetting_InitScene(MahjongRuleTask* task, const CseRef& layout, const CseRef& manual, int kind) {
    *task = MahjongRuleTask();
    task->kind = kind;
    task->layout = layout;
    task->manual = manual;
    // Confirmed is the default; only the cross button in the selection sets it to 0, so a task
    // that ends through a leave request can still report 1.
    task->confirmed = 1;
}

void mj_ReleSetting_Update(MahjongRuleTask* t) {
    if (t->nextScene1 != t->scene1 || t->nextScene2 != t->scene2) {
        mahjong_log("scene %d %d -> %d %d\n", t->scene1, t->scene2, t->nextScene1, t->nextScene2);
        t->scene1 = t->nextScene1;
        t->scene2 = t->nextScene2;
    }
    switch (t->taskState) {
    case 0: {
        t->scene1 = t->scene2 = t->nextScene1 = t->nextScene2 = 0;
        t->leaving = 0;
        // A flag still set from before must not be taken for the seed of the coming game.
        if (IsNet(t)) mj_MahjongNetGame_ClearSeedReady();
        std::snprintf(t->names[0], sizeof t->names[0], "%s", "プレイヤー");
        for (int i = 1; i < 4; ++i) std::snprintf(t->names[i], sizeof t->names[i], "%s", "初心Ａ");
        // The saved values are checked before use, the page first because it sets the row limit: a
        // saved row 5 with page 1 becomes row 0.
        const int page = Get(MahjongRuleSet::kLastPage), cursor = Get(MahjongRuleSet::kLastCursor);
        t->page = page >= 0 && page <= 3 ? page : 0;
        t->cursor = cursor >= 0 && cursor <= LastRow(t->page) ? cursor : 0;
        ShowPage(t);
        HideHelp(t);
        t->taskState = 1;
        t->warmUp = 0;
        break;
    }
    case 1:
        mahjong_log("LMP4\n");
        // Two frames pass here before the scene machine starts, and nothing is drawn until then.
        if (++t->warmUp >= 2) t->taskState = 2;
        break;
    case 2:
        // A lost link is only noted, and the flag stays set. The scenes go on running, so it is up
        // to the caller to read mj_ReleSetting_IsNetLost and end the task.
        if (IsNet(t) && MahjongNetGame::Update() == 1) t->netError = 1;
        RuleSettingMainProc(t);
        break;
    case 3:
        // Keeps the saving and the hook to a single run when updates go on after the end.
        if (t->finished) break;
        Set(MahjongRuleSet::kLastCursor, t->cursor);
        Set(MahjongRuleSet::kLastPage, t->page);
        for (int i = 0; i < MJ_RULE_VALUES; ++i) mahjong_log("rules[%d] = %d\n", i, Get(i));
        Util_TaskStartHook();
        t->finished = 1;
        break;
    default: break;
    }
}

void mj_ReleSetting_Draw(MahjongRuleTask* t) {
    if (t->taskState != 2) return;
    // Both layouts, the help open or not: its pages are hidden while it is closed.
    if (t->layout) Util_CseDraw(t->layout);
    if (t->manual) Util_CseDraw(t->manual);
    if (!t->helpOpen) {
        const UtilLayoutRow* names = Util_GetLayoutRow(166);
        const UtilLayoutRow* step = Util_GetLayoutRow(167);
        // The layout rows are tested as pointers in the loop condition, so without them no names
        // are drawn.
        for (int r = 0; names && step && r <= LastRow(t->page); ++r)
            Util_DrawText(names->x, names->y + r * step->h,
                          mj_ReleSetting_RuleName(mj_ReleSetting_PatternOf(t->page, r)));
        const int pattern = CurrentPattern(t);
        const MahjongRulePatternRecord* p = ValidPattern(pattern) ? &MahjongRulePattern[pattern] : nullptr;
        const UtilLayoutRow* fee = Util_GetLayoutRow(162);
        const UtilLayoutRow* feeStep = Util_GetLayoutRow(163);
        // Minimum, fee and stake concern only the solo player; in a session no fee is taken here.
        if (p && fee && feeStep && !IsNet(t)) {
            char num[3][24];
            std::snprintf(num[0], sizeof num[0], "%d点", p->minimum);
            std::snprintf(num[1], sizeof num[1], "%d点", p->fee);
            std::snprintf(num[2], sizeof num[2], "%d点", p->stake);
            struct Piece {
                const char* text;
                bool number;
            };
            // Each line is drawn piece by piece, x moving on by the width of the text just drawn,
            // so numbers of any length fit between the words in their own colour. A null text ends
            // a line with fewer than six pieces.
            const Piece lines[2][6] = {
                {{"こちらのレートは、参加に点棒", false}, {num[0], true}, {"必要です", false}, {nullptr, false}},
                {{"場代で", false}, {num[1], true}, {"、返し点分", false}, {num[2], true}, {"をいただきます", false},
                 {nullptr, false}}};
            for (int l = 0; l < 2; ++l) {
                int x = fee->x;
                for (const Piece& piece : lines[l]) {
                    if (!piece.text) break;
                    if (piece.number)
                        Util_DrawTextEx(x, fee->y + l * feeStep->h, 0, 255, 255, 255, 255, piece.text);
                    else
                        Util_DrawTextEx(x, fee->y + l * feeStep->h, 0, 255, 184, 96, 0, piece.text);
                    x += Util_TextWidth(piece.text);
                }
            }
        }
        const UtilLayoutRow* sum = Util_GetLayoutRow(171);
        if (p && sum) {
            // Labels and values alternate. The starting points are a fixed text; the other values
            // come from rule words 2, 9 and 6 of the pattern under the cursor, not from the active
            // rule set.
            const char* const texts[8] = {"持ち点", "25000点", "赤牌", Name(kReleSettingRedFives, p->rule[2]),
                                          "順位ウマ", Name(kReleSettingBonus, p->rule[9]), "特殊ルール",
                                          Name(kReleSettingSpecial, p->rule[6])};
            for (int i = 0; i < 8; ++i) Util_DrawTextCentered(sum->x + sum->w / 2, sum->y + i * sum->h, texts[i]);
        }
        mj_DrawStatusPanel(2, mj_SaveSystem_GetMahjongTip(), mj_SaveSystem_GetMoney(), IsNet(t) ? 1 : 0);
    }
    Util_DrawMessageBox();
}

int mj_ReleSetting_IsFinished(const MahjongRuleTask* t) { return t->finished; }
int mj_ReleSetting_IsNetLost(const MahjongRuleTask* t) { return t->netError; }
int mj_ReleSetting_GetResult(const MahjongRuleTask* t) { return t->confirmed; }

// ---- The fee check ----

void mj_TipSystem_StartFeeCheck(int pattern, int noFee) {
    s_fee = FeeCheck{0, pattern, noFee, 0, 0};
}

void mj_TipSystem_UpdateFeeCheck() {
    // Once done, the result stays as it is until the next start.
    if (s_fee.done) return;
    const MahjongRulePatternRecord* p = ValidPattern(s_fee.pattern) ? &MahjongRulePattern[s_fee.pattern] : nullptr;
    switch (s_fee.step) {
    case 0: s_fee.step = 10; break;
    case 10:
        mahjong_log("have tip = %d minTip = %d\n", mj_SaveSystem_GetMahjongTip(), p ? p->minimum : 0);
        // An unknown pattern is treated like too low a balance. With noFee set the balance is not
        // tested at all; otherwise it has to reach the pattern's minimum.
        s_fee.step = !p ? 500 : (s_fee.noFee || mj_TipSystem_CanPlay(s_fee.pattern)) ? 100 : 500;
        break;
    // The pattern record can be used without a test here, because step 10 sends a missing one to
    // step 500.
    case 100: {
        char line1[128] = "";
        char line2[128];
        if (!s_fee.noFee)
            std::snprintf(line1, sizeof line1, "%s%d%s%d%s", "場代", p->fee, "点棒、返し点相当の", p->stake,
                          "点棒をいただきます。");
        // League patterns are not named by rate and rule, so they get a general question.
        if (s_fee.pattern < MJ_PATTERN_LEAGUE_FIRST)
            std::snprintf(line2, sizeof line2, "%s%s%s%s", mj_ReleSetting_RateName(s_fee.pattern), "レートの",
                          mj_ReleSetting_RuleName(s_fee.pattern), "で遊びますか？");
        else
            std::snprintf(line2, sizeof line2, "%s", "対局を開始しますか？");
        Util_ShowMessageBoxDefault(UTIL_MSGBOX_YESNO, true, line1, line2);
        mahjong_log("rule = %d badai = %d \n", s_fee.pattern, p->fee);
        s_fee.step = 101;
        break;
    }
    case 101:
        // The check steps the box itself; a caller that also did so in the same frame would step
        // it twice.
        Util_UpdateMessageBox();
        if (!Util_IsMessageBoxClosed()) break;
        // Result 0 is yes. The fee is paid here, once, before the check reports success; a no
        // costs nothing.
        if (Util_GetMessageBoxResult() == 0) {
            if (!s_fee.noFee) {
                mahjong_log("badai pay\n");
                mj_TipSystem_PayFee(s_fee.pattern);
            }
            s_fee.result = 1;
        } else {
            s_fee.result = 0;
        }
        s_fee.done = 1;
        break;
    case 500:
        Util_ShowMessageBox(UTIL_MSGBOX_OK, "プレイに必要な点棒が足りません", nullptr);
        s_fee.step = 501;
        break;
    case 501:
        Util_UpdateMessageBox();
        if (!Util_IsMessageBoxClosed()) break;
        s_fee.result = 0;
        s_fee.done = 1;
        break;
    default: break;
    }
}

void mj_TipSystem_DrawFeeCheck() {
    // These are the two steps in which a box of the check is open.
    if (!s_fee.done && (s_fee.step == 101 || s_fee.step == 501)) Util_DrawMessageBox();
}

int mj_TipSystem_IsFeeCheckDone() { return s_fee.done; }
int mj_TipSystem_GetFeeCheckResult() { return s_fee.result; }

bool mj_TipSystem_CanPlay(int pattern) {
    // The pattern test comes first because it guards the table index that follows.
    return ValidPattern(pattern) && mj_SaveSystem_GetMahjongTip() >= MahjongRulePattern[pattern].minimum;
}

void mj_TipSystem_PayFee(int pattern) {
    if (!ValidPattern(pattern)) return;
    const MahjongRulePatternRecord& p = MahjongRulePattern[pattern];
    // Takes fee and stake together: with a fee of 300 and a stake of 500, a balance of 5000
    // becomes 4200. The balance is not tested here; the fee check has done that through
    // mj_TipSystem_CanPlay.
    mj_SaveSystem_SetMahjongTip(mj_SaveSystem_GetMahjongTip() - p.fee - p.stake);
}
