// The judge's result steps: rewards, the defeated lists, what is written
// back into the game state, the ad hoc records and the statistics.
#include "host/GameData.h"
#include "host/HonourRecord.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "test_judge_fixture.h"
#include "tests/support/ParamName.h"

namespace {

// Record index given to f_[1], the usual victim. Rewards are written into this record of the
// battle setup, so a reward read from another record would show up as a wrong total.
constexpr int kVictimRecord = 5;
// Byte offsets inside one setup record. The rewards are 32-bit values taken from the victim's
// record, while the bonuses are single signed percent bytes taken from record 0, the player's.
constexpr size_t kExpReward = 56, kMoneyReward = 60, kMoneyBonus = 218, kExpBonus = 219;

// Adds to the judge fixture a known victim record, a flat heat curve and short readers for the
// stored play records. Across these tests f_[0] and f_[2] act as the player's side, and f_[1] and
// f_[3] as the enemies.
class ResultsTest : public JudgeFixture {
protected:
    // The base set-up has to run first, because the lines after it use the fighters and the
    // manager.
    void SetUp() override {
        JudgeFixture::SetUp();
        f_[1]->recordIndex = kVictimRecord;
        // Heat reward curve (curve 10) of 1.5 at every level.
        WriteF32LE(manager_->parameterTable + 80, 1.5f);
        // Two equal floats make the curve flat, so the heat bonuses can be worked out by hand
        // without regard to the level: 20 x 1.5 = 30 and 60 x 1.5 = 90.
        WriteF32LE(manager_->parameterTable + 84, 1.5f);
    }
    static size_t Record(int index) { return BattleSetup::RecordOffset(index); }
    // Reads a signed 32-bit value at block + field. The two helpers below fix the block, which
    // keeps battle records and ad hoc records apart even when field offsets coincide.
    static int32_t Play(size_t block, size_t field) { return PlayRecordsPtr->S32(block + field); }
    static int32_t Battles(size_t field) { return Play(BattleRecords::kBattleBlock, field); }
    static int32_t AdhocRecords(size_t field) { return Play(BattleRecords::kAdhocBlock, field); }
};

// One knockout with the conditions around it, followed by the experience and style experience
// expected from it.
struct ExperienceCase {
    const char* name;
    int32_t reward;
    int kind;  // of the knockout logged
    bool byEnemy;
    int battleId;
    int8_t bonus;  // percent, the player's record
    // Copied to the manager's finisherResult. With 0x8000 a reward of 100 becomes 125.
    int32_t finisher;
    bool ranking;
    bool suppressed;
    int experience;
    int style;
};

class ExperienceTest : public ResultsTest, public ::testing::WithParamInterface<ExperienceCase> {};

// Logs a single knockout, computes the rewards and checks both totals. The style value is half of
// the experience with the fraction dropped, so 125 gives 62.
TEST_P(ExperienceTest, VictimsRewardsWithBonusesAndFactors) {
    const ExperienceCase& c = GetParam();
    BattleSetupPtr->SetS32(Record(kVictimRecord) + kExpReward, c.reward);
    // The bonus is stored as a raw byte and has to be read back as signed: -50 must halve a reward
    // of 100, not add 206 percent to it.
    BattleSetupPtr->SetU8(Record(0) + kExpBonus, uint8_t(c.bonus));
    manager_->startInfo->battleId = c.battleId;
    manager_->finisherResult = c.finisher;
    manager_->rankingBattle = c.ranking;
    // Equal ranks mean that no rank was climbed, so the ranking case earns nothing. The cases
    // outside a ranking battle must not be affected by them.
    manager_->startInfo->ranks[0] = manager_->startInfo->ranks[1] = 3;
    if (c.suppressed) HostTrace::SetResult("IsRewardSuppressed", true);
    // The arguments are kind, attacker and victim. In the enemy case f_[3] knocks out the player,
    // which must bring no reward.
    judge_->LogEvent(c.kind, c.byEnemy ? f_[3] : f_[0], c.byEnemy ? f_[0] : f_[1]);
    judge_->ComputeRewards();
    EXPECT_EQ(judge_->experience, c.experience);
    EXPECT_EQ(judge_->styleExperience, c.style);
}

// A kind of 0x800 adds 30 and 0x2000 adds 90 to the 100 of the victim's record, except in battles
// 12100 and 11403. A reward of 0 stays 0 despite a heat knockout, and a negative one ends at 0
// instead of being taken from the player.
INSTANTIATE_TEST_SUITE_P(
    Rewards, ExperienceTest,
    ::testing::Values(ExperienceCase{"Plain", 100, 0x200, false, 1, 0, 0, false, false, 100, 50},
                      // 20, 40 or 60 times the heat reward curve per heat-action knockout.
                      ExperienceCase{"HeatLevel1", 100, 0x800, false, 1, 0, 0, false, false, 130, 65},
                      ExperienceCase{"HeatLevel3", 100, 0x2000, false, 1, 0, 0, false, false, 190, 95},
                      ExperienceCase{"NoHeatBonusIn12100", 100, 0x2000, false, 12100, 0, 0, false, false, 100, 50},
                      ExperienceCase{"NoHeatBonusIn11403", 100, 0x800, false, 11403, 0, 0, false, false, 100, 50},
                      ExperienceCase{"NothingToAddTo", 0, 0x2000, false, 1, 0, 0, false, false, 0, 0},
                      ExperienceCase{"BonusByte", 100, 0x200, false, 1, 10, 0, false, false, 110, 55},
                      ExperienceCase{"NegativeBonusByte", 100, 0x200, false, 1, -50, 0, false, false, 50, 25},
                      ExperienceCase{"FinisherBonus", 100, 0x200, false, 1, 0, 0x8000, false, false, 125, 62},
                      ExperienceCase{"NegativeBecomesZero", -40, 0x200, false, 1, 0, 0x8000, false, false, 0, 0},
                      ExperienceCase{"EnemyKnockoutsEarnNothing", 100, 0x200, true, 1, 0, 0, false, false, 0, 0},
                      ExperienceCase{"RankingNotClimbed", 100, 0x200, false, 1, 0, 0, true, false, 0, 0},
                      ExperienceCase{"Suppressed", 100, 0x200, false, 1, 0, 0, false, true, 0, 0}),
    [](const ::testing::TestParamInfo<ExperienceCase>& info) { return info.param.name; });

struct ResultMoneyCase {
    int32_t reward;
    int8_t bonus;
    int32_t finisher;
    int32_t money;
};

class MoneyTest : public ResultsTest, public ::testing::WithParamInterface<ResultMoneyCase> {};

// The percentages are applied before the rounding, so 1000 with a bonus of 15 becomes 1150 and
// then 1200. Rounding first would give the same only by chance for other amounts.
TEST_P(MoneyTest, BonusesThenRoundedUpToHundreds) {
    const ResultMoneyCase& c = GetParam();
    BattleSetupPtr->SetS32(Record(kVictimRecord) + kMoneyReward, c.reward);
    BattleSetupPtr->SetU8(Record(0) + kMoneyBonus, uint8_t(c.bonus));
    manager_->finisherResult = c.finisher;
    judge_->LogEvent(0x200, f_[0], f_[1]);
    judge_->ComputeRewards();
    EXPECT_EQ(judge_->money, c.money);
}

// An exact hundred such as 1200 is not raised further, 1 becomes 100 and a negative reward ends at
// 0. The 0x2000 finisher raises 1000 to 1300, whereas 0x8000, which increases experience, leaves
// money alone.
INSTANTIATE_TEST_SUITE_P(Rewards, MoneyTest,
                         ::testing::Values(ResultMoneyCase{1234, 0, 0, 1300}, ResultMoneyCase{1200, 0, 0, 1200},
                                           ResultMoneyCase{1, 0, 0, 100}, ResultMoneyCase{1000, 15, 0, 1200},
                                           ResultMoneyCase{1000, 0, 0x2000, 1300},
                                           ResultMoneyCase{1000, 0, 0x8000, 1000}, ResultMoneyCase{-500, 0, 0, 0}),
                         test_names::By<ResultMoneyCase>([](const ResultMoneyCase& c) {
                             // These cases carry no name of their own, so one is built from their
                             // values. The bonus is widened to int because int8_t is a character
                             // type and would otherwise not count as a plain number.
                             return "Reward" + NamePart(c.reward) + "Bonus" + NamePart(int(c.bonus)) + "Finisher" +
                                    NamePart(c.finisher);
                         }));

// The most recent event decides, even when its attacker is on the enemy side. An event without an
// attacker does not fall back to the one before it but to the player's fighter.
TEST_F(ResultsTest, ResultFighterIsTheLastAttackerElseThePlayer) {
    EXPECT_EQ(judge_->ResultFighter(), f_[0]);  // nothing logged: the player's fighter, never null
    judge_->LogEvent(0x200, f_[3], f_[2]);
    EXPECT_EQ(judge_->ResultFighter(), f_[3]);
    judge_->LogEvent(0x100, nullptr, f_[0]);  // no attacker: its slot is -1
    EXPECT_EQ(judge_->ResultFighter(), f_[0]);
}

// Peers sharing the request's enemies earn half of what the enemies among
// the first entrant + endless-maximum records carry, knockouts or not.
TEST_F(ResultsTest, SharedEnemiesEarnHalfTheEnemiesRewardsWithoutAnyEvent) {
    GameRecord* s = BattleSetupPtr;
    s->SetU8(BattleSetup::kAdhoc, 1);
    s->SetU8(BattleSetup::kSharedEnemies, 1);
    // Two entrants plus a maximum of one make three records to scan. The fourth is marked as an
    // enemy but lies beyond them, and the second is no enemy, so only the first and third count.
    s->SetS32(BattleSetup::kAdhocEntry, 2);
    s->SetS32(BattleSetup::kEndlessMax, 1);
    struct R {
        int id, enemy, exp, money;
    } records[] = {{2001, 1, 100, 1000}, {2002, 0, 500, 5000}, {2003, 1, 301, 2403}, {2004, 1, 999, 9999}};
    for (int i = 0; i < 4; ++i) {
        s->SetS32(Record(i), records[i].id);
        // Byte 12 of a record is where the enemy mark is set for this test.
        s->SetU8(Record(i) + 12, uint8_t(records[i].enemy));
        s->SetS32(Record(i) + kExpReward, records[i].exp);
        s->SetS32(Record(i) + kMoneyReward, records[i].money);
    }
    // No event was logged beforehand, so whatever is earned comes from the records alone.
    judge_->ComputeRewards();
    // The sum is 401, and its half is cut to 200.
    EXPECT_EQ(judge_->experience, 200);  // (100 + 301) / 2
    EXPECT_EQ(judge_->money, 1800);      // (1000 + 2403) / 2 = 1701, rounded up
}

// Knockouts of f_[1] and f_[3] are listed in the order they were logged. The middle event, an
// enemy beating f_[2], is skipped without leaving a gap, and unused entries hold -1. Passing false
// leaves the list of new defeated untouched.
TEST_F(ResultsTest, DefeatedListsTakeThePlayerSidesVictims) {
    f_[3]->recordIndex = 7;
    judge_->LogEvent(0x200, f_[0], f_[1]);
    judge_->LogEvent(0x200, f_[1], f_[2]);
    judge_->LogEvent(0x400, f_[2], f_[3]);
    judge_->FillDefeatedLists(false);
    EXPECT_EQ(judge_->defeatedIds[0], kVictimRecord);
    EXPECT_EQ(judge_->defeatedIds[1], 7);
    EXPECT_EQ(judge_->defeatedIds[2], -1);
    EXPECT_EQ(judge_->newDefeatedIds[0], -1);
}

struct NewDefeatedCase {
    const char* name;
    bool teamMark;
    bool inTeam;
    bool byEnemy;
    bool listed;
};

class NewDefeatedTest : public ResultsTest, public ::testing::WithParamInterface<NewDefeatedCase> {};

// The last victim is listed only if it carries the team mark, was beaten by the player's side and
// its record id is not yet among the team's ids.
TEST_P(NewDefeatedTest, LastVictimIsNewWhenMarkedAndNotInTheTeam) {
    const NewDefeatedCase& c = GetParam();
    manager_->startInfo->fighters[1].teamMark = c.teamMark;
    manager_->startInfo->fighters[1].recordId = 4321;
    NetTeamPtr->SetS32(NetTeam::kCount, 2);
    NetTeamPtr->SetS32(NetTeam::kIds, 17);
    // The id is placed second of two, so the search has to go past the first entry to find it. Ids
    // are 4 bytes apart.
    NetTeamPtr->SetS32(NetTeam::kIds + 4, c.inTeam ? 4321 : 18);
    judge_->LogEvent(0x200, c.byEnemy ? f_[3] : f_[0], f_[1]);
    judge_->FillDefeatedLists(true);
    // The list holds the record index 5, not the id 4321 that was used for the team comparison.
    EXPECT_EQ(judge_->newDefeatedIds[0], c.listed ? kVictimRecord : -1);
}

INSTANTIATE_TEST_SUITE_P(Lists, NewDefeatedTest,
                         ::testing::Values(NewDefeatedCase{"Marked", true, false, false, true},
                                           NewDefeatedCase{"NotMarked", false, false, false, false},
                                           NewDefeatedCase{"AlreadyInTheTeam", true, true, false, false},
                                           NewDefeatedCase{"ByTheEnemySide", true, false, true, false}),
                         [](const ::testing::TestParamInfo<NewDefeatedCase>& info) { return info.param.name; });

// ComputeRewards fills the list of new defeated only when finisherResult carries the
// kBonusDefeatedList bit. The first call, without the bit, must leave the entry at -1; the second,
// with it, must add the victim.
TEST_F(ResultsTest, FinisherBonusBitListsTheNewDefeated) {
    manager_->startInfo->fighters[1].teamMark = 1;
    judge_->LogEvent(0x200, f_[0], f_[1]);
    judge_->ComputeRewards();
    EXPECT_EQ(judge_->newDefeatedIds[0], -1);
    manager_->finisherResult = BattleJudge::kBonusDefeatedList;
    judge_->ComputeRewards();
    EXPECT_EQ(judge_->newDefeatedIds[0], kVictimRecord);
    // Index 1 of the end clock holds the seconds as a float. The statistics read the same array.
    EXPECT_EQ(judge_->endClock[1], float(manager_->clock->seconds));
}

// The end of a fight and the traces it should leave in the game state: the stored health, and
// whether the battle, the partner and the honours are recorded.
struct WriteBackCase {
    const char* name;
    int result;
    int health;  // of 200, the player's fighter's at the end of the fight
    bool deathMatch;
    bool networkMode;
    int playMode;
    int healthAfter;
    bool counted;
    bool partner;
    bool honours;
};

class WriteBackTest : public ResultsTest, public ::testing::WithParamInterface<WriteBackCase> {};

// Runs WriteBack once and compares the setup's result, the player's health, the battle counters
// and the number of honour updates.
TEST_P(WriteBackTest, ResultHealthAndRecords) {
    const WriteBackCase& c = GetParam();
    manager_->result = c.result;
    SetHealth(PlayerDataPtr, 200);  // the record still holds what the fight started with
    f_[0]->health->current = float(c.health);
    // This byte marks a death match. With it set, the result is still written but health and
    // counters stay as they were.
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, c.deathMatch);
    if (c.networkMode) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    SetPlayMode(PlayerDataPtr, c.playMode);
    // The trace keeps a running count, so the number before the call is subtracted afterwards.
    const size_t honours = HostTrace::Count("HonourRecord_Update");
    judge_->WriteBack();
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kModeWord), c.result);
    EXPECT_EQ(GetHealth(PlayerDataPtr), c.healthAfter);
    EXPECT_EQ(Battles(BattleRecords::kBattles), c.counted ? 1 : 0);
    EXPECT_EQ(Battles(BattleRecords::kPartners), c.partner ? 1 : 0);
    if (c.partner) {
        // The recorded partner is f_[2], identified by its code rather than its record index.
        EXPECT_EQ(Battles(BattleRecords::kLastPartner), f_[2]->code);
    }
    EXPECT_EQ(HostTrace::Count("HonourRecord_Update") - honours, c.honours ? 1u : 0u);
}

