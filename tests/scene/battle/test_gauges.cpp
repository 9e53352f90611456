// The fighters' gauges: health changes with the KO flag and the announcer's
// half and low-health events, stamina's losses, shrinking maximum and
// refill.
#include "fighter_test_support.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "tests/support/ParamName.h"

namespace {

class GaugeTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        health_ = FighterAt(1)->health;
        health_->maximum = 100.0f;
        health_->current = 100.0f;
        health_->ratio = 1.0f;
        FighterAt(1)->flags &= ~uint32_t(kFighterKoNow);
        manager_->announcer->active = 1;
        SetTableFloat(56, 1.0f);  // stamina refill factor: a full gauge a second
        SetTableFloat(60, 1.0f);
        SetTableFloat(132, 0.0f);  // losses leave the maximum
        SetTableInt(136, 0);
    }
    void SetTableInt(size_t offset, int32_t v) { WriteS32LE(manager_->parameterTable + offset, v); }
    void SetTableFloat(size_t offset, float v) { WriteF32LE(manager_->parameterTable + offset, v); }

    FighterHealth* health_ = nullptr;
};

TEST_F(GaugeTest, AHealNeverPassesTheMaximumNorKnocksOut) {
    health_->current = 90.0f;
    EXPECT_FLOAT_EQ(health_->Add(false, 50.0f), 100.0f);
    EXPECT_FLOAT_EQ(health_->ratio, 1.0f);
    EXPECT_EQ(FighterAt(1)->flags & kFighterKoNow, 0u);
}

TEST_F(GaugeTest, ALossToExactlyZeroKnocksOutAtOnce) {
    EXPECT_FLOAT_EQ(health_->Add(true, -99.0f), 1.0f);
    EXPECT_EQ(FighterAt(1)->flags & kFighterKoNow, 0u);
    EXPECT_FLOAT_EQ(health_->Add(true, -1.0f), 0.0f);
    EXPECT_NE(FighterAt(1)->flags & kFighterKoNow, 0u);
    health_->Add(true, -50.0f);
    EXPECT_FLOAT_EQ(health_->current, 0.0f);  // never below 0
}

// Opponents are told by the team links, not by the enemy side: in a free-for-all
// two enemies fight each other, and a side-switched teammate is no opponent.
TEST_F(GaugeTest, ALossMarksTheHitByAnOpponentByTheTeamLinks) {
    struct Case {
        const char* name;
        int attacker;
        bool linkAsTeammate;
        uint8_t marked;
    };
    const Case cases[] = {
        {"enemy alone on its side", 2, false, 1},
        {"enemy on the same team", 2, true, 0},
        {"player linked as teammate", 0, true, 0},
        {"player on the other team", 0, false, 1},
    };
    for (const Case& c : cases) {
        Fighter* f = FighterAt(1);
        f->teammateA = f->teammateB = c.linkAsTeammate ? FighterAt(c.attacker) : f;
        f->lastAttacker = FighterAt(c.attacker);
        health_->hitByOpponent = 0;
        health_->current = 100.0f;
        health_->Add(true, -1.0f);
        EXPECT_EQ(health_->hitByOpponent, c.marked) << c.name;
    }
}

TEST_F(GaugeTest, HalfAndLowHealthAreAnnouncedOnceEachAndNotForSilentChanges) {
    BattleAnnouncer* a = manager_->announcer;
    health_->Add(true, -60.0f);  // silent: no event though it crossed half
    EXPECT_EQ(a->pendingBoss, -1);
    health_->current = 100.0f;
    health_->ratio = 1.0f;
    health_->Add(false, -55.0f);  // under half: a non-player fighter has no half-health line
    EXPECT_EQ(a->pendingBoss, -1);
    EXPECT_EQ(a->pendingCommon, -1);
    health_->Add(false, -40.0f);  // under a tenth: the boss channel's line 1
    EXPECT_EQ(a->pendingBoss, 1);
    a->pendingBoss = -1;
    health_->Add(false, -1.0f);  // already under a tenth: nothing more
    EXPECT_EQ(a->pendingBoss, -1);

    FighterHealth* player = FighterAt(manager_->playerSlot)->health;
    player->maximum = player->current = 100.0f;
    player->ratio = 1.0f;
    player->Add(false, -60.0f);
    EXPECT_EQ(a->pendingCommon, 3);
    player->Add(false, -35.0f);
    EXPECT_EQ(a->pendingCommon, 4);
}

