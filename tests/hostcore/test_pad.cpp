#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/InputState.h"
#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"

namespace {

class PadTest : public ::testing::Test {
protected:
    void SetUp() override { PadControl::Reset(); }
    void TearDown() override { PadControl::Reset(); }
};

TEST_F(PadTest, ScriptHoldsEachLineUntilTheNext) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("# start\n2 0x2000\n4 0x2000 -128 127 # circle, stick\n6 0\n", &error)) << error;
    PadControl::ApplyScriptFrame(0);
    EXPECT_EQ(GetPad()->held, 0u);
    PadControl::ApplyScriptFrame(2);
    EXPECT_EQ(GetPad()->pressed, uint32_t(kPadCircle));
    PadControl::ApplyScriptFrame(4);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadCircle));
    EXPECT_EQ(GetPad()->pressed, 0u);
    EXPECT_EQ(GetPad()->stickX, -128);
    EXPECT_EQ(GetPad()->stickY, 127);
    PadControl::ApplyScriptFrame(9);
    EXPECT_EQ(GetPad()->released, uint32_t(kPadCircle));
}

TEST_F(PadTest, NumbersAreDecimalOrHexAndTheLastLineOfAFrameWins) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("010 0x10\r\n10 16 0x10 -0x20\n\t10\t32   \n", &error)) << error;
    PadControl::ApplyScriptFrame(9);
    EXPECT_EQ(GetPad()->held, 0u);  // "010" is ten, not eight
    PadControl::ApplyScriptFrame(10);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadRight));
    EXPECT_EQ(GetPad()->stickX, 0);
    // Frames may be asked for in any order.
    PadControl::ApplyScriptFrame(0xFFFFFFFFu);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadRight));
    PadControl::ApplyScriptFrame(3);
    EXPECT_EQ(GetPad()->held, 0u);
}

// Cue lines: the script waits at a cue's frame until its event comes, or
// jumps ahead to it when the event comes first; a value is matched against
// the event's first argument.
class PadCueTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        HostTrace::Reset();
    }
    void TearDown() override {
        HostTrace::Reset();
        PadTest::TearDown();
    }
    // Play frames [0, count) and give the held buttons of each, with each
    // event of `events` (frame, event, first argument) recorded in its frame.
    std::vector<uint32_t> PlayEvents(uint32_t count,
                                     const std::vector<std::tuple<uint32_t, const char*, int>>& events) {
        std::vector<uint32_t> held;
        for (uint32_t f = 0; f < count; ++f) {
            PadControl::ApplyScriptFrame(f);
            HostTrace::BeginFrame(f);
            held.push_back(GetPad()->held);
            for (const auto& [frame, op, value] : events)
                if (frame == f) HostTrace::Event(op, value);
        }
        return held;
    }
    // Play frames [from, to) and give the held buttons of each, with the
    // event `op` recorded during the frames `at` names, its first argument
    // the value given there.
    std::vector<uint32_t> Play(uint32_t from, uint32_t to, const char* op,
                               const std::vector<std::pair<uint32_t, HostTrace::Value>>& at) {
        std::vector<uint32_t> held;
        for (uint32_t f = from; f < to; ++f) {
            PadControl::ApplyScriptFrame(f);
            HostTrace::BeginFrame(f);
            held.push_back(GetPad()->held);
            for (const auto& [frame, value] : at)
                if (frame == f) HostTrace::Event(op, value);
        }
        return held;
    }
};

TEST_F(PadCueTest, WaitsAtTheCueUntilItsEventThenPlaysOnFromIt) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x10\n3 on Test::Cue\n4 0x20\n5 0\n", &error)) << error;
    // Frames 3..6 wait (nothing held); the event of frame 6 starts the cue's
    // frame at 7: its own state (none) then 0x20 at 8, released at 9.
    EXPECT_EQ(Play(0, 10, "Test::Cue", {{6, 0}}), (std::vector<uint32_t>{0x10, 0x10, 0x10, 0, 0, 0, 0, 0, 0x20, 0}));
}

// A run that goes on in another process (the return boot after the slot
// simulator) takes up the script where it stood among its cues, whose events
// its own trace never saw: the same frames hold the same buttons as in one
// process. A place that does not fit the script is refused.
TEST_F(PadCueTest, APlaceTakenUpInANewProcessPlaysOnAsOneRunWould) {
    const std::string script = "0 0x10\n3 on Test::Cue\n4 0x20\n6 0x40\n20 on Test::Cue\n21 0x80\n";
    const std::vector<std::pair<uint32_t, HostTrace::Value>> events = {{6, 0}, {12, 0}};
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript(script, &error)) << error;
    const std::vector<uint32_t> whole = Play(0, 16, "Test::Cue", events);
    for (uint32_t cut : {2u, 7u, 9u, 13u}) {
        ASSERT_TRUE(PadControl::LoadScript(script, &error)) << error;
        HostTrace::Reset();
        std::vector<uint32_t> held = Play(0, cut, "Test::Cue", events);
        const std::string place = PadControl::CuePlace(cut);
        PadControl::Reset();
        HostTrace::Reset();
        ASSERT_TRUE(PadControl::LoadScript(script, &error)) << error;
        ASSERT_TRUE(PadControl::ResumeCuePlace(place)) << place;
        const std::vector<uint32_t> rest = Play(cut, 16, "Test::Cue", events);
        held.insert(held.end(), rest.begin(), rest.end());
        EXPECT_EQ(whole, held) << "cut at " << cut << ", place " << place;
    }
    for (const char* wrong : {"", "1 2 3", "3 0 0 0", "0 7 0 0", "0 0 -1 0", "0 0 0 x", "0 0 0 0 0", "+0 0 0 0"})
        EXPECT_FALSE(PadControl::ResumeCuePlace(wrong)) << wrong;
}

TEST_F(PadCueTest, AnEarlyEventJumpsOverTheLinesBeforeTheCue) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x10\n2 0x40\n100 on Test::Cue\n101 0x20\n", &error)) << error;
    EXPECT_EQ(Play(0, 6, "Test::Cue", {{2, 0}}), (std::vector<uint32_t>{0x10, 0x10, 0x40, 0, 0x20, 0x20}));
}

