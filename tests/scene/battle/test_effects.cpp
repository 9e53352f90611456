// The battle's effects: hit flashes, weapon and fighter markers, trailing
// images, trails and the kinds' bounds.
#include <cmath>
#include <string>
#include <vector>

#include "host/Camera.h"
#include "host/Effects.h"
#include "hostcore/control/EffectsControl.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "test_scene_fixture.h"

namespace {

// Puts the player and two enemies into a loaded battle and gives the effects control the key of
// every kind, so that tests can count or end running effects by kind number.
class BattleEffectsTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(3);  // the player against two enemies
        EnterLoaded();
        ASSERT_NE(manager_->effects, nullptr);
        effects_ = manager_->effects;
        std::vector<uint32_t> keys;
        for (int k = 0; k < BattleEffectManager::kKindCount; ++k) keys.push_back(BattleEffectManager::KindKey(k));
        EffectsControl::SetKeys(keys);
        EffectsControl::SetLife(0.0f);
        player_ = FighterAt(manager_->playerSlot);
        // Slot -1 marks an unused fighter. Leaving those and the player out gives the two enemies
        // that the tests index as 0 and 1.
        for (int i = 0; i < 4; ++i)
            if (i != manager_->playerSlot && FighterAt(i)->slot != -1) enemies_.push_back(FighterAt(i));
        ASSERT_EQ(enemies_.size(), 2u);
    }
    // Gives -1 when no flash is running. In the strength formula (kind - 26) / 9 that becomes -3,
    // so a missing flash cannot pass for a valid strength.
    int FlashKind() const { return effects_->hitFlash ? effects_->hitFlash->kind : -1; }

    BattleEffectManager* effects_ = nullptr;
    Fighter* player_ = nullptr;
    std::vector<Fighter*> enemies_;
};

// A flash kind is 26 + 9 x strength + 3 x side + a variant, so strength 1 starts at 26 + 9 = 35. A
// cell is one strength and side; repeated hits swap between two neighbouring variants, so the
// third hit returns to the first kind.
TEST_F(BattleEffectsTest, RepeatedHitsOfOneCellAlternateItsTwoKinds) {
    effects_->StartHitFlash(player_, 1);
    const int first = FlashKind();
    // Strength 1: kinds 35..43, three per side.
    ASSERT_GE(first, 35);
    ASSERT_LE(first, 43);
    effects_->StartHitFlash(player_, 1);
    const int second = FlashKind();
    // Dividing by 3 drops the variant and leaves the side, which must not change between hits.
    EXPECT_EQ((second - 35) / 3, (first - 35) / 3);  // the same side
    EXPECT_EQ(std::abs(second - first), 1);
    effects_->StartHitFlash(player_, 1);
    EXPECT_EQ(FlashKind(), first);
    // Only one flash plays at a time.
    EXPECT_EQ(EffectsControl::Playing(BattleEffectManager::KindKey(second)), 0);
    EXPECT_EQ(effects_->hitFlash->parent, &effects_->screenMatrix);
}

// The flash hangs on the renderer's current camera (the battle's own from
// its start) turned back: at the camera's eye, facing along its view.
TEST_F(BattleEffectsTest, TheScreenMatrixFollowsTheCurrentCamerasPlacement) {
    Camera* camera = &manager_->cameras->camera;
    ASSERT_EQ(ViewCamera::Get(), camera);
    // A second camera with its own eye and target shows that the matrix follows whichever camera
    // is current, not the battle's own.
    Camera other;
    other.eye = Vector3{4.0f, 12.0f, -30.0f};
    other.target = Vector3{-6.0f, 9.0f, 10.0f};
    other.Update(0);
    for (Camera* current : {camera, &other}) {
        ViewCamera::Set(current);
        // Clears earlier calls so that the count below covers this one Update.
        HostTrace::Reset();
        effects_->Update(1.0f);
        const Matrix4& m = effects_->screenMatrix;
        // Elements 12 to 14 hold the matrix's translation, which must be the camera's eye.
        EXPECT_NEAR(m.m[12], current->eye.x, 1e-3f);
        EXPECT_NEAR(m.m[13], current->eye.y, 1e-3f);
        EXPECT_NEAR(m.m[14], current->eye.z, 1e-3f);
        // The trace identifies a matrix by its address, so this picks out the inversions of the
        // current camera's view and ignores those of other matrices.
        const int64_t view = HostTrace::Value(static_cast<const void*>(&current->view)).AsInt();
        size_t turned = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "Matrix::InvertView" && r.args[0].AsInt() == view) ++turned;
        EXPECT_EQ(turned, 1u);
    }
    // The other camera is local to this test; left as the current one, it would be a dangling
    // pointer after the return.
    ViewCamera::Set(camera);
}

