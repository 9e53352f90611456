// The cone: scoops taken from the queue, stacked, sunk, dropped on a miss,
// and the camera's shake on a big scoop.
#include <cmath>

#include "tests/scene/arbeit/gelato/gelato_test_env.h"

namespace gelato_test {
namespace {

class GelatoConeTest : public GelatoTest {
protected:
    GelatoConeiceManager& Cone() { return Res()->cone; }
    // The cone standing at the counter, empty.
    void Standing() {
        Enter();
        Cone().ResetStack();
        Cone().state = GelatoConeiceManager::kIdle;
    }
    // Cone updates until `done` or 300 frames.
    template <typename F>
    void Step(F done) {
        for (int i = 0; i < 300 && !done(); ++i) Cone().Update(1.0f / 30.0f);
    }
};

TEST_F(GelatoConeTest, FlavoursRepeatEveryEightScoops) {
    Standing();
    for (int i : {0, 5, 8, 13, 19}) {
        EXPECT_EQ(Cone().stack[i].normal.flavour, i % 8) << i;
        EXPECT_EQ(Cone().stack[i].big.flavour, i % 8) << i;
    }
}

// Settled scoops above the fifth sink the stack by 1.25 times their height;
// a scoop still falling stops the count.
TEST_F(GelatoConeTest, TheSixthAndLaterScoopsSinkTheStack) {
    Standing();
    GelatoConeiceManager& c = Cone();
    for (int i = 0; i < 8; ++i) c.stack[i].drop = 0.0f, c.stack[i].isBig = i == 6;
    c.count = 5;
    EXPECT_FLOAT_EQ(c.ComputeSink(), 0.0f);
    c.count = 7;
    EXPECT_FLOAT_EQ(c.ComputeSink(), -1.25f * (0.4f + 0.6f));
    c.count = 8;
    c.stack[6].drop = 1.0f;
    EXPECT_FLOAT_EQ(c.ComputeSink(), -1.25f * 0.4f);
}

// The cursor stopped right of the marker (distance < 0): the scoop moves one
// unit to the right, falls to -5 and is gone.
TEST_F(GelatoConeTest, AMissedScoopMovesTowardsTheCursorAndFallsAway) {
    Standing();
    const Vector3 coneAt = Cone().conePosition;
    Cone().Enqueue(ScoopRecord{1, -100.0f, 0, 0.0f});
    float lowest = 10.0f;
    bool landed = false;
    Step([&] {
        if (Cone().count == 1) {
            landed = true;
            lowest = std::min(lowest, Cone().stack[0].drop);
            EXPECT_FLOAT_EQ(Cone().stack[0].sideOffset, 1.0f);
        }
        return landed && Cone().state == GelatoConeiceManager::kIdle;
    });
    ASSERT_TRUE(landed);
    EXPECT_LE(lowest, -4.0f);
    EXPECT_EQ(Cone().count, 0);
    EXPECT_FLOAT_EQ(Cone().stack[0].drop, 4.0f);
    EXPECT_FLOAT_EQ(Cone().conePosition.x, coneAt.x);  // a miss does not move the cone
    EXPECT_EQ(CuePlays(135), 1u);
    EXPECT_TRUE(Cone().IsIdle());
}

// Every frame steps the cone and all forty scoop models, the two of each
// place whether a scoop stands there or not; the ball on the disher sits on
// the disher's bone asked for by its name key.
TEST_F(GelatoConeTest, EveryScoopModelStepsAndTheBallRidesTheBoneByItsName) {
    Standing();
    std::vector<const void*> scoops;
    for (const auto& e : Cone().stack) {
        scoops.push_back(e.normal.model.model);
        scoops.push_back(e.big.model.model);
    }
    HostTrace::Reset();
    Cone().Update(1.0f / 30.0f);
    for (size_t i = 0; i < scoops.size(); ++i) {
        ASSERT_NE(scoops[i], nullptr) << i;
        const int64_t id = HostTrace::Value(scoops[i]).AsInt();
        size_t steps = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            steps += r.op == "ItemModel::Update" && r.args[0].AsInt() == id;
        EXPECT_EQ(steps, 1u) << "scoop model " << i;
    }
    Cone().Enqueue(ScoopRecord{4, 0.0f, 0, 240.0f});
    Step([&] { return Res()->disher.attachTimer >= 1.0f; });
    HostTrace::Reset();
    Res()->disher.Draw();
    const TraceRecord* bone = HostTrace::Last("SkeletonModel::FindBone");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(uint32_t(bone->args[1].AsInt()), HashName("bone"));
}

struct ShakeCase {
    uint8_t big;
    float shake;
};

class GelatoShake : public GelatoConeTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(GelatoShake, OnlyABigScoopShakesTheCamera) {
    Standing();
    Cone().Enqueue(ScoopRecord{3, 0.0f, GetParam().big, 240.0f});
    Step([&] { return Cone().count == 1 && Cone().state == GelatoConeiceManager::kIdle; });
    ASSERT_EQ(Cone().count, 1);
    EXPECT_FLOAT_EQ(Res()->camera.shakeTimer, GetParam().shake);
    EXPECT_EQ(CuePlays(128), GetParam().big ? 1u : 0u);
    EXPECT_EQ(CuePlays(127), GetParam().big ? 0u : 1u);
    // The cone slid under the hit marker (screen x 240).
    EXPECT_NEAR(Cone().conePosition.x, Cone().ScreenToWorldX(240.0f), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Scoops, GelatoShake, ::testing::Values(ShakeCase{1, 0.3f}, ShakeCase{0, 0.0f}));

TEST_F(GelatoConeTest, TheShakeRunsTwoWavesOverThreeTenths) {
    Enter();
    GelatoCamera& cam = Res()->camera;
    const float eyeY = cam.eye.y;
    cam.Shake();
    cam.Update(0.075f);  // a quarter of the shake: sin(3 pi / 2 ... ) away from the rest
    EXPECT_NEAR(cam.eye.y - eyeY, std::sin(0.225f / 0.3f * 12.566368f) * 0.2f, 1e-4f);
    cam.Update(0.3f);
    EXPECT_FLOAT_EQ(cam.shakeTimer, 0.0f);
    EXPECT_NEAR(cam.eye.y, eyeY, 1e-5f);
}

}  // namespace
}  // namespace gelato_test