// Health is raised to at least 60, which is 30 percent of 200: 40 and 0 both become 60, while 61
// is kept. In network mode the record keeps its 200 although the fighter ended with 10. The
// partner is counted in the won battles and not in the lost or drawn one, and play mode 2 leaves
// out the honours.
INSTANTIATE_TEST_SUITE_P(
    Battles, WriteBackTest,
    ::testing::Values(WriteBackCase{"WonLowHealthRaised", 0, 40, false, false, 0, 60, true, true, true},
                      WriteBackCase{"WonHealthKept", 0, 61, false, false, 0, 61, true, true, true},
                      WriteBackCase{"LostNoPartner", 1, 0, false, false, 0, 60, true, false, true},
                      WriteBackCase{"NetworkModeKeepsHealth", 0, 10, false, true, 0, 200, true, true, true},
                      WriteBackCase{"PlayMode2NoHonours", 2, 100, false, false, 2, 100, true, false, false},
                      WriteBackCase{"DeathMatchOnlyTheResult", 1, 10, true, false, 0, 200, false, false, false}),
    [](const ::testing::TestParamInfo<WriteBackCase>& info) { return info.param.name; });

TEST_F(ResultsTest, WriteBackStoresThePlayersRegionDamage) {
    Fighter* player = manager_->fighters->PlayerFighterGet();
    ASSERT_TRUE(player && player->damage);
    player->damage->Book(1, true, 30.0f);
    player->damage->Book(3, true, 75.5f);
    // The expected values are read back from the damage log, since booking damage need not store
    // the amount unchanged. Regions count from 1 here but from 0 in the player data, so region 1
    // lands at index 0.
    const float expected[4] = {player->damage->GetValueA(1), player->damage->GetValueA(2), player->damage->GetValueA(3),
                               player->damage->GetValueA(4)};
    // Guards the comparison below: without real damage in the first region, a write-back that
    // stored plain zeros could pass.
    ASSERT_GT(expected[0], 0.0f);
    // Fills the record with -1 so that an index WriteBack failed to write stands out.
    for (int i = 0; i < 4; ++i) PlayerData_SetRegionDamage(PlayerDataPtr, i, -1);
    judge_->WriteBack();
    // The stored value is the damage with its fraction cut off, hence the conversion to int.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PlayerData_GetRegionDamage(PlayerDataPtr, i), int(expected[i])) << i;

    // A death match writes only the result.
    for (int i = 0; i < 4; ++i) PlayerData_SetRegionDamage(PlayerDataPtr, i, -1);
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, 1);
    judge_->WriteBack();
    EXPECT_EQ(PlayerData_GetRegionDamage(PlayerDataPtr, 0), -1);
}

