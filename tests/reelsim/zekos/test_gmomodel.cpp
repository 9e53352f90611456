#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GmoWriter.h"
#include "console/Control.h"
#include "console/Graphics.h"
#include "zekos/src/gmomodel.h"

using namespace reeltools;

namespace {

// A model with bones 0..3: bone 1 draws part 0, bone 2 has neither command
// 66 nor draw parts, bone 3 sets its visibility; a material without colour 133.
GmoBytes SampleFile() {
    const GmoBytes bones[4] = {
        GmoBlock(4, {GmoFloats(72, {1, 2, 3})}),
        GmoBlock(4, {GmoCommand(65, {0}), GmoCommand(78, {0})}),
        GmoBlock(4, {GmoCommand(65, {1})}),
        GmoBlock(4, {GmoCommand(65, {0}), GmoCommand(66, {0xFFFFFFFFu}),
                     GmoFloats(67, {9, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 1})}),
    };
    GmoBytes material = GmoBlock(8, {GmoCommand(130, {0xFF204080u}), GmoFloats(131, {0.1f, 0.2f, 0.3f, 1, 8})});
    return GmoFile({GmoBlock(3, {bones[0], bones[1], bones[2], bones[3], GmoBlock(5, {}), material})});
}

struct Model {
    GmoModel* m = gmoModelCreate();
    ~Model() { gmoModelRelease(m); }
};

}  // namespace

TEST(GmoModel, BonesMaterialsAndVisibilityFromTheFile) {
    const GmoBytes file = SampleFile();
    ASSERT_TRUE(gmoIsGmo(file.data(), uint32_t(file.size())));
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    ASSERT_EQ(model.m->bones.size(), 4u);
    EXPECT_EQ(model.m->parts.size(), 1u);
    EXPECT_TRUE(gmoBoneVisible(gmoModelGetBone(model.m, 1)));
    EXPECT_FALSE(gmoBoneVisible(gmoModelGetBone(model.m, 2))) << "no command 66 and no draw parts";
    EXPECT_TRUE(gmoBoneVisible(gmoModelGetBone(model.m, 3)));
    EXPECT_EQ(gmoModelGetBone(model.m, 0x1003), gmoModelGetBone(model.m, 3));
    EXPECT_EQ(gmoModelGetBone(model.m, 4), nullptr);
    // Morph weights beyond eight are ignored.
    EXPECT_EQ(gmoModelGetBone(model.m, 3)->morphCount, 8);
    GmoMaterial* mat = gmoModelGetMaterial(model.m, 0);
    ASSERT_NE(mat, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(mat->colours[3][i], mat->colours[0][i]) << i;
    EXPECT_FLOAT_EQ(mat->colours[0][0], float(0x80) / 255.0f);
    EXPECT_FLOAT_EQ(mat->power, 8.0f);
    EXPECT_FALSE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 1)) << "no second model";
}

TEST(GmoModel, EveryBlockIsBoundedByTheFile) {
    const GmoBytes file = SampleFile();
    // Every shorter file and every damaged size word is refused or read within bounds.
    for (size_t n = 0; n < file.size(); ++n) {
        Model model;
        GmoBytes cut(file.begin(), file.begin() + long(n));
        EXPECT_FALSE(gmoModelLoad(model.m, cut.data(), uint32_t(cut.size()), 0)) << n;
    }
    for (size_t at = 16; at + 8 <= file.size(); at += 4) {
        GmoBytes bad = file;
        bad[at + 3] = 0x7F;
        Model model;
        gmoModelLoad(model.m, bad.data(), uint32_t(bad.size()), 0);  // no read outside the file
    }
}

