// Damage intake by body region: where a hit is booked, how a region fills,
// breaks and heals, what the average does, and how region damage makes the
// reactions stronger.
#include <string>

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/IconDisplay.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "strike_victim_fixture.h"
#include "tests/support/ParamName.h"

namespace {

class DamageIntakeTest : public StrikeVictimTest {
protected:
    // Names the struck side's log. Broken-region credit goes the other way, into striker_->damage,
    // so the tests read that one separately.
    FighterDamageLog* Log() const { return victim_->damage; }
};

struct BySlot {
    int slot;    // the entry's damage slot
    int region;  // booked on
};

class HitRegionTest : public DamageIntakeTest, public ::testing::WithParamInterface<BySlot> {};

TEST_P(HitRegionTest, AHitIsBookedOnItsEntrysRegionScaledByTheTable) {
    // The float at byte 364 scales an ordinary hit: 10 damage x 2.0 books 20. As a ratio of 100
    // that is 0.2, and spread over the four regions it is 20 / 400 = 0.05.
    WriteF32LE(manager_->parameterTable + 364, 2.0f);
    hit_.damageSlot = GetParam().slot;
    hit_.hitDamage = 10;
    ASSERT_TRUE(Strike());
    for (int r = 1; r <= 4; ++r) EXPECT_FLOAT_EQ(Log()->GetValueA(r), r == GetParam().region ? 20.0f : 0.0f) << r;
    EXPECT_FLOAT_EQ(Log()->GetValueB(GetParam().region), 0.2f);
    EXPECT_FLOAT_EQ(Log()->GetValue(), 20.0f / 400.0f);
    EXPECT_EQ(Log()->lastRegion, GetParam().region);
    EXPECT_EQ(Log()->hitMark, 1);  // booked by an opponent
    // 20 lies below the first stage, so the booking leaves no mark for a reaction to pick up.
    EXPECT_FALSE(Log()->IsStageNew(GetParam().region));
}

// Slots 1 to 4 name their region directly. Slots 0 and 7 probe both sides of that range and fall
// back to region 1.
INSTANTIATE_TEST_SUITE_P(Slots, HitRegionTest,
                         ::testing::Values(BySlot{1, 1}, BySlot{2, 2}, BySlot{3, 3}, BySlot{4, 4}, BySlot{0, 1},
                                           BySlot{7, 1}),
                         test_names::By<BySlot>([](const BySlot& c) { return "slot_" + std::to_string(c.slot); }));

TEST_F(DamageIntakeTest, ARegionFilledPastFullStopsAtOneHundredAndCreditsTheAttacker) {
    // The credit for a broken region goes to the victim's lastAttacker, so this must be set before
    // the region fills.
    victim_->lastAttacker = striker_;
    Log()->Book(3, true, 96.0f);
    EXPECT_EQ(Log()->GetStage(3), 4);
    // Reaching stage 4 has already set the mark. Clearing it here means the mark found after the
    // strike can come only from the step to stage 5.
    Log()->ClearStageNew(3);
    hit_.hitDamage = 8;
    // The strike lands on region 3 because of the slot the fixture gives hit_. It has to add at
    // least 4 to the 96 already booked, and what goes past 100 is dropped.
    ASSERT_TRUE(Strike());
    EXPECT_FLOAT_EQ(Log()->GetValueA(3), 100.0f);
    EXPECT_EQ(Log()->GetStage(3), 5);
    EXPECT_TRUE(Log()->IsStageNew(3));
    EXPECT_TRUE(striker_->damage->HasBroken(3));
    EXPECT_FALSE(striker_->damage->HasBroken(5));
    EXPECT_FALSE(striker_->damage->HasBroken(2));

    // The new stage hands the reaction over to the injury of that region, once.
    VictimStep();
    // Ending the motion by hand lets the next step move on from the blow's reaction to action 37,
    // the injury for region 3. Starting the injury uses up the mark, so it cannot start again from
    // the same stage.
    victim_->motion->flags |= kMotionEnded;
    VictimStep();
    EXPECT_EQ(victim_->GetActionId(), 37);
    EXPECT_FALSE(Log()->IsStageNew(3));
}

TEST_F(DamageIntakeTest, IconsShowThePlayersRegionsAndItsOpponentsLastHitOne) {
    // Bit 0x2 is the icon switch. It must be on before the bookings, since a booking made without
    // it shows nothing, as the end of this test checks.
    manager_->switches->word |= 0x2;
    ASSERT_TRUE(striker_->IsPlayer());
    ASSERT_EQ(striker_->opponent, victim_);
    const SlotIcons* mine = striker_->damage->icons;
    const SlotIcons* theirs = victim_->damage->icons;
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);

