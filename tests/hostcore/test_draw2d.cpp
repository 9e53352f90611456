// The 2D drawing services: textures found in a texture set's pack, the text
// renderer's block rule, the matrix stack and its builders, and numbers as
// display text.
#include <gtest/gtest.h>

#include <cstdarg>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/Camera.h"
#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/support/ParamName.h"

namespace {

class Draw2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
    }
    void TearDown() override {
        StandIn::Reset();
        Console::Clear();
    }
};

TEST_F(Draw2DTest, TextureSetFindsTheTexturesItsPackHolds) {
    std::vector<PackWriter::Entry> entries(1);
    entries[0].key = HashName("sheet.gim");
    entries[0].data.assign(8, 0);
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    const PackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    const TextureManagerRef set = Layout_CreateTextureManager(&reader);

    const QwTextureRef found = set->FindByKey(HashName("sheet.gim"));
    ASSERT_TRUE(found);
    EXPECT_EQ(HashName("sheet.gim"), found->Key());
    EXPECT_FALSE(set->FindByKey(HashName("other.gim")));
    // Asked again after another key, it is the same texture.
    EXPECT_EQ(found.get(), set->FindByKey(HashName("sheet.gim")).get());
    // The overlay that lent the pack is gone: nothing is found any more.
    StandIn::OverlayUnloaded();
    EXPECT_FALSE(set->FindByKey(HashName("sheet.gim")));
    EXPECT_EQ(4u, HostTrace::Count("LayoutTextureManager::FindByKey"));
}

