// The 2D layer and the engine reset talk to the engine in words: the
// stand-in's decoded registers and draws show the state they asked for.
#include <gtest/gtest.h>

#include <cstring>

#include "OsFixture.h"
#include "common/bytes/Bytes.h"
#include "console/Graphics.h"
#include "zekos/src/gfxkernel.h"
#include "zekos/src/os2d.h"

namespace {

using namespace console::ge;

struct RegCase {
    uint32_t command;
    int64_t value;
};

int64_t Reg(uint32_t cmd) {
    const auto& r = console::GeRegisterState();
    return r.written[cmd] ? int64_t(r.value[cmd]) : -1;
}

uint32_t DitherRow(int a, int b, int c, int d) {
    return uint32_t(a & 0xF) | uint32_t(b & 0xF) << 4 | uint32_t(c & 0xF) << 8 | uint32_t(d & 0xF) << 12;
}

// The command bytes of the list words from `from` up to `to`.
std::vector<uint32_t> Commands(const uint32_t* from, const uint32_t* to) {
    std::vector<uint32_t> out;
    for (const uint32_t* w = from; w < to; ++w) out.push_back(*w >> 24);
    return out;
}

TEST_F(OsTest, TheDrawStateReachesTheEngineAsWords) {
    ASSERT_EQ(os2dInit(0, nullptr), 1);
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    Os2dRect r{};
    os2dInitPrim(&r, 0);
    r.width = r.height = 4;
    os2dEntryPrim(g, &r);
    static uint32_t list[1024];
    console::GuStart(0, list, sizeof list);
    os2dDitherOff();
    os2dDraw();
    const int used = console::GuFinish();
    const RegCase expected[] = {
        {kAlphaFunc, 4 | 0 << 8 | 255 << 16},  // greater than 0, mask 255
        {kBlendFunc, 2 | 3 << 4 | 0 << 8},     // source alpha, one minus source alpha, add
        {kDepthNear, 65535},
        {kDepthFar, 0},
        {kDepthFunc, 6},  // greater or equal
        {kDepthMask, 0},  // writes on
        {kScissorStart, 0},
        {kScissorEnd, 271 << 10 | 479},
        {kDither0, DitherRow(-4, 0, -3, 1)},
        {kDither0 + 1, DitherRow(2, -2, 3, -1)},
        {kDither0 + 2, DitherRow(-3, 1, -4, 0)},
        {kDither0 + 3, DitherRow(3, -1, 2, -2)},
        {kDitherEnable, 0},      // turned off before the draw
        {kTexFunc, 0 | 1 << 8},  // modulate with alpha
        {kTexWrap, 1 | 1 << 8},  // clamp, clamp
        {kAlphaTestEnable, 1},
        {kBlendEnable, 1},
        {kDepthTestEnable, 1},
        {kScissorEnable, 1},
        {kLightingEnable, 0},
        {kCullEnable, 0},
        {kFogEnable, 0},
    };
    for (const auto& c : expected) EXPECT_EQ(Reg(c.command), c.value) << std::hex << c.command;
    // The words went into the display list ahead of the rectangle's.
    EXPECT_EQ(list[0], Word(kAlphaFunc, 4 | 255 << 16));
    EXPECT_GT(used, 4 * 20);
    os2dDeleteGroup(g);
    os2dTerm();
}

// A paletted texture record of 16 x 8 texels drawn by two bilinear sprites.
TEST_F(OsTest, ASpritesWordsDecodeToItsPrimitiveAndTexture) {
    ASSERT_EQ(os2dInit(0, nullptr), 1);
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    static const uint8_t pixels[16 * 8] = {};
    static const uint32_t palette[256] = {};
    Os2dTexture tex{};
    os2dInitTexture(&tex);
    tex.pixelFormat = 5;
    tex.image = pixels;
    tex.width = tex.bufferWidth = 16;
    tex.height = 8;
    tex.paletteFormat = 3, tex.paletteMask = 255, tex.paletteBlocks = 32, tex.palette = palette;
    Os2dSprite a{}, b{};
    for (Os2dSprite* s : {&a, &b}) {
        os2dInitPrim(s, 2);
        os2dSetPrimFlags(s, kPrimOsTexture | kPrimBilinear);
        s->texture = &tex;
        s->x = 10, s->y = 20, s->z = 3, s->width = 16, s->height = 8, s->texWidth = 16, s->texHeight = 8;
        s->colour.word = 0x80FF8040;
        os2dEntryPrim(g, s);
    }
    static uint32_t list[1024];
    console::GuStart(0, list, sizeof list);
    os2dDraw();
    uint32_t* end = console::GuListCursor();

    const auto& draws = console::control::GeDraws();
    ASSERT_EQ(draws.size(), 2u);
    const console::GeDraw d = draws[0];  // a copy: more draws follow
    EXPECT_EQ(d.kind, kSprites);
    EXPECT_EQ(d.count, 2u);
    EXPECT_EQ(d.vertexType, kVtxTex16 | kVtxPos16 | kVtxThrough);
    EXPECT_EQ(d.colour, 0x80FF8040u);
    EXPECT_TRUE(d.texturing);
    EXPECT_EQ(d.texFormat, 5u);
    EXPECT_EQ(d.texAddress, Address(pixels));
    EXPECT_EQ(d.texBufferWidth, 16u);
    EXPECT_EQ(d.texSize, 3u << 8 | 4u) << "log2 of height and width";
    EXPECT_EQ(d.texFilter, kFilterLinearMipNearest | kFilterLinear << 8);
    EXPECT_EQ(Reg(kClutAddress), int64_t(Address(palette) & 0xFFFFFF));
    EXPECT_EQ(Reg(kClutLoad), 32);
    EXPECT_EQ(Reg(kClutMode), 3 | 255 << 8);

    // The vertices the draw points at are the sprite's two corners, in the list.
    const uint8_t* v = nullptr;
    for (uint32_t* w = list; w < end; ++w)
        if (Address(w) == d.vertexAddress) v = reinterpret_cast<const uint8_t*>(w);
    ASSERT_NE(v, nullptr);
    const int corners[10] = {0, 0, 10, 20, 3, 16, 8, 26, 28, 3};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadS16LE(v + 2 * i), corners[i]) << i;

