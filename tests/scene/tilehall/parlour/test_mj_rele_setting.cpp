// The rule patterns and the active rule set, the entry-fee check, and the
// rule-setting task driven frame by frame: paging, the local fee, and a
// network proposal answered by the members.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Pad.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/parlour/mj_kit_tables.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "tests/scene/tilehall/parlour/ParlourKitTest.h"

namespace {

namespace A = MahjongNetArea;

class RuleTest : public ParlourKitTest {
protected:
    std::vector<uint8_t> RuleSetBytes() {
        const uint8_t* p = MiniGameRecordsPtr->Bytes(MiniGameRecords::kMahjongRuleSet, MiniGameRecords::kMahjongRuleSetSize);
        return std::vector<uint8_t>(p, p + MiniGameRecords::kMahjongRuleSetSize);
    }
    // One frame of the task with `held` down.
    void Frame(MahjongRuleTask* t, uint32_t held = 0) {
        PadControl::SetHeld(held);
        mj_ReleSetting_Update(t);
        Util_UpdateFade();
    }
    // A press: one frame down, one up.
    void Press(MahjongRuleTask* t, uint32_t button) {
        Frame(t, button);
        Frame(t, 0);
    }
    // Frames until the task reaches (scene1, scene2), at most `limit`.
    bool RunTo(MahjongRuleTask* t, int scene1, int scene2, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (t->scene1 == scene1 && t->scene2 == scene2) return true;
            Frame(t);
        }
        return t->scene1 == scene1 && t->scene2 == scene2;
    }
};

TEST_F(RuleTest, PatternOutsideTheTableChangesNothing) {
    mj_ReleSetting_SetPatternRule(4, 0);
    const std::vector<uint8_t> before = RuleSetBytes();
    EXPECT_EQ(0, mj_ReleSetting_SetPatternRule(25, 0));
    EXPECT_EQ(0, mj_ReleSetting_SetPatternRule(-1, 1));
    EXPECT_EQ(before, RuleSetBytes());
}

