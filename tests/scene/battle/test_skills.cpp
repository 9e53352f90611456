// The skill getters: which skills a fighter owns (style skills, then the
// player's or its record's free skills) and how a range of them combines.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "fighter_test_support.h"
#include "host/BattleSetup.h"
#include "host/PlayerData.h"
#include "hostcore/control/StyleTableControl.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/FighterHealth.h"

namespace {

class SkillsTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        skills_ = manager_->skillTable;
        ASSERT_NE(skills_, nullptr);
        player_ = FighterAt(0);
        enemy_ = FighterAt(1);
        ASSERT_TRUE(player_->IsPlayer());
        ASSERT_FALSE(enemy_->IsPlayer());
        // Give the two fighters style entries of their own.
        player_->style = 3, player_->styleLevel = 2;
        enemy_->style = 4, enemy_->styleLevel = 1;
        StyleSkills(player_, 0, 0, 0);
        StyleSkills(enemy_, 0, 0, 0);
    }

    void StyleSkills(const Fighter* f, uint8_t a, uint8_t b, uint8_t c) {
        const uint8_t ids[3] = {a, b, c};
        ASSERT_TRUE(StyleTableControl::SetSkills(f->style, f->styleLevel, ids));
    }
    static void Value(int id, float v) { ASSERT_TRUE(StyleTableControl::SetSkillValue(id, v)); }
    static void PlayerFree(int index, int id) { PlayerDataPtr->SetS32(PlayerData::kFreeSkillIds + 4 * index, id); }
    void RecordFree(const Fighter* f, int index, int32_t id) {
        ASSERT_TRUE(BattleSetup::IsRecordIndex(f->recordIndex));
        WriteS32LE(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(f->recordIndex) + 176 + 4 * index, 4), id);
    }

    BattleSkills* skills_ = nullptr;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
};

TEST_F(SkillsTest, OwnedValuesSumAroundTheBaseAndAreClampedOnlyWhenOneIsOwned) {
    // Multiplier range (base 1): 1.1 and 1.2 give 1 + 0.1 + 0.2.
    Value(160, 1.1f), Value(161, 1.2f), Value(163, 2.0f), Value(167, 0.5f);
    StyleSkills(player_, 160, 161, 0);
    EXPECT_FLOAT_EQ(skills_->GetPunchSpeed(player_), 1.3f);
    // Base-0 range: 3 and 4 give 7.
    Value(41, 3.0f), Value(42, 4.0f), Value(44, 10.0f), Value(48, 0.0f);
    StyleSkills(player_, 41, 42, 0);
    EXPECT_FLOAT_EQ(skills_->GetWindowExtension(player_), 7.0f);
    // Nothing of the range owned: the base, though the floor is higher.
    Value(167, 1.5f);
    EXPECT_FLOAT_EQ(skills_->GetPunchSpeed(player_), 1.0f);
    EXPECT_FLOAT_EQ(skills_->GetCounterWindow(player_), 0.0f);
    // The cap and the floor hold once a skill of the range is owned.
    Value(41, 30.0f);
    EXPECT_FLOAT_EQ(skills_->GetWindowExtension(player_), 10.0f);
    Value(160, 1.1f);
    StyleSkills(player_, 160, 0, 0);
    EXPECT_FLOAT_EQ(skills_->GetPunchSpeed(player_), 1.5f);
}

TEST_F(SkillsTest, SkillOneFiftyOnePinsTheFiveDamageGettersToTheirCaps) {
    const int caps[5] = {4, 12, 20, 28, 36};
    for (int i = 0; i < 5; ++i) Value(caps[i], 2.0f + float(i));
    Value(1, 9.0f), Value(8, 8.0f);  // an owned punch skill and a floor above every cap
    StyleSkills(enemy_, 151, 1, 0);
    EXPECT_FLOAT_EQ(skills_->GetPunchDamage(enemy_), 2.0f);
    EXPECT_FLOAT_EQ(skills_->GetKickDamage(enemy_), 3.0f);
    EXPECT_FLOAT_EQ(skills_->GetThrowDamage(enemy_), 4.0f);
    EXPECT_FLOAT_EQ(skills_->GetHeatActionDamage(enemy_), 5.0f);
    EXPECT_FLOAT_EQ(skills_->GetWeaponDamage(enemy_), 6.0f);
    EXPECT_EQ(skills_->GetHoldLevel(enemy_), 4);
    StyleSkills(enemy_, 19, 22, 0);
    EXPECT_EQ(skills_->GetHoldLevel(enemy_), 3);  // the lowest owned of 17..24, less 16
}

TEST_F(SkillsTest, APlayersFreeSkillAndARecordsFreeSkillCountBesideTheStyleSkills) {
    Value(121, 1.25f), Value(124, 3.0f), Value(128, 0.0f);
    // A skill owned as a style skill and as a free skill counts twice.
    StyleSkills(player_, 121, 0, 0);
    PlayerFree(4, 121);
    EXPECT_FLOAT_EQ(skills_->GetStruggleFactor(player_), 1.5f);
    // An enemy reads its set-up record's seven ids, not the player's.
    EXPECT_FLOAT_EQ(skills_->GetStruggleFactor(enemy_), 1.0f);
    RecordFree(enemy_, 6, 121);
    RecordFree(enemy_, 0, 121);
    EXPECT_FLOAT_EQ(skills_->GetStruggleFactor(enemy_), 1.5f);
    EXPECT_TRUE(skills_->HasSkill(enemy_, 121));
    // Ids outside the table are no skill, whatever the record says.
    RecordFree(enemy_, 1, 256 + 135);
    RecordFree(enemy_, 2, -1);
    EXPECT_FALSE(skills_->HasInstantEscape(enemy_));
    EXPECT_FLOAT_EQ(skills_->Value(256), 0.0f);
    // A fighter with no set-up record has its style skills only.
    enemy_->recordIndex = -1;
    EXPECT_FLOAT_EQ(skills_->GetStruggleFactor(enemy_), 1.0f);
}

TEST_F(SkillsTest, SingleSkillGettersAndTheLowHealthBonus) {
    Value(129, 0.4f), Value(246, 0.5f), Value(142, 1.0f), Value(143, 1.5f), Value(145, 2.0f);
    StyleSkills(player_, 129, 246, 143);
    EXPECT_FLOAT_EQ(skills_->GetPunchStagger(player_), 0.4f);
    EXPECT_FLOAT_EQ(skills_->GetKickStagger(player_), 0.0f);
    EXPECT_FLOAT_EQ(skills_->GetRecoveryFactor(player_), 0.5f);
    EXPECT_FLOAT_EQ(skills_->GetThrowsTaken(player_), 1.0f);
    player_->health->ratio = 0.3f;
    EXPECT_FLOAT_EQ(skills_->GetLowHealthBonus(player_), 1.0f);
    player_->health->ratio = 0.29f;
    EXPECT_FLOAT_EQ(skills_->GetLowHealthBonus(player_), 1.5f);
    StyleSkills(player_, 221, 220, 139);
    EXPECT_EQ(skills_->GetArmourLevel(player_), 2);
    EXPECT_TRUE(skills_->HasRegionGuard(player_, 2));
    EXPECT_FALSE(skills_->HasRegionGuard(player_, 1));
}

}  // namespace
