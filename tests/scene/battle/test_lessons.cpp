// The lessons' step script over a real battle: the step table reader, the
// question at the start, counting, rewards, the holding steps and the dojo.
// The script is driven with hand-set event flags; the lesson screen is taken
// away so no panel waits for CIRCLE (the screen has tests of its own).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/NameHash.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "test_scene_fixture.h"

namespace {

constexpr uint32_t kDataPack = 0xF710B6F1;

struct StepRow {
    uint8_t lessonNo, stepNo, kind, count;
    uint16_t reward, timeLimit;
};

std::vector<uint8_t> StepTable(const std::vector<StepRow>& rows, uint32_t rowSize = 32, int extraCount = 0) {
    std::vector<uint8_t> bytes(8 + rows.size() * 32, 0);
    WriteU32LE(bytes.data(), uint32_t(rows.size() + extraCount));
    WriteU32LE(bytes.data() + 4, rowSize);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* p = bytes.data() + 8 + 32 * i;
        WriteU32LE(p, 0x100 + uint32_t(i));
        WriteU16LE(p + 24, rows[i].reward);
        WriteU16LE(p + 26, rows[i].timeLimit);
        p[28] = rows[i].lessonNo;
        p[29] = rows[i].stepNo;
        p[30] = rows[i].kind;
        p[31] = rows[i].count;
    }
    return bytes;
}

// Lesson 0: three strikes (kind 1), a 3-second walk with the lock (kind 7),
// an out-of-range kind, then the fight; a row of lesson 1 after them.
const std::vector<StepRow> kRows = {
    {1, 1, 1, 2, 10, 0}, {1, 2, 7, 3, 5, 0}, {1, 3, 20, 1, 5, 0}, {1, 4, 0, 1, 50, 0}, {2, 1, 0, 1, 50, 0},
};

TEST(LessonStepTable, ReaderChecksTheEntryAndFindsTheDojoStep) {
    struct Case {
        const char* name;
        std::vector<uint8_t> table;
        int lessonBattle;
        int practice;
        bool loaded;
        int rowCount, first;
    };
    const Case cases[] = {
        {"lesson 0", StepTable(kRows), 10100, 0, true, 4, 0},
        {"lesson 1 starts at its own first row", StepTable(kRows), 10110, 0, true, 1, 0},
        {"row size 16", StepTable(kRows, 16), 10100, 0, false, 0, 0},
        {"count beyond the entry", StepTable(kRows, 32, 1), 10100, 0, false, 0, 0},
        {"truncated header", std::vector<uint8_t>(6, 0), 10100, 0, false, 0, 0},
        {"no row of the lesson", StepTable(kRows), 10210, 0, false, 0, 0},
        {"dojo practice kind 7", StepTable(kRows), 39810, 7, true, 4, 1},
        {"dojo practice matching no row", StepTable(kRows), 39810, 12, true, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleLessons lessons;
        lessons.Select(c.lessonBattle);
        EXPECT_EQ(lessons.LoadSteps(c.table.data(), uint32_t(c.table.size()), c.practice), c.loaded);
        EXPECT_EQ(lessons.IsActive(), c.loaded);
        EXPECT_EQ(lessons.rowCount, c.rowCount);
        if (c.loaded) {
            EXPECT_EQ(lessons.current, c.first);
        }
        lessons.Release();
    }
}

// The lesson screen's timing record: a count, a skipped word, twelve floats;
// the lessons' own delays at 5..9 (first step delay, rest time, success
// pause, step delay, failure pause), the screen's around them.
const float kTimings[12] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.5f, 2.0f, 1.5f, 1.0f, 1.25f, 0.1f, 0.1f};

std::vector<uint8_t> TimingEntry() {
    std::vector<uint8_t> out(8 + 48, 0);
    WriteU32LE(out.data(), 12);
    for (int i = 0; i < 12; ++i) WriteF32LE(out.data() + 8 + 4 * i, kTimings[i]);
    return out;
}