TEST_F(RuleTest, ApplyingAPatternCopiesItsValuesAndANetworkGameGetsTheLongestTurnLimit) {
    mj_ReleSetting_SetRule(10, 7);
    struct Case {
        int pattern, network;
        int values[12];
        int minimum, fee;
        float rate;
    };
    const Case cases[] = {
        {16, 1, {0, 0, 2, 0, 0, 3, 3, 1, 0, 2, 0, 0}, 316300, 300, 2.0f},
        {16, 0, {0, 0, 2, 0, 0, 0, 3, 1, 0, 2, 0, 0}, 316300, 300, 2.0f},
        {24, 0, {1, 0, 2, 0, 0, 0, 3, 1, 0, 2, 0, 0}, 1580600, 600, 10.0f},
        {13, 0, {1, 0, 0, 0, 0, 0, 4, 1, 0, 1, 0, 0}, 79500, 500, 0.5f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(1, mj_ReleSetting_SetPatternRule(c.pattern, c.network));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(c.values[i], mj_ReleSetting_GetRule(i)) << c.pattern << " value " << i;
        EXPECT_EQ(c.pattern, mj_ReleSetting_GetPatternIndex());
        EXPECT_EQ(c.minimum, mj_ReleSetting_GetMinimum());
        EXPECT_EQ(c.fee, mj_ReleSetting_GetFee());
        EXPECT_FLOAT_EQ(c.rate, mj_ReleSetting_GetRate());
    }
    EXPECT_EQ(0, mj_ReleSetting_GetRule(12));
}

TEST_F(RuleTest, TablePlacesOfPagesAndCursors) {
    struct Case {
        int page, cursor, pattern;
    };
    const Case cases[] = {{0, 0, 0}, {3, 3, 15}, {2, 4, 16}, {3, 4, 17}, {2, 5, 18}, {3, 5, 19}, {1, 4, -1}, {0, 6, -1}};
    for (const Case& c : cases) EXPECT_EQ(c.pattern, mj_ReleSetting_PatternOf(c.page, c.cursor));
    MahjongRuleTask t;
    mj_ReleSetting_InitScene(&t, CseRef(), CseRef(), MJ_RULE_LOCAL);
    for (int p = 0; p < 20; ++p) {
        SetRuleTypeToCur(&t, p);
        EXPECT_EQ(p, mj_ReleSetting_PatternOf(t.page, t.cursor));
    }
    SetRuleTypeToCur(&t, 22);
    EXPECT_EQ(0, t.page);
    EXPECT_EQ(0, t.cursor);
}

// The fee dialogue from a balance: the answer (CIRCLE on the question, which
// starts on "はい") and what is left.
TEST_F(RuleTest, FeeCheckPlaysFromTheMinimumAndChargesFeeAndStake) {
    struct Case {
        const char* name;
        int balance, pattern, noFee;
        uint32_t answer;
        int result, left;
    };
    const Case cases[] = {
        {"AtTheMinimum", 16000, 0, 0, kPadCircle, 1, 12800},
        {"OneShort", 15999, 0, 0, kPadCircle, 0, 15999},
        {"SaidNo", 50000, 0, 0, kPadCross, 0, 50000},
        {"NoFee", 100, 3, 1, kPadCircle, 1, 100},
        {"League", 1580600, 24, 0, kPadCircle, 1, 1580600 - 600 - 300000},
    };
    for (const Case& c : cases) {
        mj_SaveSystem_SetMahjongTip(c.balance);
        mj_TipSystem_StartFeeCheck(c.pattern, c.noFee);
        for (int i = 0; i < 3; ++i) {
            PadControl::SetHeld(0);
            mj_TipSystem_UpdateFeeCheck();
        }
        ASSERT_FALSE(mj_TipSystem_IsFeeCheckDone()) << c.name;
        PadControl::SetHeld(c.answer);
        mj_TipSystem_UpdateFeeCheck();
        EXPECT_TRUE(mj_TipSystem_IsFeeCheckDone()) << c.name;
        EXPECT_EQ(c.result, mj_TipSystem_GetFeeCheckResult()) << c.name;
        EXPECT_EQ(c.left, mj_SaveSystem_GetMahjongTip()) << c.name;
        PadControl::SetHeld(0);
    }
    // The league's question and the no-fee question's empty first line.
    mj_SaveSystem_SetMahjongTip(2000000);
    mj_TipSystem_StartFeeCheck(24, 0);
    for (int i = 0; i < 3; ++i) mj_TipSystem_UpdateFeeCheck();
    EXPECT_STREQ("対局を開始しますか？", Util_GetMessageBoxLine(1));
    mj_TipSystem_StartFeeCheck(2, 1);
    for (int i = 0; i < 3; ++i) mj_TipSystem_UpdateFeeCheck();
    EXPECT_STREQ("", Util_GetMessageBoxLine(0));
    EXPECT_STREQ("特高レートの東風ノーマルで遊びますか？", Util_GetMessageBoxLine(1));
}

TEST_F(RuleTest, PagingLeftKeepsASpecialRowOnlyWhereThePageHasIt) {
    MahjongRuleTask t;
    mj_ReleSetting_InitScene(&t, CseRef(), CseRef(), MJ_RULE_LOCAL);
    ASSERT_TRUE(RunTo(&t, 10, 0));
    SetRuleTypeToCur(&t, 19);
    ASSERT_EQ(3, t.page);
    ASSERT_EQ(5, t.cursor);
    Press(&t, kPadL);
    EXPECT_EQ(2, t.page);
    EXPECT_EQ(5, t.cursor);
    Press(&t, kPadL);
    EXPECT_EQ(1, t.page);
    EXPECT_EQ(3, t.cursor);
    // DOWN on the last row wraps to the first only on a fresh press.
    Press(&t, kPadDown);
    EXPECT_EQ(0, t.cursor);
}

// SELECT at the selection opens the help: the manual's pages show over the
// rule screen until CROSS hides them. Both layouts are stepped and drawn
// every frame, the rule screen first, the help open or not: a page's
// animation runs on once the help is closed.
TEST_F(RuleTest, TheHelpShowsTheManualOverTheRuleScreen) {
    const CseRef rule(new CSE()), manual(new CSE());
    MahjongRuleTask t;
    mj_ReleSetting_InitScene(&t, rule, manual, MJ_RULE_LOCAL);
    ASSERT_TRUE(RunTo(&t, 10, 0));
    // The layouts drawn, by the trace's handle numbers.
    auto drawn = [&t] {
        std::vector<int64_t> out;
        HostTrace::Reset();
        mj_ReleSetting_Draw(&t);
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "CSE::Draw") out.push_back(r.args[0].i);
        return out;
    };
    const std::vector<int64_t> closed = drawn();
    ASSERT_EQ(2u, closed.size());
    EXPECT_NE(closed[0], closed[1]);
    CSENode* frame = manual->GetNodeById(176);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->IsVisible());
    Press(&t, kPadSelect);
    ASSERT_EQ(1, t.helpOpen);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(closed, drawn());
    Frame(&t, kPadCross);
    EXPECT_EQ(0, t.helpOpen);
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_EQ(closed, drawn());
    const float at_close = frame->Frame();
    ASSERT_FALSE(frame->IsAnimationAtEnd());
    Frame(&t);
    EXPECT_GT(frame->Frame(), at_close);
}

