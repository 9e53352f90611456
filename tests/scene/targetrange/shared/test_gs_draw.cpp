// The gallery's sprite paths: the quick ones for unturned sprites must draw
// the very quad the general path draws, and only a turned quad loads a
// world matrix.
#include <gtest/gtest.h>

#include <cstring>

#include "host/Draw2D.h"
#include "host/Trace.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilDraw.h"

namespace {

// The vertices and the blend mode are copied out by value, so the general path's quad stays
// available for comparison after the quick paths have drawn their own.
struct Drawn {
    TexturedVertex q[4];
    int blend;
};

Drawn LastQuad() {
    Drawn d;
    std::memcpy(d.q, Draw2DControl::LastTextured(nullptr, &d.blend), sizeof d.q);
    return d;
}

// Floats are compared exactly, with no tolerance: the quick paths have to reach bit-equal corners,
// not merely close ones. The trace names the vertex that differs.
void ExpectSameQuad(const Drawn& want, const Drawn& got) {
    EXPECT_EQ(want.blend, got.blend);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want.q[i].x, got.q[i].x);
        EXPECT_EQ(want.q[i].y, got.q[i].y);
        EXPECT_EQ(want.q[i].u, got.q[i].u);
        EXPECT_EQ(want.q[i].v, got.q[i].v);
        EXPECT_EQ(want.q[i].colour, got.q[i].colour);
    }
}

class GsDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        gs_Util_Reset();
        gs_Util_InstallDrawCallbacks();
    }
    void TearDown() override {
        gs_Util_Reset();
        StandIn::Reset();
    }
};

// Sprite 170 is a 16 x 16 cell of the large characters at (32, 0); 214 the
// reload gauge's 54 x 7 frame.
TEST_F(GsDrawTest, QuickPathsDrawTheQuadOfTheGeneralPath) {
    struct Case {
        int sprite, x, y, alpha, r, g, b;
        float sx, sy;
    };
    // The second case lies off the left edge with a tint; the third has its own scale on each axis
    // and partial alpha.
    const Case cases[] = {
        {170, 10, 20, 255, 255, 255, 255, 1, 1},
        {170, -390, 47, 255, 255, 128, 128, 1, 1},
        {214, 300, 200, 128, 10, 20, 30, 2.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const GsSprite* s = gs_Util_Sprite(c.sprite);
        ASSERT_NE(nullptr, s);
        // The general path is handed the cell's texture position and size, while the quick paths
        // get only the sprite number.
        gs_Util_DrawSpriteCallback(c.sprite, c.x, c.y, s->u, s->v, s->width, s->height, 0, c.sx, c.sy, c.alpha, c.r,
                                   c.g, c.b);
        const Drawn general = LastQuad();
        // The general quad is pinned to absolute numbers first, or all paths could agree on a
        // wrong one. For sprite 214 the right edge is 300 + 54 * 2.5 = 435; scale stretches the
        // position but not the texture coordinates.
        EXPECT_EQ(float(c.x + s->width * c.sx), general.q[2].x);
        EXPECT_EQ(uint16_t(s->v + s->height), general.q[2].v);

        gs_Util_DrawSpriteEx(c.sprite, c.x, c.y, 0, c.alpha, c.r, c.g, c.b, c.sx, c.sy);
        ExpectSameQuad(general, LastQuad());
        // The tinted path takes no scale, so it can match only the cases drawn at scale 1.
        if (c.sx == 1 && c.sy == 1) {
            gs_Util_DrawSpriteTinted(c.sprite, c.x, c.y, Util_MakeColor(c.alpha, c.r, c.g, c.b));
            ExpectSameQuad(general, LastQuad());
        }
    }
    // Neither the general path nor the quick ones may have touched the matrix stack in any of the
    // cases.
    EXPECT_EQ(0u, HostTrace::Count("MatrixStack::Load"));
    EXPECT_EQ(0u, MatrixStackControl::Depth());
}

TEST_F(GsDrawTest, OnlyATurnedQuadLoadsAndPopsItsMatrix) {
    gs_Util_DrawSpriteEx(170, 100, 50, 90, 255, 255, 255, 255, 1, 1);
    EXPECT_EQ(1u, HostTrace::Count("MatrixStack::Load"));
    EXPECT_EQ(1u, HostTrace::Count("MatrixStack::Pop"));
    EXPECT_EQ(0u, MatrixStackControl::Depth());
    // The quad is still drawn where it is placed; the matrix turns it.
    EXPECT_EQ(100.0f, LastQuad().q[0].x);
    gs_Util_DrawSpriteEx(170, 100, 50, 0, 255, 255, 255, 255, 1, 1);
    // Still one: the unturned draw added no load to that of the turned one.
    EXPECT_EQ(1u, HostTrace::Count("MatrixStack::Load"));
}

}  // namespace
