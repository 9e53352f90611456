/*
 * Checks the battle parameter table at three depths: loading raw bytes into a fixed 720-byte
 * buffer, reading single values from it, and looking up difficulty factors through it. The
 * difficulty tests share one fixture that hangs its own table and start info on the manager
 * singleton, so a test steers a lookup by changing the start info, the manager or the table bytes
 * before calling a getter. The last test covers two fixed heading lookups and needs no manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "tests/support/ParamName.h"

namespace {
namespace ParamTable = BattleParameterTable;

struct LoadCase {
    const char* name;
    size_t entrySize;
    bool ok;
};

class ParameterLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ParameterLoadTest, TakesAtMost720BytesAndZeroesTheRest) {
    const LoadCase& c = GetParam();
    // Text and error counts are checked below, so output left by an earlier case must go first.
    Console::Clear();
    std::vector<uint8_t> entry(c.entrySize);
    // Values run from 1 to 251 and are never 0, so a copied byte can't be mistaken for the zeroed
    // tail.
    for (size_t i = 0; i < entry.size(); ++i) entry[i] = uint8_t(i % 251 + 1);
    // The table sits between guard bytes that must stay untouched.
    std::vector<uint8_t> block(ParamTable::kSize + 64, 0xAB);
    uint8_t* table = block.data() + 32;
    EXPECT_EQ(ParamTable::Load(table, c.entrySize ? entry.data() : nullptr, c.entrySize), c.ok);
    // For example, 4000 bytes give 720 taken and no tail, while 100 bytes leave offsets 100 to 719
    // to be zeroed.
    const size_t taken = c.entrySize < ParamTable::kSize ? c.entrySize : ParamTable::kSize;
    for (size_t i = 0; i < ParamTable::kSize; ++i) ASSERT_EQ(table[i], i < taken ? entry[i] : 0) << i;
    for (size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(block[i], 0xAB);
        ASSERT_EQ(block[32 + ParamTable::kSize + i], 0xAB);
    }
    EXPECT_EQ(Console::Text().find("err!! battle parameter") != std::string::npos, !c.ok);
    // A table that is there but short is a damaged resource; a missing one is not.
    EXPECT_EQ(Console::Errors().size(), !c.ok && c.entrySize > 0 ? 1u : 0u) << Console::Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ParameterLoadTest,
                         ::testing::Values(LoadCase{"exact", 720, true}, LoadCase{"larger", 4000, true},
                                           LoadCase{"short", 100, false}, LoadCase{"oneShort", 719, false},
                                           LoadCase{"oneByte", 1, false}, LoadCase{"threeBytes", 3, false},
                                           LoadCase{"missing", 0, false}),
                         [](const ::testing::TestParamInfo<LoadCase>& i) { return std::string(i.param.name); });

TEST(ParameterTable, ReadsOutsideTheTableGiveZero) {
    uint8_t table[ParamTable::kSize];
    // A nonzero fill means that a zero result can't come from the table's own bytes.
    std::memset(table, 0x11, sizeof(table));
    // 716 is the last offset where four bytes fit (716 + 4 = 720); at 717 the read would need byte
    // 720, one past the end.
    EXPECT_NE(ParamTable::ReadInt(table, 716), 0);
    EXPECT_EQ(ParamTable::ReadInt(table, 717), 0);
    EXPECT_EQ(ParamTable::ReadFloat(table, 100000), 0.0f);
    EXPECT_EQ(ParamTable::ReadFloat(nullptr, 0), 0.0f);
}

// A manager with a table whose row L, factor k holds L * 100 + k + 1.
class DifficultyTest : public ::testing::Test {
protected:
    void SetUp() override {
        BattleManager::DestroyInstance();
        manager = BattleManager::Instance();
        std::memset(table, 0, sizeof(table));
        // Each row takes 52 bytes, 13 floats of 4, so the last value sits at 500 + 156 + 48 = 704
        // and stays inside the table. Every cell differs, so a wrong row or column shows up in the
        // result.
        for (int level = 0; level < 4; ++level)
            for (int k = 0; k < 13; ++k) WriteF32LE(table + 500 + 52 * level + 4 * k, float(level * 100 + k + 1));
        manager->parameterTable = table;
        manager->startInfo = &info;
        enemy.flags = kFighterPresent | kFighterEnemy;
        player.flags = kFighterPresent;
    }
    void TearDown() override {
        // Both pointers refer to members of this fixture, so they are detached before the manager
        // is destroyed.
        manager->parameterTable = nullptr;
        manager->startInfo = nullptr;
        BattleManager::DestroyInstance();
    }

    BattleManager* manager = nullptr;
    uint8_t table[ParamTable::kSize];
    BattleStartInfo info;
    BattleDifficulty difficulty;
    Fighter enemy, player;
};

struct TableLevelCase {
    int raw;
    int level;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DifficultyLevelTest : public DifficultyTest, public ::testing::WithParamInterface<TableLevelCase> {};

TEST_P(DifficultyLevelTest, ClampsTheWordToARow) {
    info.difficulty = GetParam().raw;
    EXPECT_EQ(difficulty.GetLevel(), GetParam().level);
    // The raw getter keeps the unclamped word: 9 stays 9 here while the level is 3 and the factors
    // read 301, 312 and 313.
    EXPECT_EQ(difficulty.GetLevelRaw(), GetParam().raw);
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor0(&enemy), float(GetParam().level * 100 + 1));
    EXPECT_FLOAT_EQ(difficulty.GetMoneyLevelFactor(), float(GetParam().level * 100 + 12));
    EXPECT_FLOAT_EQ(difficulty.GetExperienceLevelFactor(), float(GetParam().level * 100 + 13));
}

INSTANTIATE_TEST_SUITE_P(Table, DifficultyLevelTest,
                         ::testing::Values(TableLevelCase{-5, 0}, TableLevelCase{0, 0}, TableLevelCase{1, 1},
                                           TableLevelCase{3, 3}, TableLevelCase{9, 3}),
                         [](const auto& i) { return "Word" + NamePart(i.param.raw); });

// The offset is 500 + 52 * 3 + 4 * 9 = 692. Writing 2.5 there replaces the fixture's 310, which
// ties the getter to that exact address.
TEST_F(DifficultyTest, Level3Factor9ReadsOffset692) {
    info.difficulty = 3;
    WriteF32LE(table + 692, 2.5f);
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor9(&enemy), 2.5f);
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor9(&player), 1.0f);
    // A null fighter gets the same neutral factor as one without the enemy flag.
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor9(nullptr), 1.0f);
}

TEST_F(DifficultyTest, EveryEnemyFactorReadsItsOwnColumn) {
    info.difficulty = 2;
    float (BattleDifficulty::*getters[])(const Fighter*)
        const = {&BattleDifficulty::GetEnemyLevelFactor0, &BattleDifficulty::GetEnemyLevelFactor1,
                 &BattleDifficulty::GetEnemyLevelFactor2, &BattleDifficulty::GetEnemyLevelFactor3,
                 &BattleDifficulty::GetEnemyLevelFactor4, &BattleDifficulty::GetEnemyLevelFactor5,
                 &BattleDifficulty::GetEnemyLevelFactor6, &BattleDifficulty::GetEnemyLevelFactor7,
                 &BattleDifficulty::GetEnemyLevelFactor8, &BattleDifficulty::GetEnemyLevelFactor9,
                 &BattleDifficulty::GetEnemyLevelFactor10};
    // Only columns 0 to 10 are enemy factors; 11 and 12 hold money and experience. The array order
    // must match the columns, since k picks both the getter and the expected value, 201 to 211.
    for (int k = 0; k < 11; ++k) {
        EXPECT_FLOAT_EQ((difficulty.*getters[k])(&enemy), float(200 + k + 1)) << k;
        EXPECT_FLOAT_EQ((difficulty.*getters[k])(&player), 1.0f) << k;
    }
}

struct AdhocCase {
    int adhocMode;
    int level;
};

class DifficultyAdhocTest : public DifficultyTest, public ::testing::WithParamInterface<AdhocCase> {};

TEST_P(DifficultyAdhocTest, AdhocBattlesUseRowTwoAndNoEnemyFactors) {
    manager->adhoc = 1;
    info.adhocMode = GetParam().adhocMode;
    // With the word at 0, a result of row 2 can only come from the adhoc rule.
    info.difficulty = 0;
    EXPECT_EQ(difficulty.GetLevel(), GetParam().level);
    // Reading the table would give 205 from row 2 or 5 from row 0, so 1.0 shows the enemy factor
    // is bypassed. Money still follows the row: 212 or 12.
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor4(&enemy), 1.0f);
    EXPECT_FLOAT_EQ(difficulty.GetMoneyLevelFactor(), float(GetParam().level * 100 + 12));
}

INSTANTIATE_TEST_SUITE_P(Modes, DifficultyAdhocTest,
                         ::testing::Values(AdhocCase{0, 2}, AdhocCase{1, 2}, AdhocCase{2, 2}, AdhocCase{3, 0}),
                         [](const auto& i) { return "Mode" + NamePart(i.param.adhocMode); });

// A missing table yields 0 even for an enemy factor, unlike the neutral 1.0 given to fighters who
// aren't enemies.
TEST_F(DifficultyTest, WithoutATableEveryRowReadsZero) {
    manager->parameterTable = nullptr;
    EXPECT_FLOAT_EQ(difficulty.GetEnemyLevelFactor0(&enemy), 0.0f);
    EXPECT_FLOAT_EQ(difficulty.GetMoneyLevelFactor(), 0.0f);
}

TEST(HeadingTables, QuartersAndStickDirectionsWithOutOfRangeIndexes) {
    const float quarters[] = {180, 90, 0, -90};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(GetQuarterHeading(i), quarters[i]);
    EXPECT_FLOAT_EQ(GetQuarterHeading(4), 180.0f);
    // The fallback is 180, not a wrapped index: wrapping -1 would give -90 here, and wrapping -3
    // among the eight stick directions would give -45.
    EXPECT_FLOAT_EQ(GetQuarterHeading(-1), 180.0f);
    const float sticks[] = {180, 135, 90, 45, 0, -45, -90, -135};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(StickDirectionHeading(i), sticks[i]);
    EXPECT_FLOAT_EQ(StickDirectionHeading(8), 180.0f);
    EXPECT_FLOAT_EQ(StickDirectionHeading(-3), 180.0f);
}

}  // namespace