// A CSE texture pack, handed over in a temporary area: every texture it holds
// is found by its name key, the names the manager's layout asked for get
// their images, and both outlive the pack's bytes. A buffer that is not a
// pack (a single picture) gives nothing.
TEST_F(Draw2DTest, ACseTexturePackGivesItsTexturesAndTheLayoutsRequestsTheirImages) {
    const std::vector<uint8_t> sheet(8, 1), icon(12, 2);
    std::vector<uint8_t> pack = PackWriter::Build({{HashName("sheet.gim"), sheet}, {HashName("icon.gim"), icon}});
    const std::string text = std::string("main;icon.gim;gone.gim;lost.gim;away.gim") + '\0';
    TextureManagerRef set = Layout_CreateTextureManager(nullptr);
    CSE cse;
    cse.Load(text.data(), uint32_t(text.size()), &set);
    LoadCseTexturePack(pack.data(), set, 4);
    std::fill(pack.begin(), pack.end(), uint8_t(0));  // the temporary area is reused

    const QwTextureRef found = set->FindByKey(HashName("sheet.gim"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Key(), HashName("sheet.gim"));
    const TextureEntry* asked = set->FindEntry(HashName("icon.gim"));
    ASSERT_NE(asked, nullptr);
    ASSERT_TRUE(asked->HasImage());
    EXPECT_EQ(asked->ImageSize(), 12u);
    EXPECT_TRUE(set->FindByKey(HashName("icon.gim")));
    EXPECT_EQ(set->PendingCount(), 0u);
    for (const char* name : {"gone.gim", "lost.gim", "away.gim"})
        EXPECT_FALSE(set->FindByKey(HashName(name))) << name << ": a name the pack lacks stays without image";
    // The misses of one pack are told in one line, by the first and a count.
    EXPECT_NE(Console::Text().find("texture \"gone.gim\" of a layout is not in its texture pack, nor are 2 more\n"),
              std::string::npos);
    EXPECT_EQ(Console::Text().find("lost.gim"), std::string::npos);

    const std::string picture = std::string("GIM") + std::string(12, '\0');
    TextureManagerRef other = Layout_CreateTextureManager(nullptr);
    LoadCseTexturePack(picture.data(), other, 4);
    EXPECT_FALSE(other->FindByKey(HashName("sheet.gim")));
}

// A key that was not found is remembered as missing only until some entry or
// image changes: each way of giving it a texture makes it found next time.
TEST_F(Draw2DTest, AKeyMissedIsFoundOnceItIsGivenATexture) {
    const uint32_t key = HashName("late.gim");
    const std::vector<uint8_t> image(8, 1);
    const std::vector<uint8_t> layout = {'C', 'S', 'E', ';', 'l', 'a', 't', 'e', '.', 'g', 'i', 'm', 0};
    const std::vector<uint8_t> pack = PackWriter::Build({{key, image}});
    const PackReader reader(pack.data(), uint32_t(pack.size()));
    struct Case {
        const char* name;
        void (*give)(LayoutTextureManager*, const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                     const PackReader&);
    };
    const Case cases[] = {
        {"from memory",
         [](LayoutTextureManager* m, const std::vector<uint8_t>& img, const std::vector<uint8_t>&, const PackReader&) {
             m->AddFromMemory(img.data(), uint32_t(img.size()), HashName("late.gim"));
         }},
        {"by name, image later",
         [](LayoutTextureManager* m, const std::vector<uint8_t>& img, const std::vector<uint8_t>&, const PackReader&) {
             TextureEntry* e = m->AddByName("late.gim", HashName("late.gim"));
             EXPECT_FALSE(m->FindByKey(HashName("late.gim"))) << "no image yet";
             e->LoadImageVariant(img.data(), uint32_t(img.size()));
         }},
        {"by name, image from a pack loaded",
         [](LayoutTextureManager* m, const std::vector<uint8_t>& img, const std::vector<uint8_t>&, const PackReader&) {
             TextureEntry* e = m->AddByName("late.gim", HashName("late.gim"));
             const std::vector<uint8_t> pack = PackWriter::Build({{HashName("late.gim"), img}});
             LoadCseTexturePack(pack.data(), TextureManagerRef(m, [](LayoutTextureManager*) {}), 4);
             EXPECT_TRUE(e->HasImage()) << "the named entry takes the pack's image";
         }},
        {"requested by a layout",
         [](LayoutTextureManager* m, const std::vector<uint8_t>&, const std::vector<uint8_t>& text,
            const PackReader& textures) {
             LayoutTexturesPtr held(m, [](LayoutTextureManager*) {});
             CSE cse;
             cse.Load(text.data(), uint32_t(text.size()), &held);
             EXPECT_FALSE(m->FindByKey(HashName("late.gim"))) << "pending";
             Layout_LoadPendingTextures(m, &textures);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureManagerRef set = Layout_CreateTextureManager(nullptr);
        EXPECT_FALSE(set->FindByKey(key));
        EXPECT_FALSE(set->FindByKey(key)) << "asked again";
        c.give(set.get(), image, layout, reader);
        const QwTextureRef found = set->FindByKey(key);
        ASSERT_TRUE(found);
        EXPECT_EQ(key, found->Key());
    }
}

// Layouts request their textures by name: one entry per name, the first one
// made under it, pending once; after the overlay goes, a name starts afresh.
TEST_F(Draw2DTest, ARequestedNameIsOneEntryUntilTheManagerIsEmptied) {
    const TextureManagerRef set = Layout_CreateTextureManager(nullptr);
    const std::vector<uint8_t> image(8, 1);
    TextureEntry* given = set->AddByName("given.gim", 7u);
    TextureEntry* unnamed = set->AddFromMemory(image.data(), uint32_t(image.size()), 9u);
    set->AddByName("given.gim", 8u);  // a second entry of the name is never requested
    TextureEntry* a = set->Request("a.gim");
    TextureEntry* b = set->Request("b.gim");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, set->Request("a.gim"));
    EXPECT_EQ(given, set->Request("given.gim"));
    EXPECT_EQ(unnamed, set->Request(""));
    EXPECT_EQ(unnamed, set->Request(nullptr));
    EXPECT_EQ(HashName("a.gim"), a->Key());
    EXPECT_EQ(a, set->FindEntry(HashName("a.gim")));
    // Pending in order of request, each once; the first entry of a name came
    // by AddByName and is not on the list.
    EXPECT_EQ(a, set->NextPending());
    EXPECT_EQ(b, set->NextPending());
    EXPECT_EQ(nullptr, set->NextPending());
    EXPECT_EQ(a, set->Request("a.gim")) << "requested again, not pending again";
    EXPECT_EQ(nullptr, set->NextPending());

    // Stages' worth of names, past the first room for entries, names and
    // index, and one name longer than a block of text: each still one entry,
    // the first of its name, that keeps its place and its name.
    auto nameOf = [](int i) {
        return i == 150 ? std::string(3000, 'x') : "gs_stage_texture_" + std::to_string(i) + ".gim";
    };
    std::vector<TextureEntry*> many;
    for (int i = 0; i < 300; ++i) many.push_back(set->Request(nameOf(i).c_str()));
    for (int i = 299; i >= 0; --i) {
        EXPECT_EQ(many[size_t(i)], set->Request(nameOf(i).c_str()));
        EXPECT_EQ(nameOf(i), many[size_t(i)]->Name());
        EXPECT_EQ(many[size_t(i)], set->FindEntry(HashName(nameOf(i).c_str())));
    }
    EXPECT_EQ(given, set->Request("given.gim"));
    EXPECT_EQ(unnamed, set->Request(""));
    TextureEntry* late = set->AddByName("late.gim", 5u);
    EXPECT_EQ(late, set->Request("late.gim"));
    // Two names of one name key are two entries, each found by its name.
    ASSERT_EQ(HashName("tex0032789.gim"), HashName("tex0629192.gim"));
    TextureEntry* first = set->Request("tex0032789.gim");
    TextureEntry* second = set->Request("tex0629192.gim");
    EXPECT_NE(first, second);
    EXPECT_EQ(first, set->Request("tex0032789.gim"));
    EXPECT_EQ(second, set->Request("tex0629192.gim"));
    many.push_back(first);
    many.push_back(second);
    for (TextureEntry* e : many) EXPECT_EQ(e, set->NextPending());
    EXPECT_EQ(nullptr, set->NextPending());

    // A key's entry is its first: a texture given from memory under the
    // name key of a name requested later stays the one found by key.
    TextureEntry* keyed = set->AddFromMemory(image.data(), uint32_t(image.size()), HashName("keyed.gim"));
    TextureEntry* named = set->Request("keyed.gim");
    EXPECT_NE(keyed, named);
    EXPECT_EQ(keyed, set->FindEntry(HashName("keyed.gim")));
    EXPECT_EQ(named, set->Request("keyed.gim"));
    EXPECT_EQ(named, set->NextPending());

    // A name asked with its length and key known is the same entry either way.
    TextureEntry* known = set->Request("known.gim", 9, HashName("known.gim"));
    EXPECT_EQ(known, set->Request("known.gim"));
    EXPECT_EQ(a, set->Request("a.gim", 5, HashName("a.gim")));
    EXPECT_STREQ("known.gim", known->Name());
    EXPECT_EQ(known, set->FindEntry(HashName("known.gim")));
    EXPECT_EQ(known, set->NextPending());
    EXPECT_EQ(nullptr, set->NextPending());

    StandIn::OverlayUnloaded();
    TextureEntry* fresh = set->Request("given.gim");
    EXPECT_EQ(HashName("given.gim"), fresh->Key()) << "a new entry, not the one given before";
    EXPECT_EQ(fresh, set->NextPending());
}

// A layout asks for the textures its text names after the first ';', in
// order, as far as the first NUL or the entry's end: empty names are passed
// over, and a name of any length (a line break and all) is asked whole.
TEST_F(Draw2DTest, ALayoutAsksForEachTextureItsTextNames) {
    const std::string longName(300, 'n');
    const std::string text = "main;a.gim;;b.gim;" + longName + ";c.gim\nnode 1 x:2";
    const std::string hidden = text + std::string(1, '\0') + ";hidden.gim";
    struct Case {
        const char* name;
        std::string bytes;
        size_t size;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"up to the NUL", hidden, hidden.size(), {"a.gim", "b.gim", longName, "c.gim\nnode 1 x:2"}},
        {"cut by the entry", text, text.find("b.gim") + 1, {"a.gim", "b"}},
        {"no texture", "main\nnode 2 y:1", 15, {}},
        {"names only", ";only.gim;", 10, {"only.gim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureManagerRef set = Layout_CreateTextureManager(nullptr);
        CSE cse;
        cse.Load(c.bytes.data(), uint32_t(c.size), &set);
        std::vector<std::string> asked;
        while (TextureEntry* e = set->NextPending()) {
            asked.emplace_back(e->Name());
            EXPECT_EQ(e->Key(), HashName(e->Name()));
        }
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(Draw2DTest, TextOutsideABlockIsAnErrorOfTheRun) {
    TextRenderer* r = GetTextRenderer();
    r->DrawTextPlain("early", 0, 0, 0);
    EXPECT_EQ(1u, Console::Errors().size());
    r->Begin(480, 272);
    r->DrawTextPlain("fine", 1, 2, 0);
    r->End();
    EXPECT_EQ(1u, Console::Errors().size());
    r->End();
    const uint32_t corners[4] = {};
    r->DrawTextStyled("late", corners);
    EXPECT_EQ(3u, Console::Errors().size());
    EXPECT_EQ(5u, HostTrace::Count("TextRenderer::DrawTextPlain") + HostTrace::Count("TextRenderer::DrawTextStyled") +
                      HostTrace::Count("TextRenderer::End"));
}

// Each matrix mode keeps its own current matrix: an orthographic projection
// maps its box onto -1..1 (either way up), leaving the other modes alone.
TEST_F(Draw2DTest, OrthoMapsItsBoxOntoTheUnitCubeInItsOwnModeOnly) {
    const struct {
        float bottom, top;
        float cornerY;  // where y = 0 lands
    } cases[] = {{272.0f, 0.0f, 1.0f}, {0.0f, 272.0f, -1.0f}};
    for (const auto& c : cases) {
        MatrixStack::SetMode(MatrixStack::kModel);
        MatrixStack::LoadIdentity();
        MatrixStack::SetMode(MatrixStack::kProjection);
        MatrixStack::LoadIdentity();
        MatrixStack::Ortho(0.0f, 480.0f, c.bottom, c.top, -1.0f, 1000.0f);
        EXPECT_EQ(MatrixStackControl::Mode(), MatrixStack::kProjection);
        const Matrix4 p = MatrixStackControl::Current(MatrixStack::kProjection);
        float out[4];
        // Looking down -z: the near plane (-1) at z = 1, the far one at z = -1000.
        const Vector3 origin{0.0f, 0.0f, 1.0f}, far{480.0f, 272.0f, -1000.0f}, middle{240.0f, 136.0f, 0.0f};
        Graphics::TransformPoint(&p, &origin, out);
        EXPECT_FLOAT_EQ(out[0], -1.0f);
        EXPECT_FLOAT_EQ(out[1], c.cornerY);
        EXPECT_FLOAT_EQ(out[2], -1.0f);
        Graphics::TransformPoint(&p, &far, out);
        EXPECT_FLOAT_EQ(out[0], 1.0f);
        EXPECT_FLOAT_EQ(out[1], -c.cornerY);
        EXPECT_FLOAT_EQ(out[2], 1.0f);
        Graphics::TransformPoint(&p, &middle, out);
        EXPECT_NEAR(out[0], 0.0f, 1e-6);
        EXPECT_NEAR(out[1], 0.0f, 1e-6);
        EXPECT_FLOAT_EQ(out[3], 1.0f);
        const Matrix4 model = MatrixStackControl::Current(MatrixStack::kModel);
        EXPECT_EQ(model.m[0], 1.0f);
        EXPECT_EQ(model.m[12], 0.0f);
    }
    // An empty box changes nothing.
    MatrixStack::LoadIdentity();
    MatrixStack::Ortho(0.0f, 0.0f, 0.0f, 272.0f, -1.0f, 1.0f);
    EXPECT_EQ(MatrixStackControl::Current(MatrixStack::kProjection).m[0], 1.0f);
    const TraceRecord* r = HostTrace::Last("MatrixStack::Ortho");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->args[0].AsInt(), MatrixStack::kProjection);
}

TEST_F(Draw2DTest, StyledTextIsPlacedAndTurnedByTheLoadedMatrix) {
    Matrix4 m;
    Matrix::SetRotation(&m, 0.0f, 0.0f, 0.25f);
    m.m[12] = 40.0f;
    m.m[13] = 7.0f;
    MatrixStack::Load(&m);
    EXPECT_EQ(1u, MatrixStackControl::Depth());
    GetTextRenderer()->Begin(480, 272);
    const uint32_t corners[4] = {0xFF0000FFu, 0, 0, 0};
    GetTextRenderer()->DrawTextStyled("t", corners);
    GetTextRenderer()->End();
    MatrixStack::Pop();
    const TraceRecord* r = HostTrace::Last("TextRenderer::DrawTextStyled");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(40.0, r->args[1].AsFloat());
    EXPECT_EQ(7.0, r->args[2].AsFloat());
    EXPECT_EQ(0xFF0000FFu, uint32_t(r->args[3].AsInt()));
    EXPECT_NEAR(0.25 * 57.29578, r->args[4].AsFloat(), 1e-3);
    EXPECT_EQ(0u, MatrixStackControl::Depth());
    MatrixStack::Pop();  // one pop too many
    EXPECT_EQ(1u, Console::Errors().size());
}

// A list of quads is the quads drawn one by one: recorded as one Draw each,
// in order (two textures, then none); with recording off one call is
// counted and the last quad is the one the control side sees.
TEST_F(Draw2DTest, AListOfQuadsIsRecordedAsEachQuadDrawnAlone) {
    const QwTexture a(11), b(22);
    TexturedQuad quads[3];
    const QwTexture* textures[3] = {&a, &b, nullptr};
    for (int k = 0; k < 3; ++k) {
        const float x = 10.0f * float(k), y = 5.0f + float(k);
        const uint16_t u = uint16_t(16 * k);
        const uint32_t c = 0xFF000000u | uint32_t(k);
        quads[k].texture = textures[k];
        quads[k].v[0] = {x, y, u, 0, c};
        quads[k].v[1] = {x, y + 8, u, 8, c};
        quads[k].v[2] = {x + 6, y + 8, uint16_t(u + 6), 8, c};
        quads[k].v[3] = {x + 6, y, uint16_t(u + 6), 0, c};
    }
    const auto drawn = [] {
        std::vector<std::vector<double>> out;
        for (const TraceRecord& r : HostTrace::Calls()) {
            EXPECT_EQ("TexturedPrimitive::Draw", r.op);
            std::vector<double> args;
            for (const TraceValue& v : r.args) args.push_back(v.AsFloat());
            out.push_back(args);
        }
        return out;
    };
    HostTrace::Reset();
    for (const TexturedQuad& q : quads) TexturedPrimitive::Draw(q.texture, q.v, 1);
    const std::vector<std::vector<double>> alone = drawn();
    ASSERT_EQ(3u, alone.size());
    HostTrace::Reset();
    TexturedPrimitive::DrawList(quads, 3, 1);
    TexturedPrimitive::DrawList(quads, 0, 1);
    TexturedPrimitive::DrawList(nullptr, 3, 1);
    EXPECT_EQ(alone, drawn());
    EXPECT_EQ(3u, HostTrace::Count("TexturedPrimitive::Draw"));

    HostTrace::SetRecording(false);
    TexturedPrimitive::DrawList(quads, 2, 0);
    EXPECT_EQ(1u, HostTrace::Count("TexturedPrimitive::DrawList"));
    uint32_t key = 0;
    int blend = 1;
    const TexturedVertex* last = Draw2DControl::LastTextured(&key, &blend);
    EXPECT_EQ(22u, key);
    EXPECT_EQ(0, blend);
    EXPECT_EQ(0, std::memcmp(last, quads[1].v, sizeof quads[1].v));
}

// A point through identity, translate, rotate, scale: scaled first, then
// turned, then moved.
TEST(MatrixBuilders, ScaleThenTurnThenMove) {
    Matrix4 m, turn;
    Matrix::Identity(&m);
    const Vector3 t = {100.0f, 50.0f, 0.0f}, s = {2.0f, 3.0f, 1.0f};
    Matrix::SetRotation(&turn, 0.0f, 0.0f, float(M_PI / 2));
    Matrix::Translate(&m, &t);
    Matrix::ApplyRotation(&m, &turn);
    Matrix::Scale(&m, &s);
    // Row vector (1, 1, 0, 1) times m.
    const float x = m.m[0] + m.m[4] + m.m[12], y = m.m[1] + m.m[5] + m.m[13];
    EXPECT_NEAR(100.0f - 3.0f, x, 1e-4);  // (2, 3) turned a quarter: (-3, 2)
    EXPECT_NEAR(50.0f + 2.0f, y, 1e-4);
    EXPECT_FLOAT_EQ(100.0f, m.m[12]);
    EXPECT_FLOAT_EQ(50.0f, m.m[13]);
}

// Inverses in the order a scene asks for them: one matrix, again (the same
// bits), in place, a singular one twice, then another.
TEST(MatrixInvert, EachMatrixGetsItsOwnInverseWhateverCameBefore) {
    const auto expectInverse = [](const Matrix4& m, const Matrix4& inv) {
        Matrix4 product;
        Matrix::Multiply(&product, &m, &inv);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, product.m[i], 1e-4) << i;
    };
    Matrix4 a, b, inv, again;
    const Vector3 turnA = {0.3f, -1.1f, 0.7f}, atA = {5.0f, -2.0f, 40.0f};
    const Vector3 turnB = {-0.2f, 0.4f, 2.0f}, atB = {-8.0f, 1.0f, 3.0f};
    Matrix::SetRotationTranslation(&a, &turnA, &atA);
    Matrix::SetRotationTranslation(&b, &turnB, &atB);

    ASSERT_TRUE(Matrix::Invert(&inv, &a));
    expectInverse(a, inv);
    ASSERT_TRUE(Matrix::Invert(&again, &a));
    EXPECT_EQ(0, std::memcmp(&inv, &again, sizeof inv));
    Matrix4 inPlace = a;
    ASSERT_TRUE(Matrix::Invert(&inPlace, &inPlace));
    EXPECT_EQ(0, std::memcmp(&inv, &inPlace, sizeof inv));

    Matrix4 singular = a;
    for (int c = 0; c < 4; ++c) singular.m[4 + c] = singular.m[c];  // two equal rows
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(Matrix::Invert(&again, &singular)) << k;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, again.m[i]) << "identity, " << k;
    }
    ASSERT_TRUE(Matrix::Invert(&inv, &b));
    expectInverse(b, inv);
}

// A camera's view turned back is the camera's placement: the inverse of the
// view, its last row the eye, whatever the roll; in place too.
TEST(MatrixInvertView, AViewTurnsBackIntoTheCamerasPlacement) {
    Camera camera;
    camera.SetPerspective(0.7f, 1.76f, 1.0f, 1000.0f);
    camera.eye = Vector3{3.0f, 17.0f, -25.0f};
    camera.target = Vector3{-4.0f, 2.0f, 30.0f};
    camera.roll = 0.4f;
    camera.Update(0);
    Matrix4 placed, product;
    Matrix::InvertView(&placed, &camera.view);
    Matrix::Multiply(&product, &camera.view, &placed);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, product.m[i], 1e-4) << i;
    EXPECT_NEAR(placed.m[12], 3.0f, 1e-3f);
    EXPECT_NEAR(placed.m[13], 17.0f, 1e-3f);
    EXPECT_NEAR(placed.m[14], -25.0f, 1e-3f);
    Matrix4 inPlace = camera.view;
    Matrix::InvertView(&inPlace, &inPlace);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(placed.m[i], inPlace.m[i], 1e-6f) << i;
}