TEST_F(RuleTest, ALocalTableIsPaidForThenAppliedAndTheCursorKept) {
    mj_SaveSystem_SetMahjongTip(100000);
    MahjongRuleTask t;
    mj_ReleSetting_InitScene(&t, CseRef(), CseRef(), MJ_RULE_LOCAL);
    ASSERT_TRUE(RunTo(&t, 10, 0));
    Press(&t, kPadR);    // page 1
    Press(&t, kPadDown); // cursor 1: pattern 5
    Press(&t, kPadCircle);
    ASSERT_TRUE(RunTo(&t, 50, 1, 10));
    for (int i = 0; i < 4; ++i) Frame(&t);
    Press(&t, kPadCircle);  // "はい" to the fee
    for (int i = 0; i < 100 && !mj_ReleSetting_IsFinished(&t); ++i) Frame(&t);
    ASSERT_TRUE(mj_ReleSetting_IsFinished(&t));
    EXPECT_EQ(1, mj_ReleSetting_GetResult(&t));
    EXPECT_EQ(5, mj_ReleSetting_GetPatternIndex());
    EXPECT_EQ(100000 - 500 - 15000, mj_SaveSystem_GetMahjongTip());
    EXPECT_EQ(1, MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongRuleSet + 4 * MahjongRuleSet::kLastPage));
    EXPECT_EQ(1, MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongRuleSet + 4 * MahjongRuleSet::kLastCursor));
}

// The deciding member of a session of two humans (members 2 and 3 gone).
class NegotiationTest : public RuleTest {
protected:
    void SetUp() override {
        RuleTest::SetUp();
        NetExchangeControl::Open(2);
        MahjongNetGame::Initialize();
        mj_ReleSetting_InitScene(&t_, CseRef(), CseRef(), MJ_RULE_NET_DECIDE);
        ASSERT_TRUE(RunTo(&t_, 5, 1));
        Press(&t_, kPadCircle);  // "あなたがルールを選択してください"
        ASSERT_TRUE(RunTo(&t_, 10, 0));
        Press(&t_, kPadCircle);  // propose pattern 0
        ASSERT_TRUE(RunTo(&t_, 10, 40, 40));
    }
    void Arrive(int type, int aid, int pos = 0, int data = 0) {
        ASSERT_TRUE(MahjongNetQue(A::kRecvQue)
                        .Push(MahjongPacket{uint16_t(type), uint8_t(aid), uint8_t(pos), data}));
    }
    std::vector<MahjongPacket> Sent() {
        std::vector<MahjongPacket> out;
        MahjongPacket p;
        MahjongNetQue q(A::kSendQue);
        while (q.Get(&p)) out.push_back(p);
        return out;
    }
    MahjongRuleTask t_;
};

TEST_F(NegotiationTest, TwoYesAnswersCompleteTheRoundAndTheProfilesAreExchanged) {
    Press(&t_, kPadCircle);  // own "はい"
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    Arrive(MJ_PACKET_RULE_OK, 1);
    ASSERT_TRUE(RunTo(&t_, 1000, 0, 10));
    for (int k = 0; k < 4; ++k) Arrive(MJ_PACKET_PROFILE, 1, k, 30 + k);
    for (int i = 0; i < 80 && !mj_ReleSetting_IsFinished(&t_); ++i) Frame(&t_);
    ASSERT_TRUE(mj_ReleSetting_IsFinished(&t_));
    EXPECT_EQ(0, mj_ReleSetting_GetPatternIndex());
    EXPECT_EQ(3, mj_ReleSetting_GetRule(5));  // a network game's turn limit
    EXPECT_EQ(33, mj_MahjongNetGame_GetProfile(1, 3));
    std::vector<int> types;
    for (const MahjongPacket& p : Sent()) types.push_back(p.type);
    EXPECT_EQ((std::vector<int>{MJ_PACKET_RULE, MJ_PACKET_RULE_OK, MJ_PACKET_PROFILE, MJ_PACKET_PROFILE,
                                MJ_PACKET_PROFILE, MJ_PACKET_PROFILE}),
              types);
}