    // Regions count from 1 and icon slots from 0, so region 3 appears in slot 2 and region 1 in
    // slot 0. The slot's value is the region's stage, not its damage.
    striker_->damage->Book(3, true, 60.0f);  // stage 1
    striker_->damage->Book(1, true, 95.0f);  // stage 4
    EXPECT_TRUE(mine->IsSlotShown(2));
    EXPECT_EQ(mine->SlotKind(2), 0);
    EXPECT_EQ(mine->SlotValue(2), 1);
    // The player's slots stand 27 apart starting at x = 4, so slot 2 is at 58.
    EXPECT_EQ(mine->SlotX(2), 4.0f + 2 * 27.0f);
    EXPECT_EQ(mine->SlotY(2), 244.0f);
    EXPECT_EQ(mine->SlotValue(0), 4);
    EXPECT_TRUE(mine->IsFlashing(0));
    EXPECT_FALSE(mine->IsSlotShown(1));
    EXPECT_FALSE(mine->IsSlotShown(3));

    // The opponent shows only the region whose stage rose last, at the right.
    victim_->damage->Book(2, true, 75.0f);
    EXPECT_TRUE(theirs->IsSlotShown(1));
    EXPECT_EQ(theirs->SlotKind(1), 1);
    EXPECT_EQ(theirs->SlotValue(1), 2);
    EXPECT_EQ(theirs->SlotX(1), 452.0f);
    // Region 4 takes over the opponent's single icon although its stage 1 is lower than region 2's
    // stage 2: the latest rise counts, not the worst damage.
    victim_->damage->Book(4, true, 60.0f);
    EXPECT_TRUE(theirs->IsSlotShown(3));
    EXPECT_FALSE(theirs->IsSlotShown(1));
    EXPECT_FALSE(theirs->IsFlashing(3));  // only the player's slots flash

    // The looks: the booked region's ratio x 1.25, at most 1.
    ASSERT_NE(victim_->model, nullptr);
    // Region 2 gives 0.75 x 1.25 = 0.9375 and region 4 gives 0.6 x 1.25 = 0.75. The striker's
    // region 1 would give 0.95 x 1.25 = 1.1875 and is held at 1. Looks count from 0 like the
    // slots.
    EXPECT_FLOAT_EQ(victim_->model->DamageLook(1), 0.9375f);
    EXPECT_FLOAT_EQ(victim_->model->DamageLook(3), 0.75f);
    EXPECT_FLOAT_EQ(striker_->model->DamageLook(0), 1.0f);

    // The intro hides the player's icons; after it they come back as they were.
    manager_->intro->running = 1;
    // Changing the intro flag alone is not relied on here; UpdateIcons applies it. The stages stay
    // booked meanwhile, which is why the same slots can return.
    striker_->damage->UpdateIcons();
    EXPECT_FALSE(mine->IsSlotShown(2));
    manager_->intro->running = 0;
    striker_->damage->UpdateIcons();
    EXPECT_TRUE(mine->IsSlotShown(2));
    EXPECT_TRUE(mine->IsSlotShown(0));
    // The trace count keeps growing over the test, so the draws are measured from this value.
    // Slots 0 and 2 are shown, which makes two.
    const size_t draws = HostTrace::Count("SlotIcons::Draw");
    striker_->damage->DrawIcons();
    EXPECT_EQ(HostTrace::Count("SlotIcons::Draw"), draws + 2);

    // Without the screen's icon switch a booking shows nothing.
    manager_->switches->word &= ~0x2u;
    striker_->damage->Book(2, true, 90.0f);
    EXPECT_FALSE(mine->IsSlotShown(1));
}

TEST_F(DamageIntakeTest, BreakingAllFourRegionsIsCreditedByTheFirstBookingAfterThat) {
    victim_->lastAttacker = striker_;
    for (int r = 1; r <= 4; ++r) Log()->Book(r, true, 100.0f);
    EXPECT_FALSE(striker_->damage->HasBroken(5));  // the fourth booking found region 4 below 100
    // Region 2 is already full, so this adds nothing to it. The call matters because the check for
    // four full regions runs as part of a booking, and this is the first one to find them all at
    // 100. Entry 5 of HasBroken holds that credit.
    Log()->Book(2, false, 1.0f);
    EXPECT_TRUE(striker_->damage->HasBroken(5));
    EXPECT_FLOAT_EQ(Log()->GetValue(), 1.0f);
}

