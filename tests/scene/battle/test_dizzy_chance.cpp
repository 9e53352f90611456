// The chance that a blow leaves its victim dizzy: the region ratio blends
// its two factors, the damage share is capped, the larger of the health lost
// and the damage value counts, and the reaction level multiplies. The battle
// random source is locked to one draw, so each case tests its chance against
// a draw just above or below it.
#include <gtest/gtest.h>

#include <string>

#include "common/bytes/Bytes.h"
#include "fighter_test_support.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "tests/support/ParamName.h"

namespace {
struct DizzyCase {
    const char* name;
    float chanceLow, chanceHigh;  // at no loss, at full loss
    float wearLow, wearHigh;      // at region ratio 0, at 1
    float damageDealt;            // against a scale of 100 and a factor of 3 (share at most 2)
    float healthRatio;
    float damageValue;
    float regionRatio;
    int level;
    float draw;
    bool dizzy;
};

class DizzyChanceTest : public FighterSceneTest, public ::testing::WithParamInterface<DizzyCase> {
protected:
    void TearDown() override {
        BattleRandomUnlock();
        FighterSceneTest::TearDown();
    }
};

TEST_P(DizzyChanceTest, TheBlowLeavesTheVictimDizzyWhenTheDrawIsWithinTheChance) {
    const DizzyCase& c = GetParam();
    uint8_t* t = manager_->parameterTable;
    const float floats[6] = {c.chanceLow, c.chanceHigh, 100.0f, 3.0f, c.wearLow, c.wearHigh};
    for (int i = 0; i < 6; ++i) WriteF32LE(t + (82 + i) * 4, floats[i]);
    Fighter* victim = FighterAt(1);
    victim->action->ouch->damageDealt = c.damageDealt;
    victim->health->ratio = c.healthRatio;
    victim->damage->damageValue = c.damageValue;
    victim->damage->regions[1].ratio = c.regionRatio;
    g_battleRandom.locked = 1;
    g_battleRandom.shared = int32_t(c.draw * 65536.0f);
    EXPECT_EQ(victim->action->dizzy->RollDizzy(c.level), c.dizzy);
}

// With the defaults below (wear 1, no damage dealt) the chance is
// 0.1 + 0.4 x max(1 - health, damage value), times level + 1.
INSTANTIATE_TEST_SUITE_P(
    Chances, DizzyChanceTest,
    ::testing::Values(
        DizzyCase{"HalfHealthLostJustWithin", 0.1f, 0.5f, 1, 1, 0, 0.5f, 0, 0, 0, 0.29f, true},
        DizzyCase{"HalfHealthLostJustBeyond", 0.1f, 0.5f, 1, 1, 0, 0.5f, 0, 0, 0, 0.31f, false},
        DizzyCase{"DamageValueAboveTheHealthLost", 0.1f, 0.5f, 1, 1, 0, 0.9f, 0.5f, 0, 0, 0.29f, true},
        DizzyCase{"HealthLostAboveTheDamageValue", 0.1f, 0.5f, 1, 1, 0, 0.5f, 0.1f, 0, 0, 0.29f, true},
        DizzyCase{"UnhurtTakesTheLowChance", 0.1f, 0.5f, 1, 1, 0, 1.0f, 0, 0, 0, 0.11f, false},
        DizzyCase{"DamageDealtDoublesAtHalfTheScale", 0.1f, 0.5f, 1, 1, 50, 1.0f, 0, 0, 0, 0.19f, true},
        DizzyCase{"DamageShareCappedAtTheFactor", 0.1f, 0.5f, 1, 1, 1000, 1.0f, 0, 0, 0, 0.31f, false},
        DizzyCase{"DamageShareNeverBelowZero", 0.1f, 0.5f, 1, 1, -500, 1.0f, 0, 0, 0, 0.09f, true},
        DizzyCase{"LevelTwoTriples", 0.1f, 0.5f, 1, 1, 0, 1.0f, 0, 0, 2, 0.29f, true},
        DizzyCase{"RegionRatioTakesTheHighWear", 0.1f, 0.5f, 0.5f, 1.5f, 0, 1.0f, 0, 1.0f, 0, 0.14f, true},
        DizzyCase{"RegionRatioZeroTakesTheLowWear", 0.1f, 0.5f, 0.5f, 1.5f, 0, 1.0f, 0, 0, 0, 0.06f, false},
        DizzyCase{"NoChanceNeverDizzies", 0.0f, 0.5f, 1, 1, 0, 1.0f, 0, 0, 3, 0.0f, false},
        DizzyCase{"CertainChanceAlwaysDizzies", 0.5f, 0.5f, 1, 1, 0, 1.0f, 0, 0, 1, 0.99f, true}),
    test_names::By<DizzyCase>([](const DizzyCase& c) { return std::string(c.name); }));
}  // namespace