TEST_F(NegotiationTest, ARefusalEndsTheRoundWithAMessageAndTheSelectionReturns) {
    Press(&t_, kPadCircle);
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    Arrive(MJ_PACKET_RULE_NG, 1);
    ASSERT_TRUE(RunTo(&t_, 10, 50, 5));
    EXPECT_STREQ("メンバーが拒否したので戻ります", Util_GetMessageBoxLine(0));
    Press(&t_, kPadCircle);
    EXPECT_TRUE(RunTo(&t_, 10, 0, 5));
    EXPECT_FALSE(NetLink::HasError());
}

TEST_F(NegotiationTest, SilentMembersFor2400FramesMarkTheLinkFailed) {
    Press(&t_, kPadCircle);
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    for (int i = 0; i < 2390; ++i) Frame(&t_);
    EXPECT_FALSE(NetLink::HasError());
    ASSERT_TRUE(RunTo(&t_, 10, 10000, 20));
    EXPECT_TRUE(NetLink::HasError());
    Frame(&t_);
    EXPECT_EQ(1, mj_ReleSetting_IsNetLost(&t_));
    EXPECT_STREQ("処理がタイムアウトしたので戻ります", Util_GetMessageBoxLine(0));
}

// The joining member of the same session: the deciding member proposes
// whenever its own player is done, however far this one is.
class JoiningTest : public NegotiationTest {
protected:
    void SetUp() override {
        RuleTest::SetUp();
        NetExchangeControl::Open(2);
        MahjongNetGame::Initialize();
        mj_ReleSetting_InitScene(&t_, CseRef(), CseRef(), MJ_RULE_NET_JOIN);
        ASSERT_TRUE(RunTo(&t_, 5, 1));  // "PEER0さんが" / "ルールを決定するまでお待ちください"
    }
};

TEST_F(JoiningTest, AProposalWhileTheFirstBoxIsStillOpenIsAskedAtOnce) {
    Arrive(MJ_PACKET_RULE, 0, 0, 4);
    ASSERT_TRUE(RunTo(&t_, 10, 40, 5));
    EXPECT_STREQ("中レートの半荘ノーマルで遊びますか？", Util_GetMessageBoxLine(0));
    Press(&t_, kPadCircle);  // "はい"
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    std::vector<int> types;
    for (const MahjongPacket& p : Sent()) types.push_back(p.type);
    EXPECT_EQ(std::vector<int>{MJ_PACKET_RULE_OK}, types);
}

// The deciding member refused its own proposal; its next one comes while
// this member still has the refusal's box open. Taken to the selection
// instead, the member would never answer it and the deciding member would
// wait out its 2400 frames and lose the link.
TEST_F(JoiningTest, AProposalWhileTheRefusalBoxIsOpenIsAskedAtOnce) {
    Arrive(MJ_PACKET_RULE, 0, 0, 4);
    ASSERT_TRUE(RunTo(&t_, 10, 40, 5));
    Press(&t_, kPadCircle);  // "はい"
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    Arrive(MJ_PACKET_RULE_NG, 0);
    ASSERT_TRUE(RunTo(&t_, 10, 50, 5));
    EXPECT_STREQ("メンバーが拒否したので戻ります", Util_GetMessageBoxLine(0));
    Sent();
    Arrive(MJ_PACKET_RULE, 0, 0, 5);
    ASSERT_TRUE(RunTo(&t_, 10, 40, 5));
    EXPECT_STREQ("高レートの半荘ノーマルで遊びますか？", Util_GetMessageBoxLine(0));
    Press(&t_, kPadCircle);
    ASSERT_TRUE(RunTo(&t_, 10, 100, 5));
    std::vector<int> types;
    for (const MahjongPacket& p : Sent()) types.push_back(p.type);
    EXPECT_EQ(std::vector<int>{MJ_PACKET_RULE_OK}, types);
}

TEST_F(JoiningTest, ALateAnswerToABouncedProposalDoesNotHoldBackTheNext) {
    Press(&t_, kPadCircle);  // closes the first box
    ASSERT_TRUE(RunTo(&t_, 10, 0, 5));
    // The deciding member's own "はい" to a proposal bounced earlier comes
    // late, before its next proposal.
    Arrive(MJ_PACKET_RULE_OK, 0);
    Arrive(MJ_PACKET_RULE, 0, 0, 4);
    EXPECT_TRUE(RunTo(&t_, 10, 40, 5));
}

}  // namespace
