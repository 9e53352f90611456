// The battle's screen effects: the low-health image and the music it
// lowers, the hit effect and the flash, the hit ripple and screen positions,
// and the 2D drawing state the overlay leaves.
#include <string>
#include <vector>

#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/ScreenEffect.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "test_scene_fixture.h"

namespace {

class ScreenEffectsTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(3);
        EnterLoaded();
        overlay_ = manager_->lowHealthEffect;
        background_ = manager_->background;
        ASSERT_NE(overlay_, nullptr);
        ASSERT_NE(background_, nullptr);
        player_ = FighterAt(manager_->playerSlot);
        for (int i = 0; i < 4; ++i)
            if (i != manager_->playerSlot && FighterAt(i)->slot != -1) enemies_.push_back(FighterAt(i));
    }
    void SetRatio(float r) { player_->health->ratio = r; }

    BattleScreenOverlay* overlay_ = nullptr;
    BattleBackground* background_ = nullptr;
    Fighter* player_ = nullptr;
    std::vector<Fighter*> enemies_;
};

TEST_F(ScreenEffectsTest, TheHealthRatiosBandChoosesTheImagesPulse) {
    struct Case {
        float ratio;
        bool shown;
        float firstStep;  // the strength after one frame from 0
    } cases[] = {
        {0.15f, true, 1.0f / 42},         // heartbeat: 1.0 over 42 frames
        {0.3f, true, 0.4f / 30},          // fast sweep: 0.4..0.8 each half second (from below: its floor)
        {0.45f, true, 0.5f / 60},         // slow sweep: 0.0..0.5 each second
        {0.46f, false, 0.0f},             // none
    };
    for (const Case& c : cases) {
        overlay_->Reset();
        SetRatio(c.ratio);
        overlay_->Update(1.0f);
        EXPECT_EQ(overlay_->image->visible, c.shown ? 1 : 0) << c.ratio;
        if (c.ratio == 0.3f) {
            EXPECT_FLOAT_EQ(overlay_->level, 0.4f);  // below the band's floor: held at it
        } else {
            EXPECT_FLOAT_EQ(overlay_->level, c.firstStep) << c.ratio;
        }
        if (c.shown) {
            EXPECT_FLOAT_EQ(overlay_->image->values[2], overlay_->level);
        }
    }
}

TEST_F(ScreenEffectsTest, ASweepTurnsAtItsTopWithItsCueAndTheHeartbeatCyclesIn108Frames) {
    SetRatio(0.45f);
    const size_t before = SoundControl::PlayedCues().size();
    int frames = 0;
    while (overlay_->direction > 0 && frames < 100) overlay_->Update(1.0f), ++frames;
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_FLOAT_EQ(overlay_->level, 0.5f);
    ASSERT_EQ(SoundControl::PlayedCues().size(), before + 1);
    EXPECT_EQ(SoundControl::PlayedCues().back().cue, 57);  // battle cue 64

    overlay_->Reset();
    SetRatio(0.1f);
    for (int i = 0; i < 108; ++i) overlay_->Update(1.0f);
    EXPECT_NEAR(overlay_->level, 0.1f, 1e-4f);  // the cycle's last target
    EXPECT_EQ(overlay_->segment, 0);
    EXPECT_EQ(SoundControl::PlayedCues().back().cue, 59);  // battle cue 66
}

TEST_F(ScreenEffectsTest, FallingHealthLowersTheMusicAndARecoveryKeepsIt) {
    struct Step {
        float ratio;
        int volume;
    } steps[] = {{0.45f, 102}, {0.3f, 76}, {0.15f, 51}, {0.05f, 51}, {0.8f, 51}};
    for (const Step& s : steps) {
        SetRatio(s.ratio);
        overlay_->Update(1.0f);
        EXPECT_EQ(SoundControl::StreamVolume(), s.volume) << s.ratio;
    }
    EXPECT_FLOAT_EQ(BattleScreenOverlay::MusicFactor(0.45f), 0.8f);
    EXPECT_FLOAT_EQ(BattleScreenOverlay::MusicFactor(0.15f), 0.4f);
}

