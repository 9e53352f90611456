/*
 * Drives the scene manager through its public calls and checks the outcome through the control
 * side: the queue of waiting requests, the recorded transition, the loading depth and the call
 * trace. Requests enter at the head or the tail and leave from the head; ending a scene fixes a
 * transition that holds until another scene is opened. The tests share one manager, so its state
 * is reset before and after each of them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/SceneManager.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {

std::vector<int> PendingIds() {
    std::vector<int> ids;
    for (const SceneRequest& r : SceneManagerControl::Pending()) ids.push_back(r.sceneId);
    return ids;
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    // Bound when the fixture is constructed, before SetUp runs, so the reset must leave the
    // manager object itself in place.
    SceneManager& m = *GetSceneManager();
};

TEST_F(SceneManagerTest, PushGoesToTheHeadAndAppendBehind) {
    SceneRequest a = {3, {1, 2, 3}}, b = {9, {0, 0, 0}}, c = {25, {4, 5, 6}};
    m.AppendScene(&a);
    m.PushScene(&b);
    m.AppendScene(&c);
    m.PushScene(nullptr);
    m.AppendScene(nullptr);
    // The queue grows as 3, then 9 3, then 9 3 25; the two null requests add nothing.
    EXPECT_EQ(PendingIds(), (std::vector<int>{9, 3, 25}));
    SceneRequest out;
    ASSERT_TRUE(SceneManagerControl::PopPending(&out));
    EXPECT_EQ(out.sceneId, 9);
    ASSERT_TRUE(SceneManagerControl::PopPending(&out));
    EXPECT_EQ(out.sceneId, 3);
    EXPECT_EQ(out.arg[2], 3);
    // Request 25 is still waiting here, so the failed pop below shows that clearing dropped it.
    m.ClearScenes();
    EXPECT_FALSE(SceneManagerControl::PopPending(&out));
}

TEST_F(SceneManagerTest, EveryRequestIsRecordedAlsoTheRefusedOnes) {
    SceneRequest a = {3, {1, 2, 3}};
    m.PushScene(&a);
    m.AppendScene(nullptr);
    m.EndScene(4);
    m.ClearScenes();
    ASSERT_EQ(HostTrace::Count("SceneManager::PushScene"), 1u);
    const TraceRecord* push = HostTrace::Last("SceneManager::PushScene");
    // The scene id comes first, then the three arguments, so index 3 holds arg[2].
    ASSERT_EQ(push->args.size(), 4u);
    EXPECT_EQ(push->args[0].i, 3);
    EXPECT_EQ(push->args[3].i, 3);
    // A null request is the scene's mistake: visible in the trace, not queued.
    ASSERT_EQ(HostTrace::Count("SceneManager::AppendScene"), 1u);
    EXPECT_EQ(HostTrace::Last("SceneManager::AppendScene")->args[0].kind, TraceValue::kObject);
    EXPECT_EQ(HostTrace::Last("SceneManager::AppendScene")->args[0].i, 0);
    EXPECT_EQ(HostTrace::Last("SceneManager::EndScene")->args[0].i, 4);
    EXPECT_EQ(HostTrace::Count("SceneManager::ClearScenes"), 1u);
}

TEST_F(SceneManagerTest, OnlyTheFirstEndCountsUntilTheNextScene) {
    EXPECT_FALSE(m.IsChanging());
    m.EndScene(3);
    m.EndScene(7);
    EXPECT_TRUE(m.IsChanging());
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    // The second end is counted although the transition stays 3.
    EXPECT_EQ(SceneManagerControl::EndRequests(), 2);

    SceneRequest next = {12, {1, 0, 0}};
    SceneManagerControl::OpenScene(&next);
    EXPECT_FALSE(m.IsChanging());
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
    ASSERT_NE(m.GetSceneParameter(), nullptr);
    EXPECT_EQ(m.GetSceneParameter()->sceneId, 12);
    m.EndScene(5);
    EXPECT_EQ(SceneManagerControl::Transition(), 5);
    SceneManagerControl::OpenScene(nullptr);
    EXPECT_EQ(m.GetSceneParameter(), nullptr);
}

TEST_F(SceneManagerTest, LoadingBracketsNestAndNeverGoNegative) {
    m.BeginLoading();
    m.BeginLoading();
    m.EndLoading();
    EXPECT_TRUE(SceneManagerControl::IsLoading());
    m.EndLoading();
    // One end too many: the depth runs 1, 2, 1, 0 and stays at 0.
    m.EndLoading();
    EXPECT_EQ(SceneManagerControl::LoadingDepth(), 0);
    EXPECT_FALSE(SceneManagerControl::IsLoading());
}

}  // namespace
