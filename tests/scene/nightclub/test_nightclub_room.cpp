// The club room's presentation: the camera's shots and stick look, the
// stage effect from the venue's record, the lights of "light_type" and the
// likability gauge with its effect, the screen overlay of the heat action.
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Pad.h"
#include "host/ScreenEffect.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/EffectsControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubStage.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

SequenceArgument Int(int v) { return SequenceArgument{0, kSequenceInt, uint32_t(v)}; }
SequenceArgument Float(float v) {
    SequenceArgument a{0, kSequenceFloat, 0};
    std::memcpy(&a.value, &v, 4);
    return a;
}

float Distance(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class ClubCameraTest : public ClubFixture {
protected:
    // A visit whose likability band at the start is `band` (likability 20 a band).
    void Begin(int band) {
        SetHostessField(0, ClubHostess::kLikability, band * 20);
        SetHostessField(0, ClubHostess::kHighest, band * 20);
        Start(Visit(), 1000);
        ASSERT_EQ(game.param->bandAtStart, band);
        game.camera = SceneNew<NightclubCamera>(&game);
        game.camera->Initialize();
        game.camera->RegisterCommands(&table);
    }
    void Shot(int type) {
        const std::vector<SequenceArgument> args = {Int(type),     Float(0.0f),  Float(10.0f), Float(-20.0f), Float(0.0f),
                                                    Float(10.0f), Float(0.0f),  Float(33.0f), Float(0.0f)};
        SequenceEngine::InvokeCommand(&table, HashName("fixed_cam_type"), int(args.size()), args.data());
    }
    SequenceCommandTable table;
};

TEST_F(ClubCameraTest, BandThreeBringsAFixedShotThreeUnitsNearerAndLimitsTheLookTo15Degrees) {
    Begin(3);
    Shot(0);
    EXPECT_FLOAT_EQ(game.camera->eye().z, -17.0f);
    // Full tilt right for two seconds: half a degree a 1/60 s, held at 15 degrees.
    PadControl::SetHeld(0, 127, 0);
    for (int i = 0; i < 60; ++i) game.camera->Update(false, 1.0f / 30);
    EXPECT_NEAR(game.camera->lookYaw(), -15.0f * kDegree, 1e-6f);
    // The view turned by the look: the target stays the shot's distance away.
    EXPECT_NEAR(Distance(game.camera->GetCameraEye(), game.camera->GetCameraTarget()), 17.0f, 1e-3f);
    // Released: 0.95 a 1/60 s, so 0.95^2 a frame of 1/30 s.
    PadControl::SetHeld(0, 0, 0);
    game.camera->Update(false, 1.0f / 30);
    EXPECT_NEAR(game.camera->lookYaw(), -15.0f * kDegree * 0.95f * 0.95f, 1e-6f);
}

TEST_F(ClubCameraTest, OnlyAFixedTypeZeroIsPushedOrLookedAround) {
    Begin(2);
    Shot(5);
    EXPECT_FLOAT_EQ(game.camera->eye().z, -20.0f);
    PadControl::SetHeld(0, 127, 0);
    game.camera->Update(false, 1.0f / 30);
    EXPECT_FLOAT_EQ(game.camera->lookYaw(), 0.0f);
    // With a direction button held the stick is the buttons', not the look's.
    Shot(0);
    PadControl::SetHeld(kPadRight, 127, 0);
    game.camera->Update(false, 1.0f / 30);
    EXPECT_FLOAT_EQ(game.camera->lookYaw(), 0.0f);
}

TEST_F(ClubCameraTest, AShortShotIsReportedAndIgnored) {
    Begin(0);
    const std::vector<SequenceArgument> args = {Int(0), Float(1.0f), Float(2.0f), Float(3.0f)};
    SequenceEngine::InvokeCommand(&table, HashName("fixed_cam_type"), int(args.size()), args.data());
    EXPECT_FLOAT_EQ(game.camera->eye().z, -10.0f);
    EXPECT_NE(Console::Text().find("nightclub_camera(387)"), std::string::npos);
}

// ---- stage and lights

struct StageCase {
    const char* name;
    uint8_t on, flag, dither;
    float b;
    int enabled;       // the stage effect switched on
    float bReached;    // value B as hostcore got it (when on)
    bool dithered;
};

class ClubStageTest : public ClubFixture, public ::testing::WithParamInterface<StageCase> {};

std::vector<uint8_t> Background(uint8_t venue, uint8_t on, uint8_t flag, uint8_t dither, float b) {
    std::vector<uint8_t> r(16);
    r[0] = venue, r[1] = on, r[2] = flag, r[3] = dither;
    WriteF32LE(&r[4], 0.25f);
    WriteF32LE(&r[8], b);
    WriteF32LE(&r[12], 0.75f);
    return r;
}

TEST_P(ClubStageTest, TheVenuesRecordSetsTheStageEffectAndTheDither) {
    const StageCase& c = GetParam();
    ClubFiles files;
    files.background.records = {Background(0, c.on, c.flag, c.dither, c.b)};
    Start(Visit(), 1000, files);
    HostTrace::Reset();
    NightclubStage stage(&game);
    stage.Initialize(nullptr, 0);
    const TraceRecord* enabled = HostTrace::Last("ScreenEffect::SetStageEnabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->args[0].AsInt(), c.enabled);
    if (c.enabled) {
        EXPECT_FLOAT_EQ(HostTrace::Last("ScreenEffect::SetStageValueB")->args[0].f, c.bReached);
        EXPECT_EQ(HostTrace::Last("ScreenEffect::SetStageFlag")->args[0].AsInt(), c.flag == 0 ? 1 : 0);
    }
    EXPECT_EQ(stage.dithered(), c.dithered);
    stage.Terminate();
}

const StageCase kStages[] = {
    {"value B above one is one", 1, 0, 0, 1.7f, 1, 1.0f, false},
    {"value B below zero is zero", 1, 1, 0, -0.5f, 1, 0.0f, false},
    {"effect off but dithered", 0, 0, 1, 0.5f, 0, 0.0f, true},
};
INSTANTIATE_TEST_SUITE_P(Stage, ClubStageTest, ::testing::ValuesIn(kStages),
                         test_names::By<StageCase>([](const StageCase& c) { return c.name; }));

TEST_F(ClubFixture, LightTypeSetsTheLightsAndAPitchOf90PointsDown) {
    Start(Visit(), 1000);
    NightclubLight light(&game);
    light.Initialize();
    SequenceCommandTable table;
    light.RegisterCommands(&table);
    std::vector<SequenceArgument> args = {Int(0), Float(90.0f), Float(45.0f)};
    for (int i = 0; i < 9; ++i) args.push_back(Int(0x100 + i * 16));  // low bytes are the colour
    SequenceEngine::InvokeCommand(&table, HashName("light_type"), int(args.size()), args.data());
    EXPECT_TRUE(light.IsEnabled(0));
    EXPECT_FALSE(light.IsEnabled(1));
    EXPECT_NEAR(light.Direction(0).x, 0.0f, 1e-6f);
    EXPECT_NEAR(light.Direction(0).y, -1.0f, 1e-6f);
    EXPECT_NEAR(light.Direction(0).z, 0.0f, 1e-6f);
    EXPECT_EQ(light.Colour(0, 0).argb, 0xFF001020u);
    // Any other count changes nothing.
    Console::Clear();
    args.resize(11);
    args[1] = Float(0.0f);
    SequenceEngine::InvokeCommand(&table, HashName("light_type"), int(args.size()), args.data());
    EXPECT_NEAR(light.Direction(0).y, -1.0f, 1e-6f);
    EXPECT_NE(Console::Text().find("nightclub_light(216)"), std::string::npos);
}

// The filter's texture set takes a copy of every picture of the club's
// texture pack, one named entry each, so the pack need not stay.
TEST_F(ClubFixture, TheFilterSetCopiesEveryPictureOfTheTexturePack) {
    Start(Visit(), 1000);
    const std::vector<uint8_t> image(16, 7);
    const std::vector<uint8_t> pack =
        PackWriter::Build({{HashName("caba_filter_white"), image}, {HashName("caba_other"), image}});
    ResourceControl::Add(HashName("TEXTURE"), pack.data(), uint32_t(pack.size()));
    NightclubScreenFilter filter(&game);
    HostTrace::Reset();
    filter.Initialize();
    ASSERT_EQ(HostTrace::Count("LayoutTextureManager::AddByName"), 2u);
    EXPECT_EQ(HostTrace::Count("TextureEntry::LoadImageVariant"), 2u);
    EXPECT_EQ(HostTrace::Last("LayoutTextureManager::AddByName")->args[2].i, int64_t(HashName("caba_other")));
    HostTrace::Reset();
    filter.DrawWhiteFilter();
    // One textured rectangle over the whole screen, opaque white, blended.
    const TraceRecord* rect = HostTrace::Last("DrawTexturedRect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->args[0].i, int64_t(0xFFFFFFFFu));
    EXPECT_EQ(rect->args[1].i, 1);
    EXPECT_EQ(rect->args[2].i, int64_t(HashName("caba_filter_white")));
    EXPECT_EQ(rect->args[5].f, 480.0f);
    EXPECT_EQ(rect->args[6].f, 272.0f);
    EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw"), 0u);
    filter.Terminate();
}

// The praise's white veil is one filled screen rectangle in its own colour;
// a veil without alpha draws nothing.
TEST_F(ClubFixture, TheColourFillIsAFilledScreenRectangleOnlyWithAlpha) {
    Start(Visit(), 1000);
    HostTrace::Reset();
    game.filter->DrawColourFill(ColorArgb{0x00FFFFFFu});
    EXPECT_EQ(HostTrace::Count("DrawFilledRect"), 0u);
    game.filter->DrawColourFill(ColorArgb{0x80FFFFFFu});
    ASSERT_EQ(HostTrace::Count("DrawFilledRect"), 1u);
    const TraceRecord* r = HostTrace::Last("DrawFilledRect");
    EXPECT_EQ(r->args[0].f, 0.0);
    EXPECT_EQ(r->args[1].f, 0.0);
    EXPECT_EQ(r->args[2].f, 480.0);
    EXPECT_EQ(r->args[3].f, 272.0);
    EXPECT_EQ(uint32_t(r->args[4].i), 0x80FFFFFFu);
}

// ---- the gauge

TEST_F(ClubFixture, TheGaugeClimbsAPointAnUpdatePlaysItsEffectOnArrivalAndDrawsTheValue) {
    SetHostessField(0, ClubHostess::kLikability, 30);
    Start(Visit(), 1000);
    EffectsControl::SetKeys({HashName("cce_071_a")});
    game.effects = SceneNew<NightclubEffects>(&game);
    NightclubScreenFilter filter(&game);
    filter.Initialize();
    EXPECT_EQ(filter.displayed(), 30);
    SetHostessField(0, ClubHostess::kLikability, 35);
    for (int i = 1; i <= 5; ++i) {
        filter.Update(1.0f / 30);
        EXPECT_EQ(filter.displayed(), 30 + i);
        EXPECT_EQ(EffectsControl::Playing(HashName("cce_071_a")), i == 5 ? 1 : 0) << i;
    }
    SetHostessField(0, ClubHostess::kLikability, 33);
    filter.Update(1.0f / 30);
    filter.Update(1.0f / 30);
    EXPECT_EQ(filter.displayed(), 33);
    EXPECT_EQ(EffectsControl::Playing(HashName("cce_071_a")), 1) << "falling plays nothing";
    // The gauge is hostcore's picture at the top left with the value shown.
    HostTrace::Reset();
    filter.DrawGauge();
    const TraceRecord* drawn = HostTrace::Last("DrawIconAt");
    ASSERT_NE(drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn->args[0].f, 4.0f);
    EXPECT_FLOAT_EQ(drawn->args[1].f, 0.0f);
    EXPECT_EQ(drawn->args[2].AsInt(), 33);
    EXPECT_FLOAT_EQ(drawn->args[3].f, 1.0f);
    filter.Terminate();
}

// ---- the screen overlay

// The effect pack takes the club's effect models with their textures. The
// overlay is set on the screen effect's capture surface and off at the
// start; the screen-effect pass draws the captured picture only while it is
// on, a refresh turns it off and the end lets it go.
TEST_F(ClubFixture, TheOverlayShowsTheCapturedPictureOnlyWhileOn) {
    Start(Visit(), 1000);
    uint8_t models[12] = {'E', 'F', 'C', 'T', 1, 0, 0, 0};
    WriteU32LE(models + 8, HashName("cce_100_a"));
    const uint8_t textures[8] = {'E', 'T', 'E', 'X'};
    ResourceControl::Add(HashName("EFFECT_MDL"), models, sizeof models);
    ResourceControl::Add(HashName("EFFECT_TEX"), textures, sizeof textures);
    NightclubEffects effects(&game);
    HostTrace::Reset();
    effects.Initialize();
    const TraceRecord* load = HostTrace::Last("EffectPack::Load");
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->args.size(), 4u);
    EXPECT_EQ(load->args[1].i, int64_t(sizeof models));
    EXPECT_NE(load->args[2].i, 0) << "the textures come with the models";
    EXPECT_EQ(load->args[3].i, int64_t(sizeof textures));
    ScreenOverlay* overlay = GetScreenOverlay();
    EXPECT_EQ(overlay->Target(), GetScreenEffect()->captureSurface);
    auto drawn = [&] {
        HostTrace::Reset();
        effects.DrawScreenEffect();
        const TraceRecord* d = HostTrace::Last("ScreenOverlay::Draw");
        return d ? d->args[1].i : -1;
    };
    EXPECT_EQ(drawn(), 0) << "off at the start";
    effects.SetOverlayEnabled(true);
    EXPECT_EQ(drawn(), 1);
    effects.Refresh();
    EXPECT_EQ(drawn(), 0) << "a refresh turns it off";
    effects.SetOverlayEnabled(true);
    effects.Terminate();
    EXPECT_EQ(overlay->Target(), 0u);
    EXPECT_FALSE(overlay->IsEnabled()) << "let go at the end";
}

// The screen layers' projection is a matrix of its own (27 degrees), made
// without a camera: no camera is updated by the pass.
TEST_F(ClubFixture, TheScreenLayersProjectionIsMadeWithoutACamera) {
    Start(Visit(), 1000);
    NightclubEffects effects(&game);
    effects.Initialize();
    const size_t before = HostTrace::Count("Camera::Update");
    effects.DrawScreenLayers();
    EXPECT_EQ(before, HostTrace::Count("Camera::Update"));
    effects.Terminate();
}

// Every effect pass turns lighting off before it draws: the screen effect's
// pass too, or the captured picture comes out lit by the room.
TEST_F(ClubFixture, EveryEffectPassDrawsWithLightingOff) {
    Start(Visit(), 1000);
    NightclubEffects effects(&game);
    effects.Initialize();
    struct Case {
        const char* name;
        void (NightclubEffects::*pass)();
    };
    for (const Case& c : {Case{"world", &NightclubEffects::DrawWorld}, Case{"late", &NightclubEffects::DrawWorldLate},
                          Case{"layers", &NightclubEffects::DrawScreenLayers},
                          Case{"front", &NightclubEffects::DrawFrontLayer},
                          Case{"screen effect", &NightclubEffects::DrawScreenEffect}}) {
        Graphics::EnableState(Graphics::kLighting);
        HostTrace::Reset();
        (effects.*c.pass)();
        ASSERT_FALSE(HostTrace::Calls().empty()) << c.name;
        EXPECT_EQ(HostTrace::Calls().front().op, "Graphics::DisableState") << c.name;
        EXPECT_EQ(HostTrace::Calls().front().args[0].i, Graphics::kLighting) << c.name;
    }
    effects.Terminate();
}

}  // namespace
