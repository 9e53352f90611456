#include <gtest/gtest.h>

#include "host/Layout.h"
#include "host/NetMode.h"
#include "hostcore/control/StandIn.h"

namespace {

struct TrailTest : ::testing::Test {
    void SetUp() override { StandIn::Reset(); }
    CSENode* At(int id, float x, float y) {
        CSENode* n = layout.GetNodeById(id);
        n->SetPosition(x, y);
        return n;
    }
    CSE layout;
};

// The trail appears on its first target and travels the legs in order,
// each in its frames after its delay; it is busy until it has arrived.
TEST_F(TrailTest, TravelsItsTargetsInOrder) {
    LayoutTrail trail;
    trail.Init(8);
    trail.AddTarget(At(1, 0, 0), 255, 0, 30, 0);
    EXPECT_TRUE(trail.IsShown());
    EXPECT_FALSE(trail.IsBusy());  // standing on its first target
    trail.AddTarget(At(2, 60, 0), 255, 6, 30, 0);
    trail.AddLastTarget(At(3, 60, 30), 0, 0, 0, 0);
    trail.AddTarget(At(4, 99, 99), 255, 0, 30, 0);  // after the last: not taken
    EXPECT_EQ(trail.Pending(), 2);
    trail.Update(6 / 60.0f);
    EXPECT_EQ(trail.X(), 0.0f);  // the delay
    trail.Update(15 / 60.0f);
    EXPECT_NEAR(trail.X(), 30.0f, 0.01f);
    trail.Update(15 / 60.0f + LayoutTrail::kDefaultLegFrames / 120.0f);
    EXPECT_NEAR(trail.X(), 60.0f, 0.01f);
    EXPECT_NEAR(trail.Y(), 15.0f, 0.01f);
    EXPECT_TRUE(trail.IsBusy());
    trail.Update(1.0f);
    EXPECT_FALSE(trail.IsBusy());
    EXPECT_EQ(trail.Y(), 30.0f);
    // A new run goes on from where it stands.
    trail.Finish(0);
    trail.AddTarget(At(5, 60, 90), 0, 0, 60, 0);
    trail.Update(0.5f);
    EXPECT_NEAR(trail.Y(), 60.0f, 0.01f);
    trail.Finish(1);
    EXPECT_FALSE(trail.IsShown());
    EXPECT_EQ(trail.Y(), 90.0f);
}

TEST_F(TrailTest, TakesNoMoreTargetsThanItHasRoomFor) {
    LayoutTrail trail;
    trail.Init(2);
    for (int i = 0; i < 5; ++i) trail.AddTarget(At(i + 1, float(i), 0), 255, 0, 1, 0);
    // It appears on the first; the run from there holds two targets.
    EXPECT_EQ(trail.Pending(), 2);
    trail.Update(1.0f);
    EXPECT_EQ(trail.X(), 2.0f);
    LayoutTrail none;
    none.Init(0);
    none.AddTarget(At(9, 0, 0), 255, 0, 1, 0);
    EXPECT_FALSE(none.IsShown());
}

TEST(NetBannerTest, SlidesInOnceShown) {
    StandIn::Reset();
    NetBanner banner;
    banner.Init();
    banner.Update(1.0f);
    EXPECT_EQ(banner.Slide(), 0.0f);
    banner.Show("Waiting");
    EXPECT_EQ(banner.Text(), "Waiting");
    banner.Update(NetBanner::kSlideSeconds / 2);
    EXPECT_NEAR(banner.Slide(), 0.5f, 0.01f);
    banner.Show("Still waiting");  // a new text stays in place
    banner.Update(1.0f);
    EXPECT_EQ(banner.Slide(), 1.0f);
    banner.Hide();
    EXPECT_FALSE(banner.IsShown());
}

}  // namespace