TEST(GmoModel, ChannelsBlendByWeightAndReturnToRest) {
    const GmoBytes file = SampleFile();
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GmoBone* b = gmoModelGetBone(model.m, 0);
    // Translation at weight 0.5 twice: the average, at full weight.
    const float a[3] = {10, 0, 0}, c[3] = {20, 4, 0};
    gmoBoneSetChannel(b, 72, 0, a, 3, 0.5f);
    gmoBoneSetChannel(b, 72, 0, c, 3, 0.5f);
    gmoModelUpdate(model.m);
    EXPECT_FLOAT_EQ(b->translate[0], 15);
    EXPECT_FLOAT_EQ(b->translate[1], 2);
    EXPECT_FLOAT_EQ(b->world[3], 15) << "the matrix follows";
    // Not set again: back to the file's value.
    gmoModelUpdate(model.m);
    EXPECT_FLOAT_EQ(b->translate[0], 1);
    EXPECT_FLOAT_EQ(b->translate[2], 3);

    // A rotation at weight 0.3 alone: the rest comes back with weight 0.7.
    const float q[4] = {0, 0, std::sin(0.5f), std::cos(0.5f)};  // 1 radian about z
    gmoBoneSetChannel(b, 75, 0, q, 4, 0.3f);
    EXPECT_NEAR(b->rotate[2], q[2], 1e-5f);
    gmoModelUpdateParts(model.m, 1);
    EXPECT_NEAR(2 * std::atan2(b->rotate[2], b->rotate[3]), 0.3f, 1e-4f);
}

TEST(GmoModel, AMorphIndexWeighsItsTwoNeighbours) {
    GmoBone b;
    b.morphIndex = 1.25f;
    float w[8];
    gmoBoneMorphWeights(&b, w);
    const float want[8] = {0, 0.75f, 0.25f, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(w[i], want[i]) << i;
}

TEST(GmoModel, TheDiffuseColourCarriesTheAmbientOne) {
    const GmoBytes file = SampleFile();
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GmoMaterial* m = gmoModelGetMaterial(model.m, 0);
    gmoMaterialSetDiffuse(m, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(m->colours[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m->colours[3][0], 1.0f);
    EXPECT_FLOAT_EQ(m->colours[3][2], 0.0f);
}

namespace {

// Bones 0..3, each drawing its own part of one mesh (a strip of `n` vertices
// with material n - 3): bone 1 hidden by command 66, bone 2 drawn late, bone 3
// shows only its second draw part.
GmoBytes DrawFile() {
    auto part = [](uint32_t n) {
        GmoBytes array = GmoCommand(7, {(6u << 24) | (2u << 7), 0, 0, 0});
        array.resize(array.size() + 6 * n, 0);
        const uint32_t size = uint32_t(array.size());
        for (int i = 0; i < 4; ++i) array[4 + i] = uint8_t(size >> (8 * i));
        return GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {n - 3}), GmoCommand(102, {0, 0x104, n, 1, 0})}), array});
    };
    std::vector<GmoBytes> c = {
        GmoBlock(4, {GmoCommand(78, {0})}),
        GmoBlock(4, {GmoCommand(65, {0}), GmoCommand(78, {1}), GmoCommand(66, {0})}),
        GmoBlock(4, {GmoCommand(65, {0}), GmoCommand(78, {2}), GmoCommand(226, {0, 1})}),
        GmoBlock(4, {GmoCommand(65, {0}), GmoCommand(78, {3}), GmoCommand(78, {4}), GmoCommand(66, {2})}),
        part(3), part(4), part(5), part(6), part(7)};
    for (uint32_t m = 0; m < 5; ++m) c.push_back(GmoBlock(8, {GmoCommand(130, {0xFF000000u | (m + 1) * 0x10})}));
    return GmoFile({GmoBlock(3, c)});
}

struct GuList {
    std::vector<uint32_t> words;
    explicit GuList(size_t n) : words(n, 0) {
        console::control::Reset();
        console::GuStart(0, words.data(), uint32_t(words.size() * 4));
    }
    ~GuList() { console::control::Reset(); }
};

}  // namespace

