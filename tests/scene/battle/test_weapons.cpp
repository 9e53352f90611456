// Battle weapons and the weapon manager: wear and breaking, broken-off
// pieces, throws, the counter-stance catch, set-up order and fallbacks,
// reach of a pick-up, claimed props, the fade and a throw's item guard.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Lighting.h"
#include "host/ObjectManager.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "sample_pack_support.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "crowd_placement_builder.h"
#include "test_paths.h"
#include "test_scene_fixture.h"

namespace {

class WeaponTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(4);  // the player against three enemies
        EnterLoaded();
        weapons_ = manager_->weapons;
        ASSERT_NE(weapons_, nullptr);
        player_ = FighterAt(manager_->playerSlot);
        for (int i = 0; i < 4; ++i)
            if (i != manager_->playerSlot && FighterAt(i)->slot != -1) enemies_.push_back(FighterAt(i));
        ASSERT_EQ(enemies_.size(), 3u);
    }
    // Types for the 16 weapons, nothing claimed.
    void Types(std::vector<int32_t> types) {
        for (int i = 0; i < BattleWeaponManager::kCount; ++i) weapons_->GetWeapon(i)->Init(0);
        weapons_->AssignTypes(types.data(), int(types.size()), nullptr, 0, nullptr, 0, 0, 0);
    }
    BattleWeapon* HeldBy(Fighter* f, int type) {
        BattleWeapon* w = weapons_->GiveWeapon(f, type);
        if (w) {
            f->heldWeapon = w;
            f->flags |= kFighterHoldsWeapon;
        }
        return w;
    }

    // A weapon of `type` thrown from `f`'s hands.
    BattleWeapon* ThrownBy(Fighter* f, int type) {
        BattleWeapon* w = HeldBy(f, type);
        if (!w) return nullptr;
        w->Release(2, 1.0f);
        f->heldWeapon = nullptr;
        f->flags &= ~uint32_t(kFighterHoldsWeapon);
        return w;
    }
    // The fixture's table leaves the ability and difficulty factors 0: 1, so
    // that a blow does damage.
    void PlainDamageFactors() {
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);
        WriteF32LE(t + BattleParameterTable::kDifficultyRows +
                       BattleParameterTable::kDifficultyRowSize * size_t(manager_->difficulty->GetLevel()) + 4 * 9,
                   1.0f);
    }

    BattleWeaponManager* weapons_ = nullptr;
    Fighter* player_ = nullptr;
    std::vector<Fighter*> enemies_;
};

TEST_F(WeaponTest, WearOf100PerHitBreaksADurability400WeaponOnTheFourthHit) {
    Types({1, 13});
    BattleWeapon* bat = HeldBy(player_, 1);
    ASSERT_NE(bat, nullptr);
    ASSERT_EQ(bat->durability, 400);
    for (int hit = 1; hit <= 3; ++hit) EXPECT_FALSE(bat->Wear(true, false)) << hit;
    EXPECT_FALSE(bat->Wear(false, false));  // a blow that lands no hit wears nothing
    EXPECT_TRUE(bat->Wear(true, false));
    EXPECT_TRUE(bat->IsBroken());
    EXPECT_FALSE(bat->IsInUse());
    EXPECT_EQ(weapons_->FindFree(1), nullptr);  // a broken weapon is never handed out again

    BattleWeapon* sword = HeldBy(enemies_[0], 13);
    ASSERT_NE(sword, nullptr);
    for (int hit = 0; hit < 20; ++hit) EXPECT_FALSE(sword->Wear(true, false));
    EXPECT_FALSE(sword->Wear(true, true));
    sword->SetAlpha(0.2f);
    EXPECT_FLOAT_EQ(sword->GetAlpha(), 1.0f);
    bat->type = 1;
    bat->SetAlpha(-0.5f);
    EXPECT_FLOAT_EQ(bat->GetAlpha(), 0.0f);
}

TEST_F(WeaponTest, BreakingAPieceTypeDropsItsBrokenOffPieceFromTheSameHands) {
    Types({25, 26, 27});
    BattleWeapon* whole = HeldBy(player_, 25);
    ASSERT_NE(whole, nullptr);
    struct Step {
        int type, piece;
    } chain[] = {{25, 26}, {26, 27}, {27, 0}};
    BattleWeapon* held = whole;
    for (const Step& s : chain) {
        ASSERT_NE(held, nullptr) << s.type;
        ASSERT_EQ(held->type, s.type);
        held->holder = player_;
        EXPECT_TRUE(held->Wear(true, true));
        BattleWeapon* piece = nullptr;
        for (int i = 0; i < BattleWeaponManager::kCount; ++i) {
            BattleWeapon* w = weapons_->GetWeapon(i);
            if (w != held && w->IsInUse() && !w->IsBroken() && w->type) piece = w;
        }
        if (!s.piece) {
            EXPECT_EQ(piece, nullptr);
            break;
        }
        ASSERT_NE(piece, nullptr) << s.type;
        EXPECT_EQ(piece->type, s.piece);
        EXPECT_TRUE(piece->state & BattleWeapon::kDropped);
        EXPECT_EQ(piece->lastHolder, player_);
        piece->Hold(player_);
        held = piece;
    }
}

