// The kit's 2D drawing as the host sees it: which texture, place, texels and
// colour every sprite, digit and rectangle reaches the host's primitives
// with, and where and how text reaches the text renderer.
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/LayoutSprite.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/minigame/UtilDraw.h"
#include "tests/scene/common/minigame/kit_trace.h"
#include "tests/support/ParamName.h"

namespace {

// What one host call of the 2D layer was given.
struct Quad {
    // Places and sizes arrive as floats and are cut to whole pixels here, so a fractional error
    // stays hidden. Tests that need exact corners read Draw2DControl::LastTextured instead.
    uint32_t texture;
    int x, y, w, h, u, v;
    uint32_t colour;
};
struct Rect {
    int x, y, w, h;
    uint32_t colour;
    int blend;
};

// Gathers the textured draws made since the last HostTrace::Reset, in call order, so an index into
// the result is also the draw order. Tests that compare two phases have to reset the trace between
// them, or the second list starts with the quads of the first.
std::vector<Quad> Quads() {
    std::vector<Quad> out;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TexturedPrimitive::Draw")
            out.push_back({uint32_t(r.args[0].AsInt()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat()),
                           int(r.args[3].AsFloat()), int(r.args[4].AsFloat()), int(r.args[5].AsInt()),
                           int(r.args[6].AsInt()), uint32_t(r.args[7].AsInt())});
    return out;
}
std::vector<Rect> Rects() {
    std::vector<Rect> out;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ColorPrimitive::Draw")
            out.push_back({int(r.args[0].AsFloat()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat()),
                           int(r.args[3].AsFloat()), uint32_t(r.args[4].AsInt()), int(r.args[5].AsInt())});
    return out;
}
// Keeps text renderer and matrix stack calls in one list, because their order relative to each
// other is what the text tests check. Width queries are left out, as measuring draws nothing. The
// lengths 14 and 13 are those of the two prefixes.
std::vector<std::string> TextOps() {
    std::vector<std::string> out;
    for (const TraceRecord& r : HostTrace::Calls())
        if ((r.op.substr(0, 14) == "TextRenderer::" && r.op != "TextRenderer::TextWidth") ||
            r.op.substr(0, 13) == "MatrixStack::")
            out.emplace_back(r.op);
    return out;
}

// Pack entries and the host's texture look-up share this name hash. The names hashed here end in
// .gim although the sheet table lists .bmp, since the kit swaps the extension before it looks a
// texture up.
uint32_t Key(const char* name) { return HashName(name); }

// A game of three sprites on two sheets and four layout rows; its texture
// set holds both sheets' textures.
class UtilDrawTest : public ::testing::Test {
protected:
    // The texture set is created through the reader, and the reader is attached to the pack's
    // bytes, so the pack is built first and both stay fixture members. The trace is reset last,
    // which keeps set-up calls out of the counts the tests make.
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        std::vector<PackWriter::Entry> entries(2);
        entries[0].key = Key("mj_menu_00.gim");
        entries[0].data.assign(16, 1);
        entries[1].key = Key("mj_tai_bg.gim");
        entries[1].data.assign(16, 2);
        pack_ = PackWriter::Build(entries);
        reader_.Attach(pack_.data(), static_cast<uint32_t>(pack_.size()));
        Util_SetTables(&tables_);
        Util_SetTextureManager(Layout_CreateTextureManager(&reader_));
        HostTrace::Reset();
    }
    void TearDown() override {
        // The kit's tables, texture set and offsets are global and point into this fixture, so
        // they are cleared before its members go. Offsets left set would also shift the sprites of
        // the next test.
        Util_ReleaseTextureManager();
        Util_SetTables(nullptr);
        Util_SetDrawOffsetX(0);
        Util_SetDrawOffsetY(0);
        StandIn::Reset();
        Console::Clear();
    }

    // A sprite is its texel corner, its size and its sheet number. Sprite 2 names sheet 2 although
    // the table holds sheets 0 and 1; it is there for the test of a missing sheet.
    const UtilSpriteRecord sprites_[3] = {{10, 20, 30, 40, 0}, {0, 0, 494, 272, 1}, {5, 6, 7, 8, 2}};
    const UtilSheetName sheets_[2] = {{"mj_menu_00.bmp"}, {"mj_tai_bg.bmp"}};
    // The first two numbers of a row are its place and the sixth is its alpha: row 0 is drawn with
    // 200, which shows up as 0xC8, and row 2 with 90, which shows up as 0x5A.
    const UtilLayoutRow rows_[4] = {
        {100, 50, 30, 40, 128, 200, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {7, 8, 0, 0, 128, 90, 0, 1}, {}};
    const UtilTables tables_ = {sprites_, 3, sheets_, 2, rows_, 4};
    std::vector<uint8_t> pack_;
    PackReader reader_;
};

TEST_F(UtilDrawTest, SpriteReachesTheHostWithItsSheetsTextureTexelsPlaceAndTint) {
    Util_SetDrawOffsetX(3);
    Util_SetDrawOffsetY(-2);
    // The offset moves the place and leaves the texels alone: 40 + 3 = 43 and 60 - 2 = 58, while u
    // and v stay at the 10 and 20 of the sprite's record.
    Util_DrawSprite(0, 40, 60, 0, 128, 255, 0, 16);
    ASSERT_EQ(1u, Quads().size());
    const Quad q = Quads()[0];
    EXPECT_EQ(Key("mj_menu_00.gim"), q.texture);
    EXPECT_EQ(43, q.x);
    EXPECT_EQ(58, q.y);
    EXPECT_EQ(30, q.w);
    EXPECT_EQ(40, q.h);
    EXPECT_EQ(10, q.u);
    EXPECT_EQ(20, q.v);
    EXPECT_EQ(Util_MakeColor(128, 255, 0, 16), q.colour);
    EXPECT_EQ(1u, HostTrace::Count("LayoutTextureManager::FindByKey"));

    // Strip order top-left, bottom-left, bottom-right, top-right, texel by corner.
    uint32_t key = 0;
    int blend = 0;
    const TexturedVertex* v = Draw2DControl::LastTextured(&key, &blend);
    // With a size of 30 by 40 the far corner is 43 + 30 = 73 and 58 + 40 = 98, and its texel is 10
    // + 30 = 40 and 20 + 40 = 60. A wrong strip order would twist the quad although the traced
    // place and size still looked right.
    const int expect[4][4] = {{43, 58, 10, 20}, {43, 98, 10, 60}, {73, 98, 40, 60}, {73, 58, 40, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expect[i][0], int(v[i].x)) << i;
        EXPECT_EQ(expect[i][1], int(v[i].y)) << i;
        EXPECT_EQ(expect[i][2], v[i].u) << i;
        EXPECT_EQ(expect[i][3], v[i].v) << i;
    }
    EXPECT_EQ(1, blend);
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(UtilDrawTest, VariantsPlaceTheSpriteWithOrWithoutTheOffset) {
    Util_SetDrawOffsetX(5);
    Util_SetDrawOffsetY(7);
    Util_DrawSpriteNoOffset(0, 40, 60, 0, 255, 255, 255, 255);
    Util_DrawSpriteXY(0, 40, 60);
    Util_DrawSpriteXYNoOffset(0, 40, 60);
    // The alpha 0x180 does not fit in a byte, and its low byte 0x80 is what reaches the host. Here
    // it wraps, unlike in Util_DrawColoredQuad, which clamps.
    Util_DrawSpriteAlpha(0, 40, 60, 0, 0x180);
    Util_DrawLayoutSprite(0);
    Util_DrawLayoutSpriteNoOffset(0);
    Util_DrawLayoutSpriteAs(2, 0);
    Util_DrawLayoutSpriteAt(0, -10, 20);
    const std::vector<Quad> q = Quads();
    ASSERT_EQ(8u, q.size());
    // With the offset (5, 7), row 0 at (100, 50) lands on (105, 57). The At variant adds its own
    // shift as well: 100 - 10 + 5 = 95 and 50 + 20 + 7 = 77. The As variant takes place and alpha
    // from row 2 but draws the sprite it is given, hence (12, 15) with 0x5A.
    const struct {
        int x, y;
        uint32_t colour;
    } expect[8] = {
        {40, 60, 0xFFFFFFFF},  {45, 67, 0xFFFFFFFF},  {40, 60, 0xFFFFFFFF}, {45, 67, 0x80FFFFFF},
        {105, 57, 0xC8FFFFFF}, {100, 50, 0xC8FFFFFF}, {12, 15, 0x5AFFFFFF}, {95, 77, 0xC8FFFFFF},
    };
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(expect[i].x, q[i].x) << i;
        EXPECT_EQ(expect[i].y, q[i].y) << i;
        EXPECT_EQ(expect[i].colour, q[i].colour) << i;
        EXPECT_EQ(Key("mj_menu_00.gim"), q[i].texture) << i;
    }
}

TEST_F(UtilDrawTest, QuarteredSpriteIsFourHalfSizedPiecesOfItsSheet) {
    Util_SetDrawOffsetX(1);
    // The 494 by 272 sprite splits into pieces of 247 by 136, drawn left to right and then top to
    // bottom. The offset of 1 shifts the places, so the right half starts at x = 248 but still at
    // texel 247.
    Util_DrawSpriteQuartered(1, 0, 0);
    const std::vector<Quad> q = Quads();
    ASSERT_EQ(4u, q.size());
    const int expect[4][4] = {{1, 0, 0, 0}, {248, 0, 247, 0}, {1, 136, 0, 136}, {248, 136, 247, 136}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expect[i][0], q[i].x) << i;
        EXPECT_EQ(expect[i][1], q[i].y) << i;
        EXPECT_EQ(expect[i][2], q[i].u) << i;
        EXPECT_EQ(expect[i][3], q[i].v) << i;
        EXPECT_EQ(247, q[i].w) << i;
        EXPECT_EQ(136, q[i].h) << i;
        EXPECT_EQ(Key("mj_tai_bg.gim"), q[i].texture) << i;
        EXPECT_EQ(0xFFFFFFFFu, q[i].colour) << i;
    }
}