TEST_F(PadCueTest, AValueMustMatchTheFirstArgumentAndOnlyLaterEventsCount) {
    std::string error;
    HostTrace::Event("Test::State", 31);  // before the script: not a cue
    ASSERT_TRUE(PadControl::LoadScript("2 on Test::State 31\n2 0x20\n4 on Test::State 31\n4 0x10\n", &error)) << error;
    // State 30 at frame 1 is not the cue; 31 at frame 3 is (the script plays
    // from its frame 2 at frame 4); the second cue waits from frame 6 on.
    EXPECT_EQ(Play(0, 9, "Test::State", {{1, 30}, {3, 31}, {7, 31}}),
              (std::vector<uint32_t>{0, 0, 0, 0, 0x20, 0x20, 0, 0, 0x10}));
}

TEST_F(PadCueTest, ATextValueMatchesATextArgument) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("1 on Test::Result won\n1 0x20\n", &error)) << error;
    EXPECT_EQ(Play(0, 5, "Test::Result", {{1, "lost"}, {2, "won"}}), (std::vector<uint32_t>{0, 0, 0, 0x20, 0x20}));
    // Two cues of one frame would race for the same jump.
    EXPECT_FALSE(PadControl::LoadScript("1 on Test::A\n1 0x20\n1 on Test::B\n", &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST_F(PadCueTest, SeveralValuesMatchTheFirstArgumentsOfAnyEventOfTheFrame) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("1 on Test::Change 1 26 34\n1 0x20\n", &error)) << error;
    std::vector<uint32_t> held;
    for (uint32_t f = 0; f < 5; ++f) {
        PadControl::ApplyScriptFrame(f);
        HostTrace::BeginFrame(f);
        held.push_back(GetPad()->held);
        if (f == 1) HostTrace::Event("Test::Change", 1, 26, 14);  // another change of slot 1
        if (f == 2) {
            // The cue's change, then another slot's in the same frame.
            HostTrace::Event("Test::Change", 1, 26, 34, 600);
            HostTrace::Event("Test::Change", 0, 0, 58);
        }
    }
    EXPECT_EQ(held, (std::vector<uint32_t>{0, 0, 0, 0x20, 0x20}));
}

// Several values match the event's leading arguments in order (a fighter's
// change into one action: slot, from, to).
TEST_F(PadCueTest, SeveralValuesMatchTheLeadingArgumentsInOrder) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("1 on Test::Change 1 0 6\n1 0x20\n", &error)) << error;
    std::vector<uint32_t> held;
    for (uint32_t f = 0; f < 6; ++f) {
        PadControl::ApplyScriptFrame(f);
        HostTrace::BeginFrame(f);
        held.push_back(GetPad()->held);
        if (f == 1) HostTrace::Event("Test::Change", 0, 0, 6);  // another slot
        if (f == 2) HostTrace::Event("Test::Change", 1, 0, 8);  // another action
        if (f == 3) HostTrace::Event("Test::Change", 1);        // too few arguments
        if (f == 4) HostTrace::Event("Test::Change", 1, 0, 6, 120.0f);
    }
    EXPECT_EQ(held, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x20}));
}

// A wait with alternatives: an "on" cue and the "or" cues after it. The
// first met decides where the script plays on; its branch ends at the next
// cue line, and the script then waits at the next "on" cue.
struct Alternative {
    const char* name;
    std::vector<std::tuple<uint32_t, const char*, int>> events;  // frame, event, first argument
    std::vector<uint32_t> held;                                   // frames 0..11
};

class PadAlternativeTest : public PadCueTest, public ::testing::WithParamInterface<Alternative> {};

TEST_P(PadAlternativeTest, TheFirstCueMetPicksTheBranch) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x10\n"
                                       "3 on Test::Lane 0\n4 0x1\n"
                                       "6 or Test::Lane 1\n7 0x2\n"
                                       "9 or Test::End\n10 0x4\n"
                                       "12 on Test::Lane 0\n13 0x8\n",
                                       &error))
        << error;
    EXPECT_EQ(PlayEvents(12, GetParam().events), GetParam().held);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Waits, PadAlternativeTest, ::testing::Values(
    // Early: the script jumps to the first branch, then waits at frame 12's cue.
    Alternative{"FirstEarly", {{1, "Test::Lane", 0}, {8, "Test::Lane", 0}},
                {0x10, 0x10, 0, 1, 1, 0, 0, 0, 0, 0, 8, 8}},
    Alternative{"SecondAfterWaiting", {{5, "Test::Lane", 1}}, {0x10, 0x10, 0x10, 0, 0, 0, 0, 2, 2, 0, 0, 0}},
    Alternative{"AnotherValueIsNoWayOut", {{4, "Test::Lane", 2}}, {0x10, 0x10, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Two met in one frame: the first in the script wins.
    Alternative{"OneFrameFirstInScript", {{4, "Test::End", 0}, {4, "Test::Lane", 1}},
                {0x10, 0x10, 0x10, 0, 0, 0, 2, 2, 0, 0, 0, 0}},
    // Once one is met the others are over: a later Lane 1 is nothing, a
    // Lane 0 meets the next wait.
    Alternative{"TheOthersAreOver", {{4, "Test::End", 0}, {7, "Test::Lane", 1}, {9, "Test::Lane", 0}},
                {0x10, 0x10, 0x10, 0, 0, 0, 4, 4, 0, 0, 0, 8}}),
    [](const ::testing::TestParamInfo<Alternative>& info) { return std::string(info.param.name); });
// clang-format on

// "again": a branch that starts over from its first frame until the next
// wait is met, then the script goes on from that wait's cue.
struct Round {
    const char* name;
    std::string script;
    std::vector<std::tuple<uint32_t, const char*, int>> events;  // frame, event, first argument
    std::vector<uint32_t> held;                                   // frames 0..N
};

class PadAgainTest : public PadCueTest, public ::testing::WithParamInterface<Round> {};

TEST_P(PadAgainTest, RepeatsTheBranchUntilTheNextWait) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript(GetParam().script, &error)) << error;
    EXPECT_EQ(PlayEvents(uint32_t(GetParam().held.size()), GetParam().events), GetParam().held);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounds, PadAgainTest, ::testing::Values(
    // A cue's branch of 3 frames (0x1, then 0x2 twice) plays round after
    // round from the frame after its event (frame 1) until the next wait's
    // event (frame 7), whose branch then plays from frame 8.
    Round{"CueBranchUntilTheNextWait",
          "10 on Test::Go\n10 0x1\n11 0x2\n13 again\n20 on Test::Stop\n20 0x8\n",
          {{1, "Test::Go", 0}, {7, "Test::Stop", 0}},
          {0, 0, 0x1, 0x2, 0x2, 0x1, 0x2, 0x2, 0x8, 0x8}},
    // The script's start repeats too, from frame 0 (its empty frame 0
    // included), and a wait whose event came during a round cuts it short.
    Round{"TheStartRepeats", "1 0x4\n3 again\n9 on Test::Stop\n9 0x8\n",
          {{4, "Test::Stop", 0}},
          {0, 0x4, 0x4, 0, 0x4, 0x8, 0x8, 0x8}},
    // Without a next wait the branch repeats to the end.
    Round{"ForeverWithoutAWait", "5 on Test::Go\n6 0x1\n7 again\n",
          {{0, "Test::Go", 0}},
          {0, 0, 0x1, 0, 0x1, 0, 0x1}},
    // An alternative's branch repeats too; the next "on" line's event ends
    // it, and another alternative of the wait that is over is nothing.
    Round{"AnAlternativesBranch",
          "3 on Test::Lane 0\n4 0x1\n5 or Test::Lane 1\n5 0x2\n7 0x10\n8 again\n9 on Test::End\n9 0x4\n",
          {{0, "Test::Lane", 1}, {3, "Test::Lane", 0}, {5, "Test::End", 0}},
          {0, 0x2, 0x2, 0x10, 0x2, 0x2, 0x4, 0x4}}),
    [](const ::testing::TestParamInfo<Round>& info) { return std::string(info.param.name); });