TEST_F(WeaponTest, AThrowStrikesEachFighterOnceAndThreeAtMost) {
    Types({1});
    BattleWeapon* w = ThrownBy(player_, 1);
    ASSERT_NE(w, nullptr);
    // Every enemy stands where the weapon's edges sweep.
    const Vector3 at{500.0f, 10.0f, 500.0f};
    for (Fighter* e : enemies_)
        for (Vector3& p : e->body->points) p = at;
    for (int c = 0; c < 8; ++c) w->corners[c] = w->cornersBefore[c] = Vector3{at.x + (c & 1 ? 1 : -1), at.y, at.z};
    // Below half a tick a step tests no sub-steps.
    Vector3 hit;
    EXPECT_FALSE(w->SweepHits(enemies_[0], 0.49f, &hit));
    EXPECT_TRUE(w->SweepHits(enemies_[0], 0.5f, &hit));
    std::vector<Fighter*> struckOrder;
    for (int step = 0; step < 6; ++step) {
        // Each step the edges pass through the crowd again, still in flight.
        w->state = (w->state & ~BattleWeapon::kDropped) | BattleWeapon::kThrown;
        w->motionTime = 1.0f;
        w->attack.hits[0] = AttackHit{0, 1000, 1, 0, 0, 0, 0, 5, 0, 0, 0};
        for (int c = 0; c < 8; ++c) w->corners[c] = w->cornersBefore[c] = Vector3{at.x + (c & 1 ? 1 : -1), at.y, at.z};
        const int before = int(struckOrder.size());
        w->Step(1.0f);
        for (Fighter* e : enemies_)
            if (w->WasStruck(e) && std::find(struckOrder.begin(), struckOrder.end(), e) == struckOrder.end())
                struckOrder.push_back(e);
        EXPECT_LE(int(struckOrder.size()) - before, 1) << step;
    }
    EXPECT_EQ(struckOrder.size(), 3u);
    EXPECT_FALSE(w->WasStruck(player_));
    // The thrower's target is tried first.
    if (player_->opponent) {
        EXPECT_EQ(struckOrder.front(), player_->opponent);
    }
}

TEST_F(WeaponTest, AnOpenCounterStanceCatchesAThrownWeaponFromTheFrontUnhurt) {
    Types({1});
    Fighter* catcher = enemies_[0];
    BattleWeapon* w = ThrownBy(player_, 1);
    ASSERT_NE(w, nullptr);
    const struct {
        bool open;
        bool front;
        bool armed;  // a stance with a weapon in hand is struck as any other
        bool caught;
    } cases[] = {{true, true, false, true}, {false, true, false, false}, {true, false, false, false},
                 {true, true, true, false}};
    for (const auto& c : cases) {
        catcher->heldWeapon = nullptr;
        catcher->flags &= ~uint32_t(kFighterHoldsWeapon);
        if (c.armed) catcher->flags |= kFighterHoldsWeapon;
        catcher->action->ChangeActionLocked(5);
        catcher->action->guard->counterOpen = c.open;
        // The weapon comes from the thrower's side; the catcher faces it or turns its back.
        w->position = catcher->body->position;
        const float toThrower = AngleToXZ(&catcher->body->position, &player_->body->position);
        catcher->facing->angles.y = catcher->facing->motionAngles.y = c.front ? toThrower : AngleAdd(toThrower, 180.0f);
        catcher->health->current = 100.0f;
        catcher->action->ouch->kindFlags = 0;
        w->attack.hits[0].hitDamage = 30;
        const int result = w->ApplyThrowHit(catcher, catcher->body->position);
        EXPECT_EQ(result == 2, c.caught) << c.open << c.front;
        if (c.caught) {
            EXPECT_EQ(catcher->GetActionId(), 67);
            EXPECT_EQ(catcher->heldWeapon, w);
            EXPECT_TRUE(catcher->flags & kFighterHoldsWeapon);
            EXPECT_FLOAT_EQ(catcher->health->current, 100.0f);
            EXPECT_EQ(catcher->action->ouch->kindFlags, 0u);
            w->Release(2, 1.0f);
            w->lastHolder = player_;
        } else {
            // Struck as by a thrown weapon (the fixture's factors may make its damage 0).
            EXPECT_EQ(catcher->action->ouch->kindFlags, 0x400000u);
            EXPECT_EQ((catcher->flags & kFighterHoldsWeapon) != 0, c.armed);
            EXPECT_NE(catcher->heldWeapon, w);
        }
    }
}

TEST_F(WeaponTest, AThrownWeaponsDamageFollowsTheVictimsItemGuard) {
    Types({1});
    Fighter* victim = enemies_[0];
    BattleWeapon* w = ThrownBy(player_, 1);
    ASSERT_NE(w, nullptr);
    BattleItemUse* items = manager_->items;
    ASSERT_NE(items, nullptr);
    PlainDamageFactors();
    // The guard buff counts only on the item fighter.
    const struct {
        int itemSlot;
        int guard;
        float share;
    } cases[] = {{-2, 0, 1.0f}, {victim->slot, 20, 0.8f}, {victim->slot, 80, 0.5f}, {manager_->playerSlot, 20, 1.0f}};
    float plain = 0.0f;
    for (const auto& c : cases) {
        items->Clear();
        if (c.itemSlot != -2) items->SetFighter(c.itemSlot);
        items->buffs[BattleItemUse::kGuard] = c.guard;
        victim->action->ChangeActionLocked(0);
        victim->health->current = victim->health->maximum = 1000.0f;
        w->lastHolder = player_;
        w->state = (w->state & ~BattleWeapon::kDropped) | BattleWeapon::kThrown;
        w->attack.hits[0].hitDamage = 40;
        ASSERT_EQ(w->ApplyThrowHit(victim, victim->body->position), 1);
        const float taken = 1000.0f - victim->health->current;
        if (c.itemSlot == -2) plain = taken;
        ASSERT_GT(plain, 0.0f);
        EXPECT_NEAR(taken, plain * c.share, 0.01f) << c.itemSlot << " " << c.guard;
    }
}

