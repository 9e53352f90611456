// The network name plate: its fade with the camera's distance, the view
// test, the anchor's rise, its width and the name's cut.
#include <gtest/gtest.h>

#include "host/GaugeBar.h"
#include "hostcore/control/StandIn.h"
#include "scene/city/character/OverheadPlate.h"

namespace plate_test {
using city::OverheadPlate;

TEST(CityPlate, FadesWithDistanceAndHidesOutsideTheView) {
    StandIn::Reset();
    const Vector3 eye{0.0f, 0.0f, 0.0f}, ahead{0.0f, 0.0f, 1.0f};
    struct Case {
        Vector3 at;
        int fade;
        bool visible;
    } cases[] = {
        {{0.0f, 0.0f, 400.0f}, 255, true},   // within 500: opaque
        {{0.0f, 0.0f, 600.0f}, 155, true},
        {{0.0f, 0.0f, 755.0f}, 0, false},    // gone from 755 on
        {{0.0f, 0.0f, -50.0f}, 255, false},  // behind the camera
        {{100.0f, 0.0f, 10.0f}, 255, false}, // 84 degrees off the view
        {{100.0f, 0.0f, 20.0f}, 255, true},  // 79 degrees
    };
    for (const Case& c : cases) {
        OverheadPlate p;
        p.SetWorldPosition(c.at.x, c.at.y, c.at.z);
        p.Update(&eye, &ahead, 1.0f / 30.0f);
        EXPECT_EQ(p.fade, c.fade) << c.at.x << "," << c.at.z;
        EXPECT_EQ(p.visible != 0, c.visible) << c.at.x << "," << c.at.z;
    }
    EXPECT_FLOAT_EQ(OverheadPlate::AnchorRise(100.0f), 27.0f);
    EXPECT_FLOAT_EQ(OverheadPlate::AnchorRise(250.0f), 32.0f);
    StandIn::Reset();
}

TEST(CityPlate, NameIsCutAtNineAndWidthHasAFloor) {
    StandIn::Reset();
    OverheadPlate p;
    p.Init();
    EXPECT_FLOAT_EQ(p.GetWidth(), 70.0f) << "an empty name and a 60-pixel gauge";
    const uint16_t longName[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0};
    p.SetName(longName);
    EXPECT_EQ(p.name[8], 'I');
    EXPECT_EQ(p.name[9], 0);
    const uint16_t shortName[] = {'X', 0};
    p.SetName(shortName);
    EXPECT_EQ(p.name[1], 0) << "a shorter name leaves nothing of the longer one";
    p.Release();
    EXPECT_EQ(p.gauge, nullptr);
    StandIn::Reset();
}
}  // namespace plate_test