// clang-format on

// "gap": a cue met once the battle's fighter states of a frame put two
// fighters nearer than (or farther apart than) a distance on the ground.
struct Stance {
    uint32_t frame;
    int slot;
    float x, y, z;
};
struct GapCase {
    const char* name;
    std::string script;
    std::vector<Stance> states;  // recorded as the battle records them
    std::vector<uint32_t> held;  // frames 0..N
};

class PadGapTest : public PadCueTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(PadGapTest, MeetsTheCueWhereTheFightersStand) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript(GetParam().script, &error)) << error;
    std::vector<uint32_t> held;
    for (uint32_t f = 0; f < GetParam().held.size(); ++f) {
        PadControl::ApplyScriptFrame(f);
        HostTrace::BeginFrame(f);
        held.push_back(GetPad()->held);
        for (const Stance& s : GetParam().states)
            if (s.frame == f)
                HostTrace::Event("BattleFighterManager::FighterState", s.slot, 0, 100.0f, 100.0f, s.x, s.y, s.z, 0.0f);
    }
    EXPECT_EQ(held, GetParam().held);
}

// The fighters' approach: 0 and 1 stand 10 apart at frame 0, 8 at 1, 5 at
// 2 (not nearer than 5), 3 at 3.
const std::vector<Stance> kApproach = {{0, 0, 0, 0, 0},  {0, 1, 6, 0, 8},  {1, 0, 0, 0, 0}, {1, 1, 0, 0, 8},
                                       {2, 0, 0, 0, 0},  {2, 1, 3, 0, 4},  {3, 0, 0, 0, 1}, {3, 1, 0, 0, 4},
                                       {4, 0, 0, 0, 1},  {4, 1, 0, 0, 4}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Gaps, PadGapTest, ::testing::Values(
    // Nearer than 5 first at frame 3: the branch plays from frame 4.
    GapCase{"Nearer", "0 0x10\n2 on gap 0 1 < 5\n2 0x1\n", kApproach, {0x10, 0x10, 0, 0, 0x1, 0x1}},
    // The slots in either order; a distance with decimals.
    GapCase{"EitherOrder", "2 on gap 1 0 < 5.001\n2 0x1\n", kApproach, {0, 0, 0, 0x1, 0x1, 0x1}},
    // Farther apart than 8 only at frame 0 (8 is not farther): met at once;
    // the next wait, nearer than 9, then at frame 1.
    GapCase{"FartherThenNearer", "2 on gap 0 1 > 8\n2 0x1\n3 on gap 0 1 < 9\n3 0x2\n", kApproach,
            {0, 0x1, 0x2, 0x2, 0x2, 0x2}},
    // On the ground: a fighter 20 up, 1 away, is nearer than 2.
    GapCase{"OnTheGround", "2 on gap 0 2 < 2\n2 0x1\n", {{1, 0, 5, 0, 5}, {1, 2, 5, 20, 6}}, {0, 0, 0x1, 0x1}},
    // Both fighters' states of the same frame: a fighter no longer recorded
    // (out of the fight) stands nowhere, and another slot near is nothing.
    GapCase{"BothMustBeRecorded", "2 on gap 0 1 < 5\n2 0x1\n",
            {{0, 0, 0, 0, 0}, {0, 1, 9, 0, 0}, {1, 0, 9, 0, 0}, {2, 0, 9, 0, 0}, {2, 2, 9, 0, 1}, {3, 0, 9, 0, 0},
             {3, 1, 9, 0, 1}},
            {0, 0, 0, 0, 0x1}},
    // An "or" cue of another kind's wait: whichever is met first.
    GapCase{"AsAnAlternative", "2 on Test::End\n2 0x4\n3 or gap 0 1 < 7\n3 0x2\n", kApproach,
            {0, 0, 0, 0x2, 0x2, 0x2}}),
    [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });
// clang-format on