// Every sprite draw (each quarter of a quartered one) looks its sheet's
// texture up again by name key in the current set: a set made current later
// (another pack, the same sheet names) and new tables are looked in at once.
TEST_F(UtilDrawTest, EverySpriteDrawLooksItsTextureUpInTheCurrentSet) {
    Util_DrawSpriteXY(0, 0, 0);
    Util_DrawSpriteXY(0, 5, 5);
    Util_DrawSpriteQuartered(1, 0, 0);
    // Two plain sprites and the four quarters make six look-ups; drawing the same sprite twice
    // does not save one.
    EXPECT_EQ(6u, HostTrace::Count("LayoutTextureManager::FindByKey"));
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "LayoutTextureManager::FindByKey") continue;
        EXPECT_TRUE(r.args[1].AsInt() == Key("mj_menu_00.gim") || r.args[1].AsInt() == Key("mj_tai_bg.gim"));
    }

    // This pack holds the background alone, so sheet 0 has no texture in it. A result kept from
    // the first set would still show the menu's key, where the test expects 0.
    std::vector<PackWriter::Entry> entries(1);
    entries[0].key = Key("mj_tai_bg.gim");
    entries[0].data.assign(16, 3);
    const std::vector<uint8_t> other = PackWriter::Build(entries);
    PackReader otherReader(other.data(), static_cast<uint32_t>(other.size()));
    Util_SetTextureManager(Layout_CreateTextureManager(&otherReader));
    HostTrace::Reset();
    Util_DrawSpriteXY(0, 0, 0);  // not in the new set: drawn untextured
    Util_DrawSpriteXY(1, 0, 0);
    std::vector<Quad> q = Quads();
    ASSERT_EQ(2u, q.size());
    EXPECT_EQ(0u, q[0].texture);
    EXPECT_EQ(Key("mj_tai_bg.gim"), q[1].texture);
    EXPECT_EQ(2u, HostTrace::Count("LayoutTextureManager::FindByKey"));

    // Other tables whose sheet 0 is the background's.
    const UtilSpriteRecord sprites[1] = {{0, 0, 8, 8, 0}};
    const UtilSheetName sheets[1] = {{"mj_tai_bg.bmp"}};
    const UtilTables tables = {sprites, 1, sheets, 1, rows_, 4};
    Util_SetTables(&tables);
    HostTrace::Reset();
    Util_DrawSpriteXY(0, 0, 0);
    q = Quads();
    ASSERT_EQ(1u, q.size());
    EXPECT_EQ(Key("mj_tai_bg.gim"), q[0].texture);
    Util_ReleaseTextureManager();  // before the reader goes
}

// Ids, sheets and rows the tables do not have are reported; nothing reaches
// the host's primitives.
TEST_F(UtilDrawTest, WhatTheTablesDoNotHoldIsReportedAndNotDrawn) {
    // The cases sit just outside each table: sprite 3 of three, row 4 of four, and -1 for both.
    // Sprite 2 is a valid id whose sheet is not. The lambdas capture nothing so that they can be
    // held as plain function pointers.
    const struct {
        const char* what;
        void (*draw)();
    } cases[] = {
        {"sprite", [] { Util_DrawSpriteXY(3, 0, 0); }},     {"sprite", [] { Util_DrawSpriteXY(-1, 0, 0); }},
        {"sheet", [] { Util_DrawSpriteXY(2, 0, 0); }},      {"row", [] { Util_DrawLayoutSprite(4); }},
        {"row", [] { Util_DrawLayoutSpriteAt(-1, 0, 0); }},
    };
    for (const auto& c : cases) {
        Console::Clear();
        HostTrace::Reset();
        c.draw();
        EXPECT_EQ(0u, HostTrace::Count("TexturedPrimitive::Draw")) << c.what;
        // Exactly one error a case: a refused sprite must not be reported again further down the
        // drawing path. The word searched for shows that the report names the right table.
        EXPECT_EQ(1u, Console::Errors().size()) << c.what;
        EXPECT_NE(std::string::npos, Console::Text().find(c.what)) << Console::Text();
    }
}

