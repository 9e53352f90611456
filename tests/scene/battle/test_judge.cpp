// The judge's decisions in every kind of battle: knockouts, the final blow,
// time up and the ad hoc session's say.
#include "test_judge_fixture.h"
#include "tests/support/ParamName.h"

namespace {

// Puts four fighters into a given state, mostly through flags the fixture has cleared, and checks
// what BattleJudge makes of it. The verdict shows in the return value, in manager_->result (0 the
// player's win, 1 a loss, 2 a draw) and in the won and out bits the judge sets on the fighters. It
// can come from knockouts, from the clock or from the ad hoc session, and judge_->decision tells
// which. Judge may set bits while still returning false, because the end waits for fighters to
// come to rest.
constexpr uint32_t kOut = kFighterOut | kFighterOutSeen;  // out, and come to rest
constexpr uint32_t kWon = kFighterWon | kFighterWonSeen;
constexpr uint32_t kOutFalling = kFighterOut;  // out, still falling
constexpr int kNotAdhoc = -1;

// result counts only where decided is true; the undecided rows carry 0 there, and the test then
// expects manager_->result to keep its -1.
struct KnockoutCase {
    // Becomes part of the test's name through the lambda at the end of the list, so gtest needs it
    // unique and made of letters, digits and underscores.
    const char* name;
    int adhocMode;
    uint32_t bits[4];  // slots 0 (player) and 2 (partner) against 1 and 3
    int endlessMax;    // -1: not endless
    int defeated;      // endless knockouts counted
    bool cpuPartner;
    bool decided;
    int result;
    uint32_t wonSlots;  // bit i: slot i has the won bit afterwards
};

class JudgeKnockoutTest : public JudgeFixture, public ::testing::WithParamInterface<KnockoutCase> {};

TEST_P(JudgeKnockoutTest, DecidesByWhoIsOutAndSeen) {
    const KnockoutCase& c = GetParam();
    if (c.adhocMode != kNotAdhoc) Adhoc(c.adhocMode);
    if (c.endlessMax >= 0) {
        manager_->endless = 1;
        manager_->startInfo->endlessMax = c.endlessMax;
        judge_->endlessDefeated = c.defeated;
    }
    SetCpu(f_[2], c.cpuPartner);
    for (int i = 0; i < 4; ++i) f_[i]->flags |= c.bits[i];
    // 0 already means a win, so -1 is put in first to tell a result the judge wrote from one it
    // left alone.
    manager_->result = -1;
    EXPECT_EQ(judge_->Judge(), c.decided);
    if (c.decided) {
        EXPECT_EQ(manager_->result, c.result);
        EXPECT_EQ(judge_->decision, BattleJudge::kByKnockout);
    } else {
        EXPECT_EQ(manager_->result, -1);
    }
    uint32_t won = 0;
    for (int i = 0; i < 4; ++i)
        if (f_[i]->flags & kFighterWon) won |= 1u << i;
    EXPECT_EQ(won, c.wonSlots);
}

// In EnemiesOutWinnersMoving slots 1 and 3 are out, so slots 0 and 2 get their won bit at once,
// yet Judge returns false until they carry kFighterWonSeen too, as in the next row. The enemies
// must be seen at rest as well, whereas a falling player already loses once the winners rest. With
// both sides out the result is 0 without a won bit. In the endless mode, 2 defeated of 3 gives no
// won bits, although both enemies present are out.
INSTANTIATE_TEST_SUITE_P(
    Battles, JudgeKnockoutTest,
    ::testing::Values(
        KnockoutCase{"NobodyOut", kNotAdhoc, {0, 0, 0, 0}, -1, 0, true, false, 0, 0},
        // The winners are told, then waited for until they come to rest.
        KnockoutCase{"EnemiesOutWinnersMoving", kNotAdhoc, {0, kOut, 0, kOut}, -1, 0, true, false, 0, 0b0101},
        KnockoutCase{"EnemiesOutWinnersSeen", kNotAdhoc, {kWon, kOut, kWon, kOut}, -1, 0, true, true, 0, 0b0101},
        KnockoutCase{"PartnerOutCountsAsSeen", kNotAdhoc, {kWon, kOut, kOut, kOut}, -1, 0, true, true, 0, 0b0001},
        KnockoutCase{"EnemyStillFalling", kNotAdhoc, {kWon, kOut, kWon, kOutFalling}, -1, 0, true, false, 0, 0b0101},
        KnockoutCase{
            "WithdrawnEnemyNotCounted", kNotAdhoc, {kWon, kOut, kWon, kFighterWithdrawn}, -1, 0, true, true, 0, 0b0101},
        KnockoutCase{"BothSidesOutPlayersWin", kNotAdhoc, {kOut, kOut, kOut, kOut}, -1, 0, true, true, 0, 0},
        // The player knocked out loses alone outside ad hoc battles.
        KnockoutCase{"PlayerOutLoses", kNotAdhoc, {kOutFalling, kWon, 0, kWon}, -1, 0, true, true, 1, 0b1010},
        KnockoutCase{"PlayerOutEnemiesMoving", kNotAdhoc, {kOutFalling, 0, 0, 0}, -1, 0, true, false, 0, 0b1010},
        KnockoutCase{"PlayerSideOutLoses", kNotAdhoc, {kOut, kWon, kOut, kOut}, -1, 0, true, true, 1, 0b0010},
        KnockoutCase{"EndlessBelowMax", kNotAdhoc, {0, kOut, 0, kOut}, 3, 2, true, false, 0, 0},
        KnockoutCase{"EndlessAtMax", kNotAdhoc, {kWon, kOut, kWon, kOut}, 3, 3, true, true, 0, 0b0101},
        KnockoutCase{"AdhocPlayerOutPartnerFightsOn", 1, {kOutFalling, kWon, 0, kWon}, -1, 0, true, false, 0, 0b1010},
        KnockoutCase{"Mode3HumanPartnerFightsOn", 3, {kOutFalling, kWon, 0, kWon}, -1, 0, false, false, 0, 0b1010},
        KnockoutCase{"Mode3CpuPartnerLoses", 3, {kOutFalling, kWon, 0, kWon}, -1, 0, true, true, 1, 0b1010},
        // Every fighter for himself: the last one standing, once seen.
        KnockoutCase{"Mode2TwoStanding", 2, {0, kOut, 0, kOut}, -1, 0, true, false, 0, 0},
        KnockoutCase{"Mode2LastStandingMoving", 2, {0, kOut, kOutFalling, kOut}, -1, 0, true, false, 0, 0b0001},
        KnockoutCase{"Mode2PlayerLastStanding", 2, {kWon, kOut, kOutFalling, kOut}, -1, 0, true, true, 0, 0b0001},
        KnockoutCase{"Mode2OtherLastStanding", 2, {kOutFalling, kOut, kWon, kOut}, -1, 0, true, true, 1, 0b0100}),
    [](const ::testing::TestParamInfo<KnockoutCase>& info) { return info.param.name; });

struct FinalCase {
    const char* name;
    int adhocMode;
    uint32_t bits[4];
    // Makes the difference between the two mode 3 rows: beside a human partner the player's fall
    // is not the end, beside a computer one it is.
    bool cpuPartner;
    bool final;
};

class JudgeFinalKnockoutTest : public JudgeFixture, public ::testing::WithParamInterface<FinalCase> {};

// Asked right after a knockout is logged: the out bit counts, resting or not,
// and withdrawn fighters count too.
TEST_P(JudgeFinalKnockoutTest, TellsTheLastBlow) {
    const FinalCase& c = GetParam();
    if (c.adhocMode != kNotAdhoc) Adhoc(c.adhocMode);
    SetCpu(f_[2], c.cpuPartner);
    for (int i = 0; i < 4; ++i) f_[i]->flags |= c.bits[i];
    EXPECT_EQ(judge_->IsFinalKnockout(), c.final);
}

// A withdrawn enemy keeps the battle open here, although Judge leaves it out when it looks for a
// beaten side: slot 1 down and slot 3 withdrawn is not the last blow. In mode 2 sides do not
// matter, so three of the four must be down.
INSTANTIATE_TEST_SUITE_P(
    Battles, JudgeFinalKnockoutTest,
    ::testing::Values(FinalCase{"OneEnemyLeft", kNotAdhoc, {0, kOutFalling, 0, 0}, true, false},
                      FinalCase{"LastEnemy", kNotAdhoc, {0, kOutFalling, 0, kOutFalling}, true, true},
                      FinalCase{
                          "WithdrawnEnemyStillToCome", kNotAdhoc, {0, kOutFalling, 0, kFighterWithdrawn}, true, false},
                      FinalCase{"Player", kNotAdhoc, {kOutFalling, 0, 0, 0}, true, true},
                      FinalCase{"PlayerInAdhocMode1", 1, {kOutFalling, 0, 0, 0}, true, false},
                      FinalCase{"PlayerBesideHumanInMode3", 3, {kOutFalling, 0, 0, 0}, false, false},
                      FinalCase{"PlayerBesideCpuInMode3", 3, {kOutFalling, 0, 0, 0}, true, true},
                      FinalCase{"Mode2TwoLeft", 2, {0, kOutFalling, 0, kOutFalling}, true, false},
                      FinalCase{"Mode2OneLeft", 2, {kOutFalling, kOutFalling, 0, kOutFalling}, true, true}),
    [](const ::testing::TestParamInfo<FinalCase>& info) { return info.param.name; });

TEST_F(JudgeFixture, EndlessFinalBlowWaitsForTheLastEnemyOfTheSeries) {
    manager_->endless = 1;
    manager_->startInfo->endlessMax = 2;
    // Both enemies are flagged out from the start, so it is the count alone that holds the answer
    // back: 1 of 2 is not final, 2 of 2 is.
    f_[1]->flags |= kOutFalling;
    f_[3]->flags |= kOutFalling;
    judge_->CountEndlessKnockout(f_[1]);
    judge_->CountEndlessKnockout(f_[2]);  // the player's side does not count
    EXPECT_EQ(judge_->endlessDefeated, 1);
    EXPECT_FALSE(judge_->IsFinalKnockout());
    judge_->CountEndlessKnockout(f_[3]);
    EXPECT_TRUE(judge_->IsFinalKnockout());
}

struct TimeUpCase {
    const char* name;
    int adhocMode;
    bool limitBattle;
    bool endless;
    float health[4];
    uint32_t bits[4];  // before time up
    int result;        // -1: left unset
    // The won and out bits expected afterwards. Rows lost by rule leave them all 0, so a result of
    // 1 does not imply that the player has an out bit.
    uint32_t decided[4];
    // One log entry for each fighter that time up itself puts out against a winner: two for a
    // beaten pair, one if the other was out already, three in mode 2. Draws and the battles lost
    // by rule log nothing.
    int events;
    int attackerSlot;  // of the first event
};

class JudgeTimeUpModesTest : public JudgeFixture, public ::testing::WithParamInterface<TimeUpCase> {};

TEST_P(JudgeTimeUpModesTest, SettlesByHealthOrByTheMode) {
    const TimeUpCase& c = GetParam();
    if (c.adhocMode != kNotAdhoc) Adhoc(c.adhocMode);
    manager_->limitBattle = c.limitBattle;
    manager_->endless = c.endless;
    if (c.endless) manager_->startInfo->endlessMax = 99;
    for (int i = 0; i < 4; ++i) {
        // Only the ratio is set, as the sides are compared by percentages and not by health
        // points.
        f_[i]->health->ratio = c.health[i];
        f_[i]->flags |= c.bits[i];
    }
    manager_->result = -1;
    TimeUp();
    EXPECT_TRUE(judge_->Judge());
    EXPECT_EQ(judge_->decision, BattleJudge::kByTimeUp);
    EXPECT_EQ(manager_->result, c.result);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f_[i]->flags & kFighterDecided, c.decided[i]) << "slot " << i;
    EXPECT_EQ(judge_->eventCount, c.events);
    if (c.events > 0) {
        // The lowest two bits are masked off because they carry the side, as in the 0x202 of an
        // enemy's knockout, and only the kind is compared.
        EXPECT_EQ(judge_->events[0].kind & ~3, BattleJudge::kEventTimeUp);
        EXPECT_EQ(judge_->events[0].attackerSlot, c.attackerSlot);
    }
}

