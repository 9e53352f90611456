// The stand-in's view camera (matrices from eye, target and roll; camera
// motions by length and time), light sets and the crowd cache's figures.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "host/Camera.h"
#include "host/ObjectManager.h"
#include "host/Figure.h"
#include "host/Lighting.h"
#include "host/MatrixStack.h"
#include "host/Motion.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {

// The view matrix takes a point to camera space: rows of four, the
// translation in the last row.
Vector3 ToView(const Matrix4& v, const Vector3& p) {
    const float* m = v.m;
    return Vector3{p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                   p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

TEST(ViewCamera, LooksFromTheEyeAtTheTargetWithItsPerspective) {
    StandIn::Reset();
    Camera camera;
    camera.SetPerspective(0.69813174f, 1.7647059f, 1.0f, 10000.0f);
    camera.eye = Vector3{0.0f, 10.0f, -20.0f};
    camera.target = Vector3{0.0f, 10.0f, 0.0f};
    camera.Update(0);
    const Vector3 t = ToView(camera.view, camera.target);
    EXPECT_NEAR(t.x, 0.0f, 1e-4);
    EXPECT_NEAR(t.y, 0.0f, 1e-4);
    EXPECT_NEAR(t.z, -20.0f, 1e-4);  // straight ahead
    const Vector3 e = ToView(camera.view, camera.eye);
    EXPECT_NEAR(e.x * e.x + e.y * e.y + e.z * e.z, 0.0f, 1e-6);
    EXPECT_NEAR(camera.projection.m[5], 1.0f / std::tan(0.34906587f), 1e-5);
    EXPECT_NEAR(camera.projection.m[0], camera.projection.m[5] / 1.7647059f, 1e-5);
    // A roll turns the picture about the line of sight.
    camera.roll = 3.14159265f / 2.0f;
    camera.Update(0);
    const Vector3 up = ToView(camera.view, Vector3{0.0f, 11.0f, 0.0f});
    EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-4);
    EXPECT_NEAR(up.y, 0.0f, 1e-4);
}

TEST(ViewCamera, MotionRunsOverItsLengthAtItsPlacementAndClears) {
    StandIn::Reset();
    Camera camera;
    camera.SetPerspective(1.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_EQ(camera.GetMotionLength(), 0.0f);
    camera.SetMotion(MotionRef(new MotionData(0x1234, 40)));
    camera.StartMotion();
    EXPECT_EQ(camera.GetMotionLength(), 40.0f);
    // Placed by the view matrix: moved to x 100 and turned half round.
    const Vector3 at{100.0f, 0.0f, 0.0f};
    const Vector3 turn{0.0f, 3.14159265f, 0.0f};
    MatrixStack::SetMode(MatrixStack::kView);
    MatrixStack::LoadIdentity();
    MatrixStack::TranslateF(&at);
    MatrixStack::RotateXYZF(&turn);
    camera.SetMotionTime(0.0f);
    camera.Update(0);
    const Vector3 first = camera.eye;
    EXPECT_NEAR(camera.target.x, 100.0f, 1e-4);
    EXPECT_NEAR(first.z, -30.0f, 1e-3);  // the first pose's eye, 30 ahead, turned behind
    camera.SetMotionTime(40.0f);
    camera.Update(0);
    EXPECT_GT(std::fabs(camera.eye.x - first.x), 1.0f);  // it moved
    const Vector3 last = camera.eye;
    camera.SetMotionTime(80.0f);  // past the end: the last pose
    camera.Update(0);
    EXPECT_NEAR(camera.eye.x, last.x, 1e-4);
    camera.ClearMotion();
    EXPECT_FALSE(camera.HasMotion());
    camera.eye = Vector3{1.0f, 2.0f, 3.0f};
    camera.Update(0);  // no motion: the written eye stays
    EXPECT_EQ(camera.eye.x, 1.0f);
    EXPECT_EQ(HostTrace::Count("Camera::SetMotion"), 1u);
}

// A set shares its lights: they live while it holds them, and a copy holds
// the same lights in slots of its own.
TEST(LightSet, SharesItsLightsAndACopyKeepsSlotsOfItsOwn) {
    StandIn::Reset();
    boost::shared_ptr<DirectionalLight> light(new DirectionalLight);
    DirectionalLight* const raw = light.get();
    LightSet set;
    set.AddLight(1, light);
    set.AddLight(LightSet::kSlots, light);  // outside 0..3: ignored
    set.AddLight(-1, light);
    light.reset();
    ASSERT_EQ(set.GetLight(1), raw);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.GetLight(LightSet::kSlots), nullptr);

    LightSet copy(set);
    EXPECT_EQ(copy.GetLight(1), raw);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(set.GetLight(1), raw);  // the original keeps its slot

    LightSet other;
    other = set;
    set.Clear();
    ASSERT_EQ(other.GetLight(1), raw);  // still alive: the assigned set holds it
    other.GetLight(1)->SetNumber(2, 7);
    EXPECT_EQ(other.GetLight(1)->number(), 2);
}

TEST(CrowdFigures, MadeForAModelFromRegisteredDataAndGoneWithTheOverlay) {
    StandIn::Reset();
    static const uint8_t block[8] = {1, 2, 3, 4};
    GetObjectManager()->RegisterModelData(block, sizeof block);
    GetObjectManager()->RegisterModelData(nullptr, 8);
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 1) << "a missing block is skipped";
    Figure* a = GetObjectManager()->CreateObject(901);
    Figure* b = GetObjectManager()->CreateObject(902);
    a->SetVariant(3);
    EXPECT_EQ(ObjectManagerControl::ObjectModel(a), 901);
    EXPECT_EQ(FigureControl::Variant(a), 3);
    GetObjectManager()->Release(a);
    EXPECT_EQ(ObjectManagerControl::LiveFigures(), std::vector<Figure*>{b});
    GetObjectManager()->ReleaseModelData();
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 0);
    GetObjectManager()->RegisterModelData(block, sizeof block);
    StandIn::OverlayUnloaded();
    EXPECT_TRUE(ObjectManagerControl::LiveFigures().empty());
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 0);
}

}  // namespace