TEST_F(UtilDrawTest, SpriteWithNoTextureSetIsReported) {
    // Having no texture set at all is an error and draws nothing. A set that merely lacks the
    // sheet's texture is treated differently: the sprite is still drawn, with texture 0.
    Util_ReleaseTextureManager();
    Util_DrawSpriteXY(0, 0, 0);
    EXPECT_EQ(0u, HostTrace::Count("TexturedPrimitive::Draw"));
    EXPECT_EQ(1u, Console::Errors().size());
}

TEST_F(UtilDrawTest, TextureSetIsHeldUntilReleased) {
    const PackReader other;
    TextureManagerRef set = Layout_CreateTextureManager(&other);
    Util_SetTextureManager(set);
    // One reference belongs to the test and one to the kit. Setting the same set again must leave
    // the count at 2, and the release brings it back to 1; a higher number would mean that a
    // replaced set is never freed.
    EXPECT_EQ(2, set.use_count());
    Util_SetTextureManager(set);
    EXPECT_EQ(2, set.use_count());
    // A sheet the set has no texture for still draws, with no texture.
    Util_DrawSpriteXY(0, 0, 0);
    ASSERT_EQ(1u, Quads().size());
    EXPECT_EQ(0u, Quads()[0].texture);
    Util_ReleaseTextureManager();
    EXPECT_EQ(1, set.use_count());
}

// --- kept runs ---

// A kept run reaches the host as the sprites did when it was made: the same
// textures, places, texels and colours in the same order, with no look-up.
TEST_F(UtilDrawTest, AKeptRunDrawsItsSpritesAgainAsTheyWereMade) {
    Util_SetDrawOffsetX(3);
    UtilSpriteRun run;
    Util_BeginSpriteRun(&run);
    Util_DrawSprite(0, 40, 60, 0, 128, 255, 0, 16);
    Util_DrawSpriteQuartered(1, 0, 0);
    Util_DrawLayoutSprite(2);
    Util_EndSpriteRun();
    const std::vector<Quad> made = Quads();
    // One sprite, four quarters and one layout row make six quads.
    ASSERT_EQ(6u, made.size());
    HostTrace::Reset();
    // Util_DrawSpriteRun repeats the places as they were recorded, so this new offset must have no
    // effect. Util_DrawSpriteRunMoved is the call that follows the offset.
    Util_SetDrawOffsetX(50);  // a run keeps its places
    ASSERT_TRUE(Util_DrawSpriteRun(run));
    const std::vector<Quad> again = Quads();
    ASSERT_EQ(made.size(), again.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].texture, again[i].texture) << i;
        EXPECT_EQ(made[i].x, again[i].x) << i;
        EXPECT_EQ(made[i].y, again[i].y) << i;
        EXPECT_EQ(made[i].w, again[i].w) << i;
        EXPECT_EQ(made[i].u, again[i].u) << i;
        EXPECT_EQ(made[i].v, again[i].v) << i;
        EXPECT_EQ(made[i].colour, again[i].colour) << i;
    }
    EXPECT_EQ(0u, HostTrace::Count("LayoutTextureManager::FindByKey"));
    // A sprite drawn after the run ended is not kept.
    Util_DrawSpriteXY(0, 0, 0);
    HostTrace::Reset();
    ASSERT_TRUE(Util_DrawSpriteRun(run));
    EXPECT_EQ(6u, Quads().size());
}

// A run made under other tables or texture set, or one that could not hold
// everything drawn while it was kept, draws nothing and asks to be made again.
TEST_F(UtilDrawTest, AStaleOrSpoiltRunDrawsNothing) {
    // The first case is the control, in which nothing disturbs the run. The next three change the
    // global state after the run was made, and the others draw something while it is being kept
    // that a list of sprites cannot repeat.
    const struct {
        const char* what;
        void (*whileKept)();
        void (*afterwards)(const UtilTables*);
    } cases[] = {
        {"kept", [] {}, [](const UtilTables*) {}},
        {"texture set", [] {}, [](const UtilTables*) { Util_SetTextureManager(Layout_CreateTextureManager(nullptr)); }},
        {"released", [] {}, [](const UtilTables*) { Util_ReleaseTextureManager(); }},
        {"tables", [] {},
         [](const UtilTables* t) {
             // The very same tables are put back, so comparing addresses would find no difference.
             // The run must still count as stale, because the tables' contents may have changed in
             // the meantime.
             Util_SetTables(nullptr);
             Util_SetTables(t);
         }},
        {"refused sprite", [] { Util_DrawSpriteXY(3, 0, 0); }, [](const UtilTables*) {}},
        {"refused row", [] { Util_DrawLayoutSprite(9); }, [](const UtilTables*) {}},
        {"text", [] { Util_DrawText(0, 0, "a"); }, [](const UtilTables*) {}},
        {"turned text", [] { Util_DrawTextEx(0, 0, 90, 255, 255, 255, 255, "a"); }, [](const UtilTables*) {}},
        {"rectangle", [] { Util_FillRect(0, 0, 4, 4, 255, 0, 0, 0); }, [](const UtilTables*) {}},
    };
    for (const auto& c : cases) {
        // Earlier cases release or replace the global state, so both parts are set afresh before
        // the run begins. Setting them after the run was made would make even the control case
        // stale.
        Util_SetTables(&tables_);
        Util_SetTextureManager(Layout_CreateTextureManager(&reader_));
        UtilSpriteRun run;
        Util_BeginSpriteRun(&run);
        Util_DrawSpriteXY(0, 0, 0);
        c.whileKept();
        Util_EndSpriteRun();
        c.afterwards(&tables_);
        HostTrace::Reset();
        const bool kept = c.what == std::string("kept");
        EXPECT_EQ(kept, Util_DrawSpriteRun(run)) << c.what;
        EXPECT_EQ(kept ? 1u : 0u, HostTrace::Count("TexturedPrimitive::Draw")) << c.what;
    }
    // A run that was not begun holds nothing and has to be refused as well, so a caller can start
    // with an empty run and make it on the first refusal.
    UtilSpriteRun never;
    EXPECT_FALSE(Util_DrawSpriteRun(never));
}

