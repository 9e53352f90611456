// The bystander crowd: its placement data, the build from the shared seed,
// the model picks, and the members' reactions and actions.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "crowd_placement_builder.h"
#include "host/BattleRecords.h"
#include "host/BattleSupport.h"
#include "host/Lighting.h"
#include "host/NetState.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "test_scene_fixture.h"

namespace {

// The spot's other fields keep their CrowdSpotFields defaults; a test that needs listBPercent,
// noAdhoc or extras sets them on the returned spot afterwards.
CrowdSpotFields SpotAt(float x, float z, int kind = 0, float heading = 0.0f) {
    CrowdSpotFields s;
    s.kind = kind;
    s.x = x;
    s.z = z;
    s.heading = heading;
    return s;
}

// Each group entry is the index of its first spot, and the last group runs to the end of the list.
// Starts 0, 5 and 12 over 20 spots give sizes 5, 7 and 8, and a group past the last has size 0.
TEST(CrowdPlacement, GroupsRunToTheNextGroupsFirstSpot) {
    ResetBattleTestEnv();
    CrowdEntryFields fields;
    fields.groups = {0, 5, 12};
    for (int i = 0; i < 20; ++i) fields.spots.push_back(SpotAt(float(i), 0.0f));
    fields.throwChance = {10, 20, 30, 40, 50};
    fields.pinionChance = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> bytes = fields.Bytes();
    CrowdPlacementSet p;
    ASSERT_TRUE(p.Load(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(p.GroupCount(), 3u);
    EXPECT_EQ(p.GroupSize(0), 5u);
    EXPECT_EQ(p.GroupSize(1), 7u);
    EXPECT_EQ(p.GroupSize(2), 8u);
    EXPECT_EQ(p.GroupSize(3), 0u);
    ASSERT_NE(p.GroupSpot(1, 0), nullptr);
    // Each spot's x equals its overall index, so x shows which spot was found: group 1 starts at
    // 5, and spot 7 of group 2 is 12 + 7 = 19. Spot 8 would be number 20, past the end, and gives
    // null.
    EXPECT_EQ(p.GroupSpot(1, 0)->position.x, 5.0f);
    EXPECT_EQ(p.GroupSpot(2, 7)->position.x, 19.0f);
    EXPECT_EQ(p.GroupSpot(2, 8), nullptr);
    // Chances are written as whole percents and read back as fractions, 40 becoming 0.4. An index
    // past the five entries reads as 0.
    EXPECT_FLOAT_EQ(p.ThrowChance(3), 0.4f);
    EXPECT_FLOAT_EQ(p.PinionChance(4), 0.05f);
    EXPECT_EQ(p.ThrowChance(5), 0.0f);
}

TEST(CrowdPlacement, EmptyEntryLoadsAndGroupsOutOfOrderAreEmpty) {
    ResetBattleTestEnv();
    Console::Clear();
    CrowdEntryFields fields;
    fields.crowdChance = 0;
    std::vector<uint8_t> bytes = fields.Bytes();
    CrowdPlacementSet p;
    EXPECT_TRUE(p.Load(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(p.CrowdChance(), 0.0f);
    EXPECT_EQ(p.GroupCount(), 0u);
    EXPECT_TRUE(Console::Errors().empty());

    // With six spots, group 0 would run from 4 back to 2 and is empty. Group 1 starts at 2 and its
    // end, 99, is cut to the spot count, leaving 6 - 2 = 4. Group 2 starts beyond the last spot
    // and is empty too.
    fields.groups = {4, 2, 99};
    for (int i = 0; i < 6; ++i) fields.spots.push_back(SpotAt(float(i), 0.0f));
    bytes = fields.Bytes();
    // The same set is loaded a second time, so the results below also need the second load to
    // replace the empty entry.
    ASSERT_TRUE(p.Load(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(p.GroupSize(0), 0u);
    EXPECT_EQ(p.GroupSize(1), 4u);
    EXPECT_EQ(p.GroupSize(2), 0u);
    EXPECT_EQ(p.GroupSpot(2, 0), nullptr);
}

class CrowdTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        // A fixed seed makes the random picks of a build repeat from run to run; tests that need
        // other draws set it again.
        g_battleRandom.shared = 1234;
        // With no support character there is no guest, so member 0 stays empty and the spots of a
        // group fill the members from 1 on. Tests that want a guest set this before building.
        manager_->startInfo->supportChar = 0;
        manager_->frameTicks = 1.0f;
        Console::Clear();
        // Keep the fighters far away unless a test brings them in.
        for (int slot = 0; slot < 4; ++slot)
            if (Fighter* f = manager_->fighters->AliveFighterGet(slot)) Stand(f, 500.0f + 100.0f * float(slot), 0.0f);
    }

    // Moves the body's position and all its points together, so that code measuring from either
    // finds the fighter at the same place on the floor.
    static void Stand(Fighter* f, float x, float z) {
        f->body->position = Vector3{x, 0.0f, z};
        for (Vector3& p : f->body->points) p = Vector3{x, 0.0f, z};
    }

    // One group of `n` plain spots on the x axis facing +z, list A of one model.
    CrowdEntryFields Plain(int n) {
        CrowdEntryFields fields;
        fields.lists[0].push_back(AllVariations(500));
        fields.groups.push_back(0);
        for (int i = 0; i < n; ++i) fields.spots.push_back(SpotAt(float(i) * 2.0f, 0.0f));
        return fields;
    }

    // Loads the entry into `p` and builds the crowd from it. A failed ASSERT_TRUE returns only
    // from this helper, so the calling test goes on with a crowd that was not built.
    void Build(BattleCrowdManager* crowd, const CrowdEntryFields& fields, CrowdPlacementSet* p) {
        const std::vector<uint8_t> bytes = fields.Bytes();
        ASSERT_TRUE(p->Load(bytes.data(), uint32_t(bytes.size())));
        crowd->Build(p);
    }

    // Reads the model and variation from the figure itself, not from the member's own record, so a
    // comparison covers what was really put on show.
    static std::pair<int, int> ModelOf(const CrowdMember* m) {
        return {ObjectManagerControl::ObjectModel(m->figure), FigureControl::Variant(m->figure)};
    }

    // They belong to the fixture, so they outlive the crowds that the tests create as locals.
    CrowdPlacementSet placementA_, placementB_;
};

TEST_F(CrowdTest, SameSeedBuildsTheSameCrowd) {
    CrowdEntryFields fields;
    fields.exciteChance = 50;
    fields.lists[0] = {AllVariations(500), AllVariations(501)};
    fields.lists[1] = {AllVariations(600)};
    fields.lists[2] = {AllVariations(700), AllVariations(701)};
    fields.groups = {0, 10};
    for (int i = 0; i < 20; ++i) {
        // The kinds cycle through 0, 1 and 2, and each of the three model lists has entries, so
        // the build has several choices that depend on the seed.
        fields.spots.push_back(SpotAt(float(i), 1.0f, i % 3));
        fields.spots.back().listBPercent = 50;
    }
    fields.guestSpots = {SpotAt(0.0f, -5.0f), SpotAt(1.0f, -5.0f)};
    manager_->startInfo->supportChar = 54;
    BattleCrowdManager a, b, c;
    Build(&a, fields, &placementA_);
    // The seed is not set again before this build. If the first build left the shared seed
    // advanced, this crowd would come out different from the first.
    Build(&b, fields, &placementB_);
    // A third crowd from another seed guards against a build that ignores the seed: that one would
    // pass all the equality checks but leave `differ` at 0.
    g_battleRandom.shared = 77;
    Build(&c, fields, &placementB_);
    int differ = 0;
    for (int i = 0; i < BattleCrowdManager::kMemberCount; ++i) {
        CrowdMember* x = a.GetMember(i);
        CrowdMember* y = b.GetMember(i);
        // Both crowds must leave the same slots empty; only then is it right to skip a slot by
        // looking at the first crowd alone.
        ASSERT_EQ(x == nullptr, y == nullptr) << i;
        if (!x) continue;
        EXPECT_EQ(ModelOf(x), ModelOf(y)) << i;
        EXPECT_EQ(x->excited, y->excited) << i;
        EXPECT_EQ(x->special, y->special) << i;
        EXPECT_EQ(x->motion.startPhase, y->motion.startPhase) << i;
        EXPECT_EQ(x->position.x, y->position.x) << i;
        CrowdMember* z = c.GetMember(i);
        if (!z || ModelOf(x) != ModelOf(z) || x->position.x != z->position.x || x->excited != z->excited) ++differ;
    }
    EXPECT_GT(differ, 0);
    // Ten bystanders and the guest: only one of the two groups of ten spots is filled, and only
    // one of the two guest spots is used.
    EXPECT_EQ(a.UsedMembers(), 11);
    // Member 0 is the guest. Its model comes from supportChar, and its kind is 2 although its spot
    // was written with kind 0.
    EXPECT_EQ(a.GetMember(0)->modelId, 54);
    EXPECT_EQ(a.GetMember(0)->kind, 2);
}

TEST_F(CrowdTest, EveryModelVariationIsUsedOnceBeforeAnyAgain) {
    CrowdEntryFields fields = Plain(8);
    // Four pairs: (500, 0), (500, 1), (501, 0), (501, 2); the second entry of
    // 500 offers the same variation 1 and is used up with the first.
    fields.lists[0] = {CrowdModelFields{500, {1, 1, 0, 0, 0, 0, 0, 0}}, CrowdModelFields{501, {1, 0, 1, 3, 0, 0, 0, 0}},
                       CrowdModelFields{500, {0, 1, 0, 0, 0, 0, 0, 0}}};
    BattleCrowdManager crowd;
    Build(&crowd, fields, &placementA_);
    const std::set<std::pair<int, int>> all = {{500, 0}, {500, 1}, {501, 0}, {501, 2}};
    std::set<std::pair<int, int>> first;
    // The set drops duplicates, so it can equal the four expected pairs only if the first four
    // picks were all different.
    for (int i = 1; i <= 4; ++i) first.insert(ModelOf(crowd.GetMember(i)));
    EXPECT_EQ(first, all);
    // Then every used pair is offered again; variation 3 (state 3) never.
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(all.count(ModelOf(crowd.GetMember(i))), 1u) << i;
}

TEST_F(CrowdTest, GuestAloneWhenTheCrowdChanceIsZero) {
    CrowdEntryFields fields = Plain(5);
    // A chance of zero keeps all five ordinary spots empty, but the guest does not depend on it
    // and is still placed.
    fields.crowdChance = 0;
    fields.guestSpots = {SpotAt(3.0f, 4.0f)};
    manager_->startInfo->supportChar = 999;  // not one that stands: model 111
    BattleCrowdManager crowd;
    Build(&crowd, fields, &placementA_);
    EXPECT_TRUE(crowd.IsActive());
    EXPECT_EQ(crowd.UsedMembers(), 1);
    ASSERT_NE(crowd.GetMember(0), nullptr);
    EXPECT_EQ(crowd.GetMember(0)->modelId, 111);
    EXPECT_EQ(crowd.GetMember(0)->special, 1);
    EXPECT_EQ(crowd.GetMember(0)->scale.x, 0.89f);
    EXPECT_EQ(crowd.GetMember(0)->position.z, 4.0f);
    EXPECT_EQ(crowd.GetMember(1), nullptr);

    // Without a guest nothing is placed and nothing the crowd does happens.
    manager_->startInfo->supportChar = 0;
    BattleCrowdManager none;
    Build(&none, fields, &placementB_);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.GetMember(0), nullptr);
    // Counted before the calls, since the scene may already have played cues. Each call below must
    // do nothing on a crowd with no members, and drawing must also cope with the null light set.
    const size_t cues = HostTrace::Count("SePlayer::PlayCueVolume");
    none.Excite(100, 80.0f);
    none.SetVisible(false);
    none.Update(1.0f);
    none.DrawMember(0, nullptr);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCueVolume"), cues);
}

// The extras spots fill only while the balance table's extras switch is on,
// and in an ad hoc battle only where the network state applies the balance.
struct ExtrasCase {
    const char* name;
    bool adhoc;
    bool balanceApplies;
    bool extrasOn;
    // Whether the extras spot, member 2, is expected to hold a bystander; what happens to the
    // noAdhoc spot follows from `adhoc` alone.
    bool filled;
};

class CrowdExtrasTest : public CrowdTest, public ::testing::WithParamInterface<ExtrasCase> {};

// The three spots are one barred from ad hoc battles, one for extras and a plain one as the
// control. A spot left empty keeps its number: with both others empty, the plain spot is still
// member 3.
TEST_P(CrowdExtrasTest, SpotsLeftEmptyInAdhocBattlesAndForExtras) {
    const ExtrasCase& c = GetParam();
    CrowdEntryFields fields = Plain(3);
    fields.spots[0].noAdhoc = 1;
    fields.spots[1].extras = 1;
    BalanceTablePtr->SetU8(BalanceTable::kCrowdExtras, c.extrasOn ? 1 : 0);
    // Bit 0x100 of the mode word is what makes the balance apply in an ad hoc battle; without it
    // the extras switch has no effect there, as the third case shows.
    if (c.balanceApplies) NetStatePtr->SetS32(NetState::kModeWord, 0x100);
    BattleCrowdManager crowd;
    manager_->adhoc = c.adhoc ? 1 : 0;
    Build(&crowd, fields, &placementA_);
    // Only the build has to see an ad hoc battle, so the flag is put back before the checks and
    // the teardown.
    manager_->adhoc = 0;
    EXPECT_EQ(crowd.GetMember(1) != nullptr, !c.adhoc);
    EXPECT_EQ(crowd.GetMember(2) != nullptr, c.filled);
    EXPECT_NE(crowd.GetMember(3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Switches, CrowdExtrasTest,
                         ::testing::Values(ExtrasCase{"Off", false, false, false, false},
                                           ExtrasCase{"On", false, false, true, true},
                                           ExtrasCase{"AdhocWithoutTheBalance", true, false, true, false},
                                           ExtrasCase{"AdhocWithTheBalance", true, true, true, true}),
                         [](const ::testing::TestParamInfo<ExtrasCase>& i) { return std::string(i.param.name); });

// The boost switch makes a bystander join in at 1.4 times its chance: a draw
// just above the throw chance throws only with it.
TEST_F(CrowdTest, TheBoostSwitchMakesABystanderJoinInMoreOften) {
    CrowdEntryFields fields = Plain(1);
    // All five entries are equal, so the chance is 10 percent whichever of them the member reads.
    fields.throwChance = {10, 10, 10, 10, 10};
    BattleCrowdManager crowd;
    Build(&crowd, fields, &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    ASSERT_NE(m, nullptr);
    manager_->intro->running = 0;
    // While locked, the generator keeps the value set below, so the calls before and after the
    // boost are decided by the same draw.
    g_battleRandom.locked = 1;
    // The draw is a fraction of 65536, here 0.12. It lies above the plain chance of 0.10 but below
    // the boosted 0.10 * 1.4 = 0.14.
    g_battleRandom.shared = int(0.12f * 65536.0f);
    EXPECT_EQ(m->ChooseReaction(), -1);
    BalanceTablePtr->SetU8(BalanceTable::kCrowdBoost, 1);
    EXPECT_EQ(m->ChooseReaction(), kCrowdWeaponThrow);
    // 0.15 lies above even the boosted 0.14, so the boost raises the chance without making the
    // throw certain.
    g_battleRandom.shared = int(0.15f * 65536.0f);
    EXPECT_EQ(m->ChooseReaction(), -1);
    // The generator is global and outlives this test; left locked, it would give later tests the
    // same draw again and again.
    g_battleRandom.locked = 0;
}

// The bystander stands at the origin facing +z, so `distance` is the fighter's z and `sideways`
// its x.
struct RetreatCase {
    const char* name;
    float distance;
    float sideways;
    bool retreats;
};

class CrowdRetreatTest : public CrowdTest, public ::testing::WithParamInterface<RetreatCase> {};

TEST_P(CrowdRetreatTest, FighterFlyingAtABystanderWithinItsFrontMakesItBackAway) {
    const RetreatCase& c = GetParam();
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    ASSERT_NE(m, nullptr);
    // The cases without a retreat expect the wait afterwards, which proves something only if the
    // member was waiting before.
    ASSERT_EQ(m->ActionType(), kCrowdWait);
    Fighter* f = FighterAt(1);
    Stand(f, c.sideways, c.distance);
    crowd.ReactToFighter(f);
    EXPECT_EQ(m->ActionType(), c.retreats ? kCrowdRetreat : kCrowdWait);
}

// The reach ends between 13 and 15. The last fighter stands at (12, 3), about 12.4 away and so
// near enough, but some 76 degrees off the facing; it is the front check that rejects it.
INSTANTIATE_TEST_SUITE_P(Fighters, CrowdRetreatTest,
                         ::testing::Values(RetreatCase{"Thirteen", 13.0f, 0.0f, true},
                                           RetreatCase{"Fifteen", 15.0f, 0.0f, false},
                                           RetreatCase{"OutsideTheFront", 3.0f, 12.0f, false}),
                         [](const ::testing::TestParamInfo<RetreatCase>& i) { return std::string(i.param.name); });

TEST_F(CrowdTest, HeavyHitMakesEveryWaitingBystanderCheer) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(6), &placementA_);
    const size_t mark = HostTrace::Calls().size();
    crowd.Excite(100, 60.0f);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(crowd.GetMember(i)->ActionType(), kCrowdExcite) << i;
        // The cheer step is reached inside Excite itself, with no update needed in between.
        EXPECT_EQ(crowd.GetMember(i)->actions.current->step, CrowdActionExcite::kCheerStep) << i;
    }
    const TraceRecord* cue = HostTrace::Last("SePlayer::PlayCueVolume");
    ASSERT_NE(cue, nullptr);
    EXPECT_GT(HostTrace::Calls().size(), mark);
    // The cue is one of three, 45 to 47, so the test accepts the whole range and not one fixed
    // number.
    EXPECT_GE(cue->args[1].AsInt(), 45);
    EXPECT_LE(cue->args[1].AsInt(), 47);
    EXPECT_EQ(cue->args[2].AsInt(), 127);
    // The cheering ends after 7..10 seconds, back to the wait.
    for (int f = 0; f < 415; ++f) crowd.Update(1.0f);
    // The shortest cheer is 7 * 60 = 420 ticks, so after 415 none can have ended.
    EXPECT_EQ(crowd.GetMember(1)->ActionType(), kCrowdExcite);
    // This brings the total to 615 ticks, past the longest cheer of 10 * 60 = 600.
    for (int f = 0; f < 200; ++f) crowd.Update(1.0f);
    EXPECT_EQ(crowd.GetMember(1)->ActionType(), kCrowdWait);
}

// The bystander's figure plays the motions its actions choose, drops the
// pose it blended from once the blend is over, and, its head pitch at rest,
// keeps no head turn of its own.
TEST_F(CrowdTest, TheFigurePlaysTheMotionEndsTheBlendAndClearsTheHeadTurn) {
    uint8_t entry[8];
    WriteU32LE(entry, 0);
    WriteU32LE(entry + 4, 40);
    for (uint32_t key : {0x24EE9B5Eu, 0xA3D1FD93u}) manager_->motionLibrary->AddEntry(key, entry, sizeof entry);
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    // The trace is emptied after the build, so the counts below cover just the 30 updates.
    HostTrace::Reset();
    for (int f = 0; f < 30; ++f) crowd.Update(1.0f);
    // One start in 30 updates: the motion is set when the action picks it and then left to play,
    // not set again each frame.
    EXPECT_EQ(HostTrace::Count("Figure::SetMotion"), 1u);
    EXPECT_GE(HostTrace::Count("Figure::EndBlend"), 1u);
    // The head turn is cleared in each of the 30 updates, and no matrix is ever set in its place.
    EXPECT_EQ(HostTrace::Count("Figure::ClearNodeMatrix"), 30u);
    EXPECT_EQ(HostTrace::Count("Figure::SetNodeMatrix"), 0u);
}

TEST_F(CrowdTest, NoReactionSendsTheBystanderBackToANewShortWait) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    // Action hands out the member's action for the given id, so the type cast to must match that
    // id.
    auto* wait = static_cast<CrowdActionWait*>(m->actions.Action(kCrowdWait));
    // The first update takes the wait from step 0 to step 1 and draws its timer.
    crowd.Update(1.0f);
    ASSERT_EQ(wait->step, 1);
    EXPECT_GE(wait->timer2, 54.0f);
    EXPECT_LE(wait->timer2, 60.0f);
    // Starts at 1 because the update above counts. A timer of 54 then runs out around frame 55 and
    // one of 60 around frame 61, which the bounds below allow for. The limit of 100 makes a stuck
    // wait fail, not hang.
    int frames = 1;
    while (wait->step == 1 && frames < 100) {
        crowd.Update(1.0f);
        ++frames;
    }
    EXPECT_EQ(wait->step, 0);
    EXPECT_EQ(wait->reaction, -1);
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 62);
    // Step 0 draws a new timer, so the bystander tries again after another wait of the same
    // length.
    crowd.Update(1.0f);
    EXPECT_EQ(wait->step, 1);
    EXPECT_GE(wait->timer2, 54.0f);
}

// SetUp put the fighters at x 500 and beyond, so the throw finds no target. The wait is entered
// within the same update but has not run yet, which is why its step is still 0.
TEST_F(CrowdTest, ThrowWithNoFighterWithinReachReturnsInTheSameFrame) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    m->actions.ChangeAction(kCrowdWeaponThrow);
    crowd.Update(1.0f);
    EXPECT_EQ(m->ActionType(), kCrowdWait);
    EXPECT_EQ(m->actions.current->step, 0);
}

// The player within reach is a target only when the camera shows the member:
// with no cameras there is no view to be seen in, so no one is chosen.
TEST_F(CrowdTest, ThrowWithoutCamerasAimsAtNoOne) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    Fighter* player = manager_->fighters->PlayerFighterGet();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(player, nullptr);
    // Ten units away is within reach, so distance cannot be the reason that no target is chosen.
    Stand(player, m->position.x + 10.0f, m->position.z);
    auto* thrower = static_cast<CrowdActionWeaponThrow*>(m->actions.Action(kCrowdWeaponThrow));
    BattleCameraManager* cameras = manager_->cameras;
    manager_->cameras = nullptr;
    Fighter* chosen = thrower->ChooseTarget();
    // The cameras are missing only during the call and are put back before the check, so the
    // fixture gets its manager back unchanged.
    manager_->cameras = cameras;
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(CrowdTest, StanceAfterTheFightIsDecidedLastsAQuarterAndNeverGrabs) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    Fighter* f = FighterAt(1);
    // The fighter stands as close as in the test where the stance does grab, so it is the decided
    // fight that must prevent the grab here.
    Stand(f, 0.0f, 5.0f);
    manager_->flags |= kBattleDecided;
    m->actions.ChangeAction(kCrowdPinionPosture);
    auto* stance = static_cast<CrowdActionPinionPosture*>(m->actions.Action(kCrowdPinionPosture));
    int guard = 0;
    while (stance->step < 2 && guard++ < 2000) crowd.Update(1.0f);
    ASSERT_EQ(stance->step, 2);
    int frames = 0;
    // Counts the updates spent in step 2 only. The loop also ends if the action changes, so a grab
    // would show up in the step and action checks below; the limit keeps a stance that never ends
    // from hanging the test.
    while (m->ActionType() == kCrowdPinionPosture && stance->step == 2 && frames < 2000) {
        crowd.Update(1.0f);
        ++frames;
    }
    EXPECT_GE(frames, 150);
    EXPECT_LE(frames, 226);
    EXPECT_EQ(stance->step, 3);
    // Action 87 is the one a fighter is put into while a bystander holds it.
    EXPECT_NE(f->GetActionId(), 87);
    manager_->flags &= ~uint32_t(kBattleDecided);
}