// A thrower's blow books the struck region (at once when the thrower's
// weapon stagger skill wins the draw), shakes the camera and marks the
// player's event flag 25; a bystander's throw does neither.
TEST_F(WeaponTest, AThrownWeaponsHitBooksTheRegionShakesTheCameraAndFlagsThePlayer) {
    Types({1});
    Fighter* victim = enemies_[0];
    BattleWeapon* w = ThrownBy(player_, 1);
    ASSERT_NE(w, nullptr);
    PlainDamageFactors();
    const uint8_t stagger[3] = {133, 0, 0};
    const struct {
        const char* name;
        bool bystander;
        float skill;      // the thrower's weapon stagger chance
        int booked;       // the region's value after the hit: 0 none, 1 the blow's share, 2 all of it
    } cases[] = {{"plain", false, 0.0f, 1}, {"staggering", false, 1.0f, 2}, {"bystander", true, 1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StyleTableControl::SetSkillValue(133, c.skill));
        ASSERT_TRUE(StyleTableControl::SetSkills(player_->style, player_->styleLevel, stagger));
        victim->action->ChangeActionLocked(0);
        victim->health->current = victim->health->maximum = 1000.0f;
        victim->damage->SetUp(victim);
        manager_->cameras->shake->Reset();
        std::memset(manager_->eventFlags, 0, kBattleEventFlagCount);
        w->lastHolder = player_;
        w->state = (w->state & ~(BattleWeapon::kDropped | BattleWeapon::kBystanderThrow)) | BattleWeapon::kThrown |
                   (c.bystander ? BattleWeapon::kBystanderThrow : 0u);
        w->attack.hits[0].hitDamage = 40;
        w->attack.hits[0].damageSlot = 1;
        ASSERT_EQ(w->ApplyThrowHit(victim, victim->body->position), 1);
        const float booked = victim->damage->GetValueA(1);
        if (c.booked == 1) {
            EXPECT_LT(booked, 100.0f);  // the fixture's table books a blow as nothing
        } else {
            EXPECT_FLOAT_EQ(booked, c.booked == 2 ? 100.0f : 0.0f);
        }
        EXPECT_EQ(manager_->cameras->shake->active, !c.bystander);
        EXPECT_EQ(manager_->eventFlags[25], c.bystander ? 0 : 1);
    }
}

// The sample disc's motion attack table (the battle data pack's source).
std::vector<uint8_t> SampleMotionAttackTable() { return SamplePackEntry("battle_data.manifest", 0x2FAB437Bu); }

TEST_F(WeaponTest, ASampleThrowStrikesWhoMeetsItOnlyInItsHitWindowThenLands) {
    const std::vector<uint8_t> table = SampleMotionAttackTable();
    ASSERT_FALSE(table.empty());
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    // The disc's throw motions are 30 frames long.
    for (uint32_t key : {0xED6ABF68u, 0xDE7808D7u, 0xABF199F2u, 0xF6A1D891u, 0x95208B95u, 0x26D9D0BBu})
        MotionControl::SetLength(manager_->motionLibrary, key, 30);
    PlainDamageFactors();
    Fighter* target = enemies_[0];
    // Ticks of the flight at which the target steps into the weapon's path.
    const struct {
        int meetAt;
        bool struck;
    } cases[] = {{4, true}, {26, true}, {31, false}};
    for (const auto& c : cases) {
        Types({1});
        BattleWeapon* w = ThrownBy(player_, 1);
        ASSERT_NE(w, nullptr);
        ASSERT_GT(w->attack.hits[0].end, w->attack.hits[0].start) << "the throw has a hit window";
        target->action->ChangeActionLocked(0);
        target->flags &= ~uint32_t(kFighterEvadeHigh | kFighterEvadeLow);
        target->health->current = target->health->maximum;
        const float before = target->health->current;
        const Vector3 away{9000.0f, 0.0f, 9000.0f};
        for (Fighter* e : enemies_)
            for (Vector3& p : e->body->points) p = away;
        for (int tick = 1; tick <= 70; ++tick) {
            w->Animate(1.0f);
            if (tick == c.meetAt)
                for (Vector3& p : target->body->points) p = w->position;
            w->Step(1.0f);
            if (tick == c.meetAt)
                for (Vector3& p : target->body->points) p = away;
        }
        EXPECT_EQ(w->WasStruck(target), c.struck) << c.meetAt;
        EXPECT_EQ(target->health->current < before, c.struck) << c.meetAt;
        EXPECT_FALSE(w->state & BattleWeapon::kThrown) << "landed and lying by the motion's end";
    }
}