constexpr uint32_t W = kFighterWon, O = kFighterOut;
// In DecidedFightersSkipped the player's side has 40 + 40 = 80 against slot 3's 50 alone; slot 1's
// 90 would have made that 140. The three rows lost by rule give the player's side 200 against 20
// and still end with 1. In Mode2OneUndecidedLeavesItUnset slot 1 is the single fighter without a
// bit: Judge returns true, but the result stays -1 and no bit is added.
INSTANTIATE_TEST_SUITE_P(
    Modes, JudgeTimeUpModesTest,
    ::testing::Values(
        // Sides sum their truncated percentages: 80 + 30 against 50 + 50.
        TimeUpCase{"PlayerSideAhead", kNotAdhoc, false, false, {0.8f, 0.5f, 0.3f, 0.5f}, {}, 0, {W, O, W, O}, 2, 0},
        TimeUpCase{"EnemySideAhead", kNotAdhoc, false, false, {0.5f, 0.9f, 0.5f, 0.2f}, {}, 1, {O, W, O, W}, 2, 1},
        TimeUpCase{"EqualIsADrawWithEveryoneOut",
                   kNotAdhoc,
                   false,
                   false,
                   {0.5f, 0.6f, 0.5f, 0.4f},
                   {},
                   2,
                   {O, O, O, O},
                   0,
                   0},
        // A fighter already out is not summed and keeps its bit.
        TimeUpCase{"DecidedFightersSkipped",
                   kNotAdhoc,
                   false,
                   false,
                   {0.4f, 0.9f, 0.4f, 0.5f},
                   {0, O, 0, 0},
                   0,
                   {W, O, W, O},
                   1,
                   0},
        TimeUpCase{"EndlessIsLost", kNotAdhoc, false, true, {1, 0.1f, 1, 0.1f}, {}, 1, {}, 0, 0},
        TimeUpCase{"LimitBattleIsLost", kNotAdhoc, true, false, {1, 0.1f, 1, 0.1f}, {}, 1, {}, 0, 0},
        TimeUpCase{"Mode3IsLost", 3, false, false, {1, 0.1f, 1, 0.1f}, {}, 1, {}, 0, 0},
        // The limit only loses outside ad hoc battles.
        TimeUpCase{"LimitInAdhocByHealth", 1, true, false, {1, 0.1f, 1, 0.1f}, {}, 0, {W, O, W, O}, 2, 0},
        // Every fighter for himself: the healthiest wins, the rest are out.
        TimeUpCase{"Mode2Healthiest", 2, false, false, {0.3f, 0.2f, 0.7f, 0.5f}, {}, 1, {O, O, W, O}, 3, 2},
        TimeUpCase{"Mode2PlayerHealthiest", 2, false, false, {0.9f, 0.2f, 0.7f, 0.5f}, {}, 0, {W, O, O, O}, 3, 0},
        TimeUpCase{"Mode2TieAtTheTop", 2, false, false, {0.7f, 0.2f, 0.7f, 0.5f}, {}, 2, {O, O, O, O}, 0, 0},
        TimeUpCase{"Mode2OneUndecidedLeavesItUnset",
                   2,
                   false,
                   false,
                   {0.7f, 0.2f, 0.7f, 0.5f},
                   {W, 0, O, O},
                   -1,
                   {W, 0, O, O},
                   0,
                   0}),
    [](const ::testing::TestParamInfo<TimeUpCase>& info) { return info.param.name; });