TEST_F(CrowdTest, StanceGrabsAFighterInFrontAndLetsGoWhenItLeavesTheHold) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    Fighter* f = FighterAt(1);
    f->action->ChangeAction(0);
    // The grab needs a fighter that is free to be caught: in action 0, not evading, in front of
    // the bystander and near it.
    f->flags &= ~kFighterEvading;  // outside its motion's evade windows
    Stand(f, 0.0f, 5.0f);
    f->facing->angles.y = 180.0f;  // facing the bystander
    m->actions.ChangeAction(kCrowdPinionPosture);
    int guard = 0;
    while (m->ActionType() != kCrowdPinion && guard++ < 2000) crowd.Update(1.0f);
    ASSERT_EQ(m->ActionType(), kCrowdPinion);
    EXPECT_EQ(f->GetActionId(), 87);
    // The hold is recorded on both sides: the crowd finds the holder from the fighter, and the
    // member's action keeps the fighter it holds.
    EXPECT_EQ(crowd.HolderOf(f), m);
    auto* hold = static_cast<CrowdActionPinion*>(m->actions.Action(kCrowdPinion));
    EXPECT_EQ(hold->held, f);
    crowd.Update(1.0f);
    EXPECT_EQ(hold->step, 2);
    EXPECT_EQ(hold->side, 0);  // grabbed from the front
    // The bystander is at the origin facing +z, so the hold point lies 4.8 in front of it, 0.2
    // short of where the fighter stood.
    EXPECT_NEAR(hold->holdPoint.z, 4.8f, 1e-4);
    // Changing the fighter's action from outside is how it leaves the hold. The next update
    // notices and goes to step 10, and the one after that to step 11.
    f->action->ChangeAction(0);
    crowd.Update(1.0f);
    EXPECT_EQ(hold->step, 10);
    crowd.Update(1.0f);
    EXPECT_EQ(hold->step, 11);
    // The motion library may not carry this motion, in which case `missing` is set; either result
    // is accepted.
    EXPECT_EQ(m->motion.motionKey == 0xD161A42A || m->motion.missing, true);
}

