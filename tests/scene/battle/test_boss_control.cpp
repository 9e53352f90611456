// The boss control: power levels by health thresholds, boss 31's own row
// once disarmed, exhaustion from damage while powered, weak points and the
// neutral answers without a boss.
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "test_scene_fixture.h"

namespace {

class BossControlTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        control_ = manager_->bossScript;
        ASSERT_NE(control_, nullptr);
    }
    void StartBoss(int id) {
        manager_->startInfo->bossBattle = id != 0;
        manager_->startInfo->specialId = id;
        control_->Start();
        boss_ = FighterAt(1);
        boss_->health->ratio = 1.0f;
    }
    // The boss's health ratio for the next update.
    void UpdateAt(float ratio) {
        boss_->health->ratio = ratio;
        control_->Update(1.0f);
    }

    BattleBossControl* control_ = nullptr;
    Fighter* boss_ = nullptr;
};

TEST_F(BossControlTest, TheLowestThresholdCrossedGivesTheLevel) {
    StartBoss(12);
    UpdateAt(0.85f);
    EXPECT_EQ(control_->GetLevel(), 0);
    UpdateAt(0.35f);  // crosses 0.8, 0.6 and 0.4
    EXPECT_EQ(control_->GetLevel(), 3);
    EXPECT_EQ(control_->GetStyle(), 1);
    EXPECT_TRUE(control_->orders & BattleBossControl::kOrderPowerUp);
    EXPECT_TRUE(control_->orders & BattleBossControl::kOrderCharging);
}

// The boss script hears of the losses a blow deals, not of silent changes
// (a start or a set-up value).
TEST_F(BossControlTest, OnlyALossThatIsNotSilentCountsTowardsExhaustion) {
    StartBoss(12);
    control_->SetLevel1(boss_);
    ASSERT_TRUE(control_->IsPowered());
    boss_->health->maximum = boss_->health->current = 1000.0f;
    boss_->health->Add(true, -300.0f);
    EXPECT_FLOAT_EQ(control_->powerDamage, 0.0f);
    EXPECT_FALSE(control_->IsExhausted());
    boss_->health->Add(false, -100.0f);
    EXPECT_FLOAT_EQ(control_->powerDamage, 100.0f);
}

TEST_F(BossControlTest, Boss31PowersUpOnItsOwnRowOnlyOnceDisarmed) {
    StartBoss(31);
    UpdateAt(0.55f);
    UpdateAt(0.45f);
    EXPECT_EQ(control_->GetLevel(), 0);  // armed: no power-up
    control_->Disarm();
    UpdateAt(0.55f);
    UpdateAt(0.45f);
    EXPECT_EQ(control_->GetLevel(), 1);
}

TEST_F(BossControlTest, APoweredBossHitFor160IsExhaustedFor332Frames) {
    StartBoss(12);
    control_->SetLevel1(boss_);
    ASSERT_TRUE(control_->IsPowered());
    control_->AddDamage(boss_, -160.0f);
    EXPECT_TRUE(control_->IsExhausted());
    EXPECT_FLOAT_EQ(control_->exhaustTimer, 332.0f);
    EXPECT_FALSE(control_->IsPowered());  // the power ends with the exhaustion
    EXPECT_FLOAT_EQ(control_->GetExhaustedScale(), 0.8f);
    for (int i = 0; i < 332; ++i) control_->Update(1.0f);
    EXPECT_TRUE(control_->IsExhausted());
    control_->Update(1.0f);
    EXPECT_FALSE(control_->IsExhausted());
    // Rested: the battle bank's own cue 32.
    const TraceRecord* cue = HostTrace::Last("SePlayer::PlayCue");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(uint32_t(cue->args[0].AsInt()), HashName("sound/se_battle.sgd"));
    EXPECT_EQ(cue->args[1].AsInt(), 32);
}

TEST_F(BossControlTest, WeakPointsByBoss) {
    const struct {
        int boss, region;
    } cases[] = {{22, 1}, {23, 4}, {26, 3}, {12, 2}, {30, 0}, {31, 0}};
    for (const auto& c : cases) {
        StartBoss(c.boss);
        for (int r = 1; r < 5; ++r)
            EXPECT_FLOAT_EQ(control_->GetWeakPointScale(boss_, r), r == c.region ? 1.5f : 1.0f)
                << c.boss << " region " << r;
    }
}

TEST_F(BossControlTest, DamageBookedOnTheWeakPointCountsMoreAndTiresTheBoss) {
    StartBoss(12);  // weak point: region 2
    FighterDamageLog* log = boss_->damage;
    ASSERT_NE(log, nullptr);
    log->Book(1, true, 20.0f);
    log->Book(2, true, 20.0f);
    EXPECT_FLOAT_EQ(log->regions[1].value, 20.0f);
    EXPECT_FLOAT_EQ(log->regions[2].value, 30.0f);
    EXPECT_FALSE(control_->IsExhausted());  // 30 of the 50 the weak point takes
    log->Book(2, true, 20.0f);
    EXPECT_TRUE(control_->IsExhausted());
    EXPECT_FLOAT_EQ(control_->weakPoints[2].accumulated, 0.0f);
    log->Book(2, true, 20.0f);  // no gain while exhausted
    EXPECT_FLOAT_EQ(control_->weakPoints[2].accumulated, 0.0f);
}

