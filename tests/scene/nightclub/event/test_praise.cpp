// The battle's praise: the hold that decides, the target taken and kept by
// its angle from the view, the result by the praise kind's right answers,
// the time-up miss and the marker's projected diamond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/nightclub/state/event/NightclubEventBattlePraise.h"
#include "tests/scene/nightclub/event/club_event_env.h"

namespace {
using club_event_test::EventFixture;
using club_event_test::kFrame;

// The praise view (the event's fixed shot).
const Vector3 kEye{-7.0361f, 10.9423f, -1.2264f};
const Vector3 kAxis{2.1711f, 10.0437f, 0.5499f};
// The stand-in figure's head node sits at (0, 16.5, 0.3) above its place.
const Vector3 kHead{0.0f, 16.5f, 0.3f};

class PraiseTest : public EventFixture {
protected:
    void Go(uint32_t answer, float up = 0.0f) {
        club_test::ClubFiles files;
        files.praise.records.assign(22, std::vector<uint8_t>(28, 0));
        auto word = [&](int row, uint32_t v) {
            files.praise.records[row] = club_test::Word(int32_t(v));
            files.praise.records[row].resize(28);
        };
        word(0, HashName("n_head"));
        word(1, HashName("n_neck"));
        word(10, answer);  // the first right answer of praise kind 1
        // The hostess's skeleton: one model ("QMDL") whose parts are the praise points.
        uint8_t skeleton[32] = {};
        WriteU32LE(skeleton, 0x4C444D51u);
        WriteU32LE(skeleton + 4, 1);
        WriteU32LE(skeleton + 16, 2);
        WriteU32LE(skeleton + 24, HashName("n_head"));
        WriteU32LE(skeleton + 28, HashName("n_neck"));
        ResourceControl::Add(HashName("CD_SKELETON"), skeleton, sizeof skeleton);
        club_test::Visit v;
        v.praiseKind = 1;
        Begin(v, 1000, files);
        Place(up);
        Play("nightclubevent BATTLEPRAISE\nafter\n");
        Frame();
        praise = static_cast<NightclubEventBattlePraise*>(events->Running());
        ASSERT_NE(praise, nullptr);
    }
    // The hostess placed so that her head is `up` units above the view's axis point.
    void Place(float up) {
        game.characters->GetCharacter(0)->SetPosition(
            Vector3{kAxis.x - kHead.x, kAxis.y - kHead.y + up, kAxis.z - kHead.z});
    }
    // The head's angle from the view axis, in degrees, as the event measures it.
    static float HeadAngle(float up) {
        const Vector3 d{kAxis.x - kEye.x, kAxis.y - kEye.y, kAxis.z - kEye.z};
        const Vector3 v{d.x, d.y + up, d.z};
        const float c = (d.x * v.x + d.y * v.y + d.z * v.z) /
                        std::sqrt((d.x * d.x + d.y * d.y + d.z * d.z) * (v.x * v.x + v.y * v.y + v.z * v.z));
        return std::acos(std::min(1.0f, c)) * 180.0f / 3.14159265f;
    }
    // Frames until the praise clock runs (after the panels' half second).
    void UntilAiming() {
        for (int i = 0; i < 30 && praise->state() != NightclubEventBattlePraise::kAim; ++i) Frame();
    }
    // Frames until the event stops running (or `limit` frames).
    void RunOut(uint32_t held, int limit) {
        for (int i = 0; i < limit && events->IsEventRunning(); ++i) Frame(held);
    }
    NightclubEventBattlePraise* praise = nullptr;
};

TEST_F(PraiseTest, HoldingCircleOnARightTargetDecidesForResultOne) {
    Go(HashName("n_head"));
    UntilAiming();
    ASSERT_TRUE(praise->target());
    EXPECT_EQ(uint32_t(praise->target()->value), HashName("n_head"));
    int frames = 0;
    while (!praise->decided() && frames < 90) Frame(kPadCircle), ++frames;
    EXPECT_NEAR(frames, 60, 1) << "two seconds held";
    RunOut(kPadCircle, 200);
    EXPECT_FALSE(events->IsEventRunning());
    EXPECT_EQ(game.param->battleResult, 1);
}

TEST_F(PraiseTest, AHoldWithoutTheRightTargetGivesResultTwo) {
    Go(HashName("n_neck"));
    Frame();
    ASSERT_TRUE(praise->target());
    RunOut(kPadCircle, 300);
    EXPECT_TRUE(praise->decided());
    EXPECT_EQ(game.param->battleResult, 2);
}

TEST_F(PraiseTest, ReleasingDecaysTheHoldByAFifthAFrame) {
    Go(HashName("n_head"));
    UntilAiming();
    for (int i = 0; i < 30; ++i) Frame(kPadCircle);
    const float held = praise->hold();
    EXPECT_NEAR(held, 1.0f, 1e-4f);
    Frame(0);
    EXPECT_NEAR(praise->hold(), held * 0.8f, 1e-5f);
    Frame(0);
    EXPECT_NEAR(praise->hold(), held * 0.64f, 1e-5f);
}

TEST_F(PraiseTest, ATargetIsTakenUnderTwoDegreesAndKeptUntilThree) {
    // Offsets of the head from the axis that put it between 2 and 3 degrees, and past 3.
    const float between = 0.41f, beyond = 0.6f;
    ASSERT_GT(HeadAngle(between), 2.0f);
    ASSERT_LT(HeadAngle(between), 3.0f);
    ASSERT_GT(HeadAngle(beyond), 3.0f);
    Go(0, between);
    EXPECT_FALSE(praise->target()) << "not taken above two degrees";
    Place(0.0f);
    Frame();
    ASSERT_TRUE(praise->target());
    Place(between);
    Frame();
    EXPECT_TRUE(praise->target()) << "kept below three degrees";
    Place(beyond);
    Frame();
    EXPECT_FALSE(praise->target());
}

TEST_F(PraiseTest, ThirtySecondsUndecidedPlaysTheMissAndGivesResultTwo) {
    Go(HashName("n_head"));
    UntilAiming();
    for (int i = 0; i < 30 * 30 + 2; ++i) Frame(0);
    EXPECT_FALSE(praise->decided());
    const std::vector<uint32_t>& cues = SoundControl::MenuCues();
    EXPECT_NE(std::find(cues.begin(), cues.end(), HashName("button_miss")), cues.end());
    RunOut(0, 100);
    EXPECT_EQ(game.param->battleResult, 2);
}

// The view is aimed in every frame the event runs, the one that writes the
// result too: a point that comes under the centre then is still taken.
TEST_F(PraiseTest, TheResultFrameStillAimsTheView) {
    Go(HashName("n_head"), 0.6f);
    UntilAiming();
    for (int i = 0; i < 1200 && praise->state() != NightclubEventBattlePraise::kResult; ++i) Frame(0);
    ASSERT_EQ(praise->state(), NightclubEventBattlePraise::kResult);
    EXPECT_FALSE(praise->target());
    Place(0.0f);
    Frame(0);
    EXPECT_EQ(praise->state(), NightclubEventBattlePraise::kFinished);
    EXPECT_TRUE(praise->target());
    EXPECT_EQ(game.param->battleResult, 2);
}

TEST_F(PraiseTest, TheMarkerIsADiamondAroundTheTargetsProjection) {
    Go(HashName("n_head"));
    Place(0.6f);
    for (int i = 0; i < 10; ++i) Frame();
    int x[5], y[5];
    ASSERT_FALSE(praise->MarkerPoints(x, y)) << "the marker has gone";
    Place(0.0f);
    Frame();  // taken on this frame
    ASSERT_TRUE(praise->target());
    ASSERT_TRUE(praise->MarkerPoints(x, y));
    // By hand: the head through the camera's view and projection.
    Matrix4 vp;
    Matrix::Multiply(&vp, &game.camera->GetViewMatrix(), &game.camera->GetProjectionMatrix());
    const Vector3 head = praise->target()->position;
    float clip[4];
    Graphics::TransformPoint(&vp, &head, clip);
    const int sx = int((clip[0] / clip[3] * 480.0f + 480.0f) * 0.5f);
    const int sy = int((272.0f - clip[1] / clip[3] * 272.0f) * 0.5f);
    EXPECT_NEAR(sx, 240, 1) << "the target sits at the view's centre";
    EXPECT_NEAR(sy, 136, 1);
    const int u = int((0.2f - kFrame) * 50.0f / 0.2f + 5.0f);  // its timer ran one frame
    const int wantX[5] = {sx, sx + u, sx, sx - u, sx};
    const int wantY[5] = {sy - u, sy, sy + u, sy, sy - u};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(x[i], wantX[i]) << i;
        EXPECT_EQ(y[i], wantY[i]) << i;
    }
}

}  // namespace