TEST_F(CrowdTest, HidesFreezesAndDrawsOnlyActiveBystanders) {
    BattleCrowdManager crowd;
    Build(&crowd, Plain(4), &placementA_);
    crowd.SetVisible(false);
    crowd.SetFrozen(true);
    // The mask picks out the two bits under test, because an active member has other flags set as
    // well.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(crowd.GetMember(i)->flags & (CrowdMember::kHidden | CrowdMember::kFrozen),
                  CrowdMember::kHidden | CrowdMember::kFrozen);
    // A hidden and frozen bystander never joins in, whatever the chance draw would say.
    EXPECT_EQ(crowd.GetMember(1)->ChooseReaction(), -1);
    crowd.SetVisible(true);
    crowd.SetFrozen(false);
    HostTrace::Reset();
    const size_t draws = 0;
    LightSet lights;
    crowd.DrawMember(1, &lights);  // updated, then drawn inside the member's light
    EXPECT_EQ(HostTrace::Count("Figure::Update"), 1u);
    EXPECT_EQ(HostTrace::Count("LightSet::Begin"), 1u);
    EXPECT_EQ(HostTrace::Count("LightSet::End"), 1u);
    crowd.DrawMember(9, nullptr);   // unused slot
    crowd.DrawMember(40, nullptr);  // outside the ring
    // Still only the one draw of member 1: an unused slot and an index outside the ring are passed
    // over without an error.
    EXPECT_EQ(HostTrace::Count("Figure::Draw"), draws + 1);
    // This switch bit turns off the drawing of bystanders even when they are visible. It is
    // cleared again before the last check, so that there the hidden flag alone has to stop the
    // draw.
    manager_->switches->word |= 0x100000;
    crowd.DrawMember(1, nullptr);
    EXPECT_EQ(HostTrace::Count("Figure::Draw"), draws + 1);
    manager_->switches->word &= ~uint32_t(0x100000);
    crowd.SetVisible(false);
    crowd.DrawMember(1, nullptr);
    EXPECT_EQ(HostTrace::Count("Figure::Draw"), draws + 1);
}