// The sample's flights carry the weapon by their motion's root: a throw
// lands well ahead of the thrower, a knock drops it just behind the holder,
// and once down it stays where it came to rest. A weapon with a model plays
// the flight on it: the model stays at the flight's base and its posed root
// node carries it (the flight moves it once, not twice).
TEST_F(WeaponTest, ASampleFlightCarriesTheWeaponAndItStaysWhereItLands) {
    const std::vector<uint8_t> table = SampleMotionAttackTable();
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    for (uint32_t key : {0xED6ABF68u, 0xED6ABF6Bu}) {  // kind 1's throw and knock
        const std::vector<uint8_t> entry = SamplePackEntry("common_motions.manifest", key);
        ASSERT_FALSE(entry.empty());
        manager_->motionLibrary->AddEntry(key, entry.data(), uint32_t(entry.size()));
    }
    const std::vector<uint8_t> pack = MakePack({{BattleWeapon::ModelKey(1), {1, 0, 0, 0}}});
    const Vector3 away{9000.0f, 0.0f, 9000.0f};
    for (Fighter* e : enemies_)
        for (Vector3& p : e->body->points) p = away;
    const struct {
        int how;
        uint32_t motion;
        float nearest, farthest;  // along the holder's facing
        bool model;
    } cases[] = {
        {2, 0xED6ABF68u, 20.0f, 28.0f, false},
        {1, 0xED6ABF6Bu, -6.0f, -2.0f, false},
        {2, 0xED6ABF68u, 20.0f, 28.0f, true},
        {1, 0xED6ABF6Bu, -6.0f, -2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << (c.model ? " with a model" : ""));
        Types({1});
        BattleWeapon* w = HeldBy(player_, 1);
        ASSERT_NE(w, nullptr);
        if (c.model) {
            ASSERT_TRUE(ModelPack::Load(pack.data(), uint32_t(pack.size())));
            w->SetModel(ModelPack::Create(BattleWeapon::ModelKey(1)));
            ASSERT_NE(w->model, nullptr);
        }
        const Vector3 from = player_->body->position;
        const float rad = player_->GetYaw() * 3.14159265f / 180.0f;
        HostTrace::Reset();
        w->Release(c.how, 1.0f);
        player_->heldWeapon = nullptr;
        player_->flags &= ~uint32_t(kFighterHoldsWeapon);
        const auto along = [&](const Vector3& p) {
            return (p.x - from.x) * std::sin(rad) + (p.z - from.z) * std::cos(rad);
        };
        for (int tick = 1; tick <= 70; ++tick) {
            w->Animate(1.0f);
            w->Step(1.0f);
            if (!c.model || tick != 12) continue;
            // Mid-flight the model is posed at the flight's time.
            EXPECT_FLOAT_EQ(FigureControl::Frame(w->model), w->motionTime / 2.0f);
        }
        EXPECT_TRUE(w->state & BattleWeapon::kLying);
        EXPECT_GT(along(w->position), c.nearest);
        EXPECT_LT(along(w->position), c.farthest);
        const Vector3 landed = w->position;
        for (int tick = 1; tick <= 10; ++tick) {
            w->Animate(1.0f);
            w->Step(1.0f);
        }
        EXPECT_NEAR(w->position.x, landed.x, 1e-3);
        EXPECT_NEAR(w->position.z, landed.z, 1e-3);
        if (!c.model) continue;
        const TraceRecord* bound = HostTrace::Last("Figure::SetMotion");
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(uint32_t(bound->args[1].AsInt()), c.motion);
        EXPECT_FLOAT_EQ(FigureControl::Frame(w->model), w->motionLength / 2.0f);
        // The model at the base; its root node where the weapon came down.
        EXPECT_NEAR(along(FigureControl::Position(w->model)), 0.0f, 1.0f);
        Vector3 root{0, 0, 0};
        ASSERT_TRUE(w->model->FindNode(ModelPack::kRootNodeKey, &root));
        const Vector3 at = FigureControl::Position(w->model);
        const float turn = w->rotation.y * 3.14159265f / 180.0f;
        const Vector3 drawn{at.x + root.z * std::sin(turn), at.y, at.z + root.z * std::cos(turn)};
        EXPECT_GT(along(drawn), c.nearest);
        EXPECT_LT(along(drawn), c.farthest);
        w->ReleaseModel();
        ModelPack::Unload();
    }
}

// The sample's holds keep both sides of the pair out of a thrown weapon's way
// through the grab-in: a holder struck out of it leaves the held one waiting
// in the hold for a grab-in that never ends, and the fight is never decided.
// Once the hold is taken, the weapon strikes the holder again.
TEST_F(WeaponTest, ASampleHoldsGrabInIsOutOfAThrownWeaponsWay) {
    const std::vector<uint8_t> table = SampleMotionAttackTable();
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    for (uint32_t key : {0xAD6F60DAu, 0xAD6F60D9u}) {  // the hold from the front, both sides
        const std::vector<uint8_t> entry = SamplePackEntry("common_motions.manifest", key);
        ASSERT_FALSE(entry.empty());
        manager_->motionLibrary->AddEntry(key, entry.data(), uint32_t(entry.size()));
    }
    PlainDamageFactors();
    Fighter* holder = enemies_[0];
    Fighter* held = enemies_[1];
    // A weapon the player throws, its edges across `target`'s chest as it flies.
    const auto struck = [&](Fighter* target) {
        Types({1});
        BattleWeapon* w = ThrownBy(player_, 1);
        if (!w) return false;
        w->motionTime = 1.0f;
        w->attack.hits[0] = AttackHit{0, 1000, 1, 0, 0, 0, 0, 5, 0, 0, 0};
        const Vector3 at = target->body->points[1];
        for (int c = 0; c < 8; ++c) w->corners[c] = w->cornersBefore[c] = Vector3{at.x + (c & 1 ? 1 : -1), at.y, at.z};
        w->Step(1.0f);
        const bool hit = w->WasStruck(target);
        Types({1});  // out of play before the next frame
        return hit;
    };
    holder->action->ChangePairedAction(41, held, 42);
    holder->action->grappleWaza->SetGrabInfo(0x101, 0);  // a plain grab from the front
    int frames = 0;
    for (; frames < 40 && holder->action->grappleWaza->step < 2; ++frames) {
        Frame();
        ASSERT_EQ(holder->GetActionId(), 41) << frames;
        ASSERT_EQ(held->GetActionId(), 42) << frames;
        if (holder->action->grappleWaza->step >= 2) break;
        EXPECT_EQ(holder->flags & kFighterEvading, kFighterEvading) << frames;
        EXPECT_EQ(held->flags & kFighterEvading, kFighterEvading) << frames;
        EXPECT_FALSE(struck(holder)) << frames;
        EXPECT_FALSE(struck(held)) << frames;
    }
    ASSERT_EQ(holder->action->grappleWaza->step, 2) << "the grab-in never ended";
    EXPECT_GT(frames, 4);
    Frame();  // the first frame of the hold taken
    ASSERT_EQ(holder->GetActionId(), 41);
    EXPECT_EQ(holder->flags & kFighterEvading, 0u);
    EXPECT_TRUE(struck(holder));
}