// A run just drawn takes more sprites at its end: drawn again it is the
// sprites it had and the new ones. A run stale, spoilt or kept at another
// offset takes none (nothing is kept into it).
TEST_F(UtilDrawTest, ARunJustDrawnTakesMoreSpritesAtItsEnd) {
    // quadsAfter stands for three outcomes: 2 means the run took the new sprite, 1 that it refused
    // it but can still be drawn, and 0 that it is stale and draws nothing.
    const struct {
        const char* what;
        void (*afterwards)(const UtilTables*);
        size_t quadsAfter;  // what the run draws afterwards
    } cases[] = {
        {"drawn", [](const UtilTables*) {}, 2},
        {"offset moved", [](const UtilTables*) { Util_SetDrawOffsetY(2); }, 1},
        {"tables",
         [](const UtilTables* t) {
             Util_SetTables(nullptr);
             Util_SetTables(t);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Util_SetDrawOffsetY(0);
        UtilSpriteRun run;
        Util_BeginSpriteRun(&run);
        Util_DrawSpriteXY(0, 1, 2);
        Util_EndSpriteRun();
        c.afterwards(&tables_);
        const bool takes = Util_ContinueSpriteRun(&run);
        EXPECT_EQ(c.quadsAfter == 2, takes);
        // This sprite is drawn in each case, but it joins the run only if Util_ContinueSpriteRun
        // opened it again. For the same reason the matching Util_EndSpriteRun is called just when
        // the run was taken up.
        Util_DrawSpriteXY(0, 30, 40);
        if (takes) Util_EndSpriteRun();
        HostTrace::Reset();
        EXPECT_EQ(c.quadsAfter > 0, Util_DrawSpriteRunMoved(run));
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(c.quadsAfter, quads.size());
        if (c.quadsAfter == 2) {
            EXPECT_EQ(1, quads[0].x);
            EXPECT_EQ(30, quads[1].x);
            EXPECT_EQ(40, quads[1].y);
        }
    }
    UtilSpriteRun spoilt;
    Util_BeginSpriteRun(&spoilt);
    Util_DrawText(0, 0, "a");
    Util_EndSpriteRun();
    EXPECT_FALSE(Util_ContinueSpriteRun(&spoilt));
    UtilSpriteRun never;
    EXPECT_FALSE(Util_ContinueSpriteRun(&never));
}

// A piece of a run being made, drawn elsewhere, is what its sprites drawn
// afresh there make (at the offset now), and joins a run being kept; a
// piece that drew through a NoOffset call or went stale draws nothing.
TEST_F(UtilDrawTest, APieceOfARunDrawnElsewhereIsItsSpritesDrawnThere) {
    Util_SetDrawOffsetY(2);
    UtilSpriteRun made;
    Util_BeginSpriteRun(&made);
    Util_DrawSpriteXY(0, 1, 2);
    Util_DrawSpriteXY(0, 40, 60);
    Util_DrawSpriteQuartered(1, 40, 70);
    Util_EndSpriteRun();
    UtilSpriteRun piece;
    // The tail starts at quad 1, which skips the first sprite and leaves one sprite and four
    // quarters: the five quads checked below.
    Util_CopySpriteRunTail(made, 1, &piece);
    // The places cover no move at all, a move at the old offset, and a move with a changed offset.
    // In the last, the sprite made at y = 60 + 2 = 62 has to land on 60 - 4 = 56, so the offset of
    // the making must be taken out before the current one is added.
    const struct { int dx, dy, offsetY; } places[] = {{0, 0, 2}, {-17, 5, 2}, {3, 0, -4}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.dx) + "," + std::to_string(p.dy) + " offset " + std::to_string(p.offsetY));
        Util_SetDrawOffsetY(p.offsetY);
        HostTrace::Reset();
        Util_DrawSpriteXY(0, 40 + p.dx, 60 + p.dy);
        Util_DrawSpriteQuartered(1, 40 + p.dx, 70 + p.dy);
        const std::vector<Quad> fresh = Quads();
        HostTrace::Reset();
        UtilSpriteRun outer;
        // The piece is drawn inside another run to show both effects at once: its quads reach the
        // host now, and they are recorded in the outer run, which then replays all five by itself.
        Util_BeginSpriteRun(&outer);
        ASSERT_TRUE(Util_DrawSpriteRunAt(piece, p.dx, p.dy));
        Util_EndSpriteRun();
        const std::vector<Quad> drawn = Quads();
        ASSERT_EQ(5u, fresh.size());
        ASSERT_EQ(fresh.size(), drawn.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(fresh[i].x, drawn[i].x) << i;
            EXPECT_EQ(fresh[i].y, drawn[i].y) << i;
            EXPECT_EQ(fresh[i].u, drawn[i].u) << i;
            EXPECT_EQ(fresh[i].texture, drawn[i].texture) << i;
        }
        HostTrace::Reset();
        ASSERT_TRUE(Util_DrawSpriteRun(outer));
        EXPECT_EQ(5u, Quads().size());
    }
    // A NoOffset sprite stays put while the others move, so shifting the piece as a whole would
    // place it wrongly. The piece is refused instead.
    UtilSpriteRun fixed;
    Util_BeginSpriteRun(&fixed);
    Util_DrawSpriteXYNoOffset(0, 1, 2);
    Util_EndSpriteRun();
    Util_CopySpriteRunTail(fixed, 0, &piece);
    HostTrace::Reset();
    EXPECT_FALSE(Util_DrawSpriteRunAt(piece, 1, 1));
    // The piece is filled again from a run that follows the offset, so the refusal below can come
    // only from the tables having been set anew.
    Util_CopySpriteRunTail(made, 0, &piece);
    Util_SetTables(nullptr);
    Util_SetTables(&tables_);
    EXPECT_FALSE(Util_DrawSpriteRunAt(piece, 1, 1));
    EXPECT_TRUE(Quads().empty());
}

// A run being kept reaches the host in lists; every other host call made
// while keeping (a text width, text) still comes after the quads drawn
// before it, so the host sees what drawing without keeping shows. Only the
// sprites' texture look-ups, which read the set and not the screen, come
// ahead of the list their sprites join, each sprite's in its order. A run
// kept on sends only what joins it.
TEST_F(UtilDrawTest, KeepingARunLeavesTheHostCallsInTheirOrder) {
    // The sequence mixes sprites with calls that force the collected quads out: a width query
    // after two sprites and a text after the third. It runs once without keeping and once with it,
    // and the two traces are compared.
    const auto draw = [] {
        Util_DrawSpriteXY(0, 1, 2);
        Util_DrawSpriteXY(1, 3, 4);
        EXPECT_EQ(12, Util_TextWidth("ab"));
        Util_DrawSpriteXY(0, 5, 6);
        Util_DrawText(0, 0, "c");  // spoils the run
        Util_DrawSpriteXY(0, 7, 8);
        Util_DrawSpriteXY(1, 9, 10);
    };
    // The calls but the look-ups, and the look-ups alone.
    const auto calls = [](bool lookUps) {
        std::vector<std::string> out;
        for (const TraceRecord& r : HostTrace::Calls()) {
            if ((r.op == "LayoutTextureManager::FindByKey") != lookUps) continue;
            std::string line(r.op);
            for (const TraceValue& v : r.args) line += " " + std::to_string(v.AsFloat());
            out.push_back(line);
        }
        return out;
    };
    HostTrace::Reset();
    draw();
    const std::vector<std::string> plain = calls(false), plainLookUps = calls(true);
    ASSERT_EQ(5u, plainLookUps.size());
    HostTrace::Reset();
    UtilSpriteRun run;
    Util_BeginSpriteRun(&run);
    draw();
    Util_EndSpriteRun();
    EXPECT_EQ(plain, calls(false));
    EXPECT_EQ(plainLookUps, calls(true));
    // The text spoilt the run for later drawing, but its five quads were collected all the same,
    // since the host still had to receive them in order.
    EXPECT_EQ(5u, run.quads.size());
    // The first two sprites' look-ups come before their list.
    std::vector<std::string> firstOps;
    for (const TraceRecord& r : HostTrace::Calls())
        if (firstOps.size() < 3) firstOps.push_back(std::string(r.op));
    EXPECT_EQ((std::vector<std::string>{"LayoutTextureManager::FindByKey", "LayoutTextureManager::FindByKey",
                                        "TexturedPrimitive::Draw"}),
              firstOps);

    UtilSpriteRun clean;
    Util_BeginSpriteRun(&clean);
    Util_DrawSpriteXY(0, 1, 2);
    Util_EndSpriteRun();
    HostTrace::Reset();
    // Going on with a run must not send the quads it already holds a second time. The trace shows
    // just the new sprite at x = 3, while the run itself now has two quads.
    ASSERT_TRUE(Util_ContinueSpriteRun(&clean));
    Util_DrawSpriteXY(1, 3, 4);
    Util_EndSpriteRun();
    ASSERT_EQ(1u, Quads().size());
    EXPECT_EQ(3, Quads()[0].x);
    EXPECT_EQ(2u, clean.quads.size());
}