struct DrawNumberCase {
    int value, grouped, minDigits, count;
    const char* text;
};
std::string NumberName(const DrawNumberCase& c) {
    return NamePart(c.value) + (c.grouped ? "_grouped" : "") + "_min" + NamePart(c.minDigits) + "_in" +
           NamePart(c.count);
}
class FormatNumberTextTest : public ::testing::TestWithParam<DrawNumberCase> {};

TEST_P(FormatNumberTextTest, WritesTheNumberAsSixteenBitText) {
    const DrawNumberCase& c = GetParam();
    uint16_t out[33];
    for (uint16_t& u : out) u = 0xAAAA;
    const int n = FormatNumberText(out, c.count, c.value, c.grouped, c.minDigits);
    std::string text;
    for (int i = 0; out[i]; ++i) text += char(out[i]);
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(int(text.size()), n);
    EXPECT_EQ(0xAAAA, out[c.count]) << "wrote past the buffer";
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatNumberTextTest,
                         ::testing::Values(DrawNumberCase{0, 1, 0, 32, "0"}, DrawNumberCase{999, 1, 0, 32, "999"},
                                           DrawNumberCase{1000, 1, 0, 32, "1,000"},
                                           DrawNumberCase{1234567, 1, 0, 32, "1,234,567"},
                                           DrawNumberCase{1234567, 0, 0, 32, "1234567"},
                                           DrawNumberCase{-2147483647 - 1, 1, 0, 32, "-2,147,483,648"},
                                           DrawNumberCase{42, 0, 5, 32, "00042"},
                                           DrawNumberCase{123456, 1, 0, 5, "123,"}),
                         test_names::By<DrawNumberCase>(&NumberName));

