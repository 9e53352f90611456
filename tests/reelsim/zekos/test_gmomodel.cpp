#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "GmoWriter.h"
#include "PictureWriter.h"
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

// The base pass writes the material's specular colour (131) and its power
// to the engine's specular registers beside diffuse and ambient.
TEST(GmoModelDraw, TheBasePassWritesTheSpecularColourAndItsPower) {
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoBlock(4, {GmoCommand(78, {0})}),
            [] {
                GmoBytes array = GmoCommand(7, {(6u << 24) | (2u << 7), 0, 0, 0});
                array.resize(array.size() + 18, 0);
                const uint32_t size = uint32_t(array.size());
                for (int i = 0; i < 4; ++i) array[4 + i] = uint8_t(size >> (8 * i));
                return GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(102, {0, 0x104, 3, 1, 0})}), array});
            }(),
            GmoBlock(8, {GmoCommand(130, {0xFF102030u}), GmoCommand(131, {0xFF405060u, 0x41000000u /* 8.0 */})})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GuList list(4096);
    gmoModelUpdate(model.m);
    ASSERT_TRUE(gmoModelDraw(model.m));
    const console::GeRegisters& r = console::GeRegisterState();
    ASSERT_TRUE(r.written[console::ge::kSpecularColour]);
    EXPECT_EQ(r.value[console::ge::kSpecularColour], 0x405060u);
    ASSERT_TRUE(r.written[console::ge::kSpecularPower]);
    EXPECT_EQ(r.value[console::ge::kSpecularPower], console::ge::Float24Word(8.0f));
}

// A material draws a pass for its base colour, one for each layer (with the
// layer's texture and blending) and one for its emission colour, each with
// its preset's colours; a layer's texture offset and scale is a channel.
TEST(GmoModelDraw, AMaterialDrawsItsBaseItsLayersAndItsEmissionInTurn) {
    Picture texel;
    texel.width = texel.height = 4;
    texel.pixels.assign(16, Rgba{255, 255, 255, 255});
    const std::vector<uint8_t> gim = WriteGim({texel});
    std::vector<uint32_t> words = {uint32_t(gim.size())};
    for (size_t i = 0; i < gim.size(); i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4 && i + k < gim.size(); ++k) w |= uint32_t(gim[i + k]) << (8 * k);
        words.push_back(w);
    }
    GmoBytes array = GmoCommand(7, {(6u << 24) | (2u << 7), 0, 0, 0});
    array.resize(array.size() + 18, 0);
    const uint32_t size = uint32_t(array.size());
    for (int i = 0; i < 4; ++i) array[4 + i] = uint8_t(size >> (8 * i));
    const GmoBytes layer = GmoBlock(9, {GmoCommand(145, {0}), GmoCommand(146, {131}), GmoCommand(148, {0, 1, 1})});
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoBlock(4, {GmoCommand(78, {0})}),
            GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(102, {0, 0x104, 3, 1, 0})}), array}),
            GmoBlock(8, {GmoCommand(130, {0xFF102030u}), GmoCommand(132, {0xFF400000u}), layer}),
            GmoBlock(10, {GmoCommand(19, words)})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GmoMaterial* m = gmoModelGetMaterial(model.m, 0);
    ASSERT_EQ(m->layerList.size(), 1u);
    EXPECT_TRUE(m->basePass);
    EXPECT_TRUE(m->emissionPass);
    EXPECT_FALSE(m->reflectionPass);
    GuList list(4096);
    gmoModelUpdate(model.m);
    ASSERT_TRUE(gmoModelDraw(model.m));
    const auto& draws = console::control::GeDraws();
    ASSERT_EQ(draws.size(), 3u);
    const struct {
        uint32_t colour;  // the ambient register: the preset's second colour
        bool white;       // no picture: the 1 x 1 white texture (buffer width 8, size 0)
        uint32_t blend;
    } passes[3] = {
        {0xFF102030u, true, 2 | 3 << 4},     // base: colour 133 (the diffuse one), src alpha, 1 - src alpha
        {0xFF000000u, false, 10 | 10 << 4},  // layer of kind 131: opaque black; blending one, one
        {0xFF400000u, true, 2 | 10 << 4},    // emission: colour 132; src alpha, one
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[size_t(i)].colour, passes[i].colour) << i;
        EXPECT_TRUE(draws[size_t(i)].texturing) << i;
        EXPECT_EQ(draws[size_t(i)].texBufferWidth == 8 && draws[size_t(i)].texSize == 0, passes[i].white) << i;
        EXPECT_EQ(draws[size_t(i)].blend & 0xFFF, passes[i].blend) << i;
    }
    EXPECT_EQ(draws[1].blendFixDest, 0xFFFFFFu);

    const float moved[4] = {0.5f, 0.25f, 2, 2};
    gmoMaterialSetChannel(m, 152, 0, moved, 4, 1.0f);
    EXPECT_FLOAT_EQ(m->layerList[0].texOffsetScale[0], 0.5f);
    gmoModelUpdate(model.m);
    gmoModelUpdate(model.m);
    EXPECT_FLOAT_EQ(m->layerList[0].texOffsetScale[0], 0.0f) << "not set again: back to the file's";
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