class LessonTest : public BattleSceneTest {
protected:
    void EnterLesson(int battleId, int practice = 0, const std::vector<StepRow>& rows = kRows) {
        BattleSetupPtr->SetS32(BattleSetup::kBattleId, battleId);
        BattleSetupPtr->SetS32(BattleSetup::kPracticeWord, practice);
        AddResource(kDataPack, MakePack({{BattleLessons::kStepTableKey, StepTable(rows)}}));
        uint32_t layouts = 0, textures = 0;
        BattleResourceLoader::LessonKeys(battleId, &layouts, &textures);
        AddResource(layouts, MakePack({{BattleLessonPanel::kTimingKey, TimingEntry()}}));
        EnterLoaded();
        ASSERT_FALSE(HasFailure());
        lessons_ = manager_->lessons;
        ASSERT_NE(lessons_, nullptr);
        ASSERT_TRUE(lessons_->IsActive());
        SceneDelete(lessons_->panel);
    }

    // One lesson update with the given events of the previous frame.
    void Step(std::initializer_list<int> events, float seconds = 1.0f / 60) {
        for (int i = 0; i < kBattleEventFlagCount; ++i) manager_->eventFlags[i] = 0;
        for (int e : events) manager_->eventFlags[e] = 1;
        manager_->frameTicks = seconds * 60.0f;
        lessons_->Update(seconds);
    }

    // Past the question (first choice) into step `row`'s counting state.
    void StartStep(int row) {
        lessons_->current = uint8_t(row);
        lessons_->state = 11;
        Step({});
    }

    uint32_t Options(int slot) { return FighterAt(slot)->optionWord->bits; }

    // Steps of `seconds` (battle frames to match) until the script leaves
    // its current state; the seconds that took, or -1.
    float SecondsInState(float seconds, int limit = 100) {
        const int32_t start = lessons_->state;
        for (int i = 1; i <= limit; ++i) {
            Step({}, seconds);
            if (lessons_->state != start) return float(i) * seconds;
        }
        return -1.0f;
    }

    BattleLessons* lessons_ = nullptr;
};

TEST_F(LessonTest, DecliningAtTheStartPays400AndUnfreezesTheFight) {
    EnterLesson(10100);
    Step({0});
    EXPECT_EQ(lessons_->state, 20);
    EXPECT_TRUE(MessageWindowControl::IsOpen());
    EXPECT_EQ(Options(0) & 0x31Fu, 0x31Fu);  // frozen while asked
    EXPECT_TRUE(manager_->flags & kBattleLessonBusy);

    ASSERT_TRUE(MessageWindowControl::Answer(1));
    Step({});
    EXPECT_EQ(lessons_->state, -1);
    EXPECT_EQ(lessons_->GetRewardExperience(), 400);
    EXPECT_EQ(Options(0) & 0x31Fu, 0u);
    EXPECT_EQ(Options(1) & 0x31Fu, 0u);
    EXPECT_FALSE(manager_->flags & kBattleLessonBusy);
    Step({1, 4});  // nothing counts any more
    EXPECT_EQ(lessons_->GetRewardExperience(), 400);
}

TEST_F(LessonTest, AcceptingRunsTheFirstStepWithInputUnlocked) {
    EnterLesson(10100);
    Step({0});
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    for (int i = 0; i < 6 && lessons_->state != 110; ++i) Step({});
    ASSERT_EQ(lessons_->state, 110);
    EXPECT_EQ(Options(0) & 0x1u, 0u);
    EXPECT_EQ(Options(0) & kOptionForcedRegionDamage, kOptionForcedRegionDamage);  // the player keeps it
    EXPECT_EQ(Options(0) & 0x6u, 0x6u);  // health and heat stay locked before step 4 of lesson 0
    EXPECT_EQ(FighterAt(1)->ai->lessonValue, 1);
}