// Display formats take their numbers and texts in order; what has no
// argument of its kind left stays as written, and the output is cut to fit.
TEST(WideSnprintf, FillsNumbersAndTextsInOrder) {
    const auto run = [](int size, const char* format, std::initializer_list<WideArg> args) {
        char out[64];
        std::memset(out, 'z', sizeof out);
        const int n = WideSnprintf(out, size, format, args);
        EXPECT_EQ(int(std::strlen(out)), n) << format;
        return std::string(out);
    };
    EXPECT_EQ("-2147483648/2147483647", run(64, "%d/%d", {-2147483647 - 1, 2147483647}));
    EXPECT_EQ("AYA scored 0%", run(64, "%s scored %d%%", {"AYA", 0}));
    EXPECT_EQ("7 %s %d", run(64, "%d %s %d", {7}));
    EXPECT_EQ("%s12", run(64, "%s%d", {12, "x"}));
    EXPECT_EQ("1234", run(5, "%d points", {123456}));
    EXPECT_EQ("x1.5 x0.250000", run(64, "x%.1f x%f", {WideArg::Real(1.5), WideArg::Real(0.25)}));
    EXPECT_EQ("%.1f 7", run(64, "%.1f %d", {7, WideArg::Real(2.0)})) << "a number is no fraction";
    EXPECT_EQ("x%.f", run(64, "x%.f", {WideArg::Real(1.0)})) << "a precision is one digit";
    EXPECT_EQ("ab[xy", run(6, "ab[%s]", {"xyz"})) << "a text cut where the room ends";
    EXPECT_EQ("abc", run(4, "%s", {"abcdef"}));
    EXPECT_EQ("x", run(2, "x%s", {"yz"}));
    EXPECT_EQ("KickB", run(64, "%s%c", {"Kick", 'B'}));
    EXPECT_EQ("ab", run(64, "a%cb", {0}));
    EXPECT_EQ("%cx", run(64, "%c%s", {"x"}));
    EXPECT_EQ("%c", run(64, "%c", {WideArg::Real(66.0)})) << "a fraction is no character";
}