// A strength of -1 asks StartHitFlash to work it out from the damageDealt of the fighter's
// reaction. The cases pin the step from 0 to 1 at 10 damage and show that 300 gives no more than
// strength 3.
TEST_F(BattleEffectsTest, AReactionsDamageGivesTheFlashStrength) {
    struct Case {
        float damage;
        int strength;
    } cases[] = {{0.0f, 0}, {9.9f, 0}, {10.0f, 1}, {25.0f, 2}, {30.0f, 3}, {300.0f, 3}};
    for (const Case& c : cases) {
        player_->action->ouch->damageDealt = c.damage;
        effects_->StartHitFlash(player_, -1);
        // There are nine kinds to a strength, so the whole-number division drops side and variant,
        // which this test leaves open.
        EXPECT_EQ((FlashKind() - 26) / 9, c.strength) << c.damage;
    }
}

TEST_F(BattleEffectsTest, AFlashNeedsThePlayerOnOneSideOfTheHit) {
    Fighter* a = enemies_[0];
    Fighter* b = enemies_[1];
    // With enemies as both victim and attacker no flash starts. Making the player the attacker is
    // enough to get one, though the victim is still an enemy.
    a->lastAttacker = b;
    effects_->StartHitFlash(a, 2);
    EXPECT_EQ(effects_->hitFlash, nullptr);
    a->lastAttacker = player_;
    effects_->StartHitFlash(a, 2);
    EXPECT_EQ((FlashKind() - 26) / 9, 2);
}

TEST_F(BattleEffectsTest, AWeaponKeepsItsMarkerTo32AndGetsOneOnlyInside30) {
    BattleWeaponManager* weapons = manager_->weapons;
    ASSERT_NE(weapons, nullptr);
    weapons->active = 1;
    // A marker also needs a player who is free to act and empty-handed, so both conditions are met
    // before distance is tested.
    player_->action->ChangeAction(0);
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    BattleWeapon* w = weapons->GetWeapon(0);
    w->type = 3;
    w->state = 0x11;  // in use, lying
    const Vector3 centre = player_->body->centre;
    struct Step {
        float distance;
        bool marked;
    } steps[] = {{31.0f, false}, {29.5f, true}, {31.9f, true}, {32.5f, false}, {31.0f, false}, {29.0f, true}};
    // The order of the steps matters, because each starts from the marker the last one left. At 31
    // there is none yet, 29.5 brings one, 31.9 keeps it and 32.5 drops it; then 31 does not bring
    // it back but 29 does. The gap between 30 and 32 stops a marker flickering at the edge.
    for (const Step& s : steps) {
        w->position = Vector3{centre.x + s.distance, 4.0f, centre.z};
        effects_->Update(1.0f);
        EXPECT_EQ(effects_->weaponMarkers[0].instance != nullptr, s.marked) << s.distance;
    }
    // Above the box: 10 over its lowest corner, or 2 over a tall one's top.
    for (int k = 0; k < 8; ++k) w->corners[k].y = k < 4 ? 4.0f : 6.0f;
    effects_->Update(1.0f);
    EXPECT_FLOAT_EQ(effects_->weaponMarkers[0].instance->position.y, 14.0f);
    for (int k = 4; k < 8; ++k) w->corners[k].y = 20.0f;
    effects_->Update(1.0f);
    EXPECT_FLOAT_EQ(effects_->weaponMarkers[0].instance->position.y, 22.0f);
    // A worn weapon's marker fades with what is left of it.
    EXPECT_FLOAT_EQ(effects_->weaponMarkers[0].instance->alpha, 1.0f);
    // Alpha is the durability left over the full durability: 100 / 400 = 0.25.
    w->fullDurability = 400;
    w->durability = 100;
    effects_->Update(1.0f);
    EXPECT_FLOAT_EQ(effects_->weaponMarkers[0].instance->alpha, 0.25f);
    EXPECT_EQ(effects_->weaponMarkers[0].instance->fading, 1);
    // The corners still reach from 4 to 20, so the height of 10 shows that the box is not used in
    // this state.
    w->state = 0x21;  // laid down by the stage: a fixed height
    effects_->Update(1.0f);
    EXPECT_FLOAT_EQ(effects_->weaponMarkers[0].instance->position.y, 10.0f);

    // A held weapon or a busy player shows none.
    player_->flags |= kFighterHoldsWeapon;
    effects_->Update(1.0f);
    EXPECT_EQ(effects_->weaponMarkers[0].instance, nullptr);
}