// On the stage that carries its crowd the bystanders stand around the
// stage's carrier object; elsewhere the stage is not asked.
TEST_F(CrowdTest, OnTheCarrierStageTheCrowdStandsAroundTheCarrierObject) {
    ASSERT_NE(manager_->stage, nullptr);
    StageObject* stage = manager_->stage->GetStageObject();
    ASSERT_NE(stage, nullptr);
    ObjectManagerControl::PlaceStageObject(stage, 0x4066E36A, Vector3{100.0f, 3.0f, 50.0f});
    // Stage 33 carries its crowd and 32 does not; the object is present in both rounds, so only
    // the stage number makes the difference.
    for (int stageNumber : {32, 33}) {
        SCOPED_TRACE(stageNumber);
        manager_->startInfo->stage = stageNumber;
        BattleCrowdManager crowd;
        BattleCrowdManager* const battleCrowd = manager_->crowd;
        manager_->crowd = &crowd;  // the battle's crowd
        Build(&crowd, Plain(2), &placementA_);  // spots at x 0 and 2
        const size_t asked = HostTrace::Count("Scene::FindObject");
        crowd.Update(1.0f);
        const bool carried = stageNumber == 33;
        // The carrier is looked up once per update for the whole crowd, not once for each of the
        // two members.
        EXPECT_EQ(HostTrace::Count("Scene::FindObject"), asked + (carried ? 1 : 0));
        // The spot is taken relative to the carrier at (100, 3, 50): member 2 goes from x 2 to 102
        // and y 3, and member 1 from z 0 to 50.
        EXPECT_FLOAT_EQ(crowd.GetMember(2)->position.x, carried ? 102.0f : 2.0f);
        EXPECT_FLOAT_EQ(crowd.GetMember(2)->position.y, carried ? 3.0f : 0.0f);
        EXPECT_FLOAT_EQ(crowd.GetMember(1)->position.z, carried ? 50.0f : 0.0f);
        // The crowd is taken down while the manager still points to it, and then the battle's own
        // is put back. Otherwise the manager would keep a pointer to a local that ends with this
        // round.
        crowd.Destroy();
        manager_->crowd = battleCrowd;
    }
}