// The 16-bit form keeps the same rules over 16-bit units: a text's bytes
// become a unit each, "%c" a unit, and a unit past 8 bits stands as it is.
TEST(WideSnprintf, SixteenBitFormatsKeepTheSameRules) {
    const auto run = [](int size, const std::u16string& format, std::initializer_list<WideArg> args) {
        uint16_t in[64] = {};
        for (size_t i = 0; i < format.size(); ++i) in[i] = uint16_t(format[i]);
        uint16_t out[64];
        for (uint16_t& u : out) u = 'z';
        const int n = WideSnprintf(out, size, in, args);
        std::u16string got;
        for (int i = 0; out[i]; ++i) got += char16_t(out[i]);
        EXPECT_EQ(int(got.size()), n);
        return got;
    };
    EXPECT_EQ(u"AYA \u3042 0%", run(64, u"%s \u3042 %d%%", {"AYA", 0}));
    EXPECT_EQ(u"7 %s %d", run(64, u"%d %s %d", {7}));
    EXPECT_EQ(u"\u30A2b", run(64, u"%cb", {0x30A2}));
    EXPECT_EQ(u"ab", run(64, u"a%cb", {0}));
    EXPECT_EQ(u"1234", run(5, u"%d points", {123456}));
    EXPECT_EQ(u"", run(1, u"x", {}));
    // Fractions as in 8-bit text; a fraction is never taken for a number or a code.
    EXPECT_EQ(u"x1.5 2.250000", run(64, u"x%.1f %f", {WideArg::Real(1.5), WideArg::Real(2.25)}));
    EXPECT_EQ(u"%d %c", run(64, u"%d %c", {WideArg::Real(3.0), WideArg::Real(65.0)}));
}