// The weak point counts the gain that lands, after the fighter's own
// protection of the region (a boss played by hand, with a region-2 bonus).
TEST_F(BossControlTest, TheWeakPointCountsTheGainAfterTheRegionProtection) {
    StartBoss(12);  // weak point: region 2
    boss_->flags &= ~uint32_t(kFighterCpu);
    manager_->startInfo->fighters[1].bonuses[7] = 50;  // region 2 protection: half
    boss_->damage->Book(2, true, 20.0f);
    EXPECT_FLOAT_EQ(boss_->damage->regions[2].value, 15.0f);  // 20 x 1.5 x 0.5
    EXPECT_FLOAT_EQ(control_->weakPoints[2].accumulated, 15.0f);
}

// The boss's heat moves only with its power levels; the stamina the appeal
// locked comes free when the power ends.
TEST_F(BossControlTest, TheBossHeatIsLockedAndItsStaminaFreedWhenThePowerEnds) {
    StartBoss(12);
    ASSERT_NE(boss_->optionWord, nullptr);
    EXPECT_TRUE(boss_->optionWord->bits & kOptionKeepHeat);
    EXPECT_FALSE(FighterAt(0)->optionWord->bits & kOptionKeepHeat);
    const float before = boss_->heat->value;
    boss_->heat->Add(100.0f);
    EXPECT_FLOAT_EQ(boss_->heat->value, before);
    control_->SetLevel1(boss_);
    boss_->optionWord->bits |= kOptionKeepStamina;
    control_->EndPower(boss_, true);
    EXPECT_FALSE(boss_->optionWord->bits & kOptionKeepStamina);
    EXPECT_TRUE(boss_->optionWord->bits & kOptionKeepHeat);
}

// Ending the power frees the step's slow refill. Exhaustion keeps its own
// aura through the heat's fall to 0; the heat action's end lets the aura
// update clear the heat aura as usual.
TEST_F(BossControlTest, AnExhaustedBossKeepsItsAuraWhereTheHeatActionsEndClearsIt) {
    const struct {
        const char* name;
        bool exhausted;
        bool auraAfter;
    } cases[] = {{"exhausted", true, true}, {"the heat action's end", false, false}};
    WriteS32LE(manager_->parameterTable + 140, 100);  // heat level thresholds
    WriteS32LE(manager_->parameterTable + 144, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartBoss(12);
        ASSERT_NE(manager_->effects, nullptr);
        control_->SetLevel1(boss_);
        boss_->heat->SetLevel(2);
        boss_->heat->UpdateAura();
        ASSERT_EQ(manager_->effects->auras[boss_->slot].fighter, boss_);
        boss_->stamina->slowRefill = 1;
        if (c.exhausted)
            control_->StartExhausted();
        else
            control_->EndPower(boss_, true);
        EXPECT_EQ(boss_->heat->GetLevel(), 0);
        EXPECT_EQ(boss_->stamina->slowRefill, 0);
        boss_->heat->UpdateAura();
        EXPECT_EQ(manager_->effects->auras[boss_->slot].fighter == boss_, c.auraAfter);
        manager_->effects->ClearFighterEffects(boss_);
    }
}

// Boss 31's counter-grab goes into the katana finish; from the third grab on
// the finish is the one that disarms it.
TEST_F(BossControlTest, Boss31sThirdCounterGrabTakesTheDisarmingFinish) {
    StartBoss(31);
    boss_->opponent = FighterAt(0);
    std::vector<int> variants;
    for (int grab = 1; grab <= 3; ++grab) {
        boss_->action->ChangeActionLocked(0);
        boss_->action->boss->katanaVariant = -1;
        control_->ResetCountdown();
        control_->counterGrab.cooldown = 0.0f;
        UpdateAt(0.6f);
        UpdateAt(0.5f);  // hurt below 0.7: the grab is started
        for (int i = 0; i < 40 && boss_->GetActionId() != 92; ++i) UpdateAt(0.5f);
        ASSERT_EQ(boss_->GetActionId(), 92) << grab;
        variants.push_back(boss_->action->boss->katanaVariant);
    }
    EXPECT_EQ(variants, (std::vector<int>{0, 0, 1}));
}

TEST_F(BossControlTest, WithoutABossEveryQueryIsNeutral) {
    StartBoss(0);
    control_->SetLevel1(FighterAt(1));
    control_->AddDamage(FighterAt(1), -500.0f);
    control_->StartExhausted();
    control_->StartTimedFlag(1.0f);
    UpdateAt(0.05f);
    EXPECT_EQ(control_->GetLevel(), 0);
    EXPECT_EQ(control_->GetStyle(), 0);
    EXPECT_FALSE(control_->IsPowered());
    EXPECT_FALSE(control_->IsExhausted());
    EXPECT_FALSE(control_->IsSpecialPhase());
    EXPECT_FALSE(control_->CanUsePowerMove(FighterAt(1)));
    EXPECT_FLOAT_EQ(control_->GetMoveSpeedScale(), 1.0f);
    EXPECT_FLOAT_EQ(control_->GetHitScale(FighterAt(1)), 1.0f);
    EXPECT_FLOAT_EQ(control_->GetWeakPointScale(FighterAt(1), 2), 1.0f);
    EXPECT_FLOAT_EQ(control_->GetExhaustedScale(), 1.0f);
    EXPECT_FALSE(control_->IsArmedBoss31(FighterAt(1)));
    EXPECT_EQ(control_->orders, 0u);
}

}  // namespace
