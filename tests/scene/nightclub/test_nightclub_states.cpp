// The visit's chain of states: which labels a visit plays, in which order,
// and what the short scenes that are not visits leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/Random.h"
#include "host/SceneManager.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "scene/nightclub/state/NightclubStateTalk.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

// The labels played so far ("label" or "label@ENTRY").
std::vector<std::string> PlayedCues() {
    std::vector<std::string> out;
    for (const TraceRecord& r : HostTrace::Calls()) {
        // The trace holds calls of every kind, so the order of the Play records alone gives the
        // order of the labels.
        if (r.op != "NightclubState::Play") continue;
        std::string label(r.args[0].Text());
        const std::string entry(r.args[1].Text());
        // Label "order1R" with entry "NONE" becomes "order1R@NONE"; an empty entry adds no mark.
        if (!entry.empty()) label += "@" + entry;
        out.push_back(label);
    }
    return out;
}

// Runs a visit from stored data to its end and leaves the evidence in three places: the trace that
// PlayedCues reads, the state manager, and the scene manager's request.
class ClubStatesTest : public ClubFixture {
protected:
    // The whole game on the fixture's files, without a script: every entry
    // ends at once, so one update runs the chain to its end.
    void Run(const Visit& visit, int money, const ClubFiles& files = ClubFiles()) {
        files.Install();
        visit.Write();
        SetMoney(PlayerDataPtr, money);
        // Cleared before Initialize rather than after it, so labels played while the game is set
        // up count too.
        HostTrace::Reset();
        game.Initialize();
        // Ends as soon as a scene change is under way. The limit of 8 frames keeps a chain that
        // never finishes from hanging the test.
        for (int frame = 0; frame < 8 && !GetSceneManager()->IsChanging(); ++frame) game.Update();
    }
};

TEST_F(ClubStatesTest, AFirstVisitAtVenue0RunsFromTheDoorToTheExitByLevel) {
    Visit v;
    v.flags = NightclubLocalParam::kNoInterlude;
    SetHostessField(0, ClubHostess::kHighest, 40);  // level 1
    Run(v, 100000);
    const std::vector<std::string> played = PlayedCues();
    // 15 is 8 labels up to the first talk, 2 more talks and 5 from the extension to the exit. It
    // is asserted first because the iterators below rely on it.
    ASSERT_EQ(played.size(), 15u);
    const std::vector<std::string> head(played.begin(), played.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"enter1", "greeting1", "order1A", "order1R@NONE", "order2A",
                                              "order2R@NONE", "order4", "talk_L1S1"}));
    // Level 1 after the first story topic: the next story topic, or the L2 talks.
    for (size_t i = 8; i < 10; ++i) EXPECT_EQ(played[i].compare(0, 6, "talk_L"), 0) << played[i];
    const std::vector<std::string> tail(played.begin() + 10, played.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"extension1", "terminating1", "namecard1", "account1", "exit2"}));
    EXPECT_TRUE(game.states->IsIdle());
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(HostessField(0, ClubHostess::kVisits), 1);
}

TEST_F(ClubStatesTest, AtVenue1TheNameCardComesWithTheGreeting) {
    Visit v;
    v.venue = 1;
    v.flags = NightclubLocalParam::kNoInterlude;
    Run(v, 100000);
    const std::vector<std::string> played = PlayedCues();
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[1], "greeting1");
    EXPECT_EQ(played[2], "namecard1");
    // Given with the greeting, the card must not come again near the end, where venue 0 plays it
    // after "terminating1".
    EXPECT_EQ(std::count(played.begin(), played.end(), "namecard1"), 1);
    EXPECT_EQ(played.back(), "exit1");
}

TEST_F(ClubStatesTest, AfterVisitSceneP_QueuesTheClubAgainInMode2) {
    Visit v;
    v.mode = 6;
    Run(v, 0);
    EXPECT_EQ(PlayedCues(), (std::vector<std::string>{"afterP1"}));
    const SceneRequest* r = GetSceneManager()->GetPendingScene();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sceneId, 3);
    EXPECT_EQ(r->arg[0], 0);
    EXPECT_EQ(r->arg[1], 0);
    EXPECT_EQ(r->arg[2], 0);
    // The mode travels in the club's stored state, not in the request, whose three arguments are
    // 0.
    EXPECT_EQ(ClubStatePtr->S32(ClubState::kVisitMode), 2);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

TEST_F(ClubStatesTest, AfterVisitSceneB_NeverDrawsTheStoredKind) {
    for (int seed = 0; seed < 24; ++seed) {
        // Each round must undo the last one. With a scene change still pending, the loop in Run
        // would stop before its first update.
        game.Terminate();
        GameDataControl::Reset();
        SceneManagerControl::Reset();
        GetRandomGenerator()->Seed(uint64_t(seed));
        // Stored after the reset, so it is in place when Run starts. Kind 4 goes with "afterB3"
        // here: the label's number is one below the kind.
        SetHostessField(0, ClubHostess::kAfterKind, 4);
        Visit v;
        v.mode = 3;
        Run(v, 0);
        const std::vector<std::string> played = PlayedCues();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_NE(played[0], "afterB3");
        EXPECT_EQ(played[0].compare(0, 6, "afterB"), 0);
    }
}

TEST_F(ClubStatesTest, AnUnknownVisitModePlaysNothingAndEndsTheScene) {
    Visit v;
    v.mode = 99;
    Run(v, 0);
    EXPECT_TRUE(PlayedCues().empty());
    EXPECT_TRUE(game.states->IsIdle());
    // A mode without a chain must still ask for the scene change, or the player would be left in
    // an empty scene.
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

TEST_F(ClubStatesTest, AnUnknownStateIdLeavesNoState) {
    Run(Visit{0, 5, 0, 0, 0}, 0);
    // State 0 is entered first, so being idle afterwards comes from the unknown id and not from
    // the finished run.
    game.states->ChangeState(0);
    EXPECT_FALSE(game.states->IsIdle());
    game.states->ChangeState(12345);
    EXPECT_TRUE(game.states->IsIdle());
}

// A topic is one running number with nine to a level: level = topic / 9 + 1 and number = topic % 9
// + 1. Topic 26 gives level 3, number 9; topic 17 gives level 2, number 9.
struct TopicLabelCase {
    int topic;
    int level;
    int number;
};
class ClubPlayerTopicTest : public ::testing::TestWithParam<TopicLabelCase> {};
TEST_P(ClubPlayerTopicTest, FormatsItsLabel) {
    EXPECT_EQ(NightclubTalk::PlayerTopicLevel(GetParam().topic), GetParam().level);
    EXPECT_EQ(NightclubTalk::PlayerTopicNumber(GetParam().topic), GetParam().number);
    // A round trip: the topic's bit must lead back to the same topic.
    EXPECT_EQ(NightclubTalk::PlayerTopicIndex(NightclubTalk::PlayerTopicBit(GetParam().topic)), GetParam().topic);
}
// The cases sit on the edges of the levels, first and last numbers, where a count that is off by
// one would show.
INSTANTIATE_TEST_SUITE_P(Topics, ClubPlayerTopicTest,
                         ::testing::Values(TopicLabelCase{26, 3, 9}, TopicLabelCase{9, 2, 1}, TopicLabelCase{0, 1, 1},
                                           TopicLabelCase{17, 2, 9}),
                         test_names::By<TopicLabelCase>([](const TopicLabelCase& c) {
                             return "topic " + std::to_string(c.topic);
                         }));

}  // namespace
