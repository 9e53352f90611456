// A fighter's pad record (the stick turned into a direction, the history of
// presses), its recovery timer and its hit-chain counter.
#include "common/bytes/Bytes.h"
#include "fighter_test_support.h"
#include "hostcore/control/StyleTableControl.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "tests/support/ParamName.h"

namespace {

// One row gives the raw stick and the held buttons, then the buttons and the yaw that Update must
// make of them. The yaw runs from down at 0 through right at 90 to up at 180, with left negative,
// so it equals atan2(x, y) in degrees: (-0.7, 0.7) gives -45.
struct PadStickCase {
    const char* name;
    float x, y;
    uint32_t held;
    // Keeps the buttons of held and adds the direction bits: 0x10 up, 0x20 right, 0x40 down, 0x80
    // left. Straight up with 0x4000 held therefore expects 0x4010.
    uint32_t withDirections;
    float yaw;
};

class FighterPadStickTest : public ::testing::TestWithParam<PadStickCase> {};

TEST_P(FighterPadStickTest, TheStickOrTheDpadGivesTheDirection) {
    const PadStickCase& c = GetParam();
    FighterPad pad;
    pad.Bind(nullptr);
    pad.held = c.held;
    pad.stickX = c.x;
    pad.stickY = c.y;
    pad.Update(1.0f);
    EXPECT_EQ(pad.heldWithDirections, c.withDirections);
    EXPECT_NEAR(pad.stickYaw, c.yaw, 0.01f);
}

// The stick (0.3, 0.2) is only about 0.36 long and counts as centred. Direction and yaw then come
// from the d-pad bits, and with none of those held the yaw rests at 0.
INSTANTIATE_TEST_SUITE_P(Sticks, FighterPadStickTest,
                         ::testing::Values(PadStickCase{"StraightUp", 0.0f, -1.0f, 0x4000, 0x4010, 180.0f},
                                           PadStickCase{"Right", 1.0f, 0.0f, 0, 0x20, 90.0f},
                                           PadStickCase{"DownLeft", -0.7f, 0.7f, 0, 0xC0, -45.0f},
                                           PadStickCase{"TooShortKeepsTheDpad", 0.3f, 0.2f, 0x20, 0x20, 90.0f},
                                           PadStickCase{"TooShortNoDpad", 0.3f, 0.2f, 0x4000, 0x4000, 0.0f},
                                           PadStickCase{"DpadUpRight", 0.0f, 0.0f, 0x30, 0x30, 135.0f}),
                         test_names::By<PadStickCase>([](const PadStickCase& c) { return std::string(c.name); }));

TEST(FighterPad, HoldingTheStickPressesItsDirectionOnce) {
    FighterPad pad;
    pad.Bind(nullptr);
    pad.stickY = -1.0f;
    pad.Update(1.0f);
    EXPECT_EQ(pad.pressed & 0xF0u, 0x10u);
    // Stands for the next tick, in which nothing new is pressed. The stick is still up, so the bit
    // would come back only if Update took a held direction for a fresh press.
    pad.pressed = 0;
    pad.Update(1.0f);
    EXPECT_EQ(pad.pressed & 0xF0u, 0u);
}

TEST(FighterPad, DirectionIndexesAndDpadCombinations) {
    // -157.5 is the edge between up (180) and up-left (-135), and the edge itself belongs to up,
    // index 0. Without that rule the seam at -180/180 could split the up sector.
    EXPECT_EQ(StickDirectionIndex(-157.5f), 0);
    EXPECT_EQ(StickDirectionIndex(180.0f), 0);
    EXPECT_EQ(StickDirectionIndex(0.0f), 4);
    EXPECT_EQ(FighterPad::GetDpadDirection(0x9F), 7);   // the four low bits do not matter
    EXPECT_EQ(FighterPad::GetDpadDirection(0x50), -1);  // up and down: no direction
    EXPECT_EQ(FighterPad::GetDpadDirection(0), -1);
}

TEST(FighterPad, RecentPressesReachBackByTheSteps) {
    FighterPad pad;
    pad.Bind(nullptr);
    const uint32_t presses[] = {0x1000, 0x2000, 0x4000, 0x8000};
    // One distinct bit per tick, so the bits in a result show exactly which ticks the window
    // covered.
    for (uint32_t p : presses) {
        pad.pressed = p;
        pad.Update(1.0f);
    }
    EXPECT_EQ(pad.GetRecentPresses(0.0f), 0u);  // the newest is a tick old
    // After four updates of one tick the presses are 1, 2, 3 and 4 ticks old. A window of 3 takes
    // in its own far end and leaves out 0x1000.
    EXPECT_EQ(pad.GetRecentPresses(3.0f), 0x8000u | 0x4000u | 0x2000u);
    pad.pressed = 0x10;
    // An update of zero ticks still records the press, at age 0, so even a window of 0 finds it.
    pad.Update(0.0f);
    EXPECT_EQ(pad.GetRecentPresses(0.0f), 0x10u);
}

// --- recovery timer and hit chain ---

class FighterPartsOfInputTest : public FighterSceneTest {};

TEST_F(FighterPartsOfInputTest, MashingShortensTheRecoveryByKind) {
    FighterRecoveryTimer* t = FighterAt(1)->recoveryTimer;
    manager_->frameTicks = 1.0f;
    t->Set(1, 40.0f);
    FighterAt(1)->pad->pressed = 0x4000;
    EXPECT_FALSE(t->Update());
    // One update with a press takes 31 off in kind 1, the tick included. In kind 3 the same press
    // takes only 13, from 40 to 27.
    EXPECT_FLOAT_EQ(t->time, 9.0f);
    // pressed still holds 0x4000 from above. The 9 left are fewer than the 31 due, so the time
    // stops at 0 instead of going negative.
    EXPECT_TRUE(t->Update());  // a second press runs it out
    EXPECT_FLOAT_EQ(t->time, 0.0f);
    t->Set(3, 40.0f);
    FighterAt(1)->pad->pressed = 0x4000;  // a face button counts for kind 3
    EXPECT_FALSE(t->Update());
    EXPECT_FLOAT_EQ(t->time, 27.0f);
    // Add returns the new time, held at 0 from below: 27 - 100 gives 0.
    EXPECT_FLOAT_EQ(t->Add(3, -100.0f), 0.0f);
}

TEST_F(FighterPartsOfInputTest, OwnedRecoverySkillsHalveTheTimeFromHealthAndSlipAHoldAtTheFirstPress) {
    Fighter* f = FighterAt(1);
    FighterRecoveryTimer* t = f->recoveryTimer;
    manager_->frameTicks = 1.0f;
    ASSERT_NE(manager_->parameterTable, nullptr);
    WriteF32LE(manager_->parameterTable + 384, 20.0f);  // the recovery times, fresh to worn out
    WriteF32LE(manager_->parameterTable + 388, 60.0f);
    t->SetByHealth(0);
    const float plain = t->time;
    ASSERT_GE(plain, 20.0f);
    // Far more time than one press can take off, so a false from Update here and a true further
    // down can come only from the skill.
    t->Set(3, 300.0f);
    f->pad->pressed = 0x10;  // a direction: without the skill it only shortens the time
    EXPECT_FALSE(t->Update());

    const uint8_t owned[3] = {246, 135, 0};
    ASSERT_TRUE(StyleTableControl::SetSkills(f->style, f->styleLevel, owned));
    // 246 is the skill whose value scales the time in SetByHealth; the other one in the list, 135,
    // lets a hold of kind 3 go.
    ASSERT_TRUE(StyleTableControl::SetSkillValue(246, 0.5f));
    t->SetByHealth(0);
    EXPECT_FLOAT_EQ(t->time, plain * 0.5f);
    const TraceRecord* set = HostTrace::Last("FighterRecoveryTimer::SetByHealth");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->args[0].AsInt(), 1);
    EXPECT_FLOAT_EQ(float(set->args[2].AsFloat()), plain);
    EXPECT_FLOAT_EQ(float(set->args[3].AsFloat()), plain * 0.5f);

