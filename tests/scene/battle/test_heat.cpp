// The heat gauge: gains by kind, the level thresholds with their cue and
// aura, the walking fighter's regeneration and what freezes the gauge.
#include <string>

#include "fighter_test_support.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "tests/support/ParamName.h"

namespace {

// Gives every test a gauge with round numbers, so that expected values can be worked out by hand.
// Tests may change the shared parameter table, the fighter and the manager flags.
class HeatTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);  // every ability factor 1
        // Level 1 starts at 300 and level 2 at 600; the gauge stops at 900.
        WriteS32LE(t + 140, 300);
        WriteS32LE(t + 144, 600);
        WriteS32LE(t + 148, 900);
        WriteF32LE(t + 152, 60.0f);  // 1 a tick
        WriteF32LE(t + 156, 2.0f);   // health factor 2 at ratio 0 ...
        WriteF32LE(t + 160, 1.0f);   // ... 1 at full health
        WriteF32LE(t + 164, 1.0f);
        WriteF32LE(t + 168, 3.0f);
        for (int k = 0; k < 4; ++k) WriteF32LE(t + 172 + 4 * k, float(k + 1));  // kind k gains k + 1 times
        fighter_ = FighterAt(0);
        fighter_->abilities->bonus[kAbilityHeat] = 1;
        heat_ = fighter_->heat;
        heat_->SetUp(fighter_);
        // Full health keeps the health factor at 1 until a test lowers the ratio.
        fighter_->health->ratio = 1.0f;
        // Comes last, so cues and effects traced during the set-up are not counted.
        HostTrace::Reset();
    }

    size_t Cues() const { return HostTrace::Count("SePlayer::PlayCue"); }
    // Returns -1 when no cue was played, which no expected cue number matches.
    int LastCue() const {
        const TraceRecord* r = HostTrace::Last("SePlayer::PlayCue");
        return r ? int(r->args[1].AsInt()) : -1;
    }

    Fighter* fighter_ = nullptr;
    FighterHeat* heat_ = nullptr;
};

// Rising, the heat-up effect also starts at the fighter; falling, none.
TEST_F(HeatTest, CrossingAThresholdUpPlaysTheNewLevelsCueAndDownTheFallingCue) {
    // One point short of the 300 threshold, so the next single point must be what crosses it.
    EXPECT_FLOAT_EQ(heat_->Add(299.0f), 299.0f);
    EXPECT_EQ(Cues(), 0u);
    EXPECT_EQ(heat_->GetLevel(), 0);
    heat_->Add(1.0f);
    EXPECT_EQ(heat_->GetLevel(), 1);
    EXPECT_EQ(Cues(), 1u);
    EXPECT_EQ(LastCue(), 24);  // the player's rising heat cue (battle cue 34)
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kHeatUpKind), 1u);
    const TraceRecord* spawn = HostTrace::Last("BattleEffectManager::SpawnOneShot");
    EXPECT_FLOAT_EQ(float(spawn->args[1].AsFloat()), fighter_->GetPosition().x);
    EXPECT_FLOAT_EQ(float(spawn->args[3].AsFloat()), fighter_->GetPosition().z);
    heat_->Add(100.0f);  // still level 1: quiet
    EXPECT_EQ(Cues(), 1u);
    // 400 - 1000 stops at 0 and falls from level 1 to 0, which plays one cue.
    heat_->Add(-1000.0f);
    EXPECT_FLOAT_EQ(heat_->value, 0.0f);  // never below 0
    EXPECT_EQ(heat_->GetLevel(), 0);
    EXPECT_EQ(Cues(), 2u);
    EXPECT_EQ(LastCue(), 10);  // the falling heat cue (battle cue 31)
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kHeatUpKind), 1u);
    // The jump from 0 to the maximum passes two thresholds at once but starts only one more
    // effect.
    heat_->Add(5000.0f);
    EXPECT_FLOAT_EQ(heat_->value, 900.0f);  // never above the maximum
    EXPECT_EQ(heat_->GetLevel(), 2);
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kHeatUpKind), 2u);
}

// One way to freeze the gauge. The lambdas below capture nothing, so they convert to this plain
// function pointer.
struct FrozenCase {
    const char* name;
    void (*freeze)(Fighter* f, BattleManager* m);
};

class HeatFrozenTest : public HeatTest, public ::testing::WithParamInterface<FrozenCase> {};