TEST_F(JudgeFixture, TimeUpWaitsForTheFightersToRest) {
    TimeUp();
    f_[1]->action->currentId = 5;  // still striking
    EXPECT_FALSE(judge_->Judge());
    // The battle is already marked as decided, even though Judge holds back its true until the
    // fighter has finished the action.
    EXPECT_NE(manager_->flags & kBattleDecided, 0u);
    f_[1]->action->currentId = 33;  // lying down
    EXPECT_TRUE(judge_->Judge());
}

TEST_F(JudgeFixture, LogFullAt102KnockoutsStillCountsThe103rd) {
    // One call more than the log can hold. The entry is dropped but the attacker's kill still
    // counts, so with the limit of 102 the log stops at 102 and killCount reaches 103.
    for (int i = 0; i < BattleJudge::kMaxEvents + 1; ++i) judge_->LogEvent(0x200, f_[3], f_[0]);
    EXPECT_EQ(judge_->eventCount, BattleJudge::kMaxEvents);
    EXPECT_EQ(f_[3]->killCount, BattleJudge::kMaxEvents + 1);
    // The last entry kept, index 101, must be whole: the 0x200 passed in plus 2 for the attacker's
    // side makes 0x202.
    const BattleJudge::Event& ev = judge_->events[BattleJudge::kMaxEvents - 1];
    EXPECT_EQ(ev.kind, 0x202);  // side bit 2: the enemy side
    EXPECT_EQ(ev.attackerSlot, 3);
    EXPECT_EQ(ev.victimSlot, 0);
}