// Each call raises the counter by one, while the value is overwritten, so after 3 and 5 the count
// is 2 and the last value 5.
TEST_F(ResultsTest, DefeatIsRecordedWithItsValue) {
    judge_->RecordDefeat(3);
    judge_->RecordDefeat(5);
    EXPECT_EQ(Battles(BattleRecords::kDefeats), 2);
    EXPECT_EQ(Battles(BattleRecords::kLastDefeat), 5);
}

// Round results use 0 for won, 1 for lost, 2 for drawn and -1 for a round that was not played. The
// outcome uses the same first three values.
struct MatchCase {
    const char* name;
    int rounds[5];
    int outcome;
    int wins, sweeps, losses;
};

class MatchTest : public ResultsTest, public ::testing::WithParamInterface<MatchCase> {};

// Sets the five rounds directly instead of playing them, settles the match and checks both the
// outcome and the three counters in the ad hoc records.
TEST_P(MatchTest, BestOfFiveSettlesAndIsRecorded) {
    const MatchCase& c = GetParam();
    for (int i = 0; i < 5; ++i) judge_->rounds[i].result = c.rounds[i];
    judge_->SettleMatch();
    EXPECT_EQ(judge_->matchOutcome, c.outcome);
    EXPECT_EQ(AdhocRecords(BattleRecords::kMatchWins), c.wins);
    EXPECT_EQ(AdhocRecords(BattleRecords::kMatchSweeps), c.sweeps);
    EXPECT_EQ(AdhocRecords(BattleRecords::kMatchLosses), c.losses);
}

