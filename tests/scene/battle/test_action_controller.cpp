// The action controller: ids to action objects, changes, pairing and the
// per-step call with its rerun rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter_test_support.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// Two fighters with their parts, outside any battle.
class ActionControllerTest : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for each test, so both fighters start without a current action.
    // ResetBattleTestEnv comes before the parts are built. The assert ends the setup at a fighter
    // without a controller, since the tests go through A(i) with no null check.
    void SetUp() override {
        ResetBattleTestEnv();
        for (int i = 0; i < 2; ++i) {
            f_[i].BuildParts();
            f_[i].slot = i;
            f_[i].flags = kFighterPresent | kFighterReady;
            ASSERT_NE(f_[i].action, nullptr);
        }
        // Cleared last, so that a test comparing Console::Text() with an empty string sees only
        // what its own steps printed.
        Console::Clear();
    }
    FighterAction* A(int i) { return f_[i].action; }

    // Puts a logging action of class T into member `slot` of fighter i's controller.
    template <class T>
    LoggingAction<T>* Log(int i, T*& member) {
        // The old object is deleted and the controller's own pointer replaced through the
        // reference. Call this before the ChangeAction that makes the member current: unlike
        // LogWalk, it does not reset `current`, which would be left pointing at the deleted
        // action.
        SceneDelete(member);
        auto* a = SceneNew<LoggingAction<T>>(&log_);
        // LoggingAction logs the slot of its fighter, or -1 when it has none, so the logs of slot
        // 0 expected below depend on this bind.
        a->Bind(&f_[i]);
        member = a;
        return a;
    }

    Fighter f_[2];
    // Shared by the logging actions of a test, in the order they update; a test clears it to count
    // one step alone.
    std::vector<int> log_;
};

struct IdCase {
    const char* name;
    std::vector<int> ids;
    int object;  // index in member order
};

class ActionIdTest : public ActionControllerTest, public ::testing::WithParamInterface<IdCase> {};

// The object is compared by address, so all ids of a case must lead to the same instance. The raw
// id must be kept as well: -200 falls back to object 0 but is still reported as -200, not as 0.
TEST_P(ActionIdTest, EachIdSelectsItsObjectAndIsRecorded) {
    const IdCase& c = GetParam();
    BattleActionBase* expected = A(0)->ObjectAt(c.object);
    ASSERT_NE(expected, nullptr);
    for (int id : c.ids) {
        A(0)->ChangeAction(id);
        EXPECT_EQ(A(0)->current, expected) << id;
        EXPECT_EQ(A(0)->currentId, id);
        EXPECT_EQ(f_[0].GetActionId(), id);
    }
}