TEST_F(ScreenEffectsTest, TheFlashShowsTheHitEffectInItsSecondFrameOnly) {
    background_->StartFlash(24.0f);
    std::vector<int> hit;
    for (int i = 0; i < 24; ++i) {
        background_->Update(1.0f);
        hit.push_back(ScreenEffectControl::HitEffect());
        if (i < 23) {
            EXPECT_EQ(ScreenEffectControl::FilterEnabled(), 1) << i;
        }
    }
    std::vector<int> expected(24, 0);
    expected[1] = 1;
    EXPECT_EQ(hit, expected);
    EXPECT_EQ(ScreenEffectControl::FilterEnabled(), 0);

    background_->StartHitEffect(12.0f);
    for (int i = 0; i < 11; ++i) background_->Update(1.0f);
    EXPECT_EQ(ScreenEffectControl::HitEffect(), 1);
    background_->Update(1.0f);
    EXPECT_EQ(ScreenEffectControl::HitEffect(), 0);
    EXPECT_EQ(background_->hitTimer, -1.0f);
}

// The overlay's update is the last of the scene's 3D work: it leaves the 2D
// drawing state for the screens drawn after it.
TEST_F(ScreenEffectsTest, TheOverlaysUpdateEndsInThe2DDrawingState) {
    for (int state : {Graphics::kAlphaTest, Graphics::kBlending, Graphics::kTexturing}) Graphics::DisableState(state);
    for (int mode : {MatrixStack::kModel, MatrixStack::kView, MatrixStack::kProjection}) {
        MatrixStack::SetMode(mode);
        MatrixStack::Ortho(-5.0f, 5.0f, -5.0f, 5.0f, 1.0f, 2.0f);
    }
    const size_t from = HostTrace::Calls().size();
    overlay_->Update(1.0f);
    std::vector<std::string> ops;
    for (size_t i = from; i < HostTrace::Calls().size(); ++i) ops.emplace_back(HostTrace::Calls()[i].op);
    const std::vector<std::string> tail = {
        "MatrixStack::SetMode",      "MatrixStack::LoadIdentity", "MatrixStack::SetMode",
        "MatrixStack::LoadIdentity", "MatrixStack::Ortho",        "MatrixStack::SetMode",
        "MatrixStack::LoadIdentity", "Graphics::EnableState",     "Graphics::EnableState",
        "Graphics::EnableState",     "Graphics::SetBlendFunc",    "Graphics::SetLightingMode",
        "Graphics::SetAmbientColor", "Graphics::SetLightingMode"};
    ASSERT_GE(ops.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(ops.end() - long(tail.size()), ops.end()), tail);
    for (int state : {Graphics::kAlphaTest, Graphics::kBlending, Graphics::kTexturing})
        EXPECT_TRUE(GraphicsControl::IsStateEnabled(state)) << state;
    const TraceRecord* blend = HostTrace::Last("Graphics::SetBlendFunc");
    EXPECT_EQ(blend->args[0].AsInt(), 0);  // add
    EXPECT_EQ(blend->args[1].AsInt(), 2);  // source alpha
    EXPECT_EQ(blend->args[2].AsInt(), 3);  // one minus source alpha
    // Screen pixels, y down, onto -1..1; the view and model matrices are reset.
    const Matrix4 p = MatrixStackControl::Current(MatrixStack::kProjection);
    float out[4];
    const Vector3 corner{480.0f, 272.0f, 0.0f};
    Graphics::TransformPoint(&p, &corner, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    const TraceRecord* ortho = HostTrace::Last("MatrixStack::Ortho");
    EXPECT_EQ(ortho->args[5].AsFloat(), -1.0);
    EXPECT_EQ(ortho->args[6].AsFloat(), 1.0);
    for (int mode : {MatrixStack::kModel, MatrixStack::kView}) {
        const Matrix4 m = MatrixStackControl::Current(mode);
        EXPECT_EQ(m.m[0], 1.0f) << mode;
        EXPECT_EQ(m.m[14], 0.0f) << mode;
    }
}

TEST_F(ScreenEffectsTest, ARippleNeedsThePlayerInTheHit) {
    ASSERT_EQ(enemies_.size(), 2u);
    background_->StartHitRipple(enemies_[0], enemies_[1]);
    EXPECT_TRUE(ScreenEffectControl::Ripples().empty());
    player_->action->ouch->hitPoint = player_->GetPosition();
    background_->StartHitRipple(enemies_[0], player_);
    ASSERT_EQ(ScreenEffectControl::Ripples().size(), 1u);
    const ScreenEffectControl::Ripple& r = ScreenEffectControl::Ripples()[0];
    EXPECT_EQ(r.kind, 3);
    EXPECT_FLOAT_EQ(r.strength, 0.8f);
    EXPECT_FLOAT_EQ(r.size, 10.0f);
    EXPECT_FLOAT_EQ(r.speed, 0.5f);
    EXPECT_FLOAT_EQ(r.time, 2.0f);
    EXPECT_GE(r.x, 0.0f);
    EXPECT_LE(r.x, 479.0f);
}

TEST_F(ScreenEffectsTest, PointsOffTheScreenOrOnTheEyesPlaneLandOnTheBorder) {
    // A camera that passes points through: x and y in -1..1 span the screen.
    BattleCameraBlock& block = manager_->cameras->block;
    Matrix::SetIdentity(&block.view);
    Matrix::SetIdentity(&block.projection);
    struct Case {
        Vector3 p;
        int x, y;
    } cases[] = {{{0, 0, 0}, 240, 136}, {{3, 0, 0}, 479, 136}, {{-3, 0, 0}, 0, 136},
                 {{0, 3, 0}, 240, 0},   {{0, -3, 0}, 240, 271}, {{1, -1, 0}, 479, 271}};
    for (const Case& c : cases) {
        int x = -1, y = -1;
        BattleBackground::ScreenPosition(c.p, &x, &y);
        EXPECT_EQ(x, c.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(y, c.y) << c.p.x << "," << c.p.y;
    }
    // w of 0 (a point on the eye's plane): a border, not a NaN.
    block.projection.m[15] = 0.0f;
    int x = -1, y = -1;
    BattleBackground::ScreenPosition(Vector3{0.5f, -0.5f, 0}, &x, &y);
    EXPECT_EQ(x, 479);
    EXPECT_EQ(y, 271);
    BattleBackground::ScreenPosition(Vector3{0, 0, 0}, &x, &y);
    EXPECT_TRUE(x >= 0 && x <= 479 && y >= 0 && y <= 271);
}

// The low-health image's texture: the nameless entry of its key in the
// overlay's own manager, with the image of the low-health pack's entry; the
// 2D screens' manager never holds it.
class LowHealthImageTest : public BattleSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LowHealthImageTest, TheImageTakesItsTextureFromTheLowHealthPack) {
    constexpr uint32_t kLowHealthPack = 0xC21A2B1B, kImageKey = 0xBF2E0B50;
    const bool withPack = GetParam();
    std::vector<uint8_t> picture(40, 7);
    picture[0] = 'G';
    if (withPack) AddResource(kLowHealthPack, MakePack({{0x1234, {1, 2}}, {kImageKey, picture}}));
    EnterLoaded();
    ASSERT_FALSE(HasFailure());
    BattleScreenOverlay* overlay = manager_->lowHealthEffect;
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->textures);
    const TextureEntry* texture = overlay->textures->FindEntry(kImageKey);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->Name(), "");
    EXPECT_EQ(texture->HasImage(), withPack);
    EXPECT_EQ(texture->ImageSize(), withPack ? picture.size() : 0u);
    EXPECT_EQ(overlay->image->texture, texture);
    ASSERT_NE(manager_->layoutResources, nullptr);
    EXPECT_EQ(manager_->layoutResources->Textures()->FindEntry(kImageKey), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pack, LowHealthImageTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "OnTheDisc" : "Missing"; });