TEST_F(WeaponTest, AWeaponInAFightersHandIsDrawnToTheFightersSize) {
    const std::vector<uint8_t> pack = MakePack({{BattleWeapon::ModelKey(1), {1, 0, 0, 0}}});
    ASSERT_TRUE(ModelPack::Load(pack.data(), uint32_t(pack.size())));
    Types({1});
    BattleWeapon* w = HeldBy(player_, 1);
    ASSERT_NE(w, nullptr);
    if (!w->model) w->SetModel(ModelPack::Create(BattleWeapon::ModelKey(1)));
    ASSERT_NE(w->model, nullptr);
    player_->bodyScale->whole = Vector3{1.1f, 1.05f, 1.1f};
    w->Animate(1.0f);
    EXPECT_FLOAT_EQ(FigureControl::Scale(w->model).y, 1.05f);
    EXPECT_FLOAT_EQ(FigureControl::Scale(w->model).x, 1.1f);
    w->Release(0, 1.0f);  // dropped: its own size again
    w->Animate(1.0f);
    EXPECT_FLOAT_EQ(FigureControl::Scale(w->model).y, 1.0f);
    // The scene's draw lights it at its centre, lighting on around it.
    // The model's clock runs by the frame's ticks before it is drawn.
    LightSet lights;
    HostTrace::Reset();
    manager_->frameTicks = 2.0f;
    weapons_->Draw(int(w - weapons_->GetWeapon(0)), &lights);
    const char* order[] = {"Graphics::EnableState", "LightSet::Begin", "Figure::AdvanceTime", "Figure::Draw",
                           "LightSet::End", "Graphics::DisableState"};
    size_t at = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (at < 6 && r.op == order[at]) ++at;
    EXPECT_EQ(at, 6u);
    ASSERT_NE(HostTrace::Last("Figure::AdvanceTime"), nullptr);
    EXPECT_FLOAT_EQ(float(HostTrace::Last("Figure::AdvanceTime")->args[1].AsFloat()), 2.0f / 60.0f);
    const TraceRecord* begin = HostTrace::Last("LightSet::Begin");
    ASSERT_NE(begin, nullptr);
    EXPECT_FLOAT_EQ(float(begin->args[0].AsFloat()), w->position.x);
    EXPECT_EQ(HostTrace::Last("Graphics::EnableState")->args[0].AsInt(), 10);
    w->ReleaseModel();
    ModelPack::Unload();
}

TEST_F(WeaponTest, SetUpGivesObjectsToFightersThenStageThenPropsAndOnlySixteen) {
    const std::vector<int32_t> fighters = {1, 2, 4, 5};
    const std::vector<int32_t> stage(10, 7);
    const std::vector<int32_t> props(6, 8);
    EXPECT_EQ(weapons_->AssignTypes(fighters.data(), 4, stage.data(), 10, props.data(), 6, 1, 3), 16);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(weapons_->GetWeapon(i)->type, fighters[size_t(i)]);
    for (int i = 4; i < 14; ++i) EXPECT_EQ(weapons_->GetWeapon(i)->type, 7);
    for (int i = 14; i < 16; ++i) {
        EXPECT_EQ(weapons_->GetWeapon(i)->type, 8);
        EXPECT_TRUE(weapons_->GetWeapon(i)->IsClaimed());
    }
    // Types outside 1..27 and stage kinds not allowed take no object.
    const std::vector<int32_t> odd = {0, 28, -3, 99};
    const std::vector<int32_t> kinds = {4 /* kind 2 */, 12 /* kind 4 */};
    EXPECT_EQ(weapons_->AssignTypes(odd.data(), 4, kinds.data(), 2, nullptr, 0, 1, 3), 0);
    BattleWeapon probe;
    probe.Init(42);
    EXPECT_EQ(probe.type, 0);
    EXPECT_EQ(probe.GetKind(), 0);
}

// A stage layout record: no base or entry points, weapon kinds (a, b,
// fallback) and one weapon list of {type, position, rotation, placed}.
std::vector<uint8_t> LayoutRecord(int a, int b, int fallback, const std::vector<int32_t>& weaponTypes) {
    std::vector<uint8_t> r(28 + 4 + 4 + 40 + 4, 0);
    auto put = [&r](int32_t v) {
        const size_t at = r.size();
        r.resize(at + 4);
        WriteS32LE(r.data() + at, v);
    };
    put(a), put(b), put(fallback);
    put(int32_t(weaponTypes.size()));
    for (int32_t t : weaponTypes) {
        put(t);
        for (int i = 0; i < 6; ++i) put(0);
        put(1);
    }
    put(0), put(0), put(0), put(0);  // the ad hoc kinds and list
    return r;
}

TEST_F(WeaponTest, AStartWeaponOfAForbiddenKindEntersAsTheFallbackWrittenBack) {
    const std::vector<uint8_t> record = LayoutRecord(1, 3, 2, {7});
    ASSERT_TRUE(manager_->stageLayout->Load(record.data(), uint32_t(record.size())));
    const bool adhoc = manager_->adhoc != 0;
    ASSERT_EQ(manager_->stageLayout->GetWeaponKinds(adhoc).fallbackType, adhoc ? 0 : 2);
    ASSERT_FALSE(adhoc);
    manager_->startInfo->fighters[1].startWeapon = 4;  // kind 2: not allowed
    manager_->startInfo->fighters[2].startWeapon = 3;  // kind 1: allowed
    weapons_->Setup(nullptr, 0, nullptr, 0);
    EXPECT_EQ(manager_->startInfo->fighters[1].startWeapon, 2);
    EXPECT_EQ(manager_->startInfo->fighters[2].startWeapon, 3);
    EXPECT_EQ(weapons_->GetWeapon(0)->type, 2);
    EXPECT_EQ(weapons_->GetWeapon(1)->type, 3);
    EXPECT_EQ(weapons_->GetWeapon(2)->type, 7);
    weapons_->PlaceStageWeapons();
    EXPECT_TRUE(weapons_->GetWeapon(2)->IsLoose());
    EXPECT_FALSE(weapons_->GetWeapon(0)->IsInUse());
}