TEST_F(CrowdTest, BystandersNearTheEyeFadeToTheMinimum) {
    // The three values are the lowest opacity, the distance at which it is reached, and the
    // distance from which a bystander is fully opaque.
    WriteF32LE(manager_->parameterTable + 708, 0.3f);
    WriteF32LE(manager_->parameterTable + 712, 5.0f);
    WriteF32LE(manager_->parameterTable + 716, 15.0f);
    BattleCrowdManager crowd;
    Build(&crowd, Plain(3), &placementA_);  // at x 0, 2, 4
    // The eye is 5 above the floor, yet the distance to member 1 counts as 10, so height is
    // ignored. The fade is then (10 - 5) / (15 - 5) = 0.5, which gives 0.3 + 0.5 * 0.7 = 0.65.
    SharedCameraState().eye = Vector3{0.0f, 5.0f, -10.0f};
    crowd.FadeNearCamera();
    // Distances 10, 10.2, 10.8 from the eye: between near and far.
    EXPECT_NEAR(FigureControl::Opacity(crowd.GetMember(1)->figure), 0.3f + 0.5f * 0.7f, 1e-4);
    // Now member 1 is 1 away, nearer than 5, and the opacity stops at the minimum instead of
    // falling further.
    SharedCameraState().eye = Vector3{0.0f, 5.0f, -1.0f};
    crowd.FadeNearCamera();
    EXPECT_NEAR(FigureControl::Opacity(crowd.GetMember(1)->figure), 0.3f, 1e-5);
    EXPECT_TRUE(FigureControl::Translucent(crowd.GetMember(1)->figure));
    EXPECT_NEAR(crowd.GetMember(1)->alpha, 0.3f, 1e-5);
}

