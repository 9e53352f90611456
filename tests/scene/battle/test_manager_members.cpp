// What the manager's members take from the battle resources: motion sets,
// the stage layout's screen setting, AI files, and missing or bad resources.
#include "host/NameHash.h"
#include <cstdio>

#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/MemoryControl.h"
#include "host/NameHash.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleRenderHolder.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/ai/FighterAi.h"
#include "test_scene_fixture.h"
#include "tests/support/ParamName.h"

namespace {

// Resource keys of the battle loader.
constexpr uint32_t kMotionSetA = 0xEB1FDCE8;
constexpr uint32_t kMotionSetB = 0xEB1FDCFF;
constexpr uint32_t kStagePack = 0x40F65293;
constexpr uint32_t kStageLayoutEntry = 0x14BD320D;

// BadResourcesTest walks this list to supply empty or garbage data. A key left out here would not
// be spoiled in those cases.
constexpr uint32_t kAllKeys[] = {0xC8440F4C, 0x115D0226, 0x6E9C3D35, 0xE470624A, 0xEB1FDCE8, 0xEB1FDCFF,
                                 0x19496554, 0x223CEC93, 0x9C544403, 0xEE841293, 0x40F65293, 0xCCD801D9,
                                 0x75EC8779, 0xC21A2B1B, 0x97638783, 0xE7277337, 0xF710B6F1, 0x7AAA5295,
                                 0x7AAA5296, 0x425EA9F0, 0x279906E8, 0xA578C134, 0x0E2E1864, 0x9F83DE7B,
                                 0x5FBBF67D, 0x331EF055, 0x6C016A32, 0x6A36CF0A, 0x41E8DD6F, 0xD6634E97};

class ManagerMembersTest : public BattleSceneTest {};

struct MotionSetCase {
    const char* name;
    int enemyA;
    int enemyB;
    // The tag of the set that should be loaded; the other set's tag must then be missing from the
    // library.
    uint32_t expectedTag;
};

class MotionSetTest : public BattleSceneTest, public ::testing::WithParamInterface<MotionSetCase> {};

// Both sets are offered under their own keys, so what ends up in the library shows the manager's
// choice. One special fighter in either enemy slot is enough to switch to set B.
TEST_P(MotionSetTest, SpecialFighterAnywhereLoadsSetB) {
    const MotionSetCase& c = GetParam();
    TownRequest(3);
    PutEnemy(0, c.enemyA);
    PutEnemy(1, c.enemyB);
    AddResource(kMotionSetA, 0x4154534D);  // "MSTA", "MSTB"
    AddResource(kMotionSetB, 0x4254534D);
    Enter();
    const std::vector<uint32_t>& tags = MotionControl::PackTags(manager_->motionLibrary);
    // Counting the tags, and not just finding them, also catches a set that is loaded twice or
    // loaded next to the other one.
    size_t a = size_t(std::count(tags.begin(), tags.end(), 0x4154534Du));
    size_t b = size_t(std::count(tags.begin(), tags.end(), 0x4254534Du));
    EXPECT_EQ(a, c.expectedTag == 0x4154534D ? 1u : 0u);
    EXPECT_EQ(b, c.expectedTag == 0x4254534D ? 1u : 0u);
    EXPECT_EQ(manager_->noSpecialFighter, c.expectedTag == 0x4154534D ? 1 : 0);
}

// 38001, 102 and 38201 count as special. 3202 does not, which guards against a match on part of
// the number.
INSTANTIATE_TEST_SUITE_P(Fighters, MotionSetTest,
                         ::testing::Values(MotionSetCase{"Ordinary", 2001, 2002, 0x4154534D},
                                           MotionSetCase{"SpecialInSlot1", 38001, 2002, 0x4254534D},
                                           MotionSetCase{"SpecialInSlot2", 2001, 102, 0x4254534D},
                                           MotionSetCase{"LastSpecialId", 2001, 38201, 0x4254534D},
                                           MotionSetCase{"NearId", 2001, 3202, 0x4154534D}),
                         [](const ::testing::TestParamInfo<MotionSetCase>& info) { return info.param.name; });

// A stage layout record: screen setting, camera speed, yaw, then its lists.
std::vector<uint8_t> LayoutRecord(int32_t enabled, int32_t flag, float level, uint32_t playerBases = 1) {
    std::vector<uint8_t> r;
    // The position is kept as an index because resize may move the buffer, and the four bytes must
    // exist before they are written.
    auto u32 = [&r](uint32_t v) {
        size_t at = r.size();
        r.resize(at + 4);
        WriteU32LE(&r[at], v);
    };
    auto f32 = [&r](float v) {
        size_t at = r.size();
        r.resize(at + 4);
        WriteF32LE(&r[at], v);
    };
    u32(uint32_t(enabled));
    u32(uint32_t(flag));
    f32(0.25f);
    f32(0.5f);
    // This lands at byte 16, after two integers and two floats, and comes back as the argument of
    // ScreenEffect::SetLevel.
    f32(level);
    f32(1.0f);
    f32(90.0f);
    // The count sits at byte 28 and may claim more base points than the one that follows, which is
    // how a record with a count past its end is made.
    u32(playerBases);
    for (int i = 0; i < 4; ++i) f32(0.0f);  // one base point (16 bytes) whatever the count says
    u32(0);                                 // enemy bases
    u32(1);                                 // entry block: kind 1 ...
    for (int i = 0; i < 9; ++i) f32(0.0f);
    u32(0);  // entry points
    for (int i = 0; i < 3; ++i) u32(0);
    u32(0);  // weapons
    for (int i = 0; i < 3; ++i) u32(0);
    // These are bytes 124 to 127, which makes a full record with 128 bytes. A loader must read
    // this far before it can accept the record.
    u32(0);  // ad hoc weapons
    return r;
}

// The record is taken by value, so the caller's copy keeps its length.
std::vector<uint8_t> CutRecord(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

struct ScreenCase {
    const char* name;
    std::vector<uint8_t> record;
    int enabled;  // SetStageEnabled's argument
    int flag;     // SetStageFlag's argument, -1 when not called
};

class StageScreenTest : public BattleSceneTest, public ::testing::WithParamInterface<ScreenCase> {};

// The layout is checked through the calls it causes on the screen effect, which the host trace
// records. The flag arrives inverted: 0 in the record becomes 1, and 5 becomes 0.
TEST_P(StageScreenTest, StageLayoutDrivesTheScreenEffect) {
    const ScreenCase& c = GetParam();
    AddResource(kStagePack, MakePack({{kStageLayoutEntry, c.record}}));
    Enter();
    const TraceRecord* enabled = HostTrace::Last("ScreenEffect::SetStageEnabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->args[0].AsInt(), c.enabled);
    const TraceRecord* flag = HostTrace::Last("ScreenEffect::SetStageFlag");
    // A disabled or rejected layout must leave the flag untouched, so no call may have been
    // recorded at all.
    if (c.flag < 0) {
        EXPECT_EQ(flag, nullptr);
    } else {
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->args[0].AsInt(), c.flag);
        EXPECT_FLOAT_EQ(float(HostTrace::Last("ScreenEffect::SetLevel")->args[0].AsFloat()), 0.75f);
    }
}

// 0x10000000 base points of 16 bytes make 0x100000000, which wraps to 0 in 32 bits, so a size
// check done in 32 bits would let the record through. The truncated record ends at byte 40, inside
// the base point at bytes 32 to 47. The rejected records still switch the stage effect off with
// SetStageEnabled(0).
INSTANTIATE_TEST_SUITE_P(Records, StageScreenTest,
                         ::testing::Values(ScreenCase{"Enabled", LayoutRecord(1, 0, 0.75f), 1, 1},
                                           ScreenCase{"EnabledFlagSet", LayoutRecord(1, 5, 0.75f), 1, 0},
                                           ScreenCase{"Disabled", LayoutRecord(0, 0, 0.75f), 0, -1},
                                           ScreenCase{"CountPastTheEnd", LayoutRecord(1, 0, 0.75f, 0x10000000), 0, -1},
                                           ScreenCase{"Truncated", CutRecord(LayoutRecord(1, 0, 0.75f), 40), 0, -1},
                                           ScreenCase{"Empty", {}, 0, -1}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// The layout is loaded directly, without a battle, and must give back the values LayoutRecord
// wrote: entry kind 1, one player base and a yaw of 90.
TEST_F(ManagerMembersTest, StageLayoutEntryBlockChoosesTheEntryKeyRow) {
    BattleStageLayout layout;
    std::vector<uint8_t> r = LayoutRecord(1, 0, 0.75f);
    ASSERT_TRUE(layout.Load(r.data(), uint32_t(r.size())));
    EXPECT_EQ(layout.GetEntryBlock(), 1);
    EXPECT_EQ(layout.GetPlayerBaseCount(), 1u);
    EXPECT_FLOAT_EQ(layout.GetHappenYaw(), 90.0f);
    // One byte short of the last list's count.
    EXPECT_FALSE(layout.Load(r.data(), uint32_t(r.size() - 1)));
    // Nothing of the earlier good load may survive a failed one: the entry block goes from 1 back
    // to 0.
    EXPECT_FALSE(layout.IsLoaded());
    EXPECT_EQ(layout.GetEntryBlock(), 0);
}

struct AiCase {
    const char* name;
    int32_t aiFile;
    std::vector<int> archive;  // AI numbers in the fighter archive
    uint32_t expectedTag;      // 0: no AI
};

class FighterAiFileTest : public BattleSceneTest, public ::testing::WithParamInterface<AiCase> {};

// The archive holds just the numbers of the case, and the tag of the loaded file tells which one
// was taken. The fighter's own number is tried, then number 0, and with neither the AI has no
// file.
TEST_P(FighterAiFileTest, AiFileFallsBackToNumberZero) {
    const AiCase& c = GetParam();
    StartFighter r;
    // The record is read, changed in one field and written back, so the fighter's other settings
    // stay as the fixture made them.
    r.Read(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
    r.aiFile = c.aiFile;
    r.Write(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> entries;
    for (int n : c.archive) {
        char name[16];
        std::snprintf(name, sizeof(name), "AI_%03d", n);
        // The tag carries the file's number, so file 5 starts with 0xA1005 and the fallback with
        // 0xA1000. The entry is exactly one header long, the size checked below.
        entries.push_back({HashName(name), Tagged(0xA1000 + uint32_t(n), FighterAi::kHeaderSize)});
    }
    AddResource(kFighterArchive, MakePack(entries));
    Enter();
    Frame();  // the archive's temporary memory is gone by now
    // The AI object must exist even when no file was found; only its file is empty then.
    ASSERT_NE(FighterAt(1)->ai, nullptr);
    const FighterAi& ai = *FighterAt(1)->ai;
    if (c.expectedTag == 0) {
        EXPECT_TRUE(ai.file.IsEmpty());
        EXPECT_EQ(ai.file.Size(), 0u);
    } else {
        // Size and tag are read after the archive's temporary memory is gone, so the AI must hold
        // its own copy of the bytes.
        ASSERT_FALSE(ai.file.IsEmpty());
        EXPECT_EQ(ai.file.Size(), FighterAi::kHeaderSize);
        EXPECT_EQ(ReadU32LE(ai.file.Data()), c.expectedTag);
    }
}

// The two extreme numbers must fall back to file 0 like any other number that is not in the
// archive. The smallest int is written as a subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Archives, FighterAiFileTest,
                         ::testing::Values(AiCase{"OwnFile", 5, {0, 5}, 0xA1005},
                                           AiCase{"FallsBack", 5, {0, 7}, 0xA1000}, AiCase{"NeitherFile", 5, {7}, 0},
                                           AiCase{"HugeNumber", 2147483647, {0}, 0xA1000},
                                           AiCase{"NegativeNumber", -2147483647 - 1, {0}, 0xA1000}),
                         [](const ::testing::TestParamInfo<AiCase>& info) { return info.param.name; });

struct LessonCase {
    int32_t battleId;
    bool lesson;
    bool fromDojo;
};

class LessonBattleTest : public BattleSceneTest, public ::testing::WithParamInterface<LessonCase> {};

// The battle id alone varies, while the step table is the same for all cases. A battle without a
// lesson must therefore stay inactive and have no panel even though lesson rows are available.
TEST_P(LessonBattleTest, LessonBattlesLoadTheirScreen) {
    BattleSetupPtr->SetS32(BattleSetup::kBattleId, GetParam().battleId);
    // A step table with one row of each lesson: a lesson without rows is none.
    std::vector<uint8_t> steps(8 + 4 * 32, 0);
    // The header is the row count and the row size. Byte 28 of a row holds the lesson number, so
    // lesson 1 is at byte 8 + 28 = 36 and lesson 4 at 8 + 96 + 28 = 132 of the table's 136 bytes.
    WriteU32LE(steps.data(), 4);
    WriteU32LE(steps.data() + 4, 32);
    for (int i = 0; i < 4; ++i) steps[8 + 32 * i + 28] = uint8_t(i + 1);
    AddResource(0xF710B6F1, MakePack({{BattleLessons::kStepTableKey, steps}}));
    Enter();
    EXPECT_EQ(manager_->lessonBattle, GetParam().lesson ? 1 : 0);
    EXPECT_EQ(manager_->lessons->IsActive(), GetParam().lesson);
    EXPECT_EQ(manager_->lessons->fromDojo, GetParam().fromDojo ? 1 : 0);
    EXPECT_EQ(manager_->lessons->panel != nullptr, GetParam().lesson);
    // A few frames run with the panel in place before leaving, so the object count below also
    // covers what those frames create.
    for (int i = 0; i < 5; ++i) Frame();
    Leave();
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_);
}

// 10100 and 10101 differ by one, yet only the first is a lesson. 39840 is the one case that also
// counts as coming from the dojo.
INSTANTIATE_TEST_SUITE_P(BattleIds, LessonBattleTest,
                         ::testing::Values(LessonCase{10101, false, false}, LessonCase{10100, true, false},
                                           LessonCase{10210, true, false}, LessonCase{39840, true, true}),
                         [](const auto& i) { return "Battle" + NamePart(i.param.battleId); });

// Only an ad hoc battle of mode 0 holds the match result's object.
TEST_F(ManagerMembersTest, AdhocMode0HoldsTheResultObject) {
    const uint32_t holderModel = 0x9F83DE7B;
    AddResource(holderModel, 0x40D);
    // Both settings are needed, and they must be in the battle setup before Enter, when the holder
    // takes its object.
    BattleSetupPtr->SetU8(BattleSetup::kAdhoc, 1);
    BattleSetupPtr->SetS32(BattleSetup::kAdhocMode, 0);
    PutEnemy(1, 2002);
    Enter();
    ASSERT_EQ(manager_->adhoc, 1);
    EXPECT_TRUE(manager_->renderHolder->HasObject());
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateRenderObject"), 1u);
    Frame();
    EXPECT_EQ(CountThisFrame("RenderObject::Draw"), 1u);
    Leave();
    // The render object belongs to the battle, so leaving must release it.
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 0u);
}

// The same model is supplied as in the ad hoc test, so the holder stays empty because of the kind
// of battle and not because the resource is missing.
TEST_F(ManagerMembersTest, StreetFightHoldsNoResultObject) {
    AddResource(0x9F83DE7B, 0x40D);
    Enter();
    EXPECT_FALSE(manager_->renderHolder->HasObject());
    Frame();
    EXPECT_EQ(CountThisFrame("RenderObject::Draw"), 0u);
}

// A name counts only once its comma is found, and the search must stop at the entry's size because
// no terminator follows the text. An empty name between two commas still takes a slot, so "a,,b,"
// gives three.
TEST_F(ManagerMembersTest, IntroNamesAreReadUpToTheirCommasWithinTheEntry) {
    const uint32_t introScript = 0xD6634E97;
    std::string many;
    // Twenty names are more than the intro has room for. The first eight are kept and the rest are
    // dropped.
    for (int i = 0; i < 20; ++i) many += "n" + std::to_string(i) + ",";
    struct Case {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"Player,Street thug,", {"Player", "Street thug"}},
        {"Player,Street thug", {"Player"}},  // the last name has no comma
        {"alone", {}},
        {"a,,b,", {"a", "", "b"}},
        {many, {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> text(c.text.begin(), c.text.end());  // no terminator in the entry
        AddResource(introScript, MakePack({{BattleIntro::kNamesKey, text}}));
        Enter();
        ASSERT_EQ(manager_->intro->nameCount, int(c.names.size()));
        // The loop covers unused slots as well, which must be 0. For "alone", which has no comma,
        // that is all of them.
        for (int i = 0; i < BattleIntro::kNameCount; ++i)
            EXPECT_EQ(manager_->intro->names[i], size_t(i) < c.names.size() ? HashName(c.names[i].c_str()) : 0u) << i;
        Leave();
    }
}

enum class Supply { kAbsent, kEmpty, kGarbage };

class BadResourcesTest : public BattleSceneTest, public ::testing::WithParamInterface<Supply> {};

// Every resource missing, empty (size 0) or not what it should be: the battle
// still enters, runs, decides and leaves, and gives back what it took.
TEST_P(BadResourcesTest, BattleRunsAndLeavesWithoutItsResources) {
    // An empty resource still has a valid address, so a null check alone does not catch it. The
    // byte is a local of the test and so outlives the battle, which is left before the test
    // returns.
    uint8_t byte = 0;
    // Any 32-bit count or offset read from this is 0xA5A5A5A5, far beyond the 24 bytes supplied.
    std::vector<uint8_t> garbage(24, 0xA5);
    // With kAbsent neither branch runs, and nothing is registered for these keys.
    for (uint32_t key : kAllKeys) {
        if (GetParam() == Supply::kEmpty) ResourceControl::Add(key, &byte, 0);
        if (GetParam() == Supply::kGarbage) AddResource(key, garbage);
    }
    Enter();
    ASSERT_NE(manager_, nullptr);
    EXPECT_FALSE(manager_->stageLayout->IsLoaded());
    EXPECT_TRUE(FighterAt(1)->ai->file.IsEmpty());
    for (int i = 0; i < 20; ++i) Frame();
    // All four bits of the knockout handshake are set by hand, so the judge need not wait for the
    // fighters to answer.
    FighterAt(1)->flags |= kFighterOut | kFighterOutSeen;
    FighterAt(0)->flags |= kFighterWon | kFighterWonSeen;
    EXPECT_TRUE(RunUntilTappingCircle([] { return SceneManagerControl::EndRequests() > 0; }));
    Leave();
    EXPECT_EQ(MemoryControl::LiveObjects(), liveObjects_);
    // Objects and raw blocks are counted separately, so each heap is checked too. The heap number
    // is printed to show which one kept memory.
    for (int heap = 0; heap < Memory::kHeapCount; ++heap) EXPECT_EQ(MemoryControl::LiveBlocks(heap), 0u) << heap;
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 0u);
}

// Without this function gtest would name the cases by index; the names it returns may contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Supplies, BadResourcesTest,
                         ::testing::Values(Supply::kAbsent, Supply::kEmpty, Supply::kGarbage),
                         [](const ::testing::TestParamInfo<Supply>& info) {
                             return info.param == Supply::kAbsent  ? "Absent"
                                    : info.param == Supply::kEmpty ? "Empty"
                                                                   : "Garbage";
                         });

}  // namespace