// A piece (a run's last quads by value) draws what the same tail kept as a
// run draws, at every place and offset, and joins a run being kept; a tail
// longer than a piece, a NoOffset one and a stale one draw nothing.
TEST_F(UtilDrawTest, APieceDrawsWhatItsTailAsARunDraws) {
    Util_SetDrawOffsetY(2);
    UtilSpriteRun made;
    Util_BeginSpriteRun(&made);
    Util_DrawSpriteXY(0, 1, 2);
    Util_DrawSpriteXY(0, 40, 60);
    Util_DrawSpriteXY(1, 40, 70);
    Util_EndSpriteRun();
    UtilSpriteRun tail;
    // The tail kept as a run is the reference for the piece. The tail of quads 1 and 2 is copied
    // both ways, so a difference between the drawings points to the by-value copy.
    Util_CopySpriteRunTail(made, 1, &tail);
    UtilSpritePiece piece;
    ASSERT_TRUE(Util_CopySpritePiece(made, 1, &piece));
    const struct { int dx, dy, offsetY; } places[] = {{0, 0, 2}, {-17, 5, 2}, {3, 0, -4}};
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.dx) + "," + std::to_string(p.dy) + " offset " + std::to_string(p.offsetY));
        Util_SetDrawOffsetY(p.offsetY);
        HostTrace::Reset();
        ASSERT_TRUE(Util_DrawSpriteRunAt(tail, p.dx, p.dy));
        const std::vector<Quad> want = Quads();
        HostTrace::Reset();
        UtilSpriteRun outer;
        Util_BeginSpriteRun(&outer);
        ASSERT_TRUE(Util_DrawSpritePieceAt(piece, p.dx, p.dy));
        Util_EndSpriteRun();
        const std::vector<Quad> drawn = Quads();
        ASSERT_EQ(2u, want.size());
        ASSERT_EQ(want.size(), drawn.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(want[i].x, drawn[i].x) << i;
            EXPECT_EQ(want[i].y, drawn[i].y) << i;
            EXPECT_EQ(want[i].u, drawn[i].u) << i;
            EXPECT_EQ(want[i].texture, drawn[i].texture) << i;
        }
        EXPECT_EQ(2u, outer.quads.size());
    }
    HostTrace::Reset();
    UtilSpritePiece longer;
    // All three quads are more than a piece can hold, and the copy reports it. The piece must then
    // be refused when drawn, even if the caller ignored the failed copy.
    EXPECT_FALSE(Util_CopySpritePiece(made, 0, &longer));
    EXPECT_FALSE(Util_DrawSpritePieceAt(longer, 1, 1));
    UtilSpriteRun fixed;
    Util_BeginSpriteRun(&fixed);
    Util_DrawSpriteXYNoOffset(0, 1, 2);
    Util_EndSpriteRun();
    UtilSpritePiece fixedPiece;
    // Copying a NoOffset tail succeeds; the refusal comes when it is drawn. A successful copy
    // therefore does not promise that the piece can be drawn.
    ASSERT_TRUE(Util_CopySpritePiece(fixed, 0, &fixedPiece));
    HostTrace::Reset();
    EXPECT_FALSE(Util_DrawSpritePieceAt(fixedPiece, 1, 1));
    Util_SetTables(nullptr);
    Util_SetTables(&tables_);
    EXPECT_FALSE(Util_DrawSpritePieceAt(piece, 1, 1));
    EXPECT_TRUE(Quads().empty());
}

// A run drawn through calls that take the draw offset is drawn moved with
// it: the very quads a fresh drawing at the offset now makes. One that drew
// through a NoOffset call draws only at the offset it was made at.
TEST_F(UtilDrawTest, AMovedRunDrawsWhatAFreshDrawingAtTheOffsetNowDraws) {
    const struct {
        const char* what;
        void (*draw)();
        bool followsOffset;
    } runs[] = {
        {"sprites, quarters and rows",
         [] {
             Util_DrawSprite(0, 40, 60, 0, 128, 255, 0, 16);
             Util_DrawSpriteQuartered(1, -3, 0);
             Util_DrawLayoutSpriteAt(2, 4, -9);
         },
         true},
        {"a NoOffset sprite",
         [] {
             Util_DrawSpriteXY(0, 1, 2);
             Util_DrawSpriteXYNoOffset(0, 3, 4);
         },
         false},
        {"a NoOffset row", [] { Util_DrawLayoutSpriteNoOffset(0); }, false},
    };
    // The first offset is the one the runs are made at. It comes back at the end, after four
    // others, to show that drawing a run moved does not shift the recorded places for good.
    const struct { int x, y; } offsets[] = {{5, 1}, {5, -4}, {5, 3}, {-6, 1}, {0, 0}, {5, 1}};
    for (const auto& r : runs) {
        Util_SetDrawOffsetX(offsets[0].x);
        Util_SetDrawOffsetY(offsets[0].y);
        UtilSpriteRun run;
        Util_BeginSpriteRun(&run);
        r.draw();
        Util_EndSpriteRun();
        for (const auto& o : offsets) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(o.x) + "," + std::to_string(o.y));
            Util_SetDrawOffsetX(o.x);
            Util_SetDrawOffsetY(o.y);
            HostTrace::Reset();
            r.draw();
            const std::vector<Quad> fresh = Quads();
            TexturedVertex freshLast[4];
            // The corners are copied because the next drawing replaces what the host's last-quad
            // pointer refers to; comparing through the pointer later would compare the new quad
            // with itself.
            std::memcpy(freshLast, Draw2DControl::LastTextured(nullptr, nullptr), sizeof freshLast);
            HostTrace::Reset();
            const bool inPlace = o.x == offsets[0].x && o.y == offsets[0].y;
            // Util_SpriteRunDrawable has to give the same answer as the drawing call that follows,
            // so a caller can ask beforehand. A run with a NoOffset part passes only at the place
            // it was made.
            EXPECT_EQ(r.followsOffset || inPlace, Util_SpriteRunDrawable(run));
            const bool drawn = Util_DrawSpriteRunMoved(run);
            EXPECT_EQ(r.followsOffset || inPlace, drawn);
            const std::vector<Quad> moved = Quads();
            if (!drawn) {
                EXPECT_TRUE(moved.empty());
                continue;
            }
            ASSERT_EQ(fresh.size(), moved.size());
            for (size_t i = 0; i < fresh.size(); ++i) {
                EXPECT_EQ(fresh[i].texture, moved[i].texture) << i;
                EXPECT_EQ(fresh[i].x, moved[i].x) << i;
                EXPECT_EQ(fresh[i].y, moved[i].y) << i;
                EXPECT_EQ(fresh[i].w, moved[i].w) << i;
                EXPECT_EQ(fresh[i].u, moved[i].u) << i;
                EXPECT_EQ(fresh[i].colour, moved[i].colour) << i;
            }
            // The corners as floats, bit for bit.
            EXPECT_EQ(0, std::memcmp(freshLast, Draw2DControl::LastTextured(nullptr, nullptr), sizeof freshLast));
        }
    }
    // A spoilt run is not drawn moved either.
    UtilSpriteRun spoilt;
    Util_BeginSpriteRun(&spoilt);
    Util_DrawSpriteXY(0, 0, 0);
    Util_DrawText(0, 0, "a");
    Util_EndSpriteRun();
    Util_SetDrawOffsetY(7);
    HostTrace::Reset();
    EXPECT_FALSE(Util_SpriteRunDrawable(spoilt));
    EXPECT_FALSE(Util_DrawSpriteRunMoved(spoilt));
    EXPECT_TRUE(Quads().empty());
}