TEST_F(GaugeTest, TheKeepHealthOptionAndTheSwitchWordHoldHealth) {
    FighterAt(1)->optionWord->bits |= kOptionKeepHealth;
    EXPECT_FLOAT_EQ(health_->Add(false, -30.0f), 100.0f);
    FighterAt(1)->optionWord->bits = 0;
    EXPECT_FLOAT_EQ(health_->Add(false, -30.0f), 70.0f);
}

TEST_F(GaugeTest, TheWearStageCountsQuartersLost) {
    const float ratios[] = {1.0f, 0.76f, 0.74f, 0.3f, 0.0f};
    const int stages[] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        health_->ratio = ratios[i];
        EXPECT_EQ(health_->GetWearStage(), stages[i]) << ratios[i];
    }
}

struct CrossingCase {
    const char* name;
    float from;  // health ratio before the change
    float to;    // after it
    bool silent;
    int cue;  // the player's line said (-1 none): 3 half health, 4 low health
};

class HealthCrossingTest : public GaugeTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(HealthCrossingTest, OnlyAChangeThatCrossesHalfOrATenthIsAnnounced) {
    const CrossingCase& c = GetParam();
    FighterHealth* player = FighterAt(manager_->playerSlot)->health;
    player->maximum = 100.0f;
    player->current = c.from * 100.0f;
    player->ratio = c.from;
    manager_->announcer->pendingCommon = -1;
    player->Add(c.silent, (c.to - c.from) * 100.0f);
    EXPECT_NEAR(player->ratio, c.to, 1e-5f);
    EXPECT_EQ(manager_->announcer->pendingCommon, c.cue);
}

INSTANTIATE_TEST_SUITE_P(Changes, HealthCrossingTest,
                         ::testing::Values(CrossingCase{"CrossesHalf", 0.6f, 0.45f, false, 3},
                                           CrossingCase{"FromExactlyHalf", 0.5f, 0.45f, false, 3},
                                           CrossingCase{"StaysUnderHalf", 0.45f, 0.3f, false, -1},
                                           CrossingCase{"CrossesATenth", 0.2f, 0.05f, false, 4},
                                           CrossingCase{"FromExactlyATenth", 0.1f, 0.05f, false, 4},
                                           CrossingCase{"StaysUnderATenth", 0.09f, 0.05f, false, -1},
                                           CrossingCase{"BothAtOnceEndsOnTheLowLine", 0.8f, 0.05f, false, 4},
                                           CrossingCase{"DownToZeroIsAKnockOutNotALine", 0.6f, 0.0f, false, -1},
                                           CrossingCase{"HealedBackOverHalf", 0.3f, 0.7f, false, -1},
                                           CrossingCase{"Silent", 0.6f, 0.05f, true, -1}),
                         test_names::By<CrossingCase>([](const CrossingCase& c) { return std::string(c.name); }));

// --- stamina ---

struct RefillCase {
    const char* name;
    int actionId;
    bool refills;
};

class StaminaRefillTest : public GaugeTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(StaminaRefillTest, OnlyActionsThatDoNotAttackOrMoveFastRefill) {
    const RefillCase& c = GetParam();
    FighterStamina* s = FighterAt(1)->stamina;
    s->Change(-50.0f);
    const float before = s->current;
    FighterAt(1)->action->currentId = c.actionId;
    s->Refill(1.0f);
    if (c.refills)
        EXPECT_GT(s->current, before);
    else
        EXPECT_FLOAT_EQ(s->current, before);
}

INSTANTIATE_TEST_SUITE_P(Actions, StaminaRefillTest,
                         ::testing::Values(RefillCase{"Walk", 0, true}, RefillCase{"Step", 1, false},
                                           RefillCase{"Dash", 2, false}, RefillCase{"Guard", 3, true},
                                           RefillCase{"GuardEnd", 5, true}, RefillCase{"FirstAttack", 8, false},
                                           RefillCase{"Attack12", 12, false}, RefillCase{"LastAttack", 16, false},
                                           RefillCase{"Hold", 17, false}, RefillCase{"Reaction", 18, true},
                                           RefillCase{"Exchange", 90, false}, RefillCase{"Other", 91, true},
                                           RefillCase{"Id6", 6, false}, RefillCase{"Id7", 7, false},
                                           RefillCase{"Id20", 20, true}, RefillCase{"Id21", 21, false},
                                           RefillCase{"Id22", 22, true}, RefillCase{"Id42", 42, true},
                                           RefillCase{"Id43", 43, false}, RefillCase{"Id44", 44, true},
                                           RefillCase{"Id45", 45, false}, RefillCase{"Id46", 46, true},
                                           RefillCase{"Id47", 47, false}, RefillCase{"Id48", 48, true},
                                           RefillCase{"Id62", 62, true}, RefillCase{"Id63", 63, false},
                                           RefillCase{"Id64", 64, false}, RefillCase{"Id65", 65, false},
                                           RefillCase{"Id66", 66, false}, RefillCase{"Id67", 67, true},
                                           RefillCase{"Id72", 72, true}, RefillCase{"Id73", 73, false},
                                           RefillCase{"Id74", 74, true}, RefillCase{"Id88", 88, true},
                                           RefillCase{"Id89", 89, false}),
                         test_names::By<RefillCase>([](const RefillCase& c) { return std::string(c.name); }));