    // The sprite's words in order: texture, filter, colour, vertices, draw. The
    // second sprite has the same texture, filter, colour and vertex type and
    // sends none of them again.
    const uint32_t* first = reinterpret_cast<const uint32_t*>(v) + 5;
    const std::vector<uint32_t> sprite = {kTexMode,       kTexFormat,     kTexAddress0,   kTexBufferWidth0, kTexSize0,
                                          kTexFlush,      kClutMode,      kClutAddress,   kClutAddressHigh, kClutLoad,
                                          kTextureEnable, kTexFilter,     kAmbientColour, kAmbientAlpha,    kVertexType,
                                          kBase,          kVertexAddress, kPrim};
    ASSERT_GE(end - first, ptrdiff_t(sprite.size()));
    EXPECT_EQ(Commands(first, first + sprite.size()), sprite);
    const uint32_t* second = first + sprite.size() + 5;  // past the second sprite's vertices
    EXPECT_EQ(Commands(second, end), (std::vector<uint32_t>{kBase, kVertexAddress, kPrim}));
    EXPECT_TRUE(draws[1].texturing);
    EXPECT_EQ(draws[1].texAddress, Address(pixels));
    EXPECT_EQ(draws[1].colour, 0x80FF8040u);
    EXPECT_EQ(draws[1].texFilter, d.texFilter);

    // A next pass knows nothing of what others set in between (a model's
    // colour, filter and vertex type): it sends its state again.
    const uint32_t others[] = {Word(kAmbientColour, 0x123456), Word(kAmbientAlpha, 7), Word(kTexFilter, 0),
                               Word(kVertexType, kVtxPos16)};
    for (Os2dSprite* s : {&a, &b}) os2dEntryPrim(g, s);
    b.colour.word = 0x7F000000;  // and within the pass, a new colour is sent
    console::GuStart(0, list, sizeof list);
    console::GeRunWords(others, 4);
    os2dDraw();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].colour, 0x80FF8040u);
    EXPECT_EQ(draws[2].texFilter, d.texFilter);
    EXPECT_EQ(draws[2].vertexType, d.vertexType);
    EXPECT_EQ(draws[3].colour, 0x7F000000u);
    EXPECT_EQ(draws[3].texFilter, d.texFilter);
    os2dDeleteGroup(g);
    os2dTerm();
}

