// The fighter AI's file: damaged files from the fighter archive are refused
// with an error and leave an AI that decides mode 1; a missing file falls
// back to AI 0, and to mode 1 when that is missing too.
#include <cstdio>

#include "ai_file_builder.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/ai/FighterAi.h"
#include "test_scene_fixture.h"

namespace {

struct AiFileCase {
    const char* name;
    std::string manifest;  // the fighter archive; the enemy asks for AI_005
    // (the modes decided are ones the opening phase allows)
    bool reported;  // a HostError names the AI file
    int32_t rows;   // rows kept
    int decided;    // the mode its decision gives
};

std::string Rows(int n, std::vector<int> modes, int weight = 50) {
    std::string out;
    for (int i = 0; i < n; ++i) out += AiRow(i + 1, modes, weight);
    return out;
}

const AiFileCase kCases[] = {
    {"OwnFile", AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {13})) + AiFile("AI_000", kNoCounts, ""), false,
     1, 13},
    {"MissingFallsBackToZero", AiFile("AI_000", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {3})), false, 1, 3},
    {"MissingAndNoZero", AiFile("AI_007", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {3})), false, 0, 1},
    {"NoRows", AiFile("AI_005", kNoCounts, ""), false, 0, 1},
    {"AllZeroRows", AiFile("AI_005", "2,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(2, {13}, 0)), false, 2, 1},
    {"OnlyNegativeWeights", AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {13, 14}, -20)), false, 1, 1},
    {"RowsWithConditionsOnly", AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", AiRow(1, {13}, 50, "1,0,0,0,0,0")),
     false, 1, 1},
    {"FirstCountPastEnd", AiFile("AI_005", "2,0,0,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {13})), true, 0, 1},
    {"LastCountPastEnd", AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,1", Rows(1, {13})), true, 0, 1},
    // Two halves of 2^32 and a row: a 32-bit sum would wrap to 1 and fit.
    {"CountsWrapPastEnd", AiFile("AI_005", "0x80000000,0x80000000,1,0,0,0,0,0,0,0,0,0,0,0", Rows(1, {13})), true, 0, 1},
    {"HeaderCutShort", "AI AI_005 text:AI00 zero:40\n", true, 0, 1},
    {"RowCutShort", AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", " zero:63"), true, 0, 1},
};

class AiFileTest : public BattleSceneTest, public ::testing::WithParamInterface<AiFileCase> {};

TEST_P(AiFileTest, DamagedFilesAreRefusedAndDecideWatching) {
    const AiFileCase& c = GetParam();
    AddResource(kFighterArchive, MakePack(BuildManifest(c.manifest)));
    Console::Clear();
    Enter();
    ASSERT_NE(manager_, nullptr);
    Frame();  // the archive's temporary memory is gone by now
    FighterAi* ai = FighterAt(1)->ai;
    ASSERT_NE(ai, nullptr);

    size_t aiErrors = 0;
    for (const std::string& e : Console::Errors()) aiErrors += e.find("AI file: pack entry of") != std::string::npos;
    EXPECT_EQ(aiErrors, c.reported ? 1u : 0u) << Console::Text();
    EXPECT_EQ(ai->totalRows, c.rows);
    if (c.rows == 0) {
        EXPECT_EQ(ai->Row(0), nullptr);
    }
    // The rows alone decide: past the opening, and without the opponent,
    // which is not on stage yet (an opponent off stage leaves only mode 1).
    ai->opening = 0;
    FighterAt(1)->opponent = nullptr;
    EXPECT_EQ(ai->Decide(), c.decided);
}

INSTANTIATE_TEST_SUITE_P(Files, AiFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AiFileCase>& info) { return info.param.name; });

// The rows stay readable after the archive is gone, section by section, and
// nothing past the last row is handed out.
TEST_F(AiFileTest, RowsAreTheFilesOwnCopy) {
    const std::string rows = AiRow(7, {3}) + AiRow(8, {13}) + AiRow(9, {36});
    AddResource(kFighterArchive, MakePack(BuildManifest(AiFile("AI_005", "2,0,0,0,0,0,0,0,0,0,0,0,0,1", rows))));
    Enter();
    Frame();
    const FighterAi& ai = *FighterAt(1)->ai;
    ASSERT_EQ(ai.totalRows, 3);
    EXPECT_EQ(ai.sectionRows[0], 2);
    EXPECT_EQ(ai.sectionRows[13], 1);
    EXPECT_EQ(ai.SectionStart(13), 2);
    ASSERT_NE(ai.Row(2), nullptr);
    EXPECT_EQ(ReadU16LE(ai.Row(2)), 9);
    EXPECT_EQ(int8_t(ai.Row(2)[8 + 36]), 50);
    EXPECT_EQ(ai.Row(3), nullptr);
    EXPECT_EQ(ai.Row(-1), nullptr);
}

}  // namespace