TEST_F(DamageIntakeTest, TheDamageValueIsTheAverageOfTheFourRegions) {
    Log()->Book(1, true, 100.0f);
    Log()->Book(2, true, 50.0f);
    EXPECT_FLOAT_EQ(Log()->GetValue(), 0.375f);
    // Region 5 asks for the average instead of a single region. The results fit ratio x 4 cut to a
    // whole number: 0.375 gives 1.5 and so 1, 0.5 gives 2, and 1 would give 4 but stops at 3.
    EXPECT_EQ(Log()->GetRegionWear(5), 1);  // the value 0.375
    EXPECT_EQ(Log()->GetRegionWear(1), 3);  // ratio 1 is held at 3
    EXPECT_EQ(Log()->GetRegionWear(2), 2);
    EXPECT_EQ(Log()->GetRegionWear(3), 0);
    EXPECT_EQ(Log()->GetStage(2), 1);
}

TEST_F(DamageIntakeTest, AHealNeverGoesBelowZeroAndKeepsTheNewStageMark) {
    Log()->Book(3, true, 60.0f);
    ASSERT_TRUE(Log()->IsStageNew(3));
    // Book returns the region's new value, not the amount applied: 60 - 80 is held at 0.
    EXPECT_FLOAT_EQ(Log()->Book(3, true, -80.0f), 0.0f);
    EXPECT_FLOAT_EQ(Log()->GetValueB(3), 0.0f);
    EXPECT_EQ(Log()->GetStage(3), 0);
    // The mark records that a stage rose and a heal does not withdraw it, so code that finds the
    // mark cannot assume the stage is still above 0.
    EXPECT_TRUE(Log()->IsStageNew(3));
}

