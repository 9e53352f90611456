// A blow that meets a guard: where it wears the guard and the striker, and
// when the striker's worn limb stops its combo.
#include <string>

#include "hostcore/control/MotionControl.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "strike_victim_fixture.h"
#include "tests/support/ParamName.h"

namespace {

class GuardedBlowTest : public StrikeVictimTest {
protected:
    void SetUp() override {
        StrikeVictimTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        WriteF32LE(t + 372, 1.0f);  // a limb books the blow's damage as it is
        // The guard never breaks by chance: every blow here is held.
        for (size_t off = 188; off < 188 + 4 * 7; off += 4) WriteF32LE(t + off, 0.0f);
        for (Fighter* f : {striker_, victim_})
            for (int r = 1; r <= FighterDamageLog::kRegions; ++r) f->damage->regions[r] = FighterDamageLog::Region{};
        SetVictimAction(3);
    }

    // The points of `part` swept as Strike() sweeps the fist's.
    void SweepPart(int part) {
        for (const int* p = GetAttackPointList(part); p && *p >= 0; ++p) {
            attack_->previousPoints[*p] = Vector3{0, 10, -2};
            striker_->body->points[*p] = Vector3{0, 10, 3};
        }
    }

    FighterDamageLog* StrikerLog() const { return striker_->damage; }
    FighterDamageLog* GuardLog() const { return victim_->damage; }
};

struct GuardedBlowCase {
    const char* name;
    int part;        // the striking part of the entry
    uint32_t kinds;  // the strike's kind bits
    bool armed;      // the striker holds a weapon
    float worn;      // the striker's limb before the blow (its stage mark taken when full)
    int damage;
    int region;          // where the blow wears both fighters
    float strikerAfter;  // the striker's limb after the blow
    bool limbStops;
};

constexpr uint32_t kGuardedPunch = kAttackWeak | kAttackPunch | kAttackAimHigh;
constexpr uint32_t kGuardedKick = kAttackWeak | kAttackKick | kAttackAimHigh;

class GuardedBlowBookingTest : public GuardedBlowTest, public ::testing::WithParamInterface<GuardedBlowCase> {};

TEST_P(GuardedBlowBookingTest, TheBlowWearsTheGuardAndTheBareStrikersLimb) {
    const GuardedBlowCase& c = GetParam();
    if (c.worn > 0.0f) {
        StrikerLog()->Book(c.region, true, c.worn);
        if (c.worn >= 100.0f) StrikerLog()->ClearStageNew(c.region);  // a broken limb already nursed
    }
    if (c.armed) striker_->flags |= kFighterHoldsWeapon;
    hit_.part = c.part;
    SweepPart(c.part);
    hit_.hitDamage = c.damage;
    const float health = victim_->health->current;

    EXPECT_FALSE(Strike(c.kinds));
    ASSERT_TRUE(attack_->hitFlags & kHitGuarded);
    EXPECT_EQ(victim_->action->currentId, 4);
    EXPECT_FLOAT_EQ(victim_->health->current, health);  // a held guard takes no health

    // The guard notes the blow on the region the striking limb met, whoever strikes.
    for (int r = 1; r <= FighterDamageLog::kRegions; ++r) {
        EXPECT_FLOAT_EQ(GuardLog()->GetValueA(r), r == c.region ? float(c.damage) : 0.0f) << "guard region " << r;
        EXPECT_FLOAT_EQ(StrikerLog()->GetValueA(r), r == c.region ? c.strikerAfter : 0.0f) << "striker region " << r;
    }
    EXPECT_EQ((attack_->hitFlags & kHitLimbStops) != 0, c.limbStops);
    // The guard's record keeps the blow as it met the guard.
    EXPECT_EQ(victim_->action->guard->hitFlags & kHitLimbStops, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Blows, GuardedBlowBookingTest,
    ::testing::Values(
        GuardedBlowCase{"PunchToTheFirstStage", 1, kGuardedPunch, false, 0.0f, 50, 3, 50.0f, true},
        GuardedBlowCase{"PunchBelowTheFirstStage", 2, kGuardedPunch, false, 0.0f, 49, 3, 49.0f, false},
        GuardedBlowCase{"KickWearsTheLegs", 3, kGuardedKick, false, 0.0f, 70, 4, 70.0f, true},
        GuardedBlowCase{"BothFeet", 6, kGuardedKick, false, 0.0f, 20, 4, 20.0f, false},
        GuardedBlowCase{"HighPartOfAFist", 17, kGuardedPunch, false, 0.0f, 50, 3, 50.0f, true},
        GuardedBlowCase{"Head", 8, kGuardedPunch, false, 0.0f, 50, 1, 50.0f, true},
        GuardedBlowCase{"Shoulder", 7, kGuardedPunch, false, 0.0f, 50, 2, 50.0f, true},
        // A mark left by an earlier booking still stops the combo.
        GuardedBlowCase{"LimbMarkedBefore", 1, kGuardedPunch, false, 60.0f, 10, 3, 70.0f, true},
        // A broken limb whose stage was taken reaches no new stage.
        GuardedBlowCase{"LimbAlreadyBroken", 1, kGuardedPunch, false, 100.0f, 50, 3, 100.0f, false},
        // A weapon takes the blow for an armed striker, and the boss's
        // rush and combos book nothing on the striker.
        GuardedBlowCase{"ArmedStriker", 1, kGuardedPunch, true, 0.0f, 50, 3, 0.0f, false},
        GuardedBlowCase{"BossRush", 1, kGuardedPunch | kAttackBossRush, false, 0.0f, 50, 3, 0.0f, false},
        GuardedBlowCase{"BossCombo", 1, kGuardedPunch | kAttackBossStyle1, false, 0.0f, 50, 3, 0.0f, false},
        GuardedBlowCase{"BossComboSecondStyle", 1, kGuardedPunch | kAttackBossStyle2, false, 0.0f, 50, 3, 0.0f, false}),
    test_names::By<GuardedBlowCase>([](const GuardedBlowCase& c) { return std::string(c.name); }));

// A clean hit books the struck region by the entry's damage slot and
// leaves the striker's limbs alone: only a guard wears the fist.
TEST_F(GuardedBlowTest, ACleanHitWearsNoLimbOfTheStriker) {
    SetVictimAction(0);
    hit_.hitDamage = 60;
    ASSERT_TRUE(Strike(kGuardedPunch));
    for (int r = 1; r <= FighterDamageLog::kRegions; ++r) EXPECT_FLOAT_EQ(StrikerLog()->GetValueA(r), 0.0f) << r;
    EXPECT_EQ(attack_->hitFlags & kHitLimbStops, 0u);
}

// With the buttons pressed and released for the next strike, a blocked
// blow that left the fist short of a new stage chains on; one that wore it
// to a new stage stops the combo there.
TEST_F(GuardedBlowTest, AWornFistStopsTheCombo) {
    constexpr uint32_t kGuardedNextKey = 0x7300;
    striker_->motion->keys[21] = kGuardedNextKey;  // the punch combo's second strike
    MotionControl::SetLength(nullptr, kGuardedNextKey, 20);
    const struct {
        int damage;
        bool chains;
    } cases[] = {{49, true}, {50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        for (int r = 1; r <= FighterDamageLog::kRegions; ++r) StrikerLog()->regions[r] = FighterDamageLog::Region{};
        striker_->action->ChangeAction(8);
        SetVictimAction(3);
        hit_.hitDamage = c.damage;
        Strike(kGuardedPunch);
        ASSERT_TRUE(attack_->hitFlags & kHitGuarded);
        attack_->comboButtonState = 0x3;  // pressed after the input frame, released since
        attack_->comboButtons = 0x8000;
        EXPECT_EQ(attack_->CheckComboInput(20), c.chains);
        EXPECT_EQ(attack_->comboCount, c.chains ? 1 : 0);
    }
}

}  // namespace