// The gauge gets 100 before the freeze, so that a loss would show as well as a gain. Add returns
// the resulting gauge value, here the unchanged 100. The boosted Upkeep is used because it would
// otherwise add heat whatever the action.
TEST_P(HeatFrozenTest, NoGainOrLossChangesAFrozenGauge) {
    heat_->Add(100.0f);
    GetParam().freeze(fighter_, manager_);
    EXPECT_FLOAT_EQ(heat_->Add(200.0f), 100.0f);
    EXPECT_FLOAT_EQ(heat_->Add(-50.0f), 100.0f);
    heat_->Upkeep(true, 1.0f);
    EXPECT_FLOAT_EQ(heat_->value, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Freezes, HeatFrozenTest,
    ::testing::Values(FrozenCase{"NoHeatAbility", [](Fighter* f, BattleManager*) { f->abilities->bonus[4] = 0; }},
                      FrozenCase{"OptionKeepHeat",
                                 [](Fighter* f, BattleManager*) { f->optionWord->bits |= kOptionKeepHeat; }},
                      FrozenCase{"ManagerFlag", [](Fighter*, BattleManager* m) { m->flags |= 0x10; }}),
    test_names::By<FrozenCase>([](const FrozenCase& c) { return std::string(c.name); }));

// AddForHit returns the amount gained, not the gauge value as Add does. The four gains, 10 + 40 +
// 10 + 40, make the 100 checked below. Kind 4 lies past the four kind factors the fixture writes.
TEST_F(HeatTest, HitGainsScaleByKindAndHealthButKindFourIsTakenAsGiven) {
    EXPECT_FLOAT_EQ(heat_->AddForHit(10.0f, 0), 10.0f);  // x1, full health
    EXPECT_FLOAT_EQ(heat_->AddForHit(10.0f, 3), 40.0f);  // x4
    EXPECT_FLOAT_EQ(heat_->AddForHit(10.0f, 4), 10.0f);
    fighter_->health->ratio = 0.0f;
    EXPECT_FLOAT_EQ(heat_->AddForHit(10.0f, 1), 40.0f);  // x2 by kind, x2 near death
    EXPECT_FLOAT_EQ(heat_->value, 100.0f);
    // While the finisher runs the amount comes back and nothing changes.
    manager_->flags |= kBattleFinisher;
    EXPECT_FLOAT_EQ(heat_->AddForHit(10.0f, 0), 10.0f);
    EXPECT_FLOAT_EQ(heat_->value, 100.0f);
}

// The expected gains fit 50 - 3 for each earlier appeal, out of 100: none gives 50, five give 35,
// and forty count as ten and give 20. The gauge therefore reads 50, 85 and 105.
TEST_F(HeatTest, AppealsGainLessTheMoreTheFighterMade) {
    heat_->AddScaled(100.0f, 0);
    EXPECT_FLOAT_EQ(heat_->value, 50.0f);
    heat_->AddScaled(100.0f, 5);
    EXPECT_FLOAT_EQ(heat_->value, 85.0f);
    heat_->AddScaled(100.0f, 40);  // counted up to 10
    EXPECT_FLOAT_EQ(heat_->value, 105.0f);
}

// Action 0 is the walk and action 8 is not. At 1 a frame, two walking frames add 2, while the same
// call in action 8 adds nothing. The boost does not need the walk: 2 + 220 = 222.
TEST_F(HeatTest, UpkeepRegeneratesOnlyWhileWalkingAndNotOutOfBreathUnlessBoosted) {
    fighter_->action->ChangeAction(0);
    heat_->Upkeep(false, 2.0f);
    EXPECT_FLOAT_EQ(heat_->value, 2.0f);
    fighter_->action->ChangeAction(8);
    heat_->Upkeep(false, 2.0f);
    EXPECT_FLOAT_EQ(heat_->value, 2.0f);
    heat_->Upkeep(true, 1.0f);  // a charging strike's boost: 220 frames' worth
    EXPECT_FLOAT_EQ(heat_->value, 222.0f);
    // Back to walking, so that only the low stamina mark can hold the regeneration back.
    fighter_->action->ChangeAction(0);
    fighter_->stamina->lowMark = 1;
    heat_->Upkeep(false, 2.0f);
    EXPECT_FLOAT_EQ(heat_->value, 222.0f);
}

// UpdateAura compares the level with the one last shown, so it can run every frame and attach an
// effect only on a change. SetLevel sets the level directly here; the gauge itself stays at 0.
TEST_F(HeatTest, TheAuraFollowsTheLevelAndIsClearedAtZero) {
    heat_->UpdateAura();
    EXPECT_EQ(HostTrace::EventCount("BattleEffectManager::AttachFighterEffect"), 0u);
    heat_->SetLevel(2);
    heat_->UpdateAura();
    heat_->UpdateAura();  // shown already
    ASSERT_EQ(HostTrace::EventCount("BattleEffectManager::AttachFighterEffect"), 1u);
    // Level 2 passes 1 as this argument, one less than the level.
    EXPECT_EQ(HostTrace::Last("BattleEffectManager::AttachFighterEffect")->args[1].AsInt(), 1);
    heat_->SetLevel(0);
    heat_->UpdateAura();
    EXPECT_EQ(heat_->shownLevel, 0);
    EXPECT_EQ(HostTrace::EventCount("BattleEffectManager::ClearFighterEffects"), 1u);
}

// Reaches the regeneration through the fighter's own loop instead of calling Upkeep. The three
// flags are cleared so the loop sees a battle under way, and the test asks only for a rise, not
// for an exact amount.
TEST_F(HeatTest, TheFighterLoopRegeneratesAWalkingFighter) {
    fighter_->action->ChangeAction(0);
    manager_->flags &= ~uint32_t(kBattleNotStarted | kBattleDecided | kBattleResultShown);
    const float before = heat_->value;
    Loop(1.0f);
    EXPECT_GT(heat_->value, before);
}

}  // namespace