// Three straight wins count as a win and also as a sweep, whereas 3 to 2 is a win only. One win,
// one loss and three draws give an even match, which raises none of the counters.
INSTANTIATE_TEST_SUITE_P(Adhoc, MatchTest,
                         ::testing::Values(MatchCase{"Sweep", {0, 0, 0, -1, -1}, 0, 1, 1, 0},
                                           MatchCase{"WonInFive", {0, 1, 0, 1, 0}, 0, 1, 0, 0},
                                           MatchCase{"Lost", {1, 0, 1, 1, -1}, 1, 0, 0, 1},
                                           MatchCase{"DrawsEven", {2, 0, 1, 2, 2}, 2, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// RecordRound takes the round number from 1, stores the fight at that number minus one and returns
// true once the match is over.
TEST_F(ResultsTest, RoundsRecordTheFightAndEndTheMatch) {
    f_[0]->recordIndex = 9;
    f_[0]->action->heat->performed = 2;
    manager_->clock->seconds = 42;
    manager_->result = 0;
    EXPECT_FALSE(judge_->RecordRound(1));
    EXPECT_EQ(judge_->rounds[0].seconds, 42);
    // Taken from the player's heat action counter, which was set to 2 above.
    EXPECT_EQ(judge_->rounds[0].heatActions, 2);
    EXPECT_EQ(judge_->rounds[0].playerRecord, 9);
    EXPECT_EQ(judge_->rounds[0].targetRecord, kVictimRecord);
    EXPECT_FALSE(judge_->RecordRound(2));
    EXPECT_TRUE(judge_->RecordRound(3));  // three won
    // Begins a new match. The result is now a draw, so neither side can reach three wins and only
    // the number of the round can end it.
    judge_->Reset();
    manager_->result = 2;
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(judge_->RecordRound(n)) << n;
    EXPECT_TRUE(judge_->RecordRound(5));  // the fifth round ends it whatever happened
}

// Goes through ad hoc modes 3 and 1. In both, a Settle call derives values from the fight and a
// Record call adds them to the stored records, so settling has to come first for the values to be
// current.
TEST_F(ResultsTest, AdhocModesRecordWinsLossesAndValues) {
    Adhoc(3);
    manager_->startInfo->fighterCount = 4;
    manager_->result = 0;
    judge_->SettleAdhocMode3();
    // A won fight with 4 fighters counts the other 3 as beaten; a draw counts none.
    EXPECT_EQ(judge_->adhocBeaten, 3);
    judge_->RecordAdhocMode3();
    manager_->result = 2;
    judge_->SettleAdhocMode3();
    EXPECT_EQ(judge_->adhocBeaten, 0);
    // Recording a draw raises neither wins nor losses, as the totals below of one each show.
    judge_->RecordAdhocMode3();
    manager_->result = 1;
    judge_->RecordAdhocMode3();
    EXPECT_EQ(AdhocRecords(BattleRecords::kMode3Wins), 1);
    EXPECT_EQ(AdhocRecords(BattleRecords::kMode3Losses), 1);
    // Ends at 1 although 3 fighters were beaten in the won fight, so this record is not a sum of
    // adhocBeaten.
    EXPECT_EQ(AdhocRecords(BattleRecords::kMode3Beaten), 1);

    f_[0]->action->heat->performed = 2;
    f_[0]->action->heat->twoPlatoonCount = 1;
    judge_->SettleAdhocMode3();
    // Mode 3 takes over the number of heat actions. Mode 1 takes that number and the two-platoon
    // count as well.
    EXPECT_EQ(judge_->adhocHeatActions, 2);
    manager_->result = 1;
    judge_->SettleAdhocMode1();
    EXPECT_EQ(judge_->adhocHeatActions, 2);
    EXPECT_EQ(judge_->adhocTwoPlatoons, 1);
    judge_->RecordAdhocMode1();
    manager_->result = 0;
    judge_->RecordAdhocMode1();
    EXPECT_EQ(AdhocRecords(BattleRecords::kMode1Losses), 1);
    EXPECT_EQ(AdhocRecords(BattleRecords::kMode1Wins), 1);
    // The value is handed over on each RecordAdhocMode1 call, lost or won, so two calls leave two
    // traces.
    EXPECT_EQ(HostTrace::Count("AdhocRecord_Mode1Value"), 2u);
}

// The handle selects where the result is reported, with -1 meaning the net game. The last field is
// the health expected both in the player's record and in the network entry.
struct AdhocWriteBackCase {
    const char* name;
    int health;
    int handle;
    int result;
    int healthAfter;
};

class AdhocWriteBackTest : public ResultsTest, public ::testing::WithParamInterface<AdhocWriteBackCase> {};

// Checks one AdhocWriteBack call from end to end: health in the player's record, the health bonus,
// the copy in the player's own network entry and the report of the result.
TEST_P(AdhocWriteBackTest, HealthBonusNetworkEntryAndReport) {
    const AdhocWriteBackCase& c = GetParam();
    SetHealth(PlayerDataPtr, 200);
    f_[0]->health->current = float(c.health);  // the fight's health replaces the record's
    BalanceTablePtr->SetS32(BalanceTable::kAdhocHealthPercent, 30);
    // Chooses entry 2 as the player's own, so the values below must be found there.
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 2);
    PlayerData::SetFreeSkill(PlayerDataPtr, 6, 77);
    HostTrace::SetResult("GameData_NetGameHandle", c.handle);
    manager_->result = c.result;
    // Remembered so that only the reports made by this call are counted.
    const int reports = AdhocControl::NetGameReports();
    judge_->AdhocWriteBack();
    EXPECT_EQ(GetHealth(PlayerDataPtr), c.healthAfter);
    EXPECT_EQ(PlayerDataPtr->S32(PlayerData::kHealthBonus), 60);  // 200 x 30 / 100
    const size_t entry = NetState::PlayerEntry(2);
    EXPECT_EQ(NetStatePtr->S32(entry + NetState::kEntryHealth), c.healthAfter);
    EXPECT_EQ(NetStatePtr->S32(entry + NetState::kEntryMaxHealth), 200);
    EXPECT_EQ(NetStatePtr->S32(entry + NetState::kEntryFreeSkill6), 77);
    const TraceRecord* report = HostTrace::Last(c.handle == -1 ? "NetGame_ReportResult" : "AdhocResult_Report");
    ASSERT_NE(report, nullptr);
    // The report carries 1 for a won fight and 0 otherwise, which is the reverse of the result
    // code, where 0 means won.
    EXPECT_EQ(report->args[0].AsInt(), c.result == 0 ? 1 : 0);
    EXPECT_EQ(AdhocControl::NetGameReports() - reports, c.handle == -1 ? 1 : 0);
}

// A fighter left with 0 health gets a quarter of the maximum, 200 / 4 = 50, while 120 is kept as
// it is. Handle 4 differs from the second case only in the place of the report.
INSTANTIATE_TEST_SUITE_P(Adhoc, AdhocWriteBackTest,
                         ::testing::Values(AdhocWriteBackCase{"KnockedOutGetsAQuarter", 0, -1, 1, 50},
                                           AdhocWriteBackCase{"HealthKept", 120, -1, 0, 120},
                                           AdhocWriteBackCase{"ReportedOnTheGameData", 120, 4, 0, 120}),
                         [](const ::testing::TestParamInfo<AdhocWriteBackCase>& info) { return info.param.name; });

struct ResultNameCase {
    int ownWord;
    int outcome;
    const char* name;
};

class ResultNameTest : public ResultsTest, public ::testing::WithParamInterface<ResultNameCase> {};

// The winner's name: the other entrant of the pair on a won match. The own
// player word is outside input; the index stays among the four names.
TEST_P(ResultNameTest, EntrantNameStaysAmongTheFour) {
    // The names are chosen so that each index is recognisable: Ann is 0, Bob 1, Cid 2 and Dee 3.
    const ResultNameCase& c = GetParam();
    const char* names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (int i = 0; i < 4; ++i) std::strcpy(manager_->startInfo->adhocNames[i], names[i]);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, c.ownWord);
    judge_->matchOutcome = c.outcome;
    EXPECT_STREQ(judge_->GetResultName(), c.name);
}

// On outcome 0 the index is switched within its pair, so 0 gives Bob and 3 gives Cid; other
// outcomes use the player's own index. Words out of range are brought to the nearest end first: 9
// becomes 3 and gives Dee, -4 becomes 0 and then Bob, and 0x7FFFFFFF becomes 3 and then Cid.
INSTANTIATE_TEST_SUITE_P(Adhoc, ResultNameTest,
                         ::testing::Values(ResultNameCase{0, 0, "Bob"}, ResultNameCase{0, 1, "Ann"},
                                           ResultNameCase{3, 0, "Cid"}, ResultNameCase{2, 2, "Cid"},
                                           ResultNameCase{9, 1, "Dee"}, ResultNameCase{-4, 0, "Bob"},
                                           ResultNameCase{0x7FFFFFFF, 0, "Cid"}),
                         test_names::By<ResultNameCase>([](const ResultNameCase& c) {
                             return "Own" + NamePart(c.ownWord) + "Outcome" + NamePart(c.outcome);
                         }));

TEST_F(ResultsTest, StatisticsFilledFromThePlayerAndStored) {
    // Some reward must exist in the request, otherwise the statistics are skipped and all the
    // slots checked below would stay empty.
    BattleSetupPtr->SetS32(Record(kVictimRecord) + kMoneyReward, 100);
    f_[0]->killCount = 3;
    f_[0]->health->ratio = 0.05f;
    f_[0]->action->k1->downHits = 2;
    f_[0]->action->k1->weaponDownHits = 1;
    f_[0]->action->k1->vanishHits = 4;
    f_[0]->hitChain->best = 6;
    ActionHeat* heat = f_[0]->action->heat;
    heat->performed = 2;
    heat->twoPlatoonCount = 1;
    heat->knockOuts = 1;
    heat->twoPlatoonKnockOuts = 1;
    // The end clock holds seconds, minutes and hours at indexes 1 to 3, here 1:02:05.
    judge_->endClock[1] = 5;
    judge_->endClock[2] = 2;
    judge_->endClock[3] = 1;
    manager_->statistics->Fill();
    const uint16_t* s = manager_->statistics->slots;
    // Slot 0 is the whole time in seconds, 3725, and slot 1 the same time in full minutes, 62.
    EXPECT_EQ(s[0], 5 + 2 * 60 + 3600);
    EXPECT_EQ(s[1], 2 + 60);
    EXPECT_EQ(s[2], 3);
    EXPECT_EQ(s[5], 1);
    // A sum of downHits and weaponDownHits, 2 + 1.
    EXPECT_EQ(s[15], 3);
    EXPECT_EQ(s[22], 4);
    EXPECT_EQ(s[44], 6);
    EXPECT_EQ(s[8], 1);  // never on the receiving end of a heat action
    EXPECT_EQ(s[11], 2);
    EXPECT_EQ(s[12], 1);
    EXPECT_EQ(s[13], 1);
    EXPECT_EQ(s[34], 1);
    EXPECT_EQ(s[35], 1);
    EXPECT_EQ(Battles(BattleRecords::kStatsStored), 1);
    // Stored slots are 16-bit values in a row, so slot 15 lies 30 bytes behind the start of the
    // statistics.
    EXPECT_EQ(PlayRecordsPtr->U16(BattleRecords::kBattleBlock + BattleRecords::kStats + 2 * 15), 3);
}

// The longest hit chain counts a chain still running when the fight ends.
TEST_F(ResultsTest, TheLongestHitChainCountsTheOneStillRunning) {
    BattleSetupPtr->SetS32(Record(kVictimRecord) + kMoneyReward, 100);
    // The slot takes the larger of the finished best and the running count: 6 against 2 stays 6,
    // and 3 against 5 becomes 5.
    const struct { int best, running, slot; } cases[] = {{6, 2, 6}, {3, 5, 5}, {0, 4, 4}, {2, 0, 2}};
    for (const auto& c : cases) {
        f_[0]->hitChain->best = c.best;
        f_[0]->hitChain->count = c.running;
        manager_->statistics->Fill();
        EXPECT_EQ(manager_->statistics->slots[44], c.slot) << c.best << " " << c.running;
        // Fill also closes the running chain, so its hits cannot be counted again by a later call.
        EXPECT_EQ(f_[0]->hitChain->count, 0);
    }
}

// The tallies the player's other actions and parts keep, each set to its own
// value, land in their slots; the sums add their parts.
TEST_F(ResultsTest, StatisticsCopyEveryActionsTally) {
    BattleSetupPtr->SetS32(Record(kVictimRecord) + kMoneyReward, 100);
    // Where a tally feeds one slot alone, its value is mostly the number of that slot, so a tally
    // copied to the wrong place is noticed at once.
    FighterAction* a = f_[0]->action;
    a->down->downsByOpponent = 1;
    f_[0]->damage->hitMark = 0;
    f_[0]->stamina->tiredMark = 1;
    a->guard->guardUsed = true;
    a->guard->guardedHits = 24;
    a->guard->guardBreaksDealt = 40;
    ActionGrappleWaza* hold = a->grappleWaza;
    hold->wallAttackCount = 14;
    hold->slamCount = 16;
    hold->escapeCount = 17;
    hold->holdStrikeCount = 21;
    hold->turnCount = 23;
    hold->wallKnockouts = 32;
    hold->holdStrikeKnockouts = 37;
    // One of three parts of slot 38: 100 here, 20 from downKnockouts and 3 from
    // kickCounterKnockouts make 123.
    hold->caughtHoldKnockouts = 100;
    ActionOuch* ouch = a->ouch;
    ouch->throwWallSlams = 18;
    ouch->wallSlams800 = 19;
    ouch->wallSlams2000 = 20;
    ouch->wallDownKnockouts800 = 33;
    ouch->vanishKnockouts = 36;
    ouch->throughWallKnockouts = 39;
    ouch->objectsBroken = 43;
    ouch->downKnockouts = 20;
    a->stepAction->counterCount = 25;
    // The catch counts 1, 2 and 4 and the caughtCount of 8 add up differently in any combination.
    // Slot 26 needs all four, 15, and slot 45 only the last two, 12, so a missing or extra part
    // changes the sum.
    a->catchAction->punchCatches = 1;
    a->catchAction->kickCatches = 2;
    a->catchAction->weaponCatches = 4;
    a->catchAction->kickCounterKnockouts = 3;
    a->weapon->caughtCount = 8;
    a->weapon->throwHits = 47;
    a->tukamiai->wins = 28;
    a->intro->promptHitKind5 = 1;
    a->pinion->opponentsHeld = 31;
    a->dizzy->dizziesInflicted = 41;
    a->kneel->kneelsInflicted = 42;
    // Regions 1 and 2 broken on opponents; the player's own four all full.
    f_[0]->damage->brokenMarks[1] = f_[0]->damage->brokenMarks[2] = 1;
    // Regions are numbered from 1, so the loop includes kRegions itself.
    for (int r = 1; r <= FighterDamageLog::kRegions; ++r) f_[0]->damage->regions[r].ratio = 1.0f;
    manager_->statistics->Fill();
    const uint16_t* s = manager_->statistics->slots;
    const struct {
        int slot;
        int value;
    } want[] = {{4, 0},   {6, 1},   {7, 0},   {10, 0},  {14, 14}, {16, 16}, {17, 17}, {18, 18}, {19, 19},
                {20, 20}, {21, 21}, {23, 23}, {24, 24}, {25, 25}, {26, 15}, {28, 28}, {29, 0},  {30, 1},
                {31, 31}, {32, 32}, {33, 33}, {36, 36}, {37, 37}, {38, 123}, {39, 39}, {40, 40}, {41, 41},
                {42, 42}, {43, 43}, {45, 12}, {47, 47}, {48, 0},  {49, 1},  {50, 0},  {51, 1},  {52, 0},
                {53, 1}};
    for (const auto& w : want) EXPECT_EQ(s[w.slot], w.value) << "slot " << w.slot;
}

// Reasons for storing no statistics. The last field tells whether the request contains a reward at
// all.
struct StatsSkipCase {
    const char* name;
    bool lesson, suppressed, deathMatch, rewards;
};

class StatisticsSkipTest : public ResultsTest, public ::testing::WithParamInterface<StatsSkipCase> {};

// Sets up one reason to skip, calls Fill and checks that neither the slots nor the stored counter
// changed.
TEST_P(StatisticsSkipTest, NothingStored) {
    const StatsSkipCase& c = GetParam();
    manager_->lessonBattle = c.lesson;
    if (c.suppressed) HostTrace::SetResult("IsRewardSuppressed", true);
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, c.deathMatch);
    // The reward sits in record 31 rather than near the start. It rules out the missing reward as
    // the cause, so that the lesson, suppressed and death match cases are each skipped for their
    // own reason.
    if (c.rewards) BattleSetupPtr->SetS32(Record(31) + kExpReward, 1);
    // Would appear in slot 2 if the statistics were filled after all.
    f_[0]->killCount = 3;
    manager_->statistics->Fill();
    EXPECT_EQ(manager_->statistics->slots[2], 0);
    EXPECT_EQ(Battles(BattleRecords::kStatsStored), 0);
}

INSTANTIATE_TEST_SUITE_P(Battles, StatisticsSkipTest,
                         ::testing::Values(StatsSkipCase{"Lesson", true, false, false, true},
                                           StatsSkipCase{"Suppressed", false, true, false, true},
                                           StatsSkipCase{"DeathMatch", false, false, true, true},
                                           StatsSkipCase{"NoRewardsInTheRequest", false, false, false, false}),
                         [](const ::testing::TestParamInfo<StatsSkipCase>& info) { return info.param.name; });

}  // namespace