TEST_F(DamageIntakeTest, RegionsOutsideOneToFourBookNothingAndReadRegionOne) {
    Log()->Book(1, true, 30.0f);
    EXPECT_FLOAT_EQ(Log()->Book(0, true, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(Log()->Book(5, true, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(Log()->GetValue(), 30.0f / 400.0f);
    // Reads fall back to region 1 while bookings are refused, so a bad index returns a plausible
    // 30 rather than 0.
    EXPECT_FLOAT_EQ(Log()->GetValueA(9), 30.0f);
    EXPECT_FALSE(Log()->IsStageNew(0));
}

TEST_F(DamageIntakeTest, TheOptionBitLetsOnlyForcedBookingsThrough) {
    victim_->optionWord->bits |= kOptionForcedRegionDamage;
    // The second argument of Book says whether the booking is forced. With the option bit set, an
    // unforced one returns 0 and changes nothing.
    EXPECT_FLOAT_EQ(Log()->Book(2, false, 40.0f), 0.0f);
    EXPECT_FLOAT_EQ(Log()->Book(2, true, 40.0f), 40.0f);
    // A light hit books 25 whatever its damage, and is forced.
    hit_.damageSlot = 4;
    EXPECT_FLOAT_EQ(Log()->BookHit(hit_, false, true), 25.0f);
    // The 0 means refused, not empty: region 4 still holds the 25 from the light hit, as the next
    // line confirms.
    EXPECT_FLOAT_EQ(Log()->BookHit(hit_, false, false), 0.0f);  // an ordinary hit is refused
    EXPECT_FLOAT_EQ(Log()->GetValueA(4), 25.0f);
}

TEST_F(DamageIntakeTest, AnInstantHitFillsItsRegionAndThrowsAndKindsUseTheirOwnFactors) {
    hit_.damageSlot = 2;
    EXPECT_FLOAT_EQ(Log()->BookHit(hit_, true, false), 100.0f);
    // Throws and kinds scale by their own table entries, at bytes 368 and 372: 10 x 0.5 = 5 for a
    // throw and 10 x 3 = 30 by kind.
    WriteF32LE(manager_->parameterTable + 368, 0.5f);
    WriteF32LE(manager_->parameterTable + 372, 3.0f);
    hit_.hitDamage = 10;
    hit_.damageSlot = 3;
    EXPECT_FLOAT_EQ(Log()->BookThrow(hit_), 5.0f);  // slots below 4 go on region 3
    hit_.damageSlot = 4;
    EXPECT_FLOAT_EQ(Log()->BookThrow(hit_), 5.0f);  // region 4
    hit_.part = 20;                                 // part 4 (a leg): region 4
    // Region 4 already holds 5 from the second throw, so the returned total is 5 + 30 = 35. Region
    // 1 below starts empty and gives 30.
    EXPECT_FLOAT_EQ(Log()->BookByKind(hit_), 35.0f);
    hit_.part = 8;
    EXPECT_FLOAT_EQ(Log()->BookByKind(hit_), 30.0f);  // region 1
}

struct BattleFactor {
    int battleId;
    bool player;
    int region;
    float booked;  // of 10
};

class BattleFactorTest : public DamageIntakeTest, public ::testing::WithParamInterface<BattleFactor> {};

TEST_P(BattleFactorTest, SomeBattlesCountARegionSeveralTimes) {
    const BattleFactor& c = GetParam();
    manager_->startInfo->battleId = c.battleId;
    Fighter* f = c.player ? striker_ : victim_;
    // The regions start empty, so the returned total equals the amount booked, and 20 means that
    // the hit counted twice.
    EXPECT_FLOAT_EQ(f->damage->Book(c.region, false, 10.0f), c.booked);
}

// The 10005 rows vary the region and the side in turn, showing that the doubling needs both to
// match. Battle 1 is the plain case.
INSTANTIATE_TEST_SUITE_P(Battles, BattleFactorTest,
                         ::testing::Values(BattleFactor{10005, true, 4, 20.0f}, BattleFactor{10005, true, 3, 10.0f},
                                           BattleFactor{10005, false, 4, 10.0f}, BattleFactor{15108, true, 2, 20.0f},
                                           BattleFactor{16004, true, 2, 20.0f}, BattleFactor{16004, true, 4, 10.0f},
                                           BattleFactor{1, true, 4, 10.0f}),
                         test_names::By<BattleFactor>([](const BattleFactor& c) {
                             return std::to_string(c.battleId) + (c.player ? "_player_" : "_enemy_") +
                                    std::to_string(c.region);
                         }));

TEST_F(DamageIntakeTest, SetUpTakesTheStartRecordsRegionDamage) {
    StartFighter& r = manager_->startInfo->fighters[1];
    const int32_t gauges[4] = {10, 60, 0, 100};
    // Gauge i fills region i + 1. Together they make 10 + 60 + 0 + 100 = 170, hence the average of
    // 170 / 400 below.
    for (int i = 0; i < 4; ++i) r.gauges[i] = gauges[i];
    Log()->SetUp(victim_);
    EXPECT_FLOAT_EQ(Log()->GetValueA(2), 60.0f);
    EXPECT_EQ(Log()->GetStage(2), 1);
    EXPECT_EQ(Log()->GetStage(4), 5);
    // A region that starts broken is at stage 5 without the new-stage mark, so old damage does not
    // set off an injury reaction.
    EXPECT_FALSE(Log()->IsStageNew(4));
    EXPECT_FLOAT_EQ(Log()->GetValue(), 170.0f / 400.0f);
    EXPECT_EQ(Log()->lastRegion, 2);

    manager_->startInfo->battleId = 11010;  // slot 1 starts with region 1 broken
    // SetUp starts again from the record rather than adding to the log. Only region 1 changes,
    // from 10 to 100, so the sum is 100 + 60 + 0 + 100 = 260.
    Log()->SetUp(victim_);
    EXPECT_FLOAT_EQ(Log()->GetValueA(1), 100.0f);
    EXPECT_FLOAT_EQ(Log()->GetValue(), 260.0f / 400.0f);
}

TEST_F(DamageIntakeTest, ARegionDamagedFighterReelsHarderFromTheSameBlow) {
    SetReactionRow(3, 2);  // the worst damage row bumps the level by 2
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kOuch);  // level 2 undamaged

    for (int r = 1; r <= 4; ++r) Log()->Book(r, true, 80.0f);  // damage value 0.8: row 3
    // Takes the victim out of the first reaction, so the second blow is judged from action 0 and
    // the region damage makes the difference.
    SetVictimAction(0);
    ASSERT_TRUE(Strike());
    // Row 3 adds 2 to the blow's own level 2, and the resulting level 4 is a stagger instead of an
    // ouch.
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kStagger);
    EXPECT_NE(Record()->hitFlags & kHitHeavyStagger, 0u);
}

}  // namespace