TEST(GmoModelDraw, VisibleBonesInIndexOrderThenLateOnesWithTheirMaterials) {
    const GmoBytes file = DrawFile();
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GuList list(4096);
    gmoModelUpdate(model.m);
    ASSERT_TRUE(gmoModelDraw(model.m));
    // Bone 0 (3 vertices), bone 3's second part (7), then late bone 2 (5);
    // bone 1 is hidden and bone 3's first part is masked off.
    const auto& draws = console::control::GeDraws();
    ASSERT_EQ(draws.size(), 3u);
    const uint32_t counts[3] = {3, 7, 5}, colours[3] = {0x10, 0x50, 0x30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[size_t(i)].kind, console::ge::kTriangleStrip) << i;
        EXPECT_EQ(draws[size_t(i)].count, counts[i]) << i;
        EXPECT_EQ(draws[size_t(i)].colour, 0xFF000000u | colours[i]) << i;
    }
    // The model matrix goes to the engine as the world matrix of bone 0.
    float m[16] = {1, 0, 0, 5, 0, 1, 0, -13, 0, 0, 1, 0, 0, 0, 0, 1};
    gmoModelSetFlags(model.m, 1, 0);
    gmoModelSetMatrix(model.m, m);
    gmoModelUpdate(model.m);
    console::control::ClearGeDraws();
    ASSERT_TRUE(gmoModelDraw(model.m));
    const float* world = console::GeRegisterState().world;  // the last bone's: column-major 4 x 3
    EXPECT_FLOAT_EQ(world[9], 5);
    EXPECT_FLOAT_EQ(world[10], -13);
}

// A material's colour drawn follows every change of it between draws: set
// for a frame, back to the file's colour when no longer set, a zero alpha
// skipping the pass, and a colour written directly.
TEST(GmoModelDraw, EachDrawTakesTheMaterialsColourOfTheMoment) {
    const GmoBytes file = DrawFile();
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GmoMaterial* first = gmoModelGetMaterial(model.m, 0);  // bone 0's
    ASSERT_NE(first, nullptr);
    auto firstDraw = [&](std::function<void()> change) {
        change();
        gmoModelUpdate(model.m);
        GuList list(4096);
        EXPECT_TRUE(gmoModelDraw(model.m));
        const auto& draws = console::control::GeDraws();
        return draws.empty() ? 0u : draws.front().colour;
    };
    EXPECT_EQ(firstDraw([] {}), 0xFF000010u);
    EXPECT_EQ(firstDraw([&] { gmoMaterialSetDiffuse(first, 0xFF405060u); }), 0xFF405060u);
    EXPECT_EQ(firstDraw([] {}), 0xFF000010u) << "not set again: the file's colour";
    EXPECT_EQ(firstDraw([&] { gmoMaterialSetDiffuse(first, 0xFF405060u); }), 0xFF405060u);
    EXPECT_EQ(firstDraw([&] { gmoMaterialSetDiffuse(first, 0x00405060u); }), 0xFF000050u)
        << "alpha 0 skips bone 0's pass: the next draw is bone 3's";
    EXPECT_EQ(firstDraw([] {}), 0xFF000010u);
    EXPECT_EQ(firstDraw([&] { first->colours[3][0] = 1.0f; }), 0xFF0000FFu);
}

TEST(GmoModelDraw, AFullListStopsTheModelAtItsRoom) {
    const GmoBytes file = DrawFile();
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    gmoModelUpdate(model.m);
    for (uint32_t room : {0u, 1u, 10u, 20u}) {
        GuList list(64);
        const uint32_t canary = 0xC0FFEE00;
        for (size_t i = room; i < list.words.size(); ++i) list.words[i] = canary;
        console::GuStart(0, list.words.data(), room * 4);
        EXPECT_FALSE(gmoModelDraw(model.m)) << room;
        for (size_t i = room; i < list.words.size(); ++i) ASSERT_EQ(list.words[i], canary) << room;
        EXPECT_EQ(console::GuListRoom(), 0u) << room;
    }
}