// When the list has no room for a pass, the state block and each primitive's
// words go in whole while they fit and the rest run at once, one primitive's
// at a time. The engine draws the same either way.
TEST_F(OsTest, APassTheListHasNoRoomForGoesInByThePieceAndDrawsTheSame) {
    ASSERT_EQ(os2dInit(0, nullptr), 1);
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    static const uint8_t vertices[3][2 * 6] = {};
    Os2dStrips lines[3]{};
    for (int i = 0; i < 3; ++i) {
        os2dInitPrim(&lines[i], 7);
        lines[i].colour.word = 0xFF102030;
        lines[i].perStrip = 2, lines[i].strips = 1, lines[i].vertices = vertices[i];
    }
    struct Pass {
        std::vector<uint32_t> list;
        std::vector<console::GeDraw> draws;
        std::vector<int64_t> runs;  // words run at once, piece by piece
    };
    auto pass = [&](uint32_t room) {
        static uint32_t list[1024];
        console::control::ClearGeDraws();
        console::control::ClearGuCalls();
        for (auto& l : lines) os2dEntryPrim(g, &l);
        console::GuStart(0, list, room * 4);
        os2dDraw();
        Pass p;
        p.list.assign(list, console::GuListCursor());
        p.draws = console::control::GeDraws();
        for (const auto& c : console::control::GuCalls())
            if (c.name == "GeRunWords") p.runs.push_back(c.args.at(0));
        return p;
    };
    const Pass whole = pass(1024);
    ASSERT_EQ(whole.draws.size(), 3u);
    EXPECT_TRUE(whole.runs.empty());
    // 22 state words, 7 for the first line (texturing, colour, alpha, vertex
    // type, base, address, draw), 4 for each other (texturing, base, address, draw).
    ASSERT_EQ(whole.list.size(), 22u + 7 + 4 + 4);
    const Pass cut = pass(22 + 7 + 3);
    EXPECT_EQ(cut.list, std::vector<uint32_t>(whole.list.begin(), whole.list.begin() + 29));
    EXPECT_EQ(cut.runs, (std::vector<int64_t>{4, 4}));
    ASSERT_EQ(cut.draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cut.draws[i].vertexAddress, Address(vertices[i])) << i;
        EXPECT_EQ(cut.draws[i].colour, whole.draws[i].colour) << i;
        EXPECT_EQ(cut.draws[i].kind, kLineStrip) << i;
    }
    os2dDeleteGroup(g);
    os2dTerm();
}

TEST_F(OsTest, TheEngineResetRunsTheDefaultStateAsWords) {
    EXPECT_EQ(gfxKernelInit(), 0u);
    const RegCase expected[] = {
        {kDither0, DitherRow(-4, 0, -3, 1)},
        {kDither0 + 3, DitherRow(3, -1, 2, -2)},
        {kPatchDivision, 16 << 8 | 16},
        {kMaterialComponents, 7},
        {kFrameBuffer, 0},
        {kFrameBufferWidth, 512},
        {kPixelFormat, 1},
        {kDepthBuffer, 0x88000},
        {kDepthBufferWidth, 512},
        {kRegionStart, 0},
        {kRegionEnd, 271 << 10 | 479},
        {kOffsetX, 1808 << 4},
        {kOffsetY, 1912 << 4},
        {kDepthNear, 10000},
        {kDepthFar, 50000},
        {kScissorStart, 0},
        {kScissorEnd, 271 << 10 | 479},
        {kAmbientColour, 0xFFFFFF},
        {kDiffuseColour, 0xFFFFFF},
        {kSpecularColour, 0xFFFFFF},
        {kAmbientAlpha, 255},
        {kTexFunc, 0 | 1 << 8},
        {kTexFilter, kFilterLinear | kFilterLinear << 8},
        {kTexWrap, 0},
        {kTextureEnable, 0},  // cleared by the initialisation list only
        {kBlendEnable, 0},
    };
    for (const auto& c : expected) EXPECT_EQ(Reg(c.command), c.value) << std::hex << c.command;
    auto f24 = [](uint32_t cmd) {
        uint32_t u = uint32_t(Reg(cmd)) << 8;
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    };
    const float viewport[6] = {240, -136, 20000, 2048, 2048, 30000};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f24(kViewportScaleX + i), viewport[i]) << i;
    EXPECT_EQ(f24(kSpecularPower), 1.0f);
    EXPECT_EQ(f24(kTexScaleU), 1.0f);
    EXPECT_EQ(f24(kTexScaleV), 1.0f);
    const auto& r = console::GeRegisterState();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.projection[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    for (int i = 0; i < 12; ++i) {
        const float one = i % 4 == 0 ? 1.0f : 0.0f;  // 4 columns of 3
        EXPECT_EQ(r.view[i], one) << i;
        EXPECT_EQ(r.world[i], one) << i;
    }
}

}  // namespace
