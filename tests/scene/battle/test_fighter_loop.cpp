// The fighter manager's getters and the fighter loop's action order.
#include "fighter_test_support.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/stage/BattleIntro.h"
#include "tests/support/ParamName.h"

namespace {

using Order = std::vector<int>;

// The expected orders list the slots as their logged actions run, so a slot can be missing from a
// frame or appear in it twice.
class FighterLoopTest : public FighterSceneTest {};

TEST_F(FighterLoopTest, FramesAlternateTheSlotOrderAndARetryStartsAgainAtSlotZero) {
    LogAllWalks();
    EXPECT_EQ(Loop(), (Order{0, 1, 2, 3}));
    EXPECT_EQ(Loop(), (Order{3, 2, 1, 0}));
    EXPECT_EQ(Loop(), (Order{0, 1, 2, 3}));
    // Three frames have run, so the next would go from 3 down to 0; getting 0 to 3 after the reset
    // shows that the alternation starts over.
    manager_->fighters->ResetForRetry();
    for (int i = 0; i < 4; ++i) {
        FighterAt(i)->Activate(false);
        LogWalk(i);
    }
    EXPECT_EQ(Loop(), (Order{0, 1, 2, 3}));
    EXPECT_EQ(Loop(), (Order{3, 2, 1, 0}));
}

TEST_F(FighterLoopTest, APairedCoupleIsSteppedFirstLeadBeforePartner) {
    LogAllWalks();
    FighterAt(2)->action->ChangePairedAction(0, FighterAt(1), 0);  // slot 2 leads slot 1
    EXPECT_EQ(Loop(), (Order{2, 1, 0, 3}));
    // The backward frame reverses just the unpaired slots, 3 before 0; lead 2 still comes before
    // partner 1.
    EXPECT_EQ(Loop(), (Order{2, 1, 3, 0}));
}

TEST_F(FighterLoopTest, APairedChangeInsideAStepCountsAsThePartnersStep) {
    LogAllWalks();
    int pairings = 0;
    // The cast holds only because LogAllWalks has put logging walks in the slots. The counter
    // keeps the pairing to the first call, since slot 0 walks again in the second frame.
    static_cast<LoggingAction<ActionWalk>*>(FighterAt(0)->action->walk)->then = [this, &pairings] {
        if (pairings++ == 0) FighterAt(0)->action->ChangePairedAction(0, FighterAt(2), 0);
    };
    // Slot 0 pairs with slot 2 during its own step, before slot 2's turn, so slot 2 is passed over
    // for the rest of this frame.
    EXPECT_EQ(Loop(), (Order{0, 1, 3}));
    EXPECT_NE(FighterAt(2)->flags & kFighterPairPartner, 0u);
    EXPECT_EQ(Loop(), (Order{0, 2, 3, 1}));  // 3..0 now, the couple first
}

TEST_F(FighterLoopTest, AFighterChangedByALockedChangeAfterItsStepRunsItsNewActionInTheSameFrame) {
    LogAllWalks();
    LoggingAction<ActionStep>* step = LogStep(1);
    // Slot 3 steps after slot 1 (order 0..3) and puts slot 1 into its step.
    auto* walk3 = static_cast<LoggingAction<ActionWalk>*>(FighterAt(3)->action->walk);
    // Slot 1 has already walked when slot 3 makes this change, so its new action can only run as
    // an extra step at the end, the second 1 in the order.
    walk3->then = [this] { FighterAt(1)->action->ChangeActionLocked(1); };
    EXPECT_EQ(Loop(), (Order{0, 1, 2, 3, 1}));
    EXPECT_EQ(FighterAt(1)->GetActionId(), 1);
    // One tick of 1.0 means the new action was updated once in this frame, and the cleared rerun
    // mark leaves no further extra step pending.
    EXPECT_FLOAT_EQ(step->elapsed, 1.0f);
    EXPECT_EQ(FighterAt(1)->action->rerun, 0);
}

TEST_F(FighterLoopTest, TheLoopClearsSteppedAndKoNowAndEndsThePlacedFrame) {
    LogAllWalks();
    Fighter* f = FighterAt(2);
    f->flags |= kFighterKoNow | kFighterPlaced;
    f->flags |= kFighterInactive;  // inactive fighters are still stepped (only 0x80 is set)
    // Slot 2 logs no walk, but the flags checked next show that the loop still handles it.
    EXPECT_EQ(Loop(), (Order{0, 1, 3}));
    EXPECT_EQ(f->flags & (kFighterKoNow | kFighterPlaced), 0u);
    EXPECT_NE(f->flags & kFighterStepped, 0u);
}

TEST_F(FighterLoopTest, AHaltedFrameOnlyUpdatesTheBodies) {
    LogAllWalks();
    manager_->flags &= ~uint32_t(kBattleRunOnce);
    Fighter* f = FighterAt(0);
    f->flags |= kFighterSnapBody;
    f->body->position = Vector3{3, 0, 4};
    // Bit 0x1 is set only if it belongs to kPauseBits; otherwise the state would stay as it was
    // and the empty order below would fail.
    manager_->pauseInput->state |= BattlePauseInput::kPauseBits & 0x1;
    EXPECT_EQ(Loop(), Order{});
    EXPECT_FLOAT_EQ(f->body->points[7].x, 3.0f);  // the snap was taken
    EXPECT_EQ(f->flags & kFighterSnapBody, 0u);
}

TEST_F(FighterLoopTest, InputIsTakenAwayDuringTheResultAndFromFighters) {
    LogAllWalks();
    const int player = manager_->playerSlot;
    // The pad is held throughout, so a fighter reading 0 had its input taken away and was not just
    // reading an idle pad.
    manager_->padInput->held = kPadUp;  // the local pad this frame
    manager_->flags |= kBattleResultShown;
    Loop();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FighterAt(i)->pad->held, 0u) << i;
    // The fight under way: the player's fighter reads the local pad, the
    // others none; the option bit takes the input away.
    manager_->flags &= ~uint32_t(kBattleResultShown | kBattleNotStarted);
    // A battle may have no intro; one that exists is stopped so that the fight counts as under
    // way.
    if (manager_->intro) manager_->intro->running = 0;
    Loop();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FighterAt(i)->pad->held, i == player ? uint32_t(kPadUp) : 0u) << i;
    FighterAt(player)->optionWord->bits |= kOptionNoInput;
    Loop();
    EXPECT_EQ(FighterAt(player)->pad->held, 0u);
}