namespace {

// One bone drawing part 0: an array of `vertices` 6-byte vertices and one
// mesh with the given draw commands.
GmoBytes CommandFile(uint32_t vertices, const std::vector<GmoBytes>& commands, const GmoBytes& tail = {}) {
    GmoBytes array = GmoCommand(7, {(6u << 24) | (2u << 7), 0, 0, 0});
    array.resize(array.size() + 6 * vertices, 0);
    const uint32_t size = uint32_t(array.size());
    for (int i = 0; i < 4; ++i) array[4 + i] = uint8_t(size >> (8 * i));
    std::vector<GmoBytes> mesh = {GmoCommand(97, {0})};
    mesh.insert(mesh.end(), commands.begin(), commands.end());
    std::vector<GmoBytes> blocks = {GmoBlock(4, {GmoCommand(78, {0})}), GmoBlock(5, {GmoBlock(6, mesh), array}),
                                    GmoBlock(8, {GmoCommand(130, {0xFF000010u})})};
    if (!tail.empty()) blocks.push_back(tail);
    return GmoFile({GmoBlock(3, blocks)});
}

// A strip of vertices start.. (no index list).
GmoBytes Strip(uint32_t kind, uint32_t array, uint32_t perPrim, uint32_t prims, uint32_t start) {
    return GmoCommand(uint16_t(kind), {array, 0x104, perPrim, prims, start});
}
// A strip through the listed vertices.
GmoBytes IndexedStrip(std::vector<uint16_t> indices, uint32_t perPrim) {
    std::vector<uint32_t> words = {0, 0x004, perPrim, 1};
    for (size_t i = 0; i < indices.size(); i += 2)
        words.push_back(indices[i] | uint32_t(i + 1 < indices.size() ? indices[i + 1] : 0) << 16);
    return GmoCommand(102, words);
}

struct Drawn {
    uint32_t count, vertexAddress;
    bool operator==(const Drawn& o) const { return count == o.count && vertexAddress == o.vertexAddress; }
};

std::vector<Drawn> DrawOnce(GmoModel* m) {
    GuList list(4096);
    gmoModelUpdate(m);
    EXPECT_TRUE(gmoModelDraw(m));
    std::vector<Drawn> out;
    for (const auto& d : console::control::GeDraws()) out.push_back({d.count, d.vertexAddress});
    return out;
}

}  // namespace