TEST_F(WeaponTest, AWeaponIsPickableBelowReachOfItsFootprintEdge) {
    Types({1});
    BattleWeapon* w = weapons_->GetWeapon(0);
    w->ResetFlags(true);
    w->PlaceOnItem(Vector3{0, 0, 0}, Vector3{0, 0, 0});
    player_->heldWeapon = nullptr;
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    const struct {
        float distance;
        bool pickable;
    } cases[] = {{7.49f, true}, {7.5f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        w->radius = 0.0f;
        w->position = Vector3{player_->body->position.x + c.distance, 0, player_->body->position.z};
        EXPECT_EQ(weapons_->FindPickable(player_) == w, c.pickable) << c.distance;
    }
    // Hands that hold a weapon pick none up.
    player_->flags |= kFighterHoldsWeapon;
    EXPECT_EQ(weapons_->FindPickable(player_), nullptr);
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
}

// The grab button released: with the guard held during the hold, empty
// hands pick up the weapon in reach (61); the armed boss 31 keeps its weapon
// (nothing starts); other armed hands throw it (62).
TEST_F(WeaponTest, AGrabReleaseAfterTheGuardPicksUpAndTheArmedBoss31KeepsItsWeapon) {
    Types({1, 13, 13});
    manager_->flags &= ~uint32_t(kBattleNotStarted);
    BattleWeapon* loose = weapons_->GetWeapon(0);
    loose->ResetFlags(true);
    loose->PlaceOnItem(Vector3{0, 0, 0}, Vector3{0, 0, 0});
    loose->radius = 0.0f;
    loose->position = Vector3{player_->body->position.x + 3.0f, 0, player_->body->position.z};
    const auto release = [](Fighter* f, uint32_t extra) {
        f->action->ChangeAction(0);
        f->pad->ClearHistory();
        uint32_t prev = 0;
        for (uint32_t held : {FighterCommandInput::kGrab | extra, FighterCommandInput::kGrab | extra, 0u}) {
            f->pad->SetFromVirtualPad(held, held & ~prev, 0.0f, 0.0f, held, 0.0f, 0);
            f->pad->Update(1.0f);
            prev = held;
            f->action->Step(1.0f);
        }
        return f->GetActionId();
    };
    player_->heldWeapon = nullptr;
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    EXPECT_EQ(release(player_, FighterCommandInput::kGuard), 61);
    EXPECT_EQ(player_->heldWeapon, loose);

    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 31;
    manager_->bossScript->Start();
    Fighter* boss = FighterAt(1);
    ASSERT_NE(HeldBy(boss, 13), nullptr);
    EXPECT_EQ(release(boss, 0), 0);
    EXPECT_TRUE(boss->flags & kFighterHoldsWeapon);
    manager_->bossScript->Disarm();
    EXPECT_EQ(release(boss, 0), 62);
}

// A weapon strike swings with the held weapon's kind: the weapon plays its own
// strike motion along, and the strike does not fall back to neutral at once;
// the walk takes the hold up again.
TEST_F(WeaponTest, AWeaponStrikePlaysTheHeldWeaponsSwingAndTheWalkItsHold) {
    Types({1});
    manager_->flags &= ~uint32_t(kBattleNotStarted);
    BattleWeapon* bat = HeldBy(player_, 1);
    ASSERT_NE(bat, nullptr);
    const uint32_t hold = bat->motionKey;
    player_->action->ChangeActionLocked(63);
    player_->action->Step(1.0f);
    EXPECT_EQ(player_->GetActionId(), 63);
    EXPECT_EQ(player_->motion->motionKey, WeaponStrikeKey(bat->GetKind(), 0));
    EXPECT_NE(bat->motionKey, hold);
    EXPECT_FLOAT_EQ(bat->motionSpeed, player_->motion->speed * player_->motion->speedScale);
    // Back in the walk, the weapon takes up its hold again.
    player_->action->ChangeActionLocked(0);
    player_->action->Step(1.0f);
    EXPECT_EQ(player_->GetActionId(), 0);
    EXPECT_EQ(bat->motionKey, hold);
}

// A held weapon hangs from its holder's hand wherever the holder stands and
// whichever way it faces: its model stands at the hand's point in the arena
// and its box lies along the holder's facing (type 1: 4.05 ahead of the
// grip, 5.15 behind).
TEST_F(WeaponTest, AHeldWeaponHangsFromItsHoldersHandWhereverTheHolderStands) {
    const std::vector<uint8_t> pack = MakePack({{BattleWeapon::ModelKey(1), {1, 0, 0, 0}}});
    ASSERT_TRUE(ModelPack::Load(pack.data(), uint32_t(pack.size())));
    Types({1});
    struct Place {
        Vector3 at;
        float yaw;
    };
    const Place places[] = {{{0, 0, 0}, 0.0f}, {{20, 0, -10}, 90.0f}, {{-15, 0, 12}, 180.0f}, {{5, 0, -18}, -45.0f}};
    BattleWeapon* bat = HeldBy(player_, 1);
    ASSERT_NE(bat, nullptr);
    if (!bat->model) bat->SetModel(ModelPack::Create(BattleWeapon::ModelKey(1)));
    ASSERT_NE(bat->model, nullptr);
    for (const Place& p : places) {
        player_->body->position = p.at;
        player_->facing->angles.y = player_->facing->motionAngles.y = p.yaw;
        player_->body->Update();
        bat->Animate(0.0f);
        const Vector3 hand = player_->body->points[BattleWeapon::kHandNode];
        const float rad = p.yaw * 3.14159265f / 180.0f;
        const Vector3 ahead{std::sin(rad), 0.0f, std::cos(rad)};
        // The box's centre lies 0.55 behind the grip, along the facing.
        EXPECT_NEAR(bat->position.x, hand.x - 0.55f * ahead.x, 1e-3f) << p.at.x << "," << p.at.z;
        EXPECT_NEAR(bat->position.z, hand.z - 0.55f * ahead.z, 1e-3f) << p.at.x << "," << p.at.z;
        const Vector3 drawn = FigureControl::Position(bat->model);
        EXPECT_NEAR(drawn.x, hand.x, 1e-4f);
        EXPECT_NEAR(drawn.y, hand.y, 1e-4f);
        EXPECT_NEAR(drawn.z, hand.z, 1e-4f);
    }
    bat->ReleaseModel();
    ModelPack::Unload();
}

TEST_F(WeaponTest, AClaimedWeaponComesOnlyFromItsGroupsRelease) {
    const std::vector<int32_t> props = {8};
    weapons_->AssignTypes(nullptr, 0, nullptr, 0, props.data(), 1, 3, 0);
    EXPECT_EQ(weapons_->GiveWeapon(player_, 8), nullptr);
    EXPECT_EQ(weapons_->FindFree(8), nullptr);
    std::vector<uint8_t> group(28 * 4, 0);
    WriteS32LE(group.data(), 8);
    WriteF32LE(group.data() + 4, 12.0f);
    weapons_->ReleaseGroupProps(group.data(), 4);
    BattleWeapon* w = weapons_->GetWeapon(0);
    EXPECT_TRUE(w->IsInUse());
    EXPECT_TRUE(w->IsLoose());
    EXPECT_FLOAT_EQ(w->base.x, 12.0f);
}

TEST(WeaponFade, EqualNearAndFarDistancesGiveTheNearAlpha) {
    const struct {
        float d, a0, d0, d1, alpha;
    } cases[] = {{5, 0.3f, 10, 20, 0.3f},  {15, 0.3f, 10, 20, 0.65f}, {25, 0.3f, 10, 20, 1.0f},
                 {10, 0.4f, 10, 10, 0.4f}, {9, 0.4f, 10, 10, 0.4f},   {11, 0.4f, 10, 10, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BattleWeaponManager::FadeAlpha(c.d, c.a0, c.d0, c.d1), c.alpha) << c.d << " " << c.d1;
}

// A bystander's throw (the crowd's weapon-throw action with the sample's
// motions): the weapon it may throw, where the flight starts, and the turn
// the flight takes with the bystander until the weapon leaves the hand.
class CrowdThrowTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        const std::vector<uint8_t> table = SampleMotionAttackTable();
        manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
        // The bystanders' throws of kinds 1 and 3, those kinds' flights and
        // kind 1's flight from a fighter's throw.
        for (uint32_t key : {0x64C11866u, 0x64C11864u, 0xC604CB02u, 0xF63CC328u, 0xED6ABF68u}) {
            const std::vector<uint8_t> entry = SamplePackEntry("common_motions.manifest", key);
            ASSERT_FALSE(entry.empty());
            manager_->motionLibrary->AddEntry(key, entry.data(), uint32_t(entry.size()));
        }
        manager_->frameTicks = 1.0f;
        manager_->startInfo->supportChar = 0;
        CrowdEntryFields fields;
        fields.lists[0].push_back(AllVariations(500));
        fields.groups.push_back(0);
        CrowdSpotFields spot;
        fields.spots.push_back(spot);  // a plain spot at the origin facing +z
        const std::vector<uint8_t> bytes = fields.Bytes();
        ASSERT_TRUE(placement_.Load(bytes.data(), uint32_t(bytes.size())));
        crowd_.Build(&placement_);
        member_ = crowd_.GetMember(1);
        ASSERT_NE(member_, nullptr);
        // The player's target stands 10 to the member's right; everyone else far off.
        target_ = enemies_[0];
        player_->opponent = target_;
        Stand(player_, 500.0f, 0.0f);
        Stand(enemies_[1], 600.0f, 0.0f);
        Stand(enemies_[2], 700.0f, 0.0f);
        Stand(target_, 10.0f, 0.0f);
    }
    static void Stand(Fighter* f, float x, float z) {
        f->body->position = Vector3{x, 0.0f, z};
        for (Vector3& p : f->body->points) p = Vector3{x, 0.0f, z};
    }
    CrowdActionWeaponThrow* Thrower() const {
        return static_cast<CrowdActionWeaponThrow*>(member_->actions.Action(kCrowdWeaponThrow));
    }

    CrowdPlacementSet placement_;
    BattleCrowdManager crowd_;
    CrowdMember* member_ = nullptr;
    Fighter* target_ = nullptr;
};