// Kinds 10..12 drill on one enemy: the player's current target, wherever
// the lock-on has left it, while a second enemy only watches.
TEST_F(LessonTest, TargetedStepsDrillThePlayersCurrentTarget) {
    struct Case {
        const char* name;
        int enemies;
        int target;
        int modes[3];  // slots 1..3; -1: no such fighter
    };
    const Case cases[] = {
        {"one enemy", 1, 1, {10, -1, -1}},
        {"two enemies, the first targeted", 2, 1, {10, 1, -1}},
        {"two enemies, the second targeted", 2, 2, {1, 10, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TownRequest(c.enemies + 1);
        BattleSetupPtr->SetS32(BattleSetup::kVsMode, c.enemies == 2 ? 3 : 0);
        EnterLesson(10100, 0, {{1, 1, 10, 1, 10, 0}, {1, 2, 0, 1, 50, 0}});
        ASSERT_EQ(manager_->startInfo->vsMode, c.enemies == 2 ? 3 : 0);
        FighterAt(0)->opponent = FighterAt(c.target);
        StartStep(0);
        EXPECT_EQ(lessons_->state, 200);
        for (int slot = 1; slot <= 3; ++slot) {
            if (c.modes[slot - 1] < 0) continue;
            EXPECT_EQ(FighterAt(slot)->ai->lessonValue, c.modes[slot - 1]) << "slot " << slot;
        }
        Leave();
    }
}

TEST_F(LessonTest, StepDoneWithoutRetryPaysDoubleAndWithRetrySingle) {
    EnterLesson(10100);
    for (int retries : {0, 1}) {
        SCOPED_TRACE(retries);
        StartStep(0);
        lessons_->retries = retries;
        Step({4});
        Step({});  // no event: no count
        EXPECT_EQ(lessons_->successes, 1);
        Step({6, 9});  // one success per frame however many strikes
        EXPECT_EQ(lessons_->successes, 2);
        EXPECT_EQ(lessons_->state, 1000);
        Step({});
        EXPECT_EQ(Options(0) & 0x1u, 0x1u);
        for (int i = 0; i < 2; ++i) Step({}, 1.0f);  // the success pause
        EXPECT_EQ(lessons_->rewards[0], retries == 0 ? 40 : 20);
        EXPECT_EQ(lessons_->current, 1);
        EXPECT_EQ(lessons_->state, 550);  // a strike step leads to its talk
    }
}

// A step whose time runs out asks whether to try it again, naming it by its
// title: yes runs the same step again, no goes on to the next.
TEST_F(LessonTest, AStepOutOfTimeAsksToRetryItByItsTitle) {
    MessageWindowControl::SetLabelText("BTL_LESSON_RETRY", "Try %s again?");
    MessageWindowControl::SetKeyText(0x100, "Strikes");
    EnterLesson(10100, 0, {{1, 1, 1, 2, 10, 2}, {1, 2, 0, 1, 50, 0}});
    struct Case {
        int answer;
        int current, retries;
        int32_t state;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{1, 1, 0, 550}}) {
        SCOPED_TRACE(c.answer);
        lessons_->retries = 0;
        lessons_->current = 0;
        lessons_->state = 10;  // the instruction sets the time limit
        Step({});
        Step({});
        ASSERT_EQ(lessons_->state, 110);
        Step({4});  // one strike of the two
        for (int i = 0; i < 20 && lessons_->state != 1014; ++i) Step({}, 0.5f);
        ASSERT_EQ(lessons_->state, 1014);
        EXPECT_EQ(lessons_->successes, 1);
        EXPECT_EQ(Options(0) & 0x40u, 0x40u);  // tired while asked
        ASSERT_FALSE(MessageWindowControl::History().empty());
        EXPECT_TRUE(MessageWindowControl::History().back().question);
        EXPECT_EQ(MessageWindowControl::History().back().text, "Try Strikes again?");
        ASSERT_TRUE(MessageWindowControl::Answer(c.answer));
        Step({});
        EXPECT_EQ(lessons_->current, c.current);
        EXPECT_EQ(lessons_->retries, c.retries);
        EXPECT_EQ(lessons_->state, c.state);
        EXPECT_EQ(Options(0) & 0x40u, 0u);
    }
}

// Each wait of the script lasts its delay of the screen's timing record:
// it ends in the first update after the delay has run out.
TEST_F(LessonTest, TheWaitsTakeTheScreensTimingRecordsDelays) {
    EnterLesson(10100);
    EXPECT_EQ(lessons_->firstStepDelay, 0.5f);
    EXPECT_EQ(lessons_->restTime, 2.0f);
    EXPECT_EQ(lessons_->successPause, 1.5f);
    EXPECT_EQ(lessons_->stepDelay, 1.0f);
    EXPECT_EQ(lessons_->failurePause, 1.25f);
    struct Case {
        const char* name;
        int row;
        int32_t from;  // the state that starts the wait
        int32_t wait;  // the waiting state
        float delay;   // seconds
    } cases[] = {
        {"success pause", 1, 1000, 1001, 1.5f},
        {"failure pause", 1, 1010, 1011, 1.25f},
        {"step delay after a walk step", 1, 1001, 1, 1.0f},
        {"rest after a holding step (battle frames)", 1, 500, 501, 2.0f},
        {"step delay after the rest", 1, 501, 502, 1.0f},
    };
    constexpr float kStepSeconds = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lessons_->current = uint8_t(c.row);
        lessons_->retries = 0;
        lessons_->state = c.from;
        lessons_->timer = 0.0f;
        Step({}, kStepSeconds);  // starts the wait
        ASSERT_EQ(lessons_->state, c.wait);
        const float took = SecondsInState(kStepSeconds);
        EXPECT_GT(took, c.delay);
        EXPECT_LE(took, c.delay + kStepSeconds);
    }
}

