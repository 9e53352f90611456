// The death match's battle request, set up from the battle table of the game
// parameter pack; a damaged table sets up no fight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/ParamName.h"

namespace {

struct Row {
    int32_t battle, stage, time, level, fighter;
    float health;
    int32_t ai, styleLevel, styleSet, money, experience;
};

std::vector<uint8_t> Table(const std::vector<Row>& rows) {
    std::vector<uint8_t> b(44 * rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* r = b.data() + 44 * i;
        const Row& w = rows[i];
        const int32_t words[] = {w.battle, w.stage, w.time, w.level, w.fighter};
        for (int k = 0; k < 5; ++k) WriteS32LE(r + 4 * k, words[k]);
        WriteF32LE(r + 20, w.health);
        const int32_t rest[] = {w.ai, w.styleLevel, w.styleSet, w.money, w.experience};
        for (int k = 0; k < 5; ++k) WriteS32LE(r + 24 + 4 * k, rest[k]);
    }
    return b;
}

const Row kFirst{35000, 1, 30, 1, 855, 140.0f, 0, 1, 1, 2000, 500};
const Row kSecond{35010, 2, 45, 2, 2001, 180.0f, 4, 2, 3, 3000, 600};

class BattleTableTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    static void SetTable(const std::vector<uint8_t>& entry) {
        ParamTableControl::SetPack(PackWriter::Build({{HashName("battle_table"), entry}}));
    }
    static const uint8_t* Record(int index) {
        return BattleSetupPtr->Bytes(BattleSetup::RecordOffset(index), BattleSetup::kRecordSize);
    }
};

TEST_F(BattleTableTest, TheDeathMatchIsTheTablesRowAgainstThePlayerAndEndsWithItsFight) {
    SetTable(Table({kFirst, kSecond}));
    GameRecord* setup = BattleSetupPtr;
    SetStyle(PlayerDataPtr, 2);
    SetStylePart(PlayerDataPtr, 1, 7);
    setup->SetU8(BattleSetup::kContinue, 0);

    BattleRequest::SetupDeathMatch(setup, 103, 35010, 1);
    EXPECT_TRUE(Console::Errors().empty());
    EXPECT_EQ(setup->U8(BattleSetup::kRequestValid), 1);
    EXPECT_EQ(setup->S32(BattleSetup::kBattleId), 35010);
    EXPECT_EQ(setup->S32(BattleSetup::kStage), 2);
    EXPECT_EQ(setup->S32(BattleSetup::kTime), 45);
    EXPECT_EQ(setup->S32(BattleSetup::kFighterCount), 2);
    // The battle reads a death match: records from slot 0, the continue
    // screen on a loss, the ladder's level and the player's style shown.
    EXPECT_EQ(setup->U8(BattleSetup::kByte10687), 1);
    EXPECT_EQ(setup->U8(BattleSetup::kContinue), 1);
    EXPECT_EQ(setup->U8(BattleSetup::kDeathMatch), 1);
    EXPECT_EQ(setup->S32(BattleSetup::kDeathMatchLevel), 2);
    EXPECT_EQ(setup->S32(BattleSetup::kDeathMatchStyle), 2);

    const uint8_t* player = Record(0);
    EXPECT_EQ(ReadS32LE(player), 103);
    EXPECT_EQ(player[12], 0);  // not an enemy
    EXPECT_EQ(player[15], 0);  // played from the pad
    EXPECT_FLOAT_EQ(ReadF32LE(player + 8), float(GetMaxHealth(PlayerDataPtr)));
    EXPECT_EQ(ReadS32LE(player + 88), 2);
    EXPECT_EQ(ReadS32LE(player + 96 + 4), 7);

    const uint8_t* opponent = Record(1);
    EXPECT_EQ(ReadS32LE(opponent), 2001);
    EXPECT_FLOAT_EQ(ReadF32LE(opponent + 8), 180.0f);
    EXPECT_EQ(opponent[12], 1);
    EXPECT_EQ(opponent[15], 1);
    EXPECT_EQ(ReadS32LE(opponent + 16), 4);  // AI_004
    EXPECT_EQ(ReadS32LE(opponent + 56), 600);
    EXPECT_EQ(ReadS32LE(opponent + 60), 3000);
    EXPECT_EQ(ReadS32LE(opponent + 92), 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadS32LE(opponent + 96 + 4 * i), 3) << i;

    // The fight's end gives the game its own continue byte back.
    BattleSetup::EndBattle(setup);
    EXPECT_EQ(setup->U8(BattleSetup::kDeathMatch), 0);
    EXPECT_EQ(setup->U8(BattleSetup::kByte10687), 0);
    EXPECT_EQ(setup->U8(BattleSetup::kContinue), 0);
}