// "place": a cue met once the player's position the town records after a
// frame lies in a box on the ground (x, z; edges included).
struct Spot {
    uint32_t frame;
    float x, z;
};
struct PlaceCase {
    const char* name;
    std::string script;
    std::vector<Spot> spots;     // recorded as the town records them
    std::vector<uint32_t> held;  // frames 0..N
};

class PadPlaceTest : public PadCueTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PadPlaceTest, MeetsTheCueWhereThePlayerStands) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript(GetParam().script, &error)) << error;
    std::vector<uint32_t> held;
    for (uint32_t f = 0; f < GetParam().held.size(); ++f) {
        PadControl::ApplyScriptFrame(f);
        HostTrace::BeginFrame(f);
        held.push_back(GetPad()->held);
        for (const Spot& s : GetParam().spots)
            if (s.frame == f) HostTrace::Event("CityState::PlayerAt", s.x, 7.0f, s.z);
    }
    EXPECT_EQ(held, GetParam().held);
}

// A walk north-east: (0, 0), (10, 19), (10, 20), (29, 40), (31, 40).
const std::vector<Spot> kWalk = {{0, 0, 0}, {1, 10, 19}, {2, 10, 20}, {3, 29, 40}, {4, 31, 40}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, PadPlaceTest, ::testing::Values(
    // In the box first at frame 2 (on its corner): the branch plays from 3
    // (the lines before the cue line hold until its frame).
    PlaceCase{"OnTheEdge", "0 0x10\n2 on place 10 20 30 40\n2 0x1\n", kWalk, {0x10, 0x10, 0, 0x1, 0x1}},
    // A box the walk passes through is met while inside (frame 1), and a
    // next wait beyond the box's far side when the player gets there (4).
    PlaceCase{"ThroughAndPast", "2 on place 5 5 20 30\n2 0x1\n3 on place 30 -100 10000 100\n3 0x2\n", kWalk,
              {0, 0, 0x1, 0, 0, 0x2}},
    // Negative corners, and decimals; the height (7) plays no part.
    PlaceCase{"BelowZero", "2 on place -50.5 90 -30 110.25\n2 0x1\n", {{1, -40, 100}}, {0, 0, 0x1}},
    // Only the last position counts: one that left the box is nothing.
    PlaceCase{"TheLastPositionCounts", "2 on place 0 0 1 1\n2 0x1\n", {{1, 5, 5}, {2, 0.5f, 0.5f}},
              {0, 0, 0, 0x1}},
    // An "or" cue of another kind's wait: whichever is met first.
    PlaceCase{"AsAnAlternative", "2 on Test::End\n2 0x4\n3 or place 25 0 35 50\n3 0x2\n", kWalk,
              {0, 0, 0, 0, 0x2, 0x2}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });
// clang-format on

// "witness": a cue met once the walker the town records (the one a bump
// would turn avenger) stands in a box around the player: its x and z less
// the player's of the same frame within the edges.
struct Sighting {
    uint32_t frame;
    bool player;  // the player's place, else the walker's
    float x, z;
};
struct WitnessCase {
    const char* name;
    std::string script;
    std::vector<Sighting> sightings;  // recorded in order within each frame
    std::vector<uint32_t> held;       // frames 0..N
};

class PadWitnessTest : public PadCueTest, public ::testing::WithParamInterface<WitnessCase> {};

TEST_P(PadWitnessTest, MeetsTheCueWhereTheWalkerStandsAroundThePlayer) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript(GetParam().script, &error)) << error;
    std::vector<uint32_t> held;
    for (uint32_t f = 0; f < GetParam().held.size(); ++f) {
        PadControl::ApplyScriptFrame(f);
        HostTrace::BeginFrame(f);
        held.push_back(GetPad()->held);
        for (const Sighting& s : GetParam().sightings)
            if (s.frame == f)
                HostTrace::Event(s.player ? "CityState::PlayerAt" : "CitizenManager::WitnessAt", s.x, 2.0f, s.z);
    }
    EXPECT_EQ(held, GetParam().held);
}

// The player stands at (100, 25); a walker comes north up x = 60 towards
// his lane: (60, -40), (60, -20), (60, -5), (60, 10); the player then runs
// west to (90, 25).
const std::vector<Sighting> kWalkerComes = {
    {0, true, 100, 25}, {0, false, 60, -40}, {1, true, 100, 25}, {1, false, 60, -20},
    {2, true, 100, 25}, {2, false, 60, -5},  {3, true, 90, 25},  {3, false, 60, 10}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Witnesses, PadWitnessTest, ::testing::Values(
    // 40 west and 45 to 30 south of the player first at frame 1 (its
    // lower edge): the branch plays from 2.
    WitnessCase{"SouthWest", "0 0x10\n2 on witness -40 -45 -30 -30\n2 0x1\n", kWalkerComes,
                {0x10, 0x10, 0x1, 0x1, 0x1}},
    // Measured from the player, not the ground: the box 30 west and 10 to
    // 20 south holds the walker only once the player has run to x = 90.
    WitnessCase{"FromThePlayer", "2 on witness -30 -20 -30 -10\n2 0x1\n", kWalkerComes, {0, 0, 0, 0, 0x1}},
    // The player's place of another frame is no measure: a walker recorded
    // in a frame without it, or before the player's first, is nothing.
    WitnessCase{"ThePlayerOfTheSameFrame", "2 on witness -1 -1 1 1\n2 0x1\n",
                {{0, false, 5, 5}, {1, true, 5, 5}, {2, false, 5, 5}, {3, false, 5, 5}, {3, true, 5, 5}},
                {0, 0, 0, 0, 0x1}},
    // Only the walker's last place counts; with none recorded (no walker
    // about) the player's places alone meet nothing.
    WitnessCase{"TheLastPlaceCounts", "2 on witness 0 0 10 10\n2 0x1\n",
                {{1, true, 0, 0}, {1, false, 5, 5}, {1, false, 50, 5}, {2, true, 0, 0}, {3, true, 0, 0},
                 {3, false, 10, 0}},
                {0, 0, 0, 0, 0x1}},
    // An "or" cue of another kind's wait.
    WitnessCase{"AsAnAlternative", "2 on place 200 0 300 50\n2 0x4\n3 or witness -40 -30 -40 -10\n3 0x2\n",
                kWalkerComes, {0, 0, 0, 0x2, 0x2}}),
    [](const ::testing::TestParamInfo<WitnessCase>& info) { return std::string(info.param.name); });
