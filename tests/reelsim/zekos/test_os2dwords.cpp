// The 2D layer's fixed state goes to the engine as words: the stand-in's
// registers then hold what the recorded calls show.
#include <gtest/gtest.h>

#include <map>

#include "OsFixture.h"
#include "console/Graphics.h"
#include "zekos/src/gfxkernel.h"
#include "zekos/src/os2d.h"

namespace {

TEST_F(OsTest, TheDrawStateWordsMatchTheRecordedCalls) {
    using namespace console::ge;
    ASSERT_EQ(os2dInit(0, nullptr), 1);
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    static const uint8_t pixels[64] = {};
    Os2dTexture tex{};
    os2dInitTexture(&tex);
    tex.image = pixels;
    tex.width = tex.height = tex.bufferWidth = 4;
    Os2dSprite sprite{};
    os2dInitPrim(&sprite, 2);
    os2dSetPrimFlags(&sprite, kPrimOsTexture);
    sprite.texture = &tex;
    sprite.width = sprite.height = sprite.texWidth = sprite.texHeight = 4;
    os2dEntryPrim(g, &sprite);
    static uint32_t list[1024];
    console::GuStart(0, list, sizeof list);
    console::control::ClearGuCalls();
    os2dDitherOff();
    os2dDraw();
    const int used = console::GuFinish();
    std::map<std::string, std::vector<int64_t>> call;
    for (auto& c : console::control::GuCalls()) call[c.name] = c.args;
    const auto& r = console::GeRegisterState();
    auto reg = [&](uint32_t cmd) { return r.written[cmd] ? int64_t(r.value[cmd]) : -1; };
    const auto& alpha = call["GuAlphaFunc"];
    EXPECT_EQ(reg(kAlphaFunc), alpha[0] | alpha[1] << 8 | alpha[2] << 16);
    const auto& blend = call["GuBlendFunc"];
    EXPECT_EQ(reg(kBlendFunc), blend[1] | blend[2] << 4 | blend[0] << 8);
    EXPECT_EQ(reg(kDepthNear), call["GuDepthRange"][0]);
    EXPECT_EQ(reg(kDepthFar), call["GuDepthRange"][1]);
    EXPECT_EQ(reg(kDepthFunc), call["GuDepthFunc"][0]);
    EXPECT_EQ(reg(kDepthMask), call["GuDepthMask"][0]);
    const auto& sc = call["GuScissor"];
    EXPECT_EQ(reg(kScissorStart), sc[0] | sc[1] << 10);
    EXPECT_EQ(reg(kScissorEnd), (sc[0] + sc[2] - 1) | (sc[1] + sc[3] - 1) << 10);
    const auto& d = call["GuSetDither"];
    for (int row = 0; row < 2; ++row) {
        int64_t v = 0;
        for (int col = 0; col < 4; ++col) v |= (d[size_t(row * 4 + col)] & 0xF) << (col * 4);
        EXPECT_EQ(reg(kDither0 + uint32_t(row)), v) << row;
    }
    EXPECT_EQ(reg(kDitherEnable), 0) << "dithering was turned off";
    EXPECT_EQ(reg(kTexFunc), call["GuTexFunc"][0] | call["GuTexFunc"][1] << 8);
    EXPECT_EQ(reg(kTexWrap), call["GuTexWrap"][0] | call["GuTexWrap"][1] << 8);
    for (uint32_t on : {kAlphaTestEnable, kBlendEnable, kDepthTestEnable, kScissorEnable}) EXPECT_EQ(reg(on), 1) << on;
    for (uint32_t off : {kLightingEnable, kCullEnable, kFogEnable}) EXPECT_EQ(reg(off), 0) << off;
    // The words went into the display list ahead of the sprite's vertices.
    EXPECT_EQ(list[0], Word(kAlphaFunc, 4 | 255 << 16));
    EXPECT_GT(used, 4 * 20);
    // The engine reset sets the same dither rows the 2D state uses.
    EXPECT_EQ(gfxKernelInit(), 0u);
    EXPECT_EQ(reg(kDither0 + 3), int64_t(3 & 0xF) | int64_t(-1 & 0xF) << 4 | int64_t(2) << 8 | int64_t(-2 & 0xF) << 12);
    os2dDeleteGroup(g);
    os2dTerm();
}

}  // namespace