// Without a font: 6 pixels a half-width character, 12 a full-width one, the
// widest line's width and 12 pixels a line, a line ended or not.
TEST(MeasureText, TheWidestLineAndTwelvePixelsALine) {
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {{"", 0, 0},           {"Shirt", 30, 12},       {"Two\nlines", 30, 24},
                 {"a\n", 6, 24},       {"\n\n", 0, 36},         {"ab\nabcd\nc", 24, 36},
                 {"\xE8\x89\xB2" "A", 18, 12}, {"x\n\xE8\x89\xB2\xE8\x89\xB2", 24, 24}};
    for (const Case& c : cases) {
        const TextRenderer::Extent e = GetTextRenderer()->MeasureText(c.text);
        EXPECT_EQ(e.width, c.width) << c.text;
        EXPECT_EQ(e.height, c.height) << c.text;
    }
}

// Over an argument list: printf's formats, at most `count` characters, the
// terminator only when there is room for it.
int Vformat(char* out, int count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = WideVsnprintf(out, count, format, args);
    va_end(args);
    return n;
}

TEST(WideVsnprintf, FormatsTheListAndFillsAtMostCount) {
    char out[8];
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(Vformat(out, 8, "%03d%s", 7, "ab"), 5);
    EXPECT_STREQ(out, "007ab");
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(Vformat(out, 4, "%lld", 1234567LL), 4);
    EXPECT_EQ(std::string(out, 5), "1234z");  // full: no terminator written
}

}  // namespace