// The commands are checked against their arrays once, at load: only those
// whose every vertex and index lies inside are drawn, from where they start;
// loading another file into the same model draws that file's commands.
TEST(GmoModelDraw, CommandsCheckedAtLoadDrawOnlyWithinTheirArrays) {
    const GmoBytes file = CommandFile(8, {
        Strip(102, 0, 8, 1, 0),           // the whole array
        Strip(102, 0, 3, 1, 5),           // its last three vertices
        Strip(102, 0, 3, 1, 6),           // one past the end
        IndexedStrip({0, 1, 2, 7}, 4),    // the last index is the last vertex
        IndexedStrip({0, 1, 2, 8}, 4),    // one past the end
        IndexedStrip({0, 1, 2, 3}, 5),    // fewer indices than the strip takes
        Strip(102, 1, 3, 1, 0),           // no array 1
        Strip(105, 0, 2, 3, 0),           // a 2 x 3 mesh: two strips of four
        Strip(105, 0, 2, 5, 0),           // a 2 x 5 mesh needs 10
    });
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    const uint32_t at = console::ge::Address(model.m->parts[0].arrays[0].vertices.data());
    // The 2 x 3 mesh's two strips both draw from the array's start through
    // the grid's index list, two rows a strip.
    const std::vector<Drawn> want = {{8, at}, {3, at + 5 * 6}, {4, at}, {4, at}, {4, at}};
    EXPECT_EQ(DrawOnce(model.m), want);
    const GmoDrawCommand& grid = model.m->parts[0].meshes[0].commands[7];
    EXPECT_EQ(grid.indices, (std::vector<uint16_t>{0, 2, 1, 3, 2, 4, 3, 5}));

    EXPECT_EQ(DrawOnce(model.m), want) << "drawn again the same";

    // Another file into the same model: its own array and commands.
    const GmoBytes other = CommandFile(16, {Strip(102, 0, 16, 1, 0), Strip(102, 0, 5, 1, 11)});
    ASSERT_TRUE(gmoModelLoad(model.m, other.data(), uint32_t(other.size()), 0));
    const uint32_t at2 = console::ge::Address(model.m->parts[0].arrays[0].vertices.data());
    EXPECT_EQ(DrawOnce(model.m), (std::vector<Drawn>{{16, at2}, {5, at2 + 11 * 6}}));
    // A file refused after its part (a block claiming more than the file
    // holds) keeps drawing what it built, checked as well.
    GmoBytes damaged = GmoCommand(130, {1});
    damaged[4] = 0xFF, damaged[5] = 0x7F;
    const GmoBytes refused = CommandFile(4, {Strip(102, 0, 4, 1, 0), Strip(102, 0, 4, 1, 1)}, damaged);
    EXPECT_FALSE(gmoModelLoad(model.m, refused.data(), uint32_t(refused.size()), 0));
    ASSERT_EQ(model.m->parts.size(), 1u);
    const uint32_t at3 = console::ge::Address(model.m->parts[0].arrays[0].vertices.data());
    EXPECT_EQ(DrawOnce(model.m), (std::vector<Drawn>{{4, at3}}));

    // A rectangular mesh of empty rows claiming 2^32 rows writes at most
    // 4096 strips (it used to run through every row it claimed).
    const GmoBytes endless = CommandFile(4, {Strip(105, 0, 0, 0xFFFFFFFFu, 0)});
    ASSERT_TRUE(gmoModelLoad(model.m, endless.data(), uint32_t(endless.size()), 0));
    GuList list(8192);
    const uint32_t* start = console::GuListCursor();
    EXPECT_TRUE(gmoModelDraw(model.m));
    EXPECT_LE(console::GuListCursor() - start, 4096 + 64) << "the strips and the pass's state";
    EXPECT_GE(console::GuListCursor() - start, 4096);
}

// Curved surfaces go to the engine with their control points, a spline's edge
// types from its type word, and the mesh's divisions (16 x 16 unless command 99
// gives others), truncated and clamped to 1..64.
TEST(GmoModelDraw, CurvedSurfacesTakeTheirEdgesAndTheMeshsDivisions) {
    auto word = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    const struct {
        const char* what;
        std::vector<GmoBytes> commands;
        const char* call;
        std::vector<int64_t> args;
    } cases[] = {
        {"a spline, default divisions", {GmoCommand(104, {0, 0x104 | 2u << 12 | 1u << 14, 4, 5, 0})}, "sceGuDrawSpline",
         {4, 5, 2, 1, 16, 16}},
        {"a spline, divisions 0.5 x 100.7",
         {GmoCommand(99, {word(0.5f), word(100.7f)}), GmoCommand(104, {0, 0x104 | 3u << 12, 4, 4, 0})},
         "sceGuDrawSpline",
         {4, 4, 3, 0, 1, 64}},
        {"a Bezier surface, divisions 7.9 x 3", {GmoCommand(99, {word(7.9f), word(3)}), GmoCommand(106, {0, 0x104, 4, 4, 0})},
         "sceGuDrawBezier",
         {4, 4, 7, 3}},
    };
    for (const auto& c : cases) {
        const GmoBytes file = CommandFile(16, c.commands);
        Model model;
        ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0)) << c.what;
        GuList list(4096);
        gmoModelUpdate(model.m);
        EXPECT_TRUE(gmoModelDraw(model.m)) << c.what;
        std::vector<int64_t> got;
        for (const auto& r : console::control::GuCalls())
            if (r.name == c.call) got = r.args;
        EXPECT_EQ(got, c.args) << c.what;
    }
}

