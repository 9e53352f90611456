// The limb check at a strike's end: a strike whose striking limb's region
// wore to a new stage hands the striker over to its injury, once; other
// regions, strikes without the check and strikes that never reached a hit
// entry leave it walking.
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "fighter_test_support.h"
#include "hostcore/control/MotionControl.h"
#include "scene/battle/action/ActionInjury.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kLimbPunch = 0x8000;
constexpr uint32_t kLimbStrikeKey = 0x7200;
constexpr uint32_t kLimbStepKey = 0x319F90AD;  // the step strike of direction 0
constexpr int kLimbMotionFrames = 20;          // 40 ticks

// A strike's attack record: one hit entry of `part` over frames 2..8
// dealing nothing; a record with `part` 0 has no hit entry.
attack_table::Bytes LimbStrikeRecord(uint32_t part) {
    attack_table::Record r(0x80 | 0x4 | (part ? 0x8 : 0), 0);  // reach, frame set A, one hit
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(10, 70).Put(4, 0);
    r.Put(10, 0);                        // recoverFrame
    r.Put(10, 2).Put(10, 0).Put(10, 6);  // comboInputFrame, skipInFrame, chainFrame
    r.Put(10, 0);                        // frameF
    if (part) {
        r.Put(10, 2).Put(10, 8).Put(5, part);  // start, end, part
        r.Put(2, 0).Put(2, 0).Put(3, 0);       // hitStrength, hitSide, mode
        r.Put(7, 0).Put(8, 0).Put(3, 0);       // hitDamage, heat, hitLevel
        r.Put(3, 1).Put(6, 0);                 // damageSlot, staminaCost
    }
    return r.Build();
}

class StrikeLimbTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        // Ability and difficulty factors 1: the strikes play at their own speed.
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(manager_->parameterTable + off, 1.0f);
        for (size_t off = 500; off < 708; off += 4) WriteF32LE(manager_->parameterTable + off, 1.0f);
        manager_->frameTicks = 2.0f;
        manager_->flags &= ~uint32_t(kBattleNotStarted);
        fighter_ = FighterAt(0);
        // Every strike row of a punch (and its low and kick twins) plays the one strike.
        for (int row : {20, 60, 61, 62, 63, 64, 69, 70, 118, 119, 124, 125, 247})
            fighter_->motion->keys[row] = kLimbStrikeKey;
        MotionControl::SetLength(nullptr, kLimbStrikeKey, kLimbMotionFrames);
        MotionControl::SetLength(nullptr, kLimbStepKey, kLimbMotionFrames);
        LoadPart(1);
        fighter_->action->ChangeAction(0);
    }

    void LoadPart(uint32_t part) {
        const attack_table::Bytes record = LimbStrikeRecord(part);
        const attack_table::Bytes table = attack_table::Table({{kLimbStrikeKey, record}, {kLimbStepKey, record}});
        manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    }

    // All four regions unworn, then `amount` booked on `region` (none for 0).
    void Wear(int region, float amount) {
        FighterDamageLog* log = fighter_->damage;
        for (int r = 1; r <= FighterDamageLog::kRegions; ++r) log->regions[r] = FighterDamageLog::Region{};
        if (region) log->Book(region, true, amount);
    }

    void Frame(uint32_t held) {
        fighter_->pad->SetFromVirtualPad(held, held & ~prevHeld_, 0.0f, 0.0f, held, 0.0f, 0);
        fighter_->pad->Update(2.0f);
        prevHeld_ = held;
        fighter_->action->Step(2.0f);
        fighter_->motion->Advance();
    }

    // Starts strike `id` with the punch and plays it to its end (the
    // combo's blocked blow on an injured limb marked when `limbStops`);
    // the fighter's action right after.
    int Strike(int id, bool limbStops = false) {
        fighter_->stamina->current = fighter_->stamina->currentMaximum;
        ActionK1* k1 = fighter_->action->k1;
        k1->commandButtons = kLimbPunch;
        k1->attack.buttons = kLimbPunch;
        k1->stepDirection = 0;
        fighter_->action->ChangeAction(id);
        if (id == 16) k1->SetPrecharged();
        Frame(kLimbPunch);  // the dash strike reads the held punch
        for (int i = 0; i < 100 && fighter_->action->currentId == id; ++i) {
            if (limbStops && k1->attack.entryIndex > 0) k1->attack.hitFlags |= kHitLimbStops;
            Frame(0);
        }
        return fighter_->action->currentId;
    }

    Fighter* fighter_ = nullptr;
    uint32_t prevHeld_ = 0;
};

struct VanishLimbCase {
    const char* name;
    uint32_t part;  // of the vanish strike's hit entry
    int region;     // booked on before the strike
    float amount;
    int idAfter;  // 37 the injury, 0 walking
};