// --- text ---

TEST_F(UtilDrawTest, TextIsOneRendererBlockAtTheOffsetPlaceInItsColour) {
    Util_SetDrawOffsetX(10);
    Util_SetDrawOffsetY(20);
    Util_DrawText(5, 6, "abc");
    // The channels are given as alpha, red, green, blue and packed with red lowest: 128, 216, 184,
    // 0 become 0x8000B8D8. Angle 0 takes the plain path, so this text shows up among DrawnTexts
    // like the others.
    Util_DrawTextEx(5, 6, 0, 128, 216, 184, 0, "def");
    Util_DrawTextAt(1, 2, 99, "g");
    const std::vector<DrawnText> t = DrawnTexts();
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ("abc", t[0].text);
    EXPECT_EQ(15, t[0].x);
    EXPECT_EQ(26, t[0].y);
    EXPECT_EQ(0xFFFFFFFFu, t[0].colour);
    EXPECT_EQ(0x8000B8D8u, t[1].colour);
    EXPECT_EQ(11, t[2].x);
    EXPECT_EQ(22, t[2].y);
    const std::vector<std::string> block = {"TextRenderer::Begin", "TextRenderer::SetColor", "TextRenderer::SetMode",
                                            "TextRenderer::DrawTextPlain", "TextRenderer::End"};
    const std::vector<std::string> ops = TextOps();
    // Three texts make three blocks of five calls; the first is compared in full. The begin and
    // end calls must balance, or the renderer would still be inside a block when the kit draws its
    // next sprite.
    ASSERT_EQ(15u, ops.size());
    EXPECT_EQ(block, std::vector<std::string>(ops.begin(), ops.begin() + 5));
    EXPECT_EQ(480, HostTrace::Last("TextRenderer::Begin")->args[0].AsInt());
    EXPECT_EQ(272, HostTrace::Last("TextRenderer::Begin")->args[1].AsInt());
    EXPECT_FALSE(Draw2DControl::InTextBlock());
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(UtilDrawTest, CentredAndRightAlignedTextUseTheRenderersWidth) {
    // A fixed odd width makes the rounding visible: half of 41 is cut to 20, so the centred text
    // starts at 100 - 20 + 2 = 82 and the right-aligned one at 100 - 41 + 2 = 61.
    HostTrace::SetResult("TextRenderer::TextWidth", 41);
    Util_SetDrawOffsetX(2);
    Util_DrawTextCentered(100, 10, "centre");
    Util_DrawTextRight(100, 30, "right");
    // Null text is accepted by both calls and draws nothing, which is why two texts are expected
    // from four calls.
    Util_DrawTextCentered(100, 10, nullptr);
    Util_DrawTextRight(100, 30, nullptr);
    const std::vector<DrawnText> t = DrawnTexts();
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(100 - 20 + 2, t[0].x);  // integer half of 41
    EXPECT_EQ(100 - 41 + 2, t[1].x);
    EXPECT_EQ(30, t[1].y);
}

TEST_F(UtilDrawTest, StandInWidthIsSixPixelsAHalfWidthAndTwelveAFullWidthCharacter) {
    EXPECT_EQ(18, Util_TextWidth("abc"));
    EXPECT_EQ(0, Util_TextWidth(""));
    EXPECT_EQ(12 * 3 + 6 * 5, Util_TextWidth("12345点棒点"));  // UTF-8
    // The literal is split before the b because a hex escape takes in every hex digit that
    // follows, and b is one.
    EXPECT_EQ(6 + 12 + 6, Util_TextWidth("a\x93\x5F"
                                         "b"));    // Shift-JIS
    EXPECT_EQ(6 + 6, Util_TextWidth("\xB1\xB2"));  // half-width kana
}

struct TurnCase {
    int angle;
    const char* text;
    int x, y;  // where the text's matrix puts it
    int degrees;
};
// Test names may hold letters, digits and underscores and must differ from each other, so the
// angle and the text are joined, as in angle90_abcd.
std::string TurnName(const TurnCase& c) { return "angle" + std::to_string(c.angle) + "_" + c.text; }

class UtilTurnedTextTest : public UtilDrawTest, public ::testing::WithParamInterface<TurnCase> {};

// The box is 7 high and 3.5 a byte wide (cut to whole pixels), exchanged at
// 90 and 270 degrees; the text goes to the place plus the box under a turn
// by the angle, in one renderer block with one matrix loaded and popped.
TEST_P(UtilTurnedTextTest, DrawsUnderTheMatrixOfItsBox) {
    const TurnCase& c = GetParam();
    Util_SetDrawOffsetX(4);
    // For abcd at 90 degrees the box is 4 * 3.5 = 14 wide and 7 high, exchanged to 7 by 14, so the
    // text goes to 104 + 7 and 50 + 14. For abc the 10.5 is cut to 10. At 45 degrees abcde keeps
    // its 17 by 7 box unexchanged.
    Util_DrawTextEx(100, 50, c.angle, 255, 1, 2, 3, c.text);
    EXPECT_EQ(0u, HostTrace::Count("TextRenderer::DrawTextPlain"));
    const TraceRecord* r = HostTrace::Last("TextRenderer::DrawTextStyled");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(c.text, std::string(r->args[0].Text()));
    EXPECT_EQ(c.x, int(r->args[1].AsFloat()));
    EXPECT_EQ(c.y, int(r->args[2].AsFloat()));
    EXPECT_EQ(Util_MakeColor(255, 1, 2, 3), uint32_t(r->args[3].AsInt()));
    // The difference is taken modulo a full turn, so 270 and -90 count as the same angle, as do
    // 180 and -180, whichever the host reports.
    EXPECT_NEAR(0.0, std::remainder(c.degrees - r->args[4].AsFloat(), 360.0), 0.01);
    // The mode is set before the block begins here, unlike in plain text. The matrix is loaded
    // after the begin and popped before the end; one left on the stack would turn whatever is
    // drawn next, hence the depth check.
    const std::vector<std::string> ops = {"TextRenderer::SetMode",        "TextRenderer::Begin", "MatrixStack::Load",
                                          "TextRenderer::DrawTextStyled", "MatrixStack::Pop",    "TextRenderer::End"};
    EXPECT_EQ(ops, TextOps());
    EXPECT_EQ(0u, MatrixStackControl::Depth());
    EXPECT_TRUE(Console::Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Angles, UtilTurnedTextTest,
                         ::testing::Values(TurnCase{90, "abcd", 104 + 7, 50 + 14, 90},
                                           TurnCase{270, "abc", 104 + 7, 50 + 10, -90},
                                           TurnCase{45, "abcde", 104 + 17, 50 + 7, 45},
                                           TurnCase{180, "ab", 104 + 7, 50 + 7, 180}),
                         test_names::By<TurnCase>(&TurnName));

// Turned text drawn again with another turn, at another place or with
// another length goes where its own box says, whatever was drawn before.
TEST_F(UtilDrawTest, TurnedTextDrawnAgainGoesToItsOwnPlace) {
    Util_SetDrawOffsetX(4);
    // Neighbouring cases repeat a drawing exactly or change the text, the angle or the place, and
    // later ones return to earlier values. A box or matrix remembered under too few of these would
    // put some case at the place of an earlier one.
    const struct {
        int x, y, angle;
        const char* text;
        int wantX, wantY, degrees;
    } cases[] = {
        {100, 50, 90, "abcd", 111, 64, 90},  {100, 50, 90, "abcd", 111, 64, 90},  {100, 50, 90, "ab", 111, 57, 90},
        {100, 50, 270, "abc", 111, 60, -90}, {30, 20, 90, "abcd", 41, 34, 90},    {100, 50, 90, "abcd", 111, 64, 90},
        {30, 20, 270, "abc", 41, 30, -90},   {100, 50, 270, "abc", 111, 60, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + c.text + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        HostTrace::Reset();
        Util_DrawTextEx(c.x, c.y, c.angle, 255, 1, 2, 3, c.text);
        const TraceRecord* r = HostTrace::Last("TextRenderer::DrawTextStyled");
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.wantX, int(r->args[1].AsFloat()));
        EXPECT_EQ(c.wantY, int(r->args[2].AsFloat()));
        EXPECT_NEAR(0.0, std::remainder(c.degrees - r->args[4].AsFloat(), 360.0), 0.01);
    }
}

TEST_F(UtilDrawTest, TransformedTextScalesTurnsThenPlacesAtTheTruncatedPosition) {
    const Vector3 scale = {2.0f, 2.0f, 1.0f};
    // The fractions and the negative sign tell truncation from rounding: 10.75 becomes 10, and
    // -3.5 becomes -3 where rounding down would give -4.
    const Vector3 position = {10.75f, -3.5f, 0.0f};
    Matrix4 turn;
    Matrix::SetRotation(&turn, 0.0f, 0.0f, 0.5f);
    const Color colour = {0x11223344u};
    Util_DrawTextTransformed(&scale, &turn, &position, &colour, "x");
    const TraceRecord* load = HostTrace::Last("MatrixStack::Load");
    ASSERT_NE(nullptr, load);
    EXPECT_EQ(10.0f, load->args[0].AsFloat());
    EXPECT_EQ(-3.0f, load->args[1].AsFloat());
    const TraceRecord* r = HostTrace::Last("TextRenderer::DrawTextStyled");
    ASSERT_NE(nullptr, r);
    // Half a radian is about 28.65 degrees. The scale is the same in x and y, so it does not
    // disturb the angle read back from the matrix.
    EXPECT_NEAR(0.5 * 57.29578, r->args[4].AsFloat(), 0.01);
    EXPECT_EQ(0x11223344u, uint32_t(r->args[3].AsInt()));
}

// --- numbers ---

TEST(UtilDigits, CountsDecimalDigitsOfTheMagnitude) {
    // The values sit on both sides of each power of ten. The smallest int is written as a
    // subtraction because 2147483648 does not fit in an int, and for the same reason its magnitude
    // cannot be had by negating it as an int.
    const struct {
        int value, digits;
    } cases[] = {{0, 1},           {9, 1},           {10, 2},
                 {-99, 2},         {100, 3},         {999, 3},
                 {1000, 4},        {9999, 4},        {10000, 5},
                 {99999, 5},       {100000, 6},      {999999, 6},
                 {1000000, 7},     {9999999, 7},     {10000000, 8},
                 {99999999, 8},    {100000000, 9},   {999999999, 9},
                 {1000000000, 10}, {2147483647, 10}, {-2147483647 - 1, 10}};
    for (const auto& c : cases) EXPECT_EQ(c.digits, Util_CountDigits(c.value)) << c.value;
}

TEST(UtilDigits, SplitsTheLowestDigitsUnitsFirst) {
    // The slots start at -1 so that a write past the requested count shows. Three digits of 1234
    // give 4, 3, 2; the thousand is dropped and the fourth slot stays untouched.
    int d[4] = {-1, -1, -1, -1};
    Util_SplitDigits(d, 3, -1234);
    EXPECT_EQ(4, d[0]);
    EXPECT_EQ(3, d[1]);
    EXPECT_EQ(2, d[2]);
    EXPECT_EQ(-1, d[3]);
    Util_SplitDigits(d, 1, -37);  // one slot takes the whole magnitude
    EXPECT_EQ(37, d[0]);
}

TEST_F(UtilDrawTest, NumbersAreDigitSpritesRightToLeftWithoutSign) {
    // Each digit uses sprite 0, so only the count and the places are tested here. The given x
    // belongs to the units, and each further digit goes 12 to the left: 407 ends at 200 - 24 =
    // 176.
    const int spritesBySheet[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Util_SetDrawOffsetX(1);
    // Zero must still draw one digit; a loop that stops as soon as the value reaches 0 would draw
    // none.
    Util_DrawNumber(spritesBySheet, 0, 200, 10, 0, 12);
    ASSERT_EQ(1u, Quads().size());
    EXPECT_EQ(201, Quads()[0].x);

    HostTrace::Reset();
    Util_DrawNumber(spritesBySheet, -25, 200, 10, 0, 12);
    ASSERT_EQ(2u, Quads().size());
    EXPECT_EQ(201, Quads()[0].x);  // the 5
    EXPECT_EQ(189, Quads()[1].x);  // the 2

    HostTrace::Reset();
    Util_DrawNumberNoOffset(spritesBySheet, 407, 200, 10, 0, 12);
    ASSERT_EQ(3u, Quads().size());
    EXPECT_EQ(176, Quads()[2].x);
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(UtilDrawTest, DigitPicksItsSpriteAndIgnoresNonDigits) {
    // Digit d draws sprite d % 2: 0 on the menu sheet, 1 on the background.
    const int sprites[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    Util_DrawDigit(sprites, 7, 5, 5);
    Util_DrawDigitNoOffset(sprites, 4, 5, 5);
    // 10 and -1 lie outside the ten-entry table, so they have to be turned away before the table
    // is read.
    Util_DrawDigit(sprites, 10, 5, 5);
    Util_DrawDigit(sprites, -1, 5, 5);
    const std::vector<Quad> q = Quads();
    ASSERT_EQ(2u, q.size());
    EXPECT_EQ(Key("mj_tai_bg.gim"), q[0].texture);
    EXPECT_EQ(Key("mj_menu_00.gim"), q[1].texture);
}

// --- rectangles and colours ---

struct QuadAlphaCase {
    // The alpha passed in, the alpha expected after clamping, and the expected blend flag.
    int alpha;
    uint32_t drawnAlpha;
    int blend;
};
std::string QuadAlphaName(const QuadAlphaCase& c) { return "alpha" + NamePart(c.alpha); }
class UtilQuadAlphaTest : public UtilDrawTest, public ::testing::WithParamInterface<QuadAlphaCase> {};

TEST_P(UtilQuadAlphaTest, AlphaIsClampedAndBlendsOnlyBelowOpaque) {
    const QuadAlphaCase& c = GetParam();
    Util_DrawColoredQuad(c.alpha, 10, 20, 30, 1, 2, 3, 4, 5.0f, 6.0f, 7.0f, 8.0f);
    ASSERT_EQ(1u, Rects().size());
    // The shifts bind tighter than the ors, so this packs alpha, blue, green and red from the top
    // byte down. An alpha of 300 must give 255; wrapping to a byte would give 44.
    EXPECT_EQ(c.drawnAlpha << 24 | 30u << 16 | 20u << 8 | 10u, Rects()[0].colour);
    EXPECT_EQ(c.blend, Rects()[0].blend);
}
INSTANTIATE_TEST_SUITE_P(Alphas, UtilQuadAlphaTest,
                         ::testing::Values(QuadAlphaCase{300, 255, 0}, QuadAlphaCase{255, 255, 0},
                                           QuadAlphaCase{254, 254, 1}, QuadAlphaCase{128, 128, 1},
                                           QuadAlphaCase{-5, 0, 1}),
                         test_names::By<QuadAlphaCase>(&QuadAlphaName));

TEST_F(UtilDrawTest, FilledRectIsOneQuadAtTheOffsetPlace) {
    Util_SetDrawOffsetX(-4);
    Util_SetDrawOffsetY(9);
    Util_FillRect(10, 20, 30, 40, 255, 1, 2, 3);
    ASSERT_EQ(1u, Rects().size());
    const Rect r = Rects()[0];
    EXPECT_EQ(6, r.x);
    EXPECT_EQ(29, r.y);
    EXPECT_EQ(30, r.w);
    EXPECT_EQ(40, r.h);
    const ColoredVertex* v = Draw2DControl::LastColoured();
    // The rectangle starts at 10 - 4 = 6 and 20 + 9 = 29 and ends at 36 and 69. The corner order
    // is the same strip order the sprites use.
    const int corners[4][2] = {{6, 29}, {6, 69}, {36, 69}, {36, 29}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i][0], int(v[i].x)) << i;
        EXPECT_EQ(corners[i][1], int(v[i].y)) << i;
    }
}

TEST_F(UtilDrawTest, GradientIsOneColumnAPixelStoppingAStepShortOfTheSecondColour) {
    Util_SetDrawOffsetX(1);
    // Here the colours are given as red, green, blue, alpha, unlike the calls that put alpha
    // first. Column i adds i/31 of the difference, so column 30 has alpha 30 * 255 / 31 = 246 and
    // the full 255 is not reached.
    Util_FillRectGradient(10, 20, 31, 5, 0, 0, 0, 0, 30, 60, 90, 255);
    const std::vector<Rect> r = Rects();
    ASSERT_EQ(31u, r.size());
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(11 + i, r[i].x) << i;
        EXPECT_EQ(1, r[i].w) << i;
        EXPECT_EQ(5, r[i].h) << i;
    }
    int a, red, g, b;
    Util_SplitColor(r[0].colour, &a, &red, &g, &b);
    EXPECT_EQ(0, a);
    Util_SplitColor(r[30].colour, &a, &red, &g, &b);
    EXPECT_EQ(246, a);
    EXPECT_EQ(29, red);
    EXPECT_EQ(58, g);
    EXPECT_EQ(87, b);
    Util_SplitColor(r[15].colour, &a, &red, &g, &b);
    EXPECT_EQ(15 * 255 / 31, a);

    HostTrace::Reset();
    Util_FillRectGradient(10, 20, 4, 5, 255, 0, 0, 255, 0, 0, 0, 0);  // falling: truncates towards zero
    Util_SplitColor(Rects()[3].colour, &a, &red, &g, &b);
    // 3 * 255 / 4 is cut to 191, which leaves 64. Cutting the finished value 63.75 instead would
    // give 63, so the test fixes where the truncation takes place.
    EXPECT_EQ(255 - 3 * 255 / 4, a);
    EXPECT_EQ(255 - 3 * 255 / 4, red);
}

TEST(UtilColour, PacksChannelsModulo256WithAlphaOnTop) {
    EXPECT_EQ(0x80030201u, Util_MakeColor(128, 1, 2, 3));
    // Each channel keeps its low byte and nothing spills into its neighbour: alpha 256 and red 256
    // become 0, green 257 becomes 1 and blue -1 becomes 255.
    EXPECT_EQ(0x00FF0100u, Util_MakeColor(256, 256, 257, -1));
    Color c;
    Util_MakeColorObject(&c, 255, 216, 184, 0);
    EXPECT_EQ(0xFF00B8D8u, c.packed);
    int a, r, g, b;
    Util_SplitColor(0x80030201u, &a, &r, &g, &b);
    EXPECT_EQ(128, a);
    EXPECT_EQ(1, r);
    EXPECT_EQ(2, g);
    EXPECT_EQ(3, b);
}

TEST(UtilGimName, SwapsTheLastThreeCharactersForGim) {
    char out[64];
    Util_MakeGimName(out, sizeof out, "mj_menu_00.bmp");
    EXPECT_STREQ("mj_menu_00.gim", out);
    // A name shorter than the three characters to be replaced loses all of them, leaving the new
    // extension alone, without a read or write before the start of the buffer.
    Util_MakeGimName(out, sizeof out, "ab");
    EXPECT_STREQ("gim", out);
    // The result needs 14 characters and a terminator, but the buffer has eight bytes. It is
    // filled with x beforehand so that an untouched or half-written buffer cannot pass for an
    // empty one.
    char small[8] = "xxxxxxx";
    Util_MakeGimName(small, sizeof small, "mj_menu_00.bmp");  // does not fit: left empty
    EXPECT_STREQ("", small);
}

TEST(UtilScreen, IsFourEightyByTwoSeventyTwo) {
    // The text tests expect the same two numbers as the arguments of TextRenderer::Begin, so a
    // change here has to be matched there.
    EXPECT_EQ(480, Util_ScreenWidth());
    EXPECT_EQ(272, Util_ScreenHeight());
}

}  // namespace