// The bone matrices are rebuilt only for what moved: after every change the
// kept matrices equal those of a copy rebuilt from nothing.
TEST(GmoModel, KeptBoneMatricesEqualAFullRebuildAfterEveryChange) {
    const GmoBytes file = SampleFile();  // bones 1 and 3 under bone 0, bone 2 under bone 1
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    GmoModel* m = model.m;
    auto bone = [&](uint32_t n) { return gmoModelGetBone(m, n); };
    const float moved[16] = {1, 0, 0, 5, 0, 1, 0, -13, 0, 0, 1, 2, 0, 0, 0, 1};
    const float other[16] = {0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float q[4] = {0, 0, std::sin(0.5f), std::cos(0.5f)};
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"first update", [] {}},
        {"nothing", [] {}},
        {"root translated", [&] { const float t[3] = {4, 5, 6}; gmoBoneSetTranslate(bone(0), t); }},
        {"grandchild turned, the root back to rest", [&] { const float a[3] = {0.3f, 0, 0}; gmoBoneSetRotate(bone(2), a); }},
        {"the model matrix applied to the roots", [&] { gmoModelSetFlags(m, 1, 1), gmoModelSetMatrix(m, moved); }},
        {"the same matrix again", [&] { gmoModelSetMatrix(m, moved); }},
        {"another matrix", [&] { gmoModelSetMatrix(m, other); }},
        {"the model matrix left to the drawing", [&] { gmoModelSetFlags(m, 1, 0); }},
        {"a value written directly", [&] { bone(3)->translate[1] = 7; }},
        {"scale of the middle bone", [&] { const float s[3] = {2, 3, 4}; gmoBoneSetChannel(bone(1), 76, 0, s, 3, 1); }},
        {"a rotation at weight 0.3", [&] { gmoBoneSetChannel(bone(3), 75, 0, q, 4, 0.3f); }},
        {"a pivot", [&] { bone(1)->hasPivot = true, bone(1)->pivot[0] = 1; }},
        {"nothing, after all that", [] {}},
    };
    for (const auto& c : changes) {
        c.apply();
        GmoModel fresh = *m;
        fresh.builtValid = false;
        for (GmoBone& b : fresh.bones) b.builtValid = false;
        fresh.textures.clear();  // not the copy's to release
        gmoModelUpdate(m);
        gmoModelUpdate(&fresh);
        for (size_t i = 0; i < m->bones.size(); ++i)
            for (int k = 0; k < 16; ++k) {
                ASSERT_EQ(m->bones[i].world[k], fresh.bones[i].world[k]) << c.change << ", bone " << i << " [" << k << "]";
                ASSERT_EQ(m->bones[i].local[k], fresh.bones[i].local[k]) << c.change << ", bone " << i << " [" << k << "]";
            }
    }
}