// The session's result exchange settles the fight once every fighter rests:
// 1 is a win for the network players' slots.
struct ExchangeCase {
    const char* name;
    int answer;
    int result;
    uint32_t bit;
};

class JudgeExchangeTest : public JudgeFixture, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(JudgeExchangeTest, SessionSettles) {
    const ExchangeCase& c = GetParam();
    Adhoc(0);
    AdhocSession* session = GetAdhocSession();
    AdhocControl::SetResultExchange(session, true);
    AdhocControl::SetSettleAnswer(session->GetResultExchange(), c.answer);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
    // By the flags alone the player's side has won and been seen at rest, so in the Lost row a
    // result of 1 can only come from the session.
    f_[1]->flags |= kOut;  // the knockouts have no say
    f_[3]->flags |= kOut;
    f_[0]->flags |= kWon;
    f_[2]->flags |= kWon;
    // Rest is judged by the action here, not by the seen bits: slot 2 carries kFighterWonSeen, and
    // action 5 still makes the judge wait.
    f_[2]->action->currentId = 5;
    EXPECT_FALSE(judge_->Judge());  // not every fighter rests
    f_[2]->action->currentId = 0;
    EXPECT_TRUE(judge_->Judge());
    EXPECT_EQ(judge_->decision, BattleJudge::kBySession);
    EXPECT_EQ(manager_->result, c.result);
    EXPECT_NE(f_[0]->flags & c.bit, 0u);
    EXPECT_NE(f_[1]->flags & c.bit, 0u);
    EXPECT_EQ(f_[2]->flags & kFighterDecided, kFighterWon);  // beyond the network players
    EXPECT_TRUE(judge_->Judge());                            // already settled
    EXPECT_FALSE(judge_->IsFinalKnockout());
}