// The button hints follow the player's situation each frame.
class HintTest : public ScreenEffectsTest {
protected:
    void SetUp() override {
        ScreenEffectsTest::SetUp();
        prompt_ = manager_->buttonPrompt;
        ASSERT_NE(prompt_, nullptr);
        ASSERT_NE(manager_->weapons, nullptr);
        manager_->intro->running = 0;
        manager_->flags &= ~0x6000u;
        prompt_->Reset();
        SetAction(player_, 0);
    }
    static void SetAction(Fighter* f, int id) { f->action->currentId = id; }
    void Hints() { overlay_->Update(1.0f); }

    BattleButtonPrompt* prompt_ = nullptr;
};

// A weapon within reach opens the pick-up hint; it closes with the taking
// animation once the player holds a weapon, else with the normal one.
TEST_F(HintTest, AWeaponWithinReachOpensThePickUpHintUntilTakenOrLeft) {
    BattleWeaponManager* weapons = manager_->weapons;
    weapons->nearest = &weapons->weapons[0];
    Hints();
    EXPECT_EQ(prompt_->states[4], 1);
    Hints();  // shown: not opened again
    EXPECT_EQ(HostTrace::EventCount("BattleButtonPrompt::Open"), 1u);
    weapons->nearest = nullptr;
    player_->flags |= kFighterHoldsWeapon;
    Hints();
    EXPECT_EQ(prompt_->states[4], 3);

    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    weapons->nearest = &weapons->weapons[0];
    Hints();
    SetAction(player_, 61);  // picking up: no longer wanted, nothing held yet
    Hints();
    EXPECT_EQ(prompt_->states[4], 4);

    // Not while the fight is decided, nor during a plain intro: every prompt resets.
    SetAction(player_, 0);
    Hints();
    ASSERT_TRUE(prompt_->IsShown(4));
    manager_->flags |= 0x2000u;
    Hints();
    EXPECT_FALSE(prompt_->IsShown(4));
    manager_->flags &= ~0x2000u;
    manager_->intro->running = 1;
    Hints();
    EXPECT_FALSE(prompt_->IsShown(4));
    weapons->nearest = nullptr;
}

