#include <gtest/gtest.h>

#include <cmath>

#include "GmoWriter.h"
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
    EXPECT_EQ(model.m->parts, 1u);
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