INSTANTIATE_TEST_SUITE_P(Answers, JudgeExchangeTest,
                         ::testing::Values(ExchangeCase{"Won", 1, 0, kFighterWon},
                                           ExchangeCase{"Lost", 2, 1, kFighterOut}),
                         [](const ::testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

// Peers sharing the request's enemies: the session tells the outcome once
// it knows it; until then the knockouts decide.
struct SharedCase {
    const char* name;
    bool known;
    uint8_t won, lost;
    bool decided;
    int result;
    uint32_t bit;  // on the network players' slots 0 and 1
};

class JudgeSharedEnemiesTest : public JudgeFixture, public ::testing::WithParamInterface<SharedCase> {};

// No fighter is out in these rows, so the knockouts have nothing to decide and a true answer must
// come from the session.
TEST_P(JudgeSharedEnemiesTest, SessionTellsTheOutcome) {
    const SharedCase& c = GetParam();
    Adhoc(1);
    BattleSetupPtr->SetU8(BattleSetup::kSharedEnemies, 1);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
    AdhocControl::SetSharedOutcome(c.known, c.won, c.lost);
    manager_->result = -1;
    EXPECT_EQ(judge_->Judge(), c.decided);
    EXPECT_EQ(manager_->result, c.result);
    EXPECT_EQ(f_[0]->flags & kFighterDecided, c.bit);
    EXPECT_EQ(f_[1]->flags & kFighterDecided, c.bit);
    // Slot 2 lies beyond the two peers and gets no bit, though it is the player's partner, while
    // slot 1 shares the player's outcome.
    EXPECT_EQ(f_[2]->flags & kFighterDecided, 0u);
    EXPECT_EQ(judge_->decision, c.decided ? BattleJudge::kBySession : BattleJudge::kUndecided);
}

// The two answers count only once known is true: NotKnown has won at 1 and nothing is decided.
// After that won is weighed before lost, so 1 and 1 is a win, and 0 and 0 is a draw that sets no
// bit.
INSTANTIATE_TEST_SUITE_P(Outcomes, JudgeSharedEnemiesTest,
                         ::testing::Values(SharedCase{"NotKnown", false, 1, 0, false, -1, 0},
                                           SharedCase{"Won", true, 1, 0, true, 0, kFighterWon},
                                           SharedCase{"WonOverLost", true, 1, 1, true, 0, kFighterWon},
                                           SharedCase{"Lost", true, 0, 1, true, 1, kFighterOut},
                                           SharedCase{"NeitherIsADraw", true, 0, 0, true, 2, 0}),
                         [](const ::testing::TestParamInfo<SharedCase>& info) { return info.param.name; });

TEST_F(JudgeFixture, DecisionIsRecordedWithItsWinner) {
    f_[1]->flags |= kOut;
    f_[3]->flags |= kOut;
    f_[0]->flags |= kWon;
    f_[2]->flags |= kWon;
    ASSERT_TRUE(judge_->Judge());
    // The record holds the result, the cause and the winning side as text, a 0, and the code of
    // slot 0's fighter. The lookup takes the latest record of that name, so it has to follow the
    // Judge call it checks.
    const TraceRecord* r = HostTrace::Last("BattleJudge::Result");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->args[0].AsInt(), 0);
    EXPECT_EQ(r->args[1].Text(), "knockout");
    EXPECT_EQ(r->args[2].Text(), "player");
    EXPECT_EQ(r->args[3].AsInt(), 0);
    EXPECT_EQ(r->args[4].AsInt(), f_[0]->code);
}

}  // namespace