TEST_F(CrowdThrowTest, ABystanderThrowsOnlyAWeaponOutOfPlayThatItsSizeMayThrow) {
    const struct {
        bool special;
        std::vector<int32_t> types;
        int thrown;  // index of the weapon thrown, -1 none
    } cases[] = {
        // Not throwable (type 5), claimed: the broken 7 comes back whole.
        {false, {5, 7, 1}, 1},
        // A small bystander takes only types it may throw: not the plain-only 7.
        {true, {7, 3}, 1},
        {true, {7}, -1},
        // A weapon in the fight stays there.
        {false, {1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thrown);
        Types(c.types);
        if (c.types.size() == 3) {
            weapons_->GetWeapon(1)->Break(true);
            weapons_->GetWeapon(2)->Claim();
        }
        if (c.types.size() == 1 && !c.special) weapons_->GetWeapon(0)->ResetFlags(true);
        member_->special = c.special ? 1 : 0;
        member_->position = Vector3{0.0f, 0.0f, 0.0f};
        member_->angles[1] = 0.0f;
        member_->actions.ChangeAction(kCrowdWeaponThrow);
        crowd_.Update(1.0f);
        if (c.thrown < 0) {
            EXPECT_EQ(member_->ActionType(), kCrowdWait);
            for (size_t i = 0; i < c.types.size(); ++i)
                EXPECT_FALSE(weapons_->GetWeapon(int(i))->state & BattleWeapon::kThrown) << i;
            continue;
        }
        BattleWeapon* w = weapons_->GetWeapon(c.thrown);
        ASSERT_EQ(member_->ActionType(), kCrowdWeaponThrow);
        EXPECT_EQ(Thrower()->weapon, w);
        EXPECT_EQ(w->state & (BattleWeapon::kInUse | BattleWeapon::kThrown | BattleWeapon::kBystanderThrow |
                              BattleWeapon::kHeld | BattleWeapon::kHeldByBystander | BattleWeapon::kBroken),
                  BattleWeapon::kInUse | BattleWeapon::kThrown | BattleWeapon::kBystanderThrow);
        EXPECT_EQ(w->durability, w->fullDurability);
        EXPECT_EQ(w->lastBystander, member_);
        EXPECT_EQ(w->lastHolder, nullptr);
        // From the feet, lower for a small bystander.
        EXPECT_FLOAT_EQ(w->base.y, c.special ? -2.0f : 0.0f);
        EXPECT_FLOAT_EQ(w->height, 0.0f);
        EXPECT_NEAR(Thrower()->goalHeading, 90.0f, 1e-3);
        w->ResetFlags(false);
    }
}

TEST_F(CrowdThrowTest, TheFlightTurnsWithTheBystanderUntilTheWeaponLeavesItsHand) {
    Types({7});
    member_->actions.ChangeAction(kCrowdWeaponThrow);
    crowd_.Update(1.0f);
    BattleWeapon* w = Thrower()->weapon;
    ASSERT_NE(w, nullptr);
    const float throwFrame = float(member_->motion.attack.frameSetC[0]);
    ASSERT_GT(throwFrame, 2.0f) << "the sample throw lets go after a few ticks";
    float heading = member_->angles[1];
    int ticks = 0;
    while (Thrower()->weapon && ticks < 100) {
        crowd_.Update(1.0f);
        ++ticks;
        if (!Thrower()->weapon) break;
        // Two degrees a tick toward the target, the weapon's flight with it.
        EXPECT_NEAR(member_->angles[1], heading + 2.0f, 1e-3) << ticks;
        EXPECT_FLOAT_EQ(w->rotation.y, member_->angles[1]) << ticks;
        heading = member_->angles[1];
    }
    EXPECT_GE(member_->motion.frame, throwFrame);
    EXPECT_LE(member_->motion.frame, throwFrame + 1.0f);
    // Let go: the member stops turning and the flight keeps its heading.
    const float flight = w->rotation.y;
    for (int i = 0; i < 10; ++i) crowd_.Update(1.0f);
    EXPECT_FLOAT_EQ(w->rotation.y, flight);
    EXPECT_FLOAT_EQ(member_->angles[1], heading);
    for (int i = 0; i < 100 && member_->ActionType() == kCrowdWeaponThrow; ++i) crowd_.Update(1.0f);
    EXPECT_EQ(member_->ActionType(), kCrowdWait);
}

// A bystander's weapon that strikes a fighter bounces off as that fighter's:
// from then on it is anchored to the fighter and meets the walls again.
TEST_F(CrowdThrowTest, ABystandersWeaponThatStrikesAFighterBouncesOffAsThatFightersWeapon) {
    PlainDamageFactors();
    Types({3});
    member_->angles[1] = 90.0f;  // already facing the target
    member_->actions.ChangeAction(kCrowdWeaponThrow);
    crowd_.Update(1.0f);
    BattleWeapon* w = Thrower()->weapon;
    ASSERT_NE(w, nullptr);
    target_->action->ChangeActionLocked(0);
    target_->flags &= ~uint32_t(kFighterEvadeHigh | kFighterEvadeLow);
    target_->health->current = target_->health->maximum;
    const float before = target_->health->current;
    for (int tick = 1; tick <= 70 && !w->WasStruck(target_); ++tick) {
        w->Animate(1.0f);
        if (tick == 6)
            for (Vector3& p : target_->body->points) p = w->position;
        w->Step(1.0f);
    }
    ASSERT_TRUE(w->WasStruck(target_));
    EXPECT_LT(target_->health->current, before);
    EXPECT_EQ(w->lastHolder, target_);
    EXPECT_TRUE(w->state & BattleWeapon::kDropped);
    EXPECT_FALSE(w->state & BattleWeapon::kBystanderThrow);
    EXPECT_EQ(target_->action->ouch->weaponThrown, 1);
}

// A counter stance takes a throw out of the air whoever threw it, unhurt;
// the catch counts for the catcher only when a fighter threw it.
TEST_F(CrowdThrowTest, ACounterStanceCatchesAThrowInFlightAndCountsOnlyAFightersThrow) {
    PlainDamageFactors();
    for (bool byBystander : {false, true}) {
        SCOPED_TRACE(byBystander);
        Types({3});
        Stand(target_, 10.0f, 0.0f);
        BattleWeapon* w = nullptr;
        Vector3 from{};
        if (byBystander) {
            member_->angles[1] = 90.0f;  // facing the catcher
            member_->actions.ChangeAction(kCrowdWeaponThrow);
            crowd_.Update(1.0f);
            w = Thrower()->weapon;
            from = member_->position;
        } else {
            w = ThrownBy(player_, 3);
            from = player_->body->position;
        }
        ASSERT_NE(w, nullptr);
        target_->heldWeapon = nullptr;
        target_->action->ChangeActionLocked(5);
        // Past the stance motion's evade windows.
        target_->flags &= ~uint32_t(kFighterHoldsWeapon | kFighterEvadeHigh | kFighterEvadeLow);
        target_->action->weapon->caughtCount = 0;
        target_->health->current = target_->health->maximum;
        const float before = target_->health->current;
        for (int tick = 1; tick <= 70 && !w->WasStruck(target_); ++tick) {
            w->Animate(1.0f);
            target_->action->guard->counterOpen = true;
            if (tick == 6) {
                // The catcher steps into the flight, facing where it came from.
                Stand(target_, w->position.x, w->position.z);
                for (Vector3& p : target_->body->points) p = w->position;
                const float toThrower = AngleToXZ(&target_->body->position, &from);
                target_->facing->angles.y = target_->facing->motionAngles.y = toThrower;
            }
            w->Step(1.0f);
        }
        ASSERT_TRUE(w->WasStruck(target_));
        EXPECT_EQ(target_->GetActionId(), 67);
        EXPECT_EQ(target_->heldWeapon, w);
        EXPECT_TRUE(target_->flags & kFighterHoldsWeapon);
        EXPECT_EQ(w->holder, target_);
        EXPECT_EQ(w->state & (BattleWeapon::kHeld | BattleWeapon::kReleased), BattleWeapon::kHeld);
        EXPECT_FLOAT_EQ(target_->health->current, before);
        target_->action->Step(1.0f);  // the fly catch starts
        EXPECT_EQ(target_->action->weapon->caughtCount, byBystander ? 0 : 1);
        w->ResetFlags(false);
    }
}

}  // namespace