// Together the lists name each id from 0 to 93 once, plus four outside that range that fall back
// to the walk. An object's ids need not be contiguous: 73, 75 and 78 belong to K1, while 74, 76
// and 77 between them belong to the boss object.
INSTANTIATE_TEST_SUITE_P(
    Ids, ActionIdTest,
    ::testing::Values(
        IdCase{"WalkAndEveryIdOutside1To93", {0, 94, 200, -1, -200}, 0}, IdCase{"Step", {1}, 1}, IdCase{"Dash", {2}, 2},
        IdCase{"K1", {8, 9, 10, 11, 12, 13, 14, 15, 16, 63, 64, 65, 66, 73, 75, 78}, 3}, IdCase{"Grapple", {6, 7}, 4},
        IdCase{"GrappleWaza", {41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, 5},
        IdCase{"Ouch", {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 88, 91}, 6},
        IdCase{"Catch", {17, 18, 19, 20, 21, 22, 68, 69}, 7}, IdCase{"Guard", {3, 4, 5}, 8},
        IdCase{"Intro", {56, 57}, 9}, IdCase{"Kneel", {34}, 10}, IdCase{"Down", {33}, 11}, IdCase{"Dizzy", {35}, 12},
        IdCase{"Lean", {36}, 13}, IdCase{"Getup", {38, 39, 40}, 14}, IdCase{"Raiseup", {58, 59}, 15},
        IdCase{"Weapon", {60, 61, 62, 67}, 16}, IdCase{"Heat", {51, 52, 53, 54, 55}, 17}, IdCase{"Injury", {37}, 18},
        IdCase{"Appeal", {70}, 19}, IdCase{"Tukamiai", {79, 80}, 20}, IdCase{"ReEntry", {81, 82}, 21},
        IdCase{"Fatality", {83, 84}, 22}, IdCase{"Dogeza", {85, 86}, 23},
        IdCase{"Boss", {71, 72, 74, 76, 77, 92, 93}, 24}, IdCase{"Pinion", {87}, 25}, IdCase{"Naguriai", {89, 90}, 26}),
    test_names::By<IdCase>([](const IdCase& c) { return std::string(c.name); }));

// The reverse of the id table: each id from 0 to 93 is turned into an object and the object into
// its index. An index whose count stays 0 is an action that no id can start.
TEST_F(ActionControllerTest, EveryObjectIsReachedByAnId) {
    std::vector<int> seen(FighterAction::kActionCount, 0);
    for (int id = 0; id <= 93; ++id) {
        BattleActionBase* o = A(0)->ObjectFor(id);
        int index = -1;
        for (int k = 0; k < FighterAction::kActionCount; ++k)
            if (A(0)->ObjectAt(k) == o) index = k;
        // Has to stop the test, as the next line would otherwise index `seen` with -1.
        ASSERT_NE(index, -1) << id;
        ++seen[index];
    }
    for (int k = 0; k < FighterAction::kActionCount; ++k) EXPECT_GT(seen[k], 0) << "object " << k << " unreachable";
}

// The fields are first given values that a restart must overwrite. If a change to the running id
// were skipped, step 4 and the 30 ticks would still be there.
TEST_F(ActionControllerTest, AChangeRestartsEvenTheCurrentActionAndSetsBothEvadeBits) {
    A(0)->ChangeAction(35);
    BattleActionBase* dizzy = A(0)->current;
    dizzy->step = 4;
    dizzy->elapsed = 30.0f;
    dizzy->options = 1;
    // The first change has already set the evade bits. They are taken away here so that finding
    // them later proves the second change set them.
    f_[0].flags = (f_[0].flags & ~kFighterEvading) | kFighterStayDown;
    f_[0].targeting->flags = 7;
    A(0)->ChangeAction(35);
    EXPECT_EQ(A(0)->current, dizzy);
    EXPECT_EQ(A(0)->previousId, 35);
    EXPECT_EQ(dizzy->step, 0);
    EXPECT_FLOAT_EQ(dizzy->elapsed, 0.0f);
    EXPECT_EQ(dizzy->options, 0u);
    EXPECT_EQ(f_[0].flags & kFighterEvading, kFighterEvading);
    EXPECT_EQ(f_[0].flags & kFighterStayDown, 0u);
    EXPECT_EQ(f_[0].targeting->flags, 0u);
}

// The fighter whose controller is called becomes the lead and the one passed in the partner. Each
// check masks three bits and expects two, so it also proves that neither fighter carries the
// other's role.
TEST_F(ActionControllerTest, APairedChangeLinksBothAndMarksBothStepped) {
    A(0)->ChangePairedAction(41, &f_[1], 42);
    EXPECT_EQ(f_[0].GetActionId(), 41);
    EXPECT_EQ(f_[1].GetActionId(), 42);
    EXPECT_EQ(f_[0].flags & (kFighterPairLead | kFighterPairPartner | kFighterStepped),
              kFighterPairLead | kFighterStepped);
    EXPECT_EQ(f_[1].flags & (kFighterPairLead | kFighterPairPartner | kFighterStepped),
              kFighterPairPartner | kFighterStepped);
    for (int i = 0; i < 2; ++i) {
        Fighter* other = &f_[1 - i];
        EXPECT_EQ(f_[i].pairPartner, other);
        EXPECT_EQ(f_[i].opponent, other);
        EXPECT_EQ(f_[i].lastAttacker, other);
    }
    // The ids are stored crosswise: each fighter holds the action of the other one, not its own.
    EXPECT_EQ(f_[0].partnerAction, 42);
    EXPECT_EQ(f_[1].partnerAction, 41);
}

class PairReleaseTest : public ActionControllerTest, public ::testing::WithParamInterface<int> {};

// Only one controller is told to change, yet the role bits and the partner pointer must go on both
// fighters. With changer 0 the partner stays in 48; with changer 1 the lead stays in 47.
TEST_P(PairReleaseTest, AChangeOnEitherFighterReleasesThePairOnBothSides) {
    A(0)->ChangePairedAction(47, &f_[1], 48);
    const int changer = GetParam();
    A(changer)->ChangeAction(0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f_[i].flags & (kFighterPairLead | kFighterPairPartner), 0u) << i;
        EXPECT_EQ(f_[i].pairPartner, nullptr) << i;
    }
    EXPECT_EQ(f_[1 - changer].GetActionId(), changer == 0 ? 48 : 47);  // the other keeps running
}