namespace {

// The engine's registers as the list written by one draw of the model left
// them at each of its draws, and at the end.
struct ListStates {
    std::vector<std::vector<uint32_t>> atDraw;
    std::vector<uint32_t> atEnd = std::vector<uint32_t>(256, 0xFFFFFFFFu);
    std::vector<std::vector<uint32_t>> bones;  // the 0x2B matrices, 12 words each
};

ListStates DrawStates(GmoModel* m) {
    GuList list(4096);
    gmoModelUpdate(m);
    const uint32_t* start = console::GuListCursor();
    EXPECT_TRUE(gmoModelDraw(m));
    ListStates s;
    for (const uint32_t* w = start; w < console::GuListCursor(); ++w) {
        const uint32_t cmd = *w >> 24, arg = *w & 0xFFFFFF;
        if (cmd == console::ge::kPrim) s.atDraw.push_back(s.atEnd);
        if (cmd == 0x2A) s.bones.emplace_back();
        if (cmd == 0x2B && !s.bones.empty()) s.bones.back().push_back(arg);
        s.atEnd[cmd] = arg;
    }
    return s;
}

float F24(uint32_t arg) {
    const uint32_t u = arg << 8;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

GmoBytes ThreeVertexArray() {
    GmoBytes array = GmoCommand(7, {(6u << 24) | (2u << 7), 0, 0, 0});
    array.resize(array.size() + 18, 0);
    const uint32_t size = uint32_t(array.size());
    for (int i = 0; i < 4; ++i) array[4 + i] = uint8_t(size >> (8 * i));
    return array;
}

}  // namespace

// The render-state word: the model's base bits, a pass's preset bits, then
// the mesh's own bits, each where the model has not locked them; written
// back to the default after the model when model flag bit 1 is set.
TEST(GmoModelDraw, PassesAndMeshesSetTheRenderStateOverTheModels) {
    // A material of base and emission (lighting off); the mesh turns face culling off.
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoBlock(4, {GmoCommand(78, {0})}),
            GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(129, {3, 0}), GmoCommand(102, {0, 0x104, 3, 1, 0})}),
                         ThreeVertexArray()}),
            GmoBlock(8, {GmoCommand(130, {0xFF102030u}), GmoCommand(132, {0xFF400000u})})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    gmoModelSetStateBits(model.m, 0x12, 0);  // as the reels: engine enable 0x1F and depth test off
    ListStates s = DrawStates(model.m);
    ASSERT_EQ(s.atDraw.size(), 2u);
    const struct {
        uint32_t reg, base, emission;
    } rows[] = {
        {0x17, 1, 0},  // lighting: off for the emission pass
        {0x1F, 0, 0},
        {0x1E, 1, 1},  // texture mapping
        {0x1D, 0, 0},  // face culling: the mesh's bit over the model's
        {0x23, 0, 0},  // depth test
        {0xE7, 0, 0},  // depth writes on
        {0x22, 1, 1},  // alpha test
        {0xE9, 0, 0},
        {0x9B, 0, 0},  // culling direction (0x100 is clear in the default)
        {0x51, 0, 0},
        {0x5E, 0, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(s.atDraw[0][r.reg], r.base) << std::hex << r.reg;
        EXPECT_EQ(s.atDraw[1][r.reg], r.emission) << std::hex << r.reg;
    }
    // Written back to the default (0xFCFF) after the model.
    EXPECT_EQ(s.atEnd[0x17], 1u);
    EXPECT_EQ(s.atEnd[0x1D], 1u);
    EXPECT_EQ(s.atEnd[0x23], 1u);
    EXPECT_EQ(s.atEnd[0x1F], 1u);
    // Without flag bit 1 the model's last state stays; a locked bit keeps the model's.
    gmoModelSetFlags(model.m, 2, 0);
    model.m->lockedBits = 0x001;
    s = DrawStates(model.m);
    ASSERT_EQ(s.atDraw.size(), 2u);
    EXPECT_EQ(s.atDraw[1][0x17], 1u) << "lighting locked on";
    EXPECT_EQ(s.atEnd[0x1D], 0u);
    EXPECT_EQ(s.atEnd[0x23], 0u);
}

// The texture offset and scale the engine draws with: the model's, then the
// layer's, then the picture's; a layer with a texture matrix maps through it
// and a reflection pass maps the environment by lights 2 and 3.
TEST(GmoModelDraw, TextureTransformsCombineAndChooseTheMapping) {
    const float m[4] = {0.5f, 0.25f, 2, 2}, l[4] = {0.1f, 0.2f, 3, 4};
    std::vector<uint32_t> model21 = {3};
    for (float v : m) model21.push_back(0), std::memcpy(&model21.back(), &v, 4);
    std::vector<float> matrix(16, 0.0f);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1, matrix[3] = 7;  // u moved by 7
    const GmoBytes layer = GmoBlock(9, {GmoCommand(146, {130}), GmoFloats(152, {l[0], l[1], l[2], l[3]}),
                                        GmoCommand(153, {1}), GmoFloats(154, matrix)});
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoCommand(21, model21), GmoBlock(4, {GmoCommand(78, {0})}),
            GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(102, {0, 0x104, 3, 1, 0})}), ThreeVertexArray()}),
            GmoBlock(8, {GmoCommand(130, {0xFF102030u}), GmoFloats(134, {0.5f, 0.5f, 0.5f, 1}), layer})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    ASSERT_TRUE(gmoModelGetMaterial(model.m, 0)->reflectionPass);
    const ListStates s = DrawStates(model.m);
    ASSERT_EQ(s.atDraw.size(), 2u) << "the layer (kind 130, no base pass) and the reflection";
    const auto& a = s.atDraw[0];
    EXPECT_FLOAT_EQ(F24(a[0x48]), 6.0f);
    EXPECT_FLOAT_EQ(F24(a[0x49]), 8.0f);
    EXPECT_NEAR(F24(a[0x4A]), 0.5f * 3 + 0.1f, 1e-3);
    EXPECT_NEAR(F24(a[0x4B]), 0.25f * 4 + 0.2f, 1e-3);
    EXPECT_EQ(a[0xC0], 1u | 2u << 8) << "texture matrix from normalised normals";
    EXPECT_FLOAT_EQ(F24(a[0x41]), 0.0f) << "the matrix's last word: row 2 of its translation";
    const auto& r = s.atDraw[1];
    EXPECT_FLOAT_EQ(F24(r[0x48]), 2.0f) << "the model's only";
    EXPECT_FLOAT_EQ(F24(r[0x4A]), 0.5f);
    EXPECT_EQ(r[0xC0], 2u) << "environment mapping";
    EXPECT_EQ(r[0xC1], 2u | 3u << 8);
    EXPECT_EQ(r[0x17], 0u) << "lighting off";
}