TEST_F(CrowdTest, RetryRestartsEveryMemberAndDestroyReleasesFiguresAndModels) {
    BattleCrowdManager crowd;
    // The scene may already hold figures and model blocks of its own, so the checks compare
    // against these starting counts.
    const size_t before = ObjectManagerControl::LiveFigures().size();
    const int blocks = ObjectManagerControl::ModelBlocks();
    const size_t variants = HostTrace::Count("Figure::SetVariant");
    const size_t releases = HostTrace::Count("ObjectManager::ReleaseModelData");
    // The two sets serve here only as memory for two model blocks of 8 and 12 bytes. The second is
    // registered last, so its size is the one found in the trace.
    crowd.LoadModels(&placementA_, 8, &placementB_, 12);
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), blocks + 2) << "both blocks of the pair go to the object manager";
    const TraceRecord* registered = HostTrace::Last("ObjectManager::RegisterModelData");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->args[1].AsInt(), 12);
    Build(&crowd, Plain(3), &placementA_);
    EXPECT_EQ(ObjectManagerControl::LiveFigures().size(), before + 3);
    EXPECT_EQ(HostTrace::Count("Figure::SetVariant") - variants, 3u) << "each figure wears its picked variation";
    crowd.Update(1.0f);
    // One member is disturbed in both action and position, so that the retry has something to
    // restore.
    crowd.GetMember(2)->actions.ChangeAction(kCrowdRetreat);
    crowd.GetMember(2)->position.x = 99.0f;
    crowd.ResetForRetry();
    EXPECT_EQ(crowd.GetMember(2)->ActionType(), kCrowdWait);
    EXPECT_EQ(crowd.GetMember(2)->flags, CrowdMember::kActive | CrowdMember::kRandomStart);
    // Member 2 stands on the second spot, x 1 * 2 = 2.
    EXPECT_EQ(crowd.GetMember(2)->position.x, 2.0f);
    crowd.Destroy();
    EXPECT_FALSE(crowd.IsActive());
    EXPECT_EQ(ObjectManagerControl::LiveFigures().size(), before);
    // Two blocks were registered, but a single release call covers the pair.
    EXPECT_EQ(HostTrace::Count("ObjectManager::ReleaseModelData") - releases, 1u);
    EXPECT_EQ(crowd.GetMember(1), nullptr);
}