INSTANTIATE_TEST_SUITE_P(Sides, PairReleaseTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Lead" : "Partner");
                         });

TEST_F(ActionControllerTest, AStepAddsTheTimeClearsThePerStepBitsAndKeepsOnlyAnAtOnceTurn) {
    Log(0, A(0)->walk);
    A(0)->ChangeAction(0);
    // Set after ChangeAction, which clears kFighterStayDown itself. The steps must then drop the
    // rerun bit and leave the stay-down bit alone.
    f_[0].flags |= kFighterRerunCleared | kFighterStayDown;
    f_[0].turnRequest->request = kTurnAtOnce | kTurnGradual | kTurnFast;
    A(0)->Step(2.0f);
    A(0)->Step(2.0f);
    EXPECT_EQ(log_, (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(A(0)->current->elapsed, 4.0f);
    EXPECT_EQ(f_[0].flags & kFighterRerunCleared, 0u);
    EXPECT_NE(f_[0].flags & kFighterStayDown, 0u);
    EXPECT_EQ(f_[0].turnRequest->request, uint32_t(kTurnAtOnce));
}

// Walk's update makes the locked change, so one Step logs twice: once from walk and once from the
// step action, both for slot 0. The rerun mark must be back at 0 afterwards.
TEST_F(ActionControllerTest, ALockedChangeInsideAnUpdateRunsTheNewActionInTheSameStep) {
    auto* walk = Log(0, A(0)->walk);
    auto* step = Log(0, A(0)->stepAction);
    walk->then = [this] { A(0)->ChangeActionLocked(1); };
    A(0)->ChangeAction(0);
    A(0)->Step(2.0f);
    EXPECT_EQ(log_, (std::vector<int>{0, 0}));
    EXPECT_EQ(f_[0].GetActionId(), 1);
    EXPECT_FLOAT_EQ(step->elapsed, 2.0f);  // started, then one step
    EXPECT_EQ(A(0)->rerun, 0);
    // A plain change waits for the next step.
    step->then = [this] { A(0)->ChangeAction(0); };
    log_.clear();
    A(0)->Step(2.0f);
    // The id changes at once and only the update waits. Had walk also run here, the log would hold
    // two entries and walk's own hook would have moved the id back to 1.
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_EQ(f_[0].GetActionId(), 0);
}

// Walk changes to itself at each update, so only the limit can end the step. The log size shows
// that kRerunLimit counts all updates of the step, the first included.
TEST_F(ActionControllerTest, AnEndlessChainOfLockedChangesIsCutAndReported) {
    auto* walk = Log(0, A(0)->walk);
    walk->then = [this] { A(0)->ChangeActionLocked(0); };
    A(0)->ChangeAction(0);
    A(0)->Step(1.0f);
    EXPECT_EQ(int(log_.size()), FighterAction::kRerunLimit);
    EXPECT_EQ(A(0)->rerun, 0);
    EXPECT_NE(Console::Text().find("locked changes in one step"), std::string::npos) << Console::Text();
    // A chain within the limit is not reported.
    Console::Clear();
    log_.clear();
    // Updates one to three see 3, 2 and 1 and change again; the fourth sees 0 and stops, which
    // gives four log entries. A kRerunLimit below 4 would break this half. The hook holds a
    // reference to this local, so walk must not be updated after the test body ends.
    int left = 3;
    walk->then = [this, &left] {
        if (left-- > 0) A(0)->ChangeActionLocked(0);
    };
    A(0)->Step(1.0f);
    EXPECT_EQ(log_.size(), 4u);
    EXPECT_EQ(Console::Text(), "");
}

TEST_F(ActionControllerTest, AnInactiveFightersStepOnlyMarksItStepped) {
    Log(0, A(0)->walk);
    A(0)->ChangeAction(0);
    f_[0].flags |= kFighterInactive | kFighterEvadeHigh;
    // Goes through the fighter's Step, not the controller's, because the inactive state is handled
    // there. The evade bit that an active step would clear has to survive.
    f_[0].Step(1.0f);
    EXPECT_TRUE(log_.empty());
    EXPECT_FLOAT_EQ(A(0)->current->elapsed, 0.0f);
    EXPECT_NE(f_[0].flags & kFighterEvadeHigh, 0u);
    EXPECT_NE(f_[0].flags & kFighterStepped, 0u);
}

TEST_F(ActionControllerTest, SetActionStepWritesTheCurrentActionsStepOnly) {
    A(0)->SetActionStep(5);  // no current action yet: nothing
    EXPECT_EQ(A(0)->current, nullptr);
    A(0)->Step(1.0f);  // nor a step
    // Id 3 selects the guard object, which leaves walk as a bystander: its step would become 5 too
    // if the write went further than `current`.
    A(0)->ChangeAction(3);
    A(0)->SetActionStep(5);
    EXPECT_EQ(A(0)->current->step, 5);
    EXPECT_EQ(A(0)->walk->step, 0);
}

struct LabelCase {
    int id;
    const char* label;
};

class ActionLabelTest : public ActionControllerTest, public ::testing::WithParamInterface<LabelCase> {};

// The label follows the id and not just the object: 9 and 78 both run on the K1 object but are
// named K1_CHARGE and BOSS_EXT_ATK. Id 200 falls back to walk and shares the label of id 0.
TEST_P(ActionLabelTest, TheCurrentActionNamesItsVariant) {
    A(0)->ChangeAction(GetParam().id);
    EXPECT_STREQ(A(0)->current->GetName(), GetParam().label);
}

// The id alone makes the case name and gtest needs unique names, so an id can be listed only once
// here.
INSTANTIATE_TEST_SUITE_P(Labels, ActionLabelTest,
                         ::testing::Values(LabelCase{0, "WALK_FW"}, LabelCase{200, "WALK_FW"},
                                           LabelCase{4, "GUARD HIT"}, LabelCase{19, "CATCH_K_1"},
                                           LabelCase{9, "K1_CHARGE"}, LabelCase{78, "BOSS_EXT_ATK"},
                                           LabelCase{74, "BOSS_EXT"}, LabelCase{91, "BOSS_ATK_OUCH"},
                                           LabelCase{35, "DIZZY"}, LabelCase{40, "GETUP_ATK"},
                                           LabelCase{84, "FATALITY_2"}, LabelCase{85, "DOGEZA_1"},
                                           LabelCase{90, "NAGURIAI_2"}),
                         test_names::By<LabelCase>([](const LabelCase& c) { return NamePart(c.id); }));

// With walk current, the current id belongs to none of the three objects asked. EXPECT_STREQ tells
// null from "", so GetName must return a real empty string.
TEST_F(ActionControllerTest, AnActionAskedOutsideItsIdsGivesItsOtherLabel) {
    A(0)->ChangeAction(0);
    EXPECT_STREQ(A(0)->ouch->GetName(), "Normal");
    EXPECT_STREQ(A(0)->guard->GetName(), "");
    EXPECT_STREQ(A(0)->boss->GetName(), "");
}

}  // namespace