// A network fight's end hands the ladder the outcome the fight reported for
// its players (1 won, 2 otherwise), whatever result word an earlier fight
// left; without a report, the result word as the judge wrote it; a fight cut
// off before its end (no report, no result written) hands nothing over.
TEST(NetworkFightEnd, TheLadderGetsTheOutcomeTheFightReported) {
    enum Report { kNone, kGameWon, kGameLost, kDataWon, kDataLost };
    struct Case {
        const char* name;
        int earlierWord;  // the result word an earlier fight left
        int judgeWord;    // what this fight's judge wrote (-1: nothing)
        Report report;
        int challengeResult;
    } cases[] = {
        {"won", 0, 0, kGameWon, 1},
        {"lost, the word an earlier won fight left", 0, -1, kGameLost, 2},
        {"lost, reported through the game data", 0, -1, kDataLost, 2},
        {"won, reported through the game data", 1, -1, kDataWon, 1},
        {"nothing reported, the judge's win", 1, 0, kNone, 1},
        {"nothing reported, the judge's loss", 0, 1, kNone, 2},
        {"cut off before its end after an earlier won fight", 0, -1, kNone, 0},
        {"cut off before its end after an earlier lost fight", 1, -1, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        GameRecord* setup = BattleSetupPtr;
        setup->SetS32(BattleSetup::kModeWord, c.earlierWord);
        NetState::SetChallengeResult(NetStatePtr, 0);  // as the ladder sets the fight up
        NetState::BeginBattle(NetStatePtr);
        setup->SetU8(BattleSetup::kNetworkEnd, 1);
        if (c.judgeWord >= 0) setup->SetS32(BattleSetup::kModeWord, c.judgeWord);
        if (c.report == kGameWon || c.report == kGameLost) NetGame_ReportResult(NetGame_Instance(), c.report == kGameWon);
        if (c.report == kDataWon || c.report == kDataLost) AdhocResult_Report(&GameDataInstance, c.report == kDataWon);
        BattleSetup::EndBattle(setup);
        EXPECT_EQ(NetStatePtr->S32(NetState::kChallengeResultWord), c.challengeResult);
    }
    // A report is the fight's own: the next network fight without one goes
    // by its result word.
    StandIn::Reset();
    NetGame_ReportResult(NetGame_Instance(), false);
    BattleSetup::EndBattle(BattleSetupPtr);  // a fight of the story, not the ladder's
    BattleSetupPtr->SetS32(BattleSetup::kModeWord, 0);
    BattleSetupPtr->SetU8(BattleSetup::kNetworkEnd, 1);
    BattleSetup::EndBattle(BattleSetupPtr);
    EXPECT_EQ(NetStatePtr->S32(NetState::kChallengeResultWord), 1);
}

struct DamagedCase {
    const char* name;
    std::vector<uint8_t> entry;
    const char* says;
};

class BattleTableDamageTest : public BattleTableTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(BattleTableDamageTest, SetsUpNoFightAndIsReported) {
    SetTable(GetParam().entry);
    BattleSetupPtr->SetU8(BattleSetup::kRequestValid, 1);
    BattleRequest::SetupDeathMatch(BattleSetupPtr, 101, 35000, 1);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kRequestValid), 0);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kDeathMatch), 0);
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find(GetParam().says), std::string::npos) << Console::Errors()[0];
    EXPECT_NE(Console::Errors()[0].find("res/param.pack"), std::string::npos) << Console::Errors()[0];
}

std::vector<uint8_t> With(Row r) { return Table({kSecond, r}); }
Row Changed(Row r, void (*change)(Row*)) {
    change(&r);
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BattleTableDamageTest,
    ::testing::Values(
        DamagedCase{"RowCutShort", [] { auto t = Table({kFirst}); t.pop_back(); return t; }(), "cut short"},
        DamagedCase{"NoOpponent", With(Changed(kFirst, [](Row* r) { r->fighter = 0; })), "no opponent"},
        DamagedCase{"HealthNotANumber", With(Changed(kFirst, [](Row* r) { r->health = std::nanf(""); })), "health"},
        DamagedCase{"HealthZero", With(Changed(kFirst, [](Row* r) { r->health = 0.0f; })), "health"},
        DamagedCase{"AiFilePastThreeDigits", With(Changed(kFirst, [](Row* r) { r->ai = 1000; })), "AI file"},
        DamagedCase{"NegativeReward", With(Changed(kFirst, [](Row* r) { r->money = -1; })), "negative"},
        // A damaged row after the one asked for still spoils the table.
        DamagedCase{"DamagedLaterRow", Table({kFirst, Changed(kSecond, [](Row* r) { r->time = -5; })}), "negative"},
        DamagedCase{"NoSuchBattle", Table({kSecond}), "no battle 35000"},
        DamagedCase{"NoTable", {}, "no battle_table"}),
    test_names::By<DamagedCase>([](const DamagedCase& c) { return std::string(c.name); }));

}  // namespace