// clang-format on

// "back": an "or" line's branch may hold waits of its own (a detour) and end
// with "FRAME back F", F the "or" line's frame: the script then watches that
// wait again (only events from then count) and plays the branch that was
// playing while it was watched again from its start. The waits inside the
// detour are no part of the waits around it.
struct DetourCase {
    const char* name;
    std::vector<std::tuple<uint32_t, const char*, int>> events;  // frame, event, first argument
    std::vector<uint32_t> held;                                   // frames 0..N
};

class PadDetourTest : public PadCueTest, public ::testing::WithParamInterface<DetourCase> {};

TEST_P(PadDetourTest, GoesBackToTheWaitItLeft) {
    std::string error;
    // The lead (0x1) into the wait for Arrive (0x2); a Fight is a detour:
    // 0x4, a wait for Won, 0x8, back.
    ASSERT_TRUE(PadControl::LoadScript("0 0x1\n"
                                       "5 on Test::Arrive\n5 0x2\n"
                                       "6 or Test::Fight\n6 0x4\n"
                                       "7 on Test::Won\n7 0x8\n"
                                       "8 back 6\n"
                                       "9 on Test::End\n9 0x10\n",
                                       &error))
        << error;
    EXPECT_EQ(PlayEvents(uint32_t(GetParam().held.size()), GetParam().events), GetParam().held);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Detours, PadDetourTest, ::testing::Values(
    // The fight at 1: its branch from 2, the win at 3, the win's branch at 4,
    // back at 5: the lead again from its start; the arrival at 7, its branch
    // at 8, then the wait after the detour (End at 9).
    DetourCase{"FightThenArrive", {{1, "Test::Fight", 0}, {3, "Test::Won", 0}, {7, "Test::Arrive", 0}, {9, "Test::End", 0}},
               {0x1, 0x1, 0x4, 0, 0x8, 0x1, 0x1, 0x1, 0x2, 0, 0x10}},
    // An arrival during the detour is nothing: the wait is watched again
    // only from the "back".
    DetourCase{"ArrivingDuringTheDetour",
               {{1, "Test::Fight", 0}, {2, "Test::Arrive", 0}, {3, "Test::Won", 0}, {7, "Test::Arrive", 0}},
               {0x1, 0x1, 0x4, 0, 0x8, 0x1, 0x1, 0x1, 0x2, 0}},
    // No fight: after the arrival the next wait is End's, not the detour's.
    DetourCase{"NoDetour", {{1, "Test::Arrive", 0}, {3, "Test::Won", 0}, {4, "Test::End", 0}},
               {0x1, 0x1, 0x2, 0, 0, 0x10}},
    // A second fight after the first: the detour plays again.
    DetourCase{"TwoFights", {{1, "Test::Fight", 0}, {3, "Test::Won", 0}, {6, "Test::Fight", 0}, {8, "Test::Won", 0}},
               {0x1, 0x1, 0x4, 0, 0x8, 0x1, 0x1, 0x4, 0, 0x8, 0x1, 0x1}}),
    [](const ::testing::TestParamInfo<DetourCase>& info) { return std::string(info.param.name); });
// clang-format on