TEST_F(BattleEffectsTest, OnlyAChangedTargetIsMarked) {
    effects_->Reset();
    effects_->markersEnabled = 1;
    // The first target seen after Reset counts as the starting point, not as a change, so the
    // first Update marks nobody.
    player_->opponent = enemies_[0];
    effects_->Update(1.0f);
    for (const auto& m : effects_->fighterMarkers) EXPECT_EQ(m.state, BattleEffectManager::kMarkerNone);

    player_->opponent = enemies_[1];
    effects_->Update(1.0f);
    const BattleEffectManager::FighterMarker& marker = effects_->fighterMarkers[enemies_[1]->slot];
    EXPECT_EQ(marker.state, BattleEffectManager::kMarkerTarget);
    ASSERT_NE(marker.instance, nullptr);
    EXPECT_EQ(marker.instance->kind, BattleEffectManager::kTargetMarkerKind);
    EXPECT_EQ(effects_->fighterMarkers[enemies_[0]->slot].state, BattleEffectManager::kMarkerNone);

    // Played out, it goes; switched off, every marker goes.
    EffectsControl::End(BattleEffectManager::KindKey(BattleEffectManager::kTargetMarkerKind));
    effects_->Update(1.0f);
    EXPECT_EQ(effects_->fighterMarkers[enemies_[1]->slot].state, BattleEffectManager::kMarkerNone);
    // Going back to an earlier target is a change too: the comparison is with the last target, not
    // with those already marked.
    player_->opponent = enemies_[0];
    effects_->Update(1.0f);
    EXPECT_EQ(effects_->fighterMarkers[enemies_[0]->slot].state, BattleEffectManager::kMarkerTarget);
    // Switching off removes a marker that is still running, and again takes effect at the next
    // Update.
    effects_->markersEnabled = 0;
    effects_->Update(1.0f);
    EXPECT_EQ(effects_->fighterMarkers[enemies_[0]->slot].instance, nullptr);
}

TEST_F(BattleEffectsTest, TrailingImagesStartAtTheBossAndLagTheThirdTheMost) {
    Fighter* boss = enemies_[0];
    boss->body->points[3] = Vector3{10, 5, 0};
    boss->facing->motionAngles.y = 0.0f;
    // On the first Update the images have no path to follow yet, so they all sit at the boss's
    // position and yaw.
    effects_->StartTrailingImages(boss);
    effects_->Update(1.0f);
    for (EffectInstance* e : effects_->trailingImages) {
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->position.x, 10.0f);
        EXPECT_FLOAT_EQ(e->rotation.y, 0.0f);
    }
    boss->body->points[3] = Vector3{20, 5, 0};
    boss->facing->motionAngles.y = 90.0f;
    effects_->Update(1.0f);
    // These bounds start at or above the boss's new values. Yaw is set in degrees but the effect
    // turns in radians, so 90 degrees is about 1.57 and 3.0 lies safely above it.
    float lastX = 20.0f, lastYaw = 3.0f;
    // The images are ordered from nearest to farthest. Tightening the bounds on each pass proves
    // that every image lags the one before it, while staying strictly between the old place and
    // the new.
    for (EffectInstance* e : effects_->trailingImages) {
        EXPECT_LT(e->position.x, lastX);
        EXPECT_GT(e->position.x, 10.0f);
        EXPECT_LT(e->rotation.y, lastYaw);
        EXPECT_GT(e->rotation.y, 0.0f);
        lastX = e->position.x;
        lastYaw = e->rotation.y;
    }
    // Boss 32's next aura starts its images afresh at the boss.
    manager_->startInfo->bossBattle = 1;
    // Both fields are needed before the boss counts as number 32, and the restart below depends on
    // that.
    manager_->startInfo->specialId = 32;
    ASSERT_TRUE(boss->IsBossId(32));
    effects_->AttachFighterEffect(boss, 1, true);
    effects_->Update(1.0f);
    for (EffectInstance* e : effects_->trailingImages) {
        ASSERT_NE(e, nullptr);
        // An exact 20 tells a restart from a lag: images still catching up would be short of it,
        // as in the loop above.
        EXPECT_FLOAT_EQ(e->position.x, 20.0f);
    }
    effects_->StopTrailingImages();
    EXPECT_EQ(EffectsControl::Playing(BattleEffectManager::KindKey(BattleEffectManager::kTrailingImageKind)), 0);
}