TEST_F(GaugeTest, LossesShrinkTheMaximumSoRefillStopsBelowTheBaseButNeverUnderTheSmallest) {
    SetTableFloat(132, 0.5f);  // half of each loss leaves the maximum too
    SetTableInt(136, 60);
    FighterStamina* s = FighterAt(1)->stamina;
    s->Change(-40.0f);
    EXPECT_FLOAT_EQ(s->currentMaximum, 80.0f);
    for (int i = 0; i < 200; ++i) s->Refill(1.0f);
    EXPECT_FLOAT_EQ(s->current, 80.0f);
    s->Change(-80.0f);
    EXPECT_FLOAT_EQ(s->currentMaximum, 60.0f);
    EXPECT_TRUE(s->IsAtFloor());
    EXPECT_FLOAT_EQ(s->current, 0.0f);
}

// Every loss, a drain or any other, is scaled by the body's damage (region
// 2 between the factors at 116 and 120), the item guard of the item
// fighter and, on the enemy side, the difficulty's stamina-loss factor.
TEST_F(GaugeTest, EveryLossTakesTheBodysDamageTheItemGuardAndTheEnemyDifficulty) {
    SetTableFloat(116, 1.0f);
    SetTableFloat(120, 2.0f);
    const size_t row0 = BattleParameterTable::kDifficultyRows;
    SetTableFloat(row0 + 4 * 6, 0.5f);
    Fighter* enemy = FighterAt(1);
    Fighter* player = FighterAt(0);
    ASSERT_NE(enemy->flags & kFighterEnemy, 0u);
    ASSERT_EQ(manager_->difficulty->GetLevel(), 0);
    struct Case {
        const char* name;
        Fighter* fighter;
        float bodyDamage;  // region 2's ratio
        int itemGuard;     // percent, the items acting on this fighter
        float lost;        // of a loss of 10
    } cases[] = {
        {"player, unhurt", player, 0.0f, 0, 10.0f},
        {"player, body half broken", player, 0.5f, 0, 15.0f},
        {"player, a fifth guarded by items", player, 0.0f, 20, 8.0f},
        {"enemy: the difficulty's half", enemy, 0.0f, 0, 5.0f},
        {"enemy, body broken", enemy, 1.0f, 0, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FighterStamina* s = c.fighter->stamina;
        s->current = s->currentMaximum = s->baseMaximum = 100.0f;
        c.fighter->damage->regions[2].ratio = c.bodyDamage;
        manager_->items->SetFighter(c.fighter->slot);
        manager_->items->buffs[BattleItemUse::kStaminaGuard] = c.itemGuard;
        s->ChangeShare(-0.1f);
        EXPECT_FLOAT_EQ(100.0f - s->current, c.lost);
        c.fighter->damage->regions[2].ratio = 0.0f;
    }
    manager_->items->buffs[BattleItemUse::kStaminaGuard] = 0;
}

// The refill of an enemy-side fighter runs at the difficulty's refill factor
// (row index 7); the player's side refills plainly.
TEST_F(GaugeTest, TheEnemySideRefillsByTheDifficultysRefillFactor) {
    const size_t row0 = BattleParameterTable::kDifficultyRows;
    SetTableFloat(row0 + 4 * 7, 0.5f);
    ASSERT_EQ(manager_->difficulty->GetLevel(), 0);
    const struct {
        int slot;
        float gained;  // of a refill of 10 (a gauge of 100 at one gauge a second, 6 ticks)
    } cases[] = {{0, 10.0f}, {1, 5.0f}};
    for (const auto& c : cases) {
        Fighter* f = FighterAt(c.slot);
        f->action->currentId = 0;
        FighterStamina* s = f->stamina;
        s->baseMaximum = s->currentMaximum = 100.0f;
        s->current = 50.0f;
        s->slowRefill = 0;
        s->Refill(6.0f);
        EXPECT_NEAR(s->current - 50.0f, c.gained, 1e-4f) << c.slot;
    }
}

// A limit battle that freezes a side's stamina freezes its maximum too: a
// low weak strike shrinks nothing there.
TEST_F(GaugeTest, ALimitBattleThatKeepsStaminaKeepsItsMaximum) {
    SetTableInt(136, 20);
    FighterStamina* s = FighterAt(0)->stamina;
    EXPECT_FLOAT_EQ(s->ShrinkMaximum(30.0f), 70.0f);
    manager_->limitBattle = 1;
    manager_->specialConditions->entries[0] = BattleSpecialCondition{7, 1, 0, 0};  // the player's side
    EXPECT_FLOAT_EQ(s->ShrinkMaximum(30.0f), 70.0f);
    EXPECT_FLOAT_EQ(FighterAt(1)->stamina->ShrinkMaximum(30.0f), 70.0f);  // the enemy's side shrinks
}

TEST_F(GaugeTest, TheMarksFollowTheThresholds) {
    SetTableInt(104, 10);
    SetTableInt(108, 30);
    FighterStamina* s = FighterAt(1)->stamina;
    s->Change(-75.0f);
    EXPECT_EQ(s->lowMark, 1);
    EXPECT_EQ(s->veryLowMark, 0);
    s->Change(-20.0f);
    EXPECT_EQ(s->veryLowMark, 1);
}

// Catching breath marks the fighter tired only while its stamina is not low;
// once set, the mark stays whatever the stamina does.
TEST_F(GaugeTest, TheTiredMarkTakesOnlyWhileTheStaminaIsNotLow) {
    SetTableInt(108, 30);
    const struct {
        const char* name;
        float stamina;
        uint8_t tired;
    } cases[] = {
        {"well above the low threshold", 80.0f, 1},
        {"just above it", 30.5f, 1},
        {"at it", 30.0f, 0},
        {"empty", 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FighterStamina* s = FighterAt(1)->stamina;
        s->SetUp(FighterAt(1));
        s->Change(c.stamina - s->current);
        s->MarkTired();
        EXPECT_EQ(s->tiredMark, c.tired);
        s->Change(-100.0f);
        s->Change(100.0f);
        EXPECT_EQ(s->tiredMark, c.tired);
    }
}

// Each time the timer runs out the panting effect starts at the fighter.
TEST_F(GaugeTest, ThePantingTimerRunsWhileVeryLowOrABossIsTiredOutAndPantsAt66) {
    Fighter* f = FighterAt(1);
    FighterStamina* s = f->stamina;
    s->warningTimer = 5.0f;
    s->veryLowMark = 0;
    s->UpdateWarning(2.0f);
    EXPECT_EQ(s->warningTimer, 0.0f);

    s->veryLowMark = 1;
    s->UpdateWarning(2.0f);  // 0 - 2 runs out: pants and restarts
    EXPECT_EQ(s->warningTimer, 66.0f);
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kPantingKind), 1u);
    EXPECT_FLOAT_EQ(float(HostTrace::Last("BattleEffectManager::SpawnOneShot")->args[1].AsFloat()),
                    f->GetPosition().x);
    s->UpdateWarning(2.0f);
    EXPECT_EQ(s->warningTimer, 64.0f);
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kPantingKind), 1u);

    const int32_t code = f->code;
    f->code = 36101;  // a voiceless fighter does not pant
    s->UpdateWarning(2.0f);
    EXPECT_EQ(s->warningTimer, 0.0f);
    f->code = code;

    // A boss the boss control has tired out pants without the mark.
    s->veryLowMark = 0;
    BattleBossControl* boss = manager_->bossScript;
    ASSERT_NE(boss, nullptr);
    boss->active = 1;
    boss->boss = f;
    boss->exhausted = 1;
    s->UpdateWarning(2.0f);
    EXPECT_EQ(s->warningTimer, 66.0f);
    EXPECT_EQ(OneShotsOf(BattleEffectManager::kPantingKind), 2u);
    FighterAt(2)->stamina->UpdateWarning(2.0f);  // not the boss
    EXPECT_EQ(FighterAt(2)->stamina->warningTimer, 0.0f);
    boss->exhausted = 0;
    s->UpdateWarning(2.0f);
    EXPECT_EQ(s->warningTimer, 0.0f);
    boss->active = 0;
    boss->boss = nullptr;
}

}  // namespace