// A "back" that has no detour to close, or lines after it that are never
// reached, are refused with the line.
TEST_F(PadTest, BackLinesThatCannotPlayAreRefused) {
    const std::pair<const char*, const char*> bad[] = {
        {"1 on Test::A\n2 or Test::B\n3 back 2\n3 on Test::C\n", "line 4: after 'FRAME back' only a cue line of a later frame"},
        {"1 on Test::A\n2 or Test::B\n3 back 2\n4 1\n", "line 4: after 'FRAME back' only a cue line"},
        {"1 on Test::A\n2 or Test::B\n3 back 2\n4 on Test::C\n5 back 2\n",
         "line 5: the 'or' line at frame 2 already has its 'back'"},
        {"1 on Test::A\n2 or Test::B\n3 or Test::C\n4 back 3\n5 on Test::D\n6 back 2\n",
         "line 6: detours neither nest nor overlap: the 'or' line at frame 2 is not after the last 'back' (frame 4)"},
        {"1 on Test::A\n2 or Test::B\n2 back 2\n", "line 3: 'back' needs a frame of its own after frame 2"},
        {"1 on Test::A\n3 back 1\n", "line 2: 'back 1' needs an 'or' line at frame 1 before it"}};
    for (const auto& [script, said] : bad) {
        std::string error;
        EXPECT_FALSE(PadControl::LoadScript(script, &error)) << script;
        EXPECT_NE(error.find(said), std::string::npos) << script << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(PadControl::LoadScript("1 on Test::A\n2 or Test::B\n3 back 2\n4 on Test::C\n5 or Test::D\n6 back 5\n",
                                       &error))
        << error;
}

// A place cue asks the runner whether anything records the player's place.
TEST_F(PadTest, APlaceCueWaitsOnThePlayersPositions) {
    std::string error;
    auto onlyPlaces = [](std::string_view event) { return event == "CityState::PlayerAt"; };
    EXPECT_TRUE(PadControl::LoadScript("1 on place 0 0 1 1\n", &error, onlyPlaces)) << error;
    EXPECT_FALSE(PadControl::LoadScript("1 on place 0 0 1 1\n", &error, [](std::string_view) { return false; }));
    EXPECT_NE(error.find("no scene records the event 'CityState::PlayerAt'"), std::string::npos) << error;
}

// A witness cue asks the runner whether anything records the walker's and
// the player's places: both.
TEST_F(PadTest, AWitnessCueWaitsOnTheWalkersAndThePlayersPlaces) {
    std::string error;
    auto both = [](std::string_view event) {
        return event == "CitizenManager::WitnessAt" || event == "CityState::PlayerAt";
    };
    auto walkerOnly = [](std::string_view event) { return event == "CitizenManager::WitnessAt"; };
    EXPECT_TRUE(PadControl::LoadScript("1 on witness -5 -5 5 5\n", &error, both)) << error;
    EXPECT_FALSE(PadControl::LoadScript("1 on witness -5 -5 5 5\n", &error, [](std::string_view) { return false; }));
    EXPECT_NE(error.find("no scene records the event 'CitizenManager::WitnessAt'"), std::string::npos) << error;
    EXPECT_FALSE(PadControl::LoadScript("1 on witness -5 -5 5 5\n", &error, walkerOnly));
    EXPECT_NE(error.find("no scene records the event 'CityState::PlayerAt'"), std::string::npos) << error;
}

// A gap cue asks the runner whether anything records the fighters' states.
TEST_F(PadTest, AGapCueWaitsOnTheFightersStates) {
    std::string error;
    auto onlyStates = [](std::string_view event) { return event == "BattleFighterManager::FighterState"; };
    EXPECT_TRUE(PadControl::LoadScript("1 on gap 0 1 < 3\n", &error, onlyStates)) << error;
    EXPECT_FALSE(PadControl::LoadScript("1 on gap 0 1 < 3\n", &error, [](std::string_view) { return false; }));
    EXPECT_NE(error.find("no scene records the event 'BattleFighterManager::FighterState'"), std::string::npos)
        << error;
}

// A round that could not play, or lines after it that are never reached,
// are refused with the line.
TEST_F(PadTest, AgainLinesThatCannotPlayAreRefused) {
    const std::pair<const char*, const char*> bad[] = {
        {"2 on Test::Cue\n2 again\n", "line 2"},     // an empty round
        {"0 again\n", "line 1"},                     // the start's empty round
        {"3 again\n4 1\n", "line 2"},                // a state no round reaches
        {"3 again\n3 on Test::Cue\n", "line 2"},     // a cue in the round's last frame
        {"3 again\n5 again\n", "line 2"}};
    for (const auto& [script, line] : bad) {
        std::string error;
        EXPECT_FALSE(PadControl::LoadScript(script, &error)) << script;
        EXPECT_NE(error.find(line), std::string::npos) << script << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(PadControl::LoadScript("3 again\n4 on Test::Cue\n5 again\n", &error)) << error;
}

// A script with rounds and no cue is still worked out frame by frame, in
// any order.
TEST_F(PadTest, RoundsWithoutCuesAnswerAnyFrame) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x1\n2 0x2\n5 again\n", &error)) << error;
    const std::pair<uint32_t, uint32_t> want[] = {{12, 0x2}, {3, 0x2}, {10, 0x1}, {0xFFFFFFFFu, 0x1}, {4, 0x2}};
    for (const auto& [frame, held] : want) {
        PadControl::ApplyScriptFrame(frame);
        EXPECT_EQ(GetPad()->held, held) << frame;
    }
}

// A script of many states is looked up, not scanned: a long run with one
// state change a frame stays quick (scanning from the start each frame took
// minutes here).
TEST_F(PadTest, LongScriptPlaysInTimeProportionalToItsLength) {
    const uint32_t kFrames = 200000;
    std::string script;
    for (uint32_t f = 0; f < kFrames; ++f) script += std::to_string(f) + " " + std::to_string(f & 0xFFFF) + "\n";
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PadControl::LoadScript(script, &error)) << error;
    uint64_t sum = 0;
    for (uint32_t f = 0; f < kFrames; ++f) {
        PadControl::ApplyScriptFrame(f);
        sum += GetPad()->held;
        ASSERT_EQ(GetPad()->held, f & 0xFFFF) << f;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(sum, 0u);
}

TEST_F(PadTest, OversizedScriptsAreRefused) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x8000\n", &error));
    EXPECT_FALSE(PadControl::LoadScript(std::string(PadControl::kMaxScriptSize + 1, ' '), &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    std::string many;
    for (size_t i = 0; i <= PadControl::kMaxScriptLines; ++i) many += "0 1\n";
    EXPECT_FALSE(PadControl::LoadScript(many, &error));
    EXPECT_NE(error.find("line " + std::to_string(PadControl::kMaxScriptLines + 1) + ": more than"), std::string::npos)
        << error;
    // Comments and blank lines do not count.
    EXPECT_TRUE(PadControl::LoadScript(std::string(PadControl::kMaxScriptLines + 10, '\n') + "5 2\n", &error)) << error;
    PadControl::ApplyScriptFrame(5);
    EXPECT_EQ(GetPad()->held, 2u);
}

struct BadLine {
    const char* name;
    std::string line;
    const char* said;  // what the error says is wrong with the line
};

class PadScriptError : public PadTest, public ::testing::WithParamInterface<BadLine> {};

// A bad line is refused with its number and what is wrong with it, and the
// script loaded before stays.
TEST_P(PadScriptError, IsRefusedWithTheLineAndWhatIsWrong) {
    std::string error;
    ASSERT_TRUE(PadControl::LoadScript("0 0x8000\n", &error));
    EXPECT_FALSE(PadControl::LoadScript(std::string("1 0\n") + GetParam().line + "\n", &error));
    EXPECT_EQ(error.rfind("pad script line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().said), std::string::npos) << error;
    PadControl::ApplyScriptFrame(5);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadSquare));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, PadScriptError, ::testing::Values(
    BadLine{"FrameOnly", "3", "1 words where a state has 2"},
    BadLine{"ThreeWords", "3 1 2", "3 words where a state has 2 (FRAME HELD) or 4 (FRAME HELD X Y)"},
    BadLine{"FiveWords", "3 1 2 3 4", "5 words"},
    BadLine{"ManyWords", "3 1 2 3 4 5 6 7 8 9 10", "8 or more words"},
    BadLine{"FrameNotANumber", "x 1", "'x' is not a frame"},
    BadLine{"HeldNotANumber", "3 zz", "'zz' is not a button mask"},
    BadLine{"HeldNegative", "3 -1", "'-1' is not a button mask"},
    BadLine{"FrameNegative", "-3 1", "'-3' is not a frame"},
    BadLine{"HeldTooWide", "3 0x100000000", "'0x100000000' is not a button mask"},
    BadLine{"HeldButtonThePadLacks", "3 0x80000000",
            "'0x80000000' holds buttons the pad does not have (the buttons are the bits 0x0001 to 0x8000)"},
    BadLine{"HeldAButtonAndAnotherThePadLacks", "3 0x12000", "'0x12000' holds buttons the pad does not have"},
    BadLine{"FrameTooLarge", "4294967296 1", "'4294967296' is not a frame"},
    BadLine{"HugeNumber", "3 99999999999999999999999999", "is not a button mask"},
    BadLine{"StickTooFarRight", "3 1 128 0", "stick X '128' is not a number from -128 to 127"},
    BadLine{"StickTooFarUp", "3 1 0 -129", "stick Y '-129' is not a number from -128 to 127"},
    BadLine{"FrameGoesBack", "0 1", "frame 0 comes after frame 1: the lines go in frame order"},
    BadLine{"Fraction", "3 1.5", "'1.5' is not a button mask"},
    BadLine{"BareHexPrefix", "3 0x", "'0x' is not a button mask"},
    BadLine{"BareMinus", "3 1 - 0", "stick X '-' is not a number"},
    BadLine{"PlusSign", "+3 1", "'+3' is not a frame"},
    BadLine{"TrailingJunk", "3 1x", "'1x' is not a button mask"},
    BadLine{"NulByte", std::string("3 1\0", 4), "is not a button mask"},
    BadLine{"CueWithoutEvent", "3 on", "'on' needs an event after it"},
    BadLine{"CueWithFiveValues", "3 on Test::Cue 1 2 3 4 5", "a cue matches at most 4 values, the line gives 5"},
    BadLine{"CueGoesBack", "0 on Test::Cue", "frame 0 comes after frame 1"},
    BadLine{"CueNameTooLong", "3 on " + std::string(201, 'E'), "longer than 200 characters"},
    BadLine{"AlternativeWithoutAWait", "3 or Test::Cue", "an 'or' line needs an 'on' line before it"},
    BadLine{"AlternativeWithoutEvent", "3 or", "'or' needs an event after it"},
    BadLine{"GapWithoutDistance", "3 on gap 0 1 <", "'gap' takes two fighter slots, '<' or '>' and a distance (FRAME on gap A B < D), the line gives 3 words"},
    BadLine{"GapWithMore", "3 or gap 0 1 < 5 6", "(FRAME or gap A B < D), the line gives 5 or more words"},
    BadLine{"GapSlotPastTheFighters", "3 on gap 0 4 < 5", "fighter slot '4' is not a number from 0 to 3"},
    BadLine{"GapSlotNegative", "3 on gap -1 1 < 5", "fighter slot '-1' is not a number from 0 to 3"},
    BadLine{"GapOneFighter", "3 on gap 2 2 < 5", "'gap' needs two fighters, the line names slot 2 twice"},
    BadLine{"GapNoComparison", "3 on gap 0 1 = 5", "'=' is neither '<' (nearer than) nor '>' (farther apart than)"},
    BadLine{"GapTooFar", "3 on gap 0 1 < 10000.5", "distance '10000.5' is not a number from 0 to 10000"},
    BadLine{"GapHugeDistance", "3 on gap 0 1 < 99999999999999999999", "distance '99999999999999999999' is not a number"},
    BadLine{"GapFourDecimals", "3 on gap 0 1 < 1.2345", "(at most three decimals)"},
    BadLine{"GapBarePoint", "3 on gap 0 1 < 5.", "distance '5.' is not a number"},
    BadLine{"GapSignedDistance", "3 on gap 0 1 > -2", "distance '-2' is not a number"},
    BadLine{"GapHexDistance", "3 on gap 0 1 > 0x10", "distance '0x10' is not a number"},
    BadLine{"PlaceWithThreeCorners", "3 on place 1 2 3", "'place' takes a box on the ground (FRAME on place X0 Z0 X1 Z1), the line gives 3 words after it"},
    BadLine{"PlaceWithMore", "3 or place 1 2 3 4 5", "(FRAME or place X0 Z0 X1 Z1), the line gives 5 or more words"},
    BadLine{"PlaceTooFar", "3 on place 0 -10000.5 1 1", "coordinate '-10000.5' is not a number from -10000 to 10000"},
    BadLine{"PlaceNotANumber", "3 on place 0 0 1 x", "coordinate 'x' is not a number"},
    BadLine{"PlaceFourDecimals", "3 on place 0 0 1.2345 2", "(at most three decimals)"},
    BadLine{"PlaceHex", "3 on place 0x1 0 1 2", "coordinate '0x1' is not a number"},
    BadLine{"PlacePlusSign", "3 on place +1 0 1 2", "coordinate '+1' is not a number"},
    BadLine{"PlaceBareMinus", "3 on place - 0 1 2", "coordinate '-' is not a number"},
    BadLine{"PlaceCornersSwapped", "3 on place 5 0 1 2", "the box's corners go lowest first (X0 <= X1 and Z0 <= Z1)"},
    BadLine{"WitnessWithThreeCorners", "3 on witness -1 -2 3", "'witness' takes a box around the player (FRAME on witness DX0 DZ0 DX1 DZ1), the line gives 3 words after it"},
    BadLine{"WitnessWithMore", "3 or witness 1 2 3 4 5", "(FRAME or witness DX0 DZ0 DX1 DZ1), the line gives 5 or more words"},
    BadLine{"WitnessTooFar", "3 on witness -1 -2 10000.001 4", "coordinate '10000.001' is not a number from -10000 to 10000"},
    BadLine{"WitnessNotANumber", "3 on witness a -2 3 4", "coordinate 'a' is not a number"},
    BadLine{"WitnessFourDecimals", "3 on witness -1 -2.0001 3 4", "(at most three decimals)"},
    BadLine{"WitnessHex", "3 on witness -1 -2 0x3 4", "coordinate '0x3' is not a number"},
    BadLine{"WitnessCornersSwapped", "3 on witness -1 5 3 4", "the box's corners go lowest first (X0 <= X1 and Z0 <= Z1)"},
    BadLine{"BackWithoutItsFrame", "3 back", "'back' takes the frame of the 'or' line whose wait the script goes back to (FRAME back F), the line gives 0 words"},
    BadLine{"BackWithMore", "3 back 1 2", "the line gives 2 words after it"},
    BadLine{"BackNotAFrame", "3 back x", "'x' is not a frame"},
    BadLine{"BackToAState", "3 back 1", "'back 1' needs an 'or' line at frame 1 before it"},
    BadLine{"BackToALaterFrame", "3 back 9", "'back 9' needs an 'or' line at frame 9 before it"},
    BadLine{"AgainWithAValue", "3 again 1", "'again' takes nothing after it ('1')"},
    BadLine{"AgainInTheLastStatesFrame", "1 again", "'again' needs a frame of its own after frame 1"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

namespace {

// What the four tests on one button say over a run of frames, as letters:
// P pressed, R repeat pulse, H held, U released, '.' none of them.
std::string Trail(uint32_t mask, bool withStick, const std::vector<PadState>& frames) {
    std::string out;
    for (const PadState& f : frames) {
        PadControl::SetHeld(f.held, f.stickX, f.stickY);
        const bool p = withStick ? Pad::IsPressedWithStick(mask) : Pad::IsPressed(mask);
        const bool r = withStick ? Pad::IsRepeatedWithStick(mask) : Pad::IsRepeated(mask);
        const bool h = withStick ? Pad::IsHeldWithStick(mask) : Pad::IsHeld(mask);
        const bool u = withStick ? Pad::IsReleasedWithStick(mask) : Pad::IsReleased(mask);
        out += p ? 'P' : r ? 'R' : h ? 'H' : u ? 'U' : '.';
        if (p && !r) out += '!';  // a press is always a repeat pulse too
    }
    return out;
}

std::vector<PadState> Hold(uint32_t held, int frames, int x = 0, int y = 0) {
    return std::vector<PadState>(size_t(frames), PadState{held, 0, 0, x, y});
}

TEST(PadRepeat, PulsesOnThePressThenAfterTheDelayAtTheRate) {
    PadControl::Reset();
    std::vector<PadState> frames = Hold(kPadUp, Pad::kRepeatDelay + 2 * Pad::kRepeatRate + 1);
    frames.push_back(PadState{0, 0, 0, 0, 0});
    const std::string trail = Trail(kPadUp, false, frames);
    std::string expect = "P";
    for (int n = 2; n <= Pad::kRepeatDelay + 2 * Pad::kRepeatRate + 1; ++n)
        expect += (n == Pad::kRepeatDelay + 1 || n == Pad::kRepeatDelay + 1 + Pad::kRepeatRate ||
                   n == Pad::kRepeatDelay + 1 + 2 * Pad::kRepeatRate)
                      ? 'R'
                      : 'H';
    expect += 'U';
    EXPECT_EQ(expect, trail);
    // A new press starts the delay again.
    EXPECT_EQ("PHH", Trail(kPadUp, false, Hold(kPadUp, 3)));
}

TEST(PadRepeat, TheStickCountsAsTheDirectionsOnlyInTheWithStickTests) {
    struct Case {
        int x, y;
        uint32_t dir;
    };
    const Case cases[] = {{0, -Pad::kStickThreshold, kPadUp},
                          {0, Pad::kStickThreshold, kPadDown},
                          {-Pad::kStickThreshold, 0, kPadLeft},
                          {127, 0, kPadRight}};
    for (const Case& c : cases) {
        PadControl::Reset();
        EXPECT_EQ("PHU", Trail(c.dir, true, {{0, 0, 0, c.x, c.y}, {0, 0, 0, c.x, c.y}, {0, 0, 0, 0, 0}})) << c.dir;
        PadControl::Reset();
        EXPECT_EQ("...", Trail(c.dir, false, {{0, 0, 0, c.x, c.y}, {0, 0, 0, c.x, c.y}, {0, 0, 0, 0, 0}})) << c.dir;
    }
    // Short of the threshold the stick is no direction; a button held while
    // the stick joins in is no new press.
    PadControl::Reset();
    EXPECT_EQ("..", Trail(kPadUp, true, Hold(0, 2, 0, -Pad::kStickThreshold + 1)));
    PadControl::Reset();
    EXPECT_EQ("PH", Trail(kPadUp, true, {{kPadUp, 0, 0, 0, 0}, {kPadUp, 0, 0, 0, -127}}));
}

TEST(PadRepeat, AConsumedPressIsNoPulseAndAResetForgetsTheHold) {
    PadControl::Reset();
    PadControl::SetHeld(kPadCircle);
    PadControl::ConsumePressed(kPadCircle);
    EXPECT_FALSE(Pad::IsPressed(kPadCircle));
    EXPECT_FALSE(Pad::IsRepeatedWithStick(kPadCircle));
    EXPECT_TRUE(Pad::IsHeld(kPadCircle));
    PadControl::Reset();
    EXPECT_FALSE(Pad::IsHeld(kPadCircle));
    EXPECT_EQ("P", Trail(kPadCircle, false, Hold(kPadCircle, 1)));
}

// The enable word is the pad record's own: new frames keep it, a reset lets
// every button through again, and the card-game input reads it.
TEST(PadEnable, TheEnableWordOutlivesFramesUntilAReset) {
    PadControl::Reset();
    EXPECT_EQ(GetPad()->enabled, 0xFFFFFFFFu);
    PadControl::SetEnabled(kPadCircle);
    PadControl::SetHeld(kPadL | kPadCircle);
    PadControl::SetHeld(kPadL);
    EXPECT_EQ(GetPad()->held, uint32_t(kPadL));
    EXPECT_EQ(GetPad()->enabled, uint32_t(kPadCircle));
    EXPECT_EQ(CardInput::Enabled(GetInputState()), uint32_t(kPadCircle));
    PadControl::Reset();
    EXPECT_EQ(GetPad()->enabled, 0xFFFFFFFFu);
}

}  // namespace