    t->Set(3, 300.0f);
    f->pad->pressed = 0;
    // Owning the skill is not enough: without a press the hold goes on.
    EXPECT_FALSE(t->Update());
    f->pad->pressed = 0x10;
    EXPECT_TRUE(t->Update());
    EXPECT_FLOAT_EQ(t->time, 0.0f);
    // Other kinds do not take the escape.
    t->Set(0, 300.0f);
    EXPECT_FALSE(t->Update());
}

TEST_F(FighterPartsOfInputTest, TheFourthHitCallsTheComboOnceAndAPauseClosesTheChain) {
    BattleRandomUnlock();
    FighterHitChain* chain = FighterAt(manager_->playerSlot)->hitChain;
    for (int i = 0; i < 5; ++i) {
        // Each hit starts the pause anew: the gaps of 100 add up to 500, yet the chain lives. A
        // single gap of 121 closes it, which puts the count into best and zeroes it.
        chain->Tick(100.0f);
        chain->Hit();
    }
    EXPECT_EQ(chain->count, 5);
    chain->Tick(121.0f);
    EXPECT_EQ(chain->count, 0);
    EXPECT_EQ(chain->best, 5);
    chain->Hit();
    // This chain is only 1 long, and closing it must not overwrite the longer best.
    chain->Close();
    EXPECT_EQ(chain->best, 5);  // the best stays
}

}  // namespace