TEST_F(BattleEffectsTest, TrailsTakeFreeEntriesAndEndWithTheWeaponAction) {
    // Trails belong to action 16, so the fighter must be in it before they start; leaving it is
    // what ends them below.
    player_->action->ChangeAction(16);
    struct Case {
        int letter, kind;
    } cases[] = {{'a', 9}, {'[', 13}, {'\\', 13}, {']', 15}, {'^', 15}, {'_', 17}, {'b', 84}, {'c', 85}};
    for (const Case& c : cases) effects_->StartTrail(player_, c.letter, 2);
    const auto& slot = effects_->trails[player_->slot];
    for (int i = 0; i < 8; ++i) {
        // Free entries are taken in order, so entry i holds the trail of case i.
        ASSERT_NE(slot[i].instance, nullptr) << i;
        EXPECT_EQ(slot[i].instance->kind, cases[i].kind) << char(cases[i].letter);
    }
    // The ninth request neither replaces a running trail nor starts a loose effect: kind 9 is
    // still playing once, from the first case.
    effects_->StartTrail(player_, 'a', 2);  // all busy: nothing
    EXPECT_EQ(EffectsControl::Playing(BattleEffectManager::KindKey(9)), 1);

    player_->action->ChangeAction(0);
    effects_->Update(1.0f);
    for (const auto& t : slot) EXPECT_EQ(t.instance, nullptr);
}

// Once the battle is decided a walking fighter lets its aura go, except the
// last victim, whose fall the result shows.
TEST_F(BattleEffectsTest, ADecidedBattleReleasesTheWalkersAurasButTheLastVictims) {
    Fighter* victim = enemies_[0];
    Fighter* other = enemies_[1];
    for (Fighter* f : {player_, victim, other}) {
        effects_->AttachFighterEffect(f, 0, true);
        // Checked first so that a null piece later means the aura was let go, not that it never
        // started.
        ASSERT_NE(effects_->auras[f->slot].pieces[0], nullptr);
        f->action->ChangeAction(0);
    }
    // The logged event names the last victim, which is how the walk can tell that fighter from the
    // other enemy.
    manager_->judge->LogEvent(0x100, player_, victim);
    manager_->flags |= kBattleDecided;
    // The release happens in the walk action's own Update, so it is called directly for the three
    // fighters.
    for (Fighter* f : {player_, victim, other}) f->action->walk->Update(1.0f);
    EXPECT_EQ(effects_->auras[player_->slot].pieces[0], nullptr);
    EXPECT_EQ(effects_->auras[other->slot].pieces[0], nullptr);
    EXPECT_NE(effects_->auras[victim->slot].pieces[0], nullptr) << "the last victim keeps its aura";
}

// The vanish strike's pointer stays while the strike winds up and charges
// (its steps 0 to 2) and goes once it strikes or the fighter leaves it.
struct PointerCase {
    const char* name;
    int action;
    int step;
    bool kept;
};

class PointerTest : public BattleEffectsTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerTest, ThePointerLastsWhileTheVanishStrikeAims) {
    const PointerCase& c = GetParam();
    effects_->StartPointer(player_, 1);
    const int slot = player_->slot;
    ASSERT_NE(effects_->pointers[slot].instance, nullptr);
    // The id and step are written straight into the fields rather than through ChangeAction, so
    // the effects' Update sees exactly this pair.
    player_->action->currentId = c.action;
    player_->action->k1->step = c.step;
    effects_->Update(1.0f);
    EXPECT_EQ(effects_->pointers[slot].instance != nullptr, c.kept);
}

// Steps 2 and 3 sit on either side of the limit. OtherAction has a step that would keep the
// pointer, so its loss shows that the action id is checked as well.
INSTANTIATE_TEST_SUITE_P(Steps, PointerTest,
                         ::testing::Values(PointerCase{"WindUp", 16, 0, true}, PointerCase{"Charge", 16, 2, true},
                                           PointerCase{"Strike", 16, 3, false},
                                           PointerCase{"OtherAction", 15, 0, false}),
                         [](const ::testing::TestParamInfo<PointerCase>& i) { return std::string(i.param.name); });

TEST_F(BattleEffectsTest, KindsOutsideTheTableStartNothing) {
    EXPECT_EQ(effects_->Spawn(-1, nullptr, nullptr), nullptr);
    EXPECT_EQ(effects_->Spawn(BattleEffectManager::kKindCount, nullptr, nullptr), nullptr);
    // 86 is refused and 85 still starts, which fixes the upper end of the table. The three ways of
    // starting an effect are each tried at least once, since a caller may come in through any of
    // them.
    EXPECT_EQ(effects_->Create(86, nullptr, nullptr), nullptr);
    EXPECT_NE(effects_->SpawnOneShot(85, nullptr, nullptr), nullptr);
}

}  // namespace
