#include <gtest/gtest.h>

#include <vector>

#include "host/SceneManager.h"

namespace {

std::vector<int> PendingIds(const SceneManager& m) {
    std::vector<int> ids;
    for (const SceneRequest& r : m.Pending()) ids.push_back(r.sceneId);
    return ids;
}

TEST(SceneManager, PushGoesToTheHeadAndAppendBehind) {
    SceneManager m;
    SceneRequest a = {3, {1, 2, 3}}, b = {9, {0, 0, 0}}, c = {25, {4, 5, 6}};
    m.AppendScene(&a);
    m.PushScene(&b);
    m.AppendScene(&c);
    m.PushScene(nullptr);
    m.AppendScene(nullptr);
    EXPECT_EQ(PendingIds(m), (std::vector<int>{9, 3, 25}));
    SceneRequest out;
    ASSERT_TRUE(m.PopPending(&out));
    EXPECT_EQ(out.sceneId, 9);
    ASSERT_TRUE(m.PopPending(&out));
    EXPECT_EQ(out.sceneId, 3);
    EXPECT_EQ(out.arg[2], 3);
    m.ClearScenes();
    EXPECT_FALSE(m.PopPending(&out));
}

TEST(SceneManager, OnlyTheFirstEndCountsUntilTheNextScene) {
    SceneManager m;
    EXPECT_FALSE(m.IsChanging());
    m.EndScene(3);
    m.EndScene(7);
    EXPECT_TRUE(m.IsChanging());
    EXPECT_EQ(m.Transition(), 3);
    EXPECT_EQ(m.EndRequests(), 2);

    SceneRequest next = {12, {1, 0, 0}};
    m.OpenScene(&next);
    EXPECT_FALSE(m.IsChanging());
    EXPECT_EQ(m.EndRequests(), 0);
    ASSERT_NE(m.GetSceneParameter(), nullptr);
    EXPECT_EQ(m.GetSceneParameter()->sceneId, 12);
    m.EndScene(5);
    EXPECT_EQ(m.Transition(), 5);
    m.OpenScene(nullptr);
    EXPECT_EQ(m.GetSceneParameter(), nullptr);
}

TEST(SceneManager, LoadingBracketsNestAndNeverGoNegative) {
    SceneManager m;
    m.BeginLoading();
    m.BeginLoading();
    m.EndLoading();
    EXPECT_TRUE(m.IsLoading());
    m.EndLoading();
    m.EndLoading();
    EXPECT_EQ(m.LoadingDepth(), 0);
}

}  // namespace