// A catch counts for the catcher's attacker only when it knocked the fighter
// reeling into the crowd: a fighter in a hit reaction whose last attacker is
// an opponent.
struct CatchCountCase {
    const char* name;
    // The action the fighter is in when it is caught; together with the attacker it decides
    // whether the catch counts.
    int action;
    int attacker;  // 0 the opponent, 1 a teammate, 2 none, 3 itself
    int counted;
};

class CrowdCatchCountTest : public CrowdTest, public ::testing::WithParamInterface<CatchCountCase> {};

TEST_P(CrowdCatchCountTest, CatchCountsForTheOpponentThatSentTheFighterReeling) {
    const CatchCountCase& c = GetParam();
    BattleCrowdManager crowd;
    Build(&crowd, Plain(1), &placementA_);
    CrowdMember* m = crowd.GetMember(1);
    Fighter* f = FighterAt(1);
    Fighter* other = FighterAt(0);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(other, nullptr);
    // The teammate case has the same attacker as the opponent case; only this link keeps the catch
    // from counting.
    f->teammateA = c.attacker == 1 ? other : nullptr;
    f->lastAttacker = c.attacker == 0 || c.attacker == 1 ? other : c.attacker == 3 ? f : nullptr;
    // Both counters start at 0, so the checks read the effect of this one catch.
    other->action->pinion->opponentsHeld = 0;
    f->action->pinion->opponentsHeld = 0;
    f->action->ChangeAction(c.action);
    f->flags &= ~(kFighterEvading | kFighterPairLead | kFighterPairPartner);
    Stand(f, 0.0f, 5.0f);
    m->actions.ChangeAction(kCrowdPinionPosture);
    int guard = 0;
    while (m->ActionType() != kCrowdPinion && guard++ < 2000) crowd.Update(1.0f);
    ASSERT_EQ(m->ActionType(), kCrowdPinion);
    // The fighter is caught in every case; only the count for the attacker differs.
    EXPECT_EQ(f->GetActionId(), 87);
    EXPECT_EQ(f->action->pinion->holder, m);
    EXPECT_EQ(other->action->pinion->opponentsHeld, c.counted);
    // The caught fighter never gets the credit, not even when it is its own last attacker.
    EXPECT_EQ(f->action->pinion->opponentsHeld, 0);
}

// The first seven cases keep the opponent as attacker and vary the action: 24, 25, 26, 32 and 44
// count, while 23 and 0 do not. The last three keep action 24 and vary the attacker.
INSTANTIATE_TEST_SUITE_P(
    Catches, CrowdCatchCountTest,
    ::testing::Values(CatchCountCase{"StaggerByOpponent", 24, 0, 1}, CatchCountCase{"FlungByOpponent", 25, 0, 1},
                      CatchCountCase{"KneeByOpponent", 26, 0, 1}, CatchCountCase{"VanishByOpponent", 32, 0, 1},
                      CatchCountCase{"ReactionFortyFourByOpponent", 44, 0, 1},
                      CatchCountCase{"LightFlinchByOpponent", 23, 0, 0}, CatchCountCase{"WalkingIn", 0, 0, 0},
                      CatchCountCase{"StaggerByTeammate", 24, 1, 0}, CatchCountCase{"StaggerWithoutAttacker", 24, 2, 0},
                      CatchCountCase{"StaggerBySelf", 24, 3, 0}),
    [](const ::testing::TestParamInfo<CatchCountCase>& i) { return std::string(i.param.name); });
}  // namespace