TEST_F(LessonTest, HoldingThreeSecondsCountsEachSecondWithTheCueInTheFirstTwo) {
    EnterLesson(10100);
    StartStep(1);
    ASSERT_EQ(lessons_->state, 170);
    std::vector<int> counts;
    std::vector<int> cues;  // the lesson update is the only sound in these frames
    for (int i = 0; i < 6; ++i) {
        const size_t before = SoundControl::PlayedCues().size();
        Step({14}, 0.5f);
        counts.push_back(lessons_->successes);
        cues.push_back(int(SoundControl::PlayedCues().size() - before));
        // The counting cue is the battle bank's own cue 34.
        if (SoundControl::PlayedCues().size() > before) {
            EXPECT_EQ(SoundControl::PlayedCues().back().bankKey, HashName("sound/se_battle.sgd"));
            EXPECT_EQ(SoundControl::PlayedCues().back().cue, 34);
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(cues, (std::vector<int>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(lessons_->state, 1000);
    EXPECT_EQ(lessons_->rewards[1], 5);

    StartStep(1);
    Step({14}, 0.9f);
    Step({}, 0.9f);  // let go: the time held stays, nothing counts
    EXPECT_EQ(lessons_->successes, 0);
    Step({14}, 0.2f);
    EXPECT_EQ(lessons_->successes, 1);
}

TEST_F(LessonTest, StepKindOutsideTheTableCountsNothing) {
    EnterLesson(10100);
    StartStep(2);
    std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    for (int i = 0; i < 3; ++i) Step(all);
    EXPECT_EQ(lessons_->successes, 0);
    EXPECT_EQ(lessons_->rewards[2], 0);
}

TEST_F(LessonTest, WinningTheLastStepStopsTheFlowAndSumsTheRewards) {
    EnterLesson(10100);
    lessons_->rewards[0] = 40;
    StartStep(3);
    EXPECT_EQ(Options(0) & 0x31Du, 0u);  // the fight step: everything free but the player's health
    EXPECT_EQ(Options(0) & 0x2u, 0x2u);
    Step({1});
    EXPECT_TRUE(manager_->flags & kBattleFlowStopped);
    EXPECT_EQ(lessons_->rewards[3], 50);
    for (int i = 0; i < 3; ++i) Step({}, 0.4f);
    EXPECT_FALSE(manager_->flags & kBattleFlowStopped);
    EXPECT_EQ(lessons_->GetRewardExperience(), 90);
}

TEST_F(LessonTest, LessonOneHighlightsTheFinishingPromptUntilItsClosingTalkEnds) {
    EnterLesson(10110);
    ASSERT_NE(manager_->choicePrompt, nullptr);
    // Heat levels 1 and 2 at 100 and 200 of 300.
    for (auto [off, value] : {std::pair<size_t, int>{140, 100}, {144, 200}, {148, 300}})
        WriteS32LE(manager_->parameterTable + off, value);
    StartStep(lessons_->current);
    manager_->SetPlayerHeatLevel(0);
    Step({1});
    for (int i = 0; i < 3 && lessons_->state != 2003; ++i) Step({}, 0.4f);
    ASSERT_EQ(lessons_->state, 2003);
    EXPECT_EQ(manager_->choicePrompt->finish.highlight, 1);
    EXPECT_EQ(manager_->GetPlayerHeatLevel(), 1);  // enough heat for the finish
    Step({3});
    Step({}, 2.1f);
    ASSERT_EQ(lessons_->state, 2005);
    EXPECT_EQ(manager_->choicePrompt->finish.highlight, 1);  // still on through the talks
    for (int i = 0; i < 3; ++i) Step({});
    EXPECT_EQ(lessons_->state, 2008);
    EXPECT_EQ(manager_->choicePrompt->finish.highlight, 0);
}

TEST_F(LessonTest, FromTheDojoTheRequestedStepRunsAndTheSceneEndsAfterIt) {
    EnterLesson(39810, 7);
    EXPECT_EQ(lessons_->current, 1);
    Step({0});
    EXPECT_EQ(lessons_->state, 1);  // no question from the dojo
    EXPECT_FALSE(MessageWindowControl::IsOpen());
    // The first step's delay (0.5 s), not the step delay: it may have begun
    // a frame before, as the fight started.
    EXPECT_GT(lessons_->timer, 0.45f);
    EXPECT_LE(lessons_->timer, 0.5f);
    for (int i = 0; i < 4 && lessons_->state != 170; ++i) Step({}, 0.6f);
    ASSERT_EQ(lessons_->state, 170);
    for (int i = 0; i < 4; ++i) Step({14}, 1.0f);
    ASSERT_EQ(lessons_->state, 1001);
    const int before = SceneManagerControl::EndRequests();
    for (int i = 0; i < 4; ++i) Step({}, 1.0f);
    EXPECT_EQ(lessons_->state, 3001);
    EXPECT_EQ(SceneManagerControl::EndRequests(), before + 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(lessons_->GetRewardExperience(), 0);  // the dojo pays nothing here
}

TEST_F(LessonTest, LockSwitchesTouchOnlyPresentFightersAndThePlayer) {
    EnterLesson(10100);
    for (int slot = 0; slot < 4; ++slot) {
        if (FighterAt(slot)->optionWord) FighterAt(slot)->optionWord->bits = 0;
    }
    manager_->LockInputAll();
    manager_->SetKnockoutGuardAll();
    manager_->SetPlayerTired();
    EXPECT_EQ(Options(0), 0x441u);
    EXPECT_EQ(Options(1), 0x401u);
    for (int slot : {2, 3})
        if (FighterAt(slot)->optionWord) {
            EXPECT_EQ(FighterAt(slot)->optionWord->bits, 0u) << slot;
        }
    manager_->UnlockInputAll();
    manager_->ClearPlayerTired();
    EXPECT_EQ(Options(0), 0x400u);
    manager_->SetLessonMode(3, nullptr);  // nothing for no fighter
    manager_->SetLessonMode(3, FighterAt(1));
    EXPECT_EQ(FighterAt(1)->ai->lessonValue, 3);
}

}  // namespace