// A target stunned against a wall within reach opens the heat hint; walking
// away from it plays the hint out and hides the mash prompt, while the
// actions with prompts of their own keep them.
TEST_F(HintTest, AStunnedLeaningTargetOpensTheHeatHintAndLeavingItPlaysItOut) {
    Fighter* target = enemies_[0];
    player_->opponent = target;
    SetAction(target, 36);
    target->action->lean->options |= 1;
    player_->opponentValues->distance[target->slot] = 19.0f;
    Hints();
    EXPECT_EQ(prompt_->states[3], 1);
    player_->opponentValues->distance[target->slot] = 20.0f;
    prompt_->Open(1);
    SetAction(player_, 33);  // down: its own prompt stays
    Hints();
    EXPECT_TRUE(prompt_->IsShown(1));
    EXPECT_TRUE(prompt_->IsShown(3));
    SetAction(player_, 0);
    Hints();
    EXPECT_EQ(prompt_->states[3], 4);
    EXPECT_EQ(prompt_->states[1], 0);
}

class IntroFilterTest : public BattleSceneTest {};

TEST_F(IntroFilterTest, TheIntroDimsTheLoadingCutsItsSidesAndHandsTheFightItsFilter) {
    skipIntro_ = false;
    Enter();
    ASSERT_NE(manager_, nullptr);
    ScreenEffect* e = GetScreenEffect();
    ASSERT_TRUE(RunUntil([this] { return manager_->flowState == BattleFlow::kStateIntroLoad; }, 50));
    Frame();
    EXPECT_FLOAT_EQ(e->GetLevel(), 0.5f);
    EXPECT_EQ(ScreenEffectControl::FilterKey(0), HashName("bat_in_bg007.csc"));

    // The enemy side's cut: the cut filter, the picture at full level that
    // settles at 0.6 once the cut's 0.3 seconds are over.
    ASSERT_TRUE(RunUntil(
        [this] {
            return manager_->flowState == BattleFlow::kStateIntro && manager_->intro->step == BattleIntro::kStepPlayerSide;
        },
        300));
    EXPECT_EQ(ScreenEffectControl::FilterKey(0), 0x470E2C99u);
    EXPECT_EQ(ScreenEffectControl::Modes() & 7u, 7u);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(e->GetLevel(), 0.6f);

    skipIntro_ = true;
    ASSERT_TRUE(RunUntil([this] { return manager_->flowState == BattleFlow::kStateFight; }, 300));
    EXPECT_EQ(ScreenEffectControl::FilterKey(0), HashName("White"));
    EXPECT_EQ(ScreenEffectControl::FilterKey(1), HashName("Normal"));
    EXPECT_EQ(ScreenEffectControl::Modes() & 4u, 0u);
}

}  // namespace