class VanishLimbTest : public StrikeLimbTest, public ::testing::WithParamInterface<VanishLimbCase> {};

TEST_P(VanishLimbTest, TheVanishStrikeEndsInTheInjuryOfItsLimbOnlyAtANewStage) {
    const VanishLimbCase& c = GetParam();
    LoadPart(c.part);
    Wear(c.region, c.amount);
    const int limb = FighterDamageLog::RegionOfKind(int(c.part));
    const bool wasNew = fighter_->damage->IsStageNew(limb);
    EXPECT_EQ(Strike(16), c.idAfter);
    if (c.idAfter == 37) {
        EXPECT_EQ(fighter_->action->injury->slot, limb);
        EXPECT_FALSE(fighter_->damage->IsStageNew(limb));  // taken: the next strike walks on
        EXPECT_EQ(Strike(16), 0);
    } else {
        EXPECT_EQ(fighter_->damage->IsStageNew(limb), wasNew);
    }
    // A worn region that is not the limb keeps its mark for its own check.
    if (c.region && c.region != limb) {
        EXPECT_TRUE(fighter_->damage->IsStageNew(c.region));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wear, VanishLimbTest,
    ::testing::Values(VanishLimbCase{"Unworn", 1, 0, 0.0f, 0},
                      VanishLimbCase{"ArmJustBelowTheFirstStage", 1, 3, 49.9f, 0},
                      VanishLimbCase{"ArmAtTheFirstStage", 1, 3, 50.0f, 37},
                      VanishLimbCase{"ArmBroken", 2, 3, 100.0f, 37}, VanishLimbCase{"LegOfAKick", 3, 4, 70.0f, 37},
                      VanishLimbCase{"LegWornArmStrikes", 1, 4, 70.0f, 0},
                      VanishLimbCase{"NamedVariantOfAnArm", 17, 3, 50.0f, 37},
                      VanishLimbCase{"NamedVariantOfALeg", 28, 4, 50.0f, 37}, VanishLimbCase{"Head", 8, 1, 80.0f, 37},
                      VanishLimbCase{"Body", 7, 2, 90.0f, 37}, VanishLimbCase{"BodyWornHeadStrikes", 8, 2, 90.0f, 0}),
    test_names::By<VanishLimbCase>([](const VanishLimbCase& c) { return std::string(c.name); }));

TEST_F(StrikeLimbTest, AStageReachedEarlierStillCountsAndAHealKeepsTheMark) {
    Wear(3, 60.0f);
    fighter_->damage->Book(3, true, -30.0f);  // back under the first stage, the mark kept
    EXPECT_EQ(Strike(16), 37);
    EXPECT_EQ(fighter_->action->injury->slot, 3);
}

TEST_F(StrikeLimbTest, AStrikeThatNeverReachedAHitEntryChecksNoLimb) {
    LoadPart(3);
    Wear(4, 50.0f);
    ASSERT_EQ(Strike(16), 37);  // the kick's leg
    Wear(4, 50.0f);
    LoadPart(0);  // no hit entry: the kick's entry is stale
    EXPECT_EQ(Strike(16), 0);
    EXPECT_TRUE(fighter_->damage->IsStageNew(4));
}

struct LimbStrikeCase {
    const char* name;
    int id;
    bool limbStops;
    bool checks;
};

class StrikeKindLimbTest : public StrikeLimbTest, public ::testing::WithParamInterface<LimbStrikeCase> {};

TEST_P(StrikeKindLimbTest, OnlyTheStrikesWithTheCheckHandOverToTheInjury) {
    const LimbStrikeCase& c = GetParam();
    Wear(3, 50.0f);
    EXPECT_EQ(Strike(c.id, c.limbStops), c.checks ? 37 : 0);
    EXPECT_EQ(fighter_->damage->IsStageNew(3), !c.checks);
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, StrikeKindLimbTest,
    ::testing::Values(LimbStrikeCase{"WeakCombo", 8, false, false},
                      LimbStrikeCase{"WeakComboOnAnInjuredLimb", 8, true, true},
                      LimbStrikeCase{"Charge", 9, false, true}, LimbStrikeCase{"Strong", 10, false, true},
                      LimbStrikeCase{"DownAttack", 11, false, false}, LimbStrikeCase{"Dash", 12, false, true},
                      LimbStrikeCase{"Getup", 14, false, true}, LimbStrikeCase{"Step", 15, false, true},
                      LimbStrikeCase{"Vanish", 16, false, true}),
    test_names::By<LimbStrikeCase>([](const LimbStrikeCase& c) { return std::string(c.name); }));

}  // namespace