struct BadSlotCase {
    int objNo;
    bool alive;  // through AliveFighterGet
    const char* message;
};

class FighterGetTest : public FighterSceneTest, public ::testing::WithParamInterface<BadSlotCase> {};

TEST_P(FighterGetTest, ABadSlotNumberIsReportedAndGivesNull) {
    const BadSlotCase& c = GetParam();
    BattleFighterManager* fm = manager_->fighters;
    // The getter has to run before the console is read, because the call itself writes the
    // message.
    EXPECT_EQ(c.alive ? fm->AliveFighterGet(c.objNo) : fm->FighterGet(c.objNo), nullptr);
    EXPECT_EQ(Console::Text(), c.message);
}

// Slots run from 0 to 3, so 4 and -1 are the nearest bad numbers on either side, each tried
// through both getters.
INSTANTIATE_TEST_SUITE_P(
    Slots, FighterGetTest,
    ::testing::Values(BadSlotCase{4, false, "err!! BattleFighterManager::FighterGet() obj_no=4\n"},
                      BadSlotCase{-1, false, "err!! BattleFighterManager::FighterGet() obj_no=-1\n"},
                      BadSlotCase{4, true, "err!! BattleFighterManager::AliveFighterGet() obj_no=4\n"},
                      BadSlotCase{-1, true, "err!! BattleFighterManager::AliveFighterGet() obj_no=-1\n"}),
    test_names::By<BadSlotCase>([](const BadSlotCase& c) {
        // The prefix keeps the names unique, as each number occurs twice and gtest rejects
        // duplicate test names.
        return std::string(c.alive ? "Alive" : "Any") + NamePart(c.objNo);
    }));

TEST_F(FighterLoopTest, AliveFighterGetPassesOverAFighterNotYetActivatedWithoutAMessage) {
    Fighter* f = FighterAt(3);
    // Setting the fighter up again leaves it present but not alive until TryActivate succeeds.
    f->SetUp(3, f->code, -1, true);
    EXPECT_NE(f->flags & kFighterPresent, 0u);
    EXPECT_EQ(manager_->fighters->AliveFighterGet(3), nullptr);
    EXPECT_EQ(manager_->fighters->FighterGet(3), f);
    // Null for a valid slot is an ordinary answer here, so unlike a slot out of range it prints
    // nothing.
    EXPECT_EQ(Console::Text(), "");
    EXPECT_TRUE(f->TryActivate(false));
    EXPECT_EQ(manager_->fighters->AliveFighterGet(3), f);
}

}  // namespace