// A skinned bone loads one matrix per blend bone: its offset (command 69,
// identity where the file gives none) followed by that bone's world matrix.
TEST(GmoModelDraw, ASkinnedBoneLoadsItsBlendMatrices) {
    std::vector<float> offset69 = {1};
    const float offset[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    offset69.insert(offset69.end(), offset, offset + 16);
    std::vector<uint32_t> words69;
    for (float v : offset69) words69.push_back(0), std::memcpy(&words69.back(), &v, 4);
    words69[0] = 1;  // the count
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoBlock(4, {GmoFloats(72, {1, 2, 3})}),
            GmoBlock(4, {GmoCommand(65, {0}), GmoFloats(72, {0, 0, 5})}),
            GmoBlock(4, {GmoCommand(68, {2, 0, 1}), GmoCommand(69, words69), GmoCommand(78, {0})}),
            GmoBlock(5, {GmoBlock(6, {GmoCommand(97, {0}), GmoCommand(102, {0, 0x104, 3, 1, 0})}), ThreeVertexArray()}),
            GmoBlock(8, {GmoCommand(130, {0xFF102030u})})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    const GmoBone* skinned = gmoModelGetBone(model.m, 2);
    ASSERT_EQ(skinned->blendOffsets.size(), 2u);
    EXPECT_FLOAT_EQ(skinned->blendOffsets[1][3], 0.0f) << "missing: identity";
    const ListStates s = DrawStates(model.m);
    ASSERT_EQ(s.bones.size(), 2u);
    ASSERT_EQ(s.bones[0].size(), 12u);
    ASSERT_EQ(s.bones[1].size(), 12u);
    // The translation column (words 9..11).
    const float want[2][3] = {{11, 2, 3}, {1, 2, 8}};
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(F24(s.bones[size_t(j)][size_t(9 + k)]), want[j][k]) << j << k;
    EXPECT_EQ(s.atDraw.size(), 1u);
}

// Motions are read: curves, targets, loop, rate and mode, with the defaults
// where a motion gives none.
TEST(GmoModel, MotionsAreReadWithTheirDefaults) {
    std::vector<uint32_t> curve = {1, 1, 2};
    for (float v : {0.0f, 1.0f, 30.0f, 2.0f}) curve.push_back(0), std::memcpy(&curve.back(), &v, 4);
    const GmoBytes file = GmoFile({GmoBlock(
        3, {GmoBlock(4, {}),
            GmoBlock(11, {GmoCommand(12, curve), GmoFloats(177, {0, 30}), GmoFloats(178, {30}),
                          GmoCommand(179, {4, 0, 72, 0, 0}), GmoCommand(180, {2})}),
            GmoBlock(11, {})})});
    Model model;
    ASSERT_TRUE(gmoModelLoad(model.m, file.data(), uint32_t(file.size()), 0));
    ASSERT_EQ(model.m->motions.size(), 2u);
    const GmoMotion& a = model.m->motions[0];
    ASSERT_EQ(a.fcurves.size(), 1u);
    EXPECT_EQ(a.fcurves[0].keys, 2u);
    EXPECT_EQ(a.fcurves[0].data, (std::vector<float>{0, 1, 30, 2}));
    EXPECT_FLOAT_EQ(a.loopStart, 0);
    EXPECT_FLOAT_EQ(a.loopEnd, 30);
    EXPECT_FLOAT_EQ(a.rate, 30);
    EXPECT_EQ(a.loopMode, 2u);
    ASSERT_EQ(a.targets.size(), 1u);
    EXPECT_EQ(a.targets[0].channel, 72u);
    const GmoMotion& b = model.m->motions[1];
    EXPECT_FLOAT_EQ(b.loopStart, -1000000);
    EXPECT_FLOAT_EQ(b.loopEnd, 1000000);
    EXPECT_FLOAT_EQ(b.rate, 60);
    EXPECT_EQ(b.loopMode, 1u);
}
