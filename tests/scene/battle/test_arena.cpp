// The arena: the stage's walls and breakable groups, the push-out between
// fighters, the lock button and the target re-pick, and the down action's
// stay, fade and roll. Each test runs the battle scene with four fighters
// and drives the parts directly.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "fighter_test_support.h"
#include "host/BattleSupport.h"
#include "host/BattleRecords.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGetup.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionInjury.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterLockOn.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "crowd_placement_builder.h"
#include "test_paths.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A collision file of quadrilateral solid faces (the host format).
struct Quad {
    Vector3 v[4];
    uint16_t group;
};

Bytes Collision(const std::vector<std::string>& groups, const std::vector<Quad>& quads) {
    Bytes b(16 + groups.size() * 16 + quads.size() * 4 * 12 + quads.size() * 12, 0);
    WriteU32LE(&b[0], BgCollision::kMagic);
    WriteU32LE(&b[4], uint32_t(groups.size()));
    WriteU32LE(&b[8], uint32_t(quads.size() * 4));
    WriteU32LE(&b[12], uint32_t(quads.size()));
    size_t at = 16;
    for (const std::string& g : groups) {
        std::memcpy(&b[at], g.data(), g.size());
        at += 16;
    }
    for (const Quad& q : quads)
        for (const Vector3& v : q.v) {
            WriteF32LE(&b[at], v.x);
            WriteF32LE(&b[at + 4], v.y);
            WriteF32LE(&b[at + 8], v.z);
            at += 12;
        }
    for (size_t i = 0; i < quads.size(); ++i) {
        b[at] = 0x2;  // solid quadrilateral
        for (int k = 0; k < 4; ++k) WriteU16LE(&b[at + 2 + 2 * k], uint16_t(i * 4 + k));
        WriteU16LE(&b[at + 10], quads[i].group);
        at += 12;
    }
    return b;
}

// A group-table row: name, durability, flags, the element names of rows 0..2
// at position [2], and one prop.
struct GroupRow {
    std::string name;
    int32_t durability;
    uint32_t flags;
    std::string elements[3];
    uint32_t propType;
};

Bytes GroupTable(const std::vector<GroupRow>& rows) {
    Bytes b(4 + rows.size() * BattleStage::kGroupRowSize, 0);
    WriteU32LE(&b[0], uint32_t(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* r = &b[4 + i * BattleStage::kGroupRowSize];
        std::memcpy(r, rows[i].name.data(), rows[i].name.size());
        WriteS32LE(r + StageGroupSettings::kDurability, rows[i].durability);
        WriteU32LE(r + StageGroupSettings::kInitialFlags, rows[i].flags);
        for (int k = 0; k < 3; ++k) {
            const std::string& e = rows[i].elements[k];
            std::memcpy(r + StageGroupSettings::kNames + (k * 4 + 2) * 16, e.data(), e.size());
        }
        WriteU32LE(r + StageGroupSettings::kProps, rows[i].propType);
    }
    return b;
}

// A wall standing on the ground from a to b (30 high), turned to the side
// from which a runs to b counter-clockwise seen from above.
Quad Wall(float ax, float az, float bx, float bz, uint16_t group) {
    return Quad{{{ax, 0, az}, {bx, 0, bz}, {bx, 30, bz}, {ax, 30, az}}, group};
}

class ArenaTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 2000)) << "no fight";
        stage_ = manager_->stage;
        ASSERT_NE(stage_, nullptr);
        // Everybody still and apart, unless a test moves them.
        for (int i = 0; i < 4; ++i) {
            FighterAt(i)->flags &= ~uint32_t(kFighterCpu);
            PlaceAt(FighterAt(i), Vector3{float(i) * 15.0f - 22.5f, 0, 40});
        }
        // The scene's disc has no start points: the four began on one spot,
        // where the follow camera's framing has no direction. Put it back
        // behind the fighters.
        BattleCameraState& camera = SharedCameraState();
        camera.eye = Vector3{0, 20, -20};
        camera.target = Vector3{0, 10, 40};
        camera.pitch = camera.heading = camera.yaw = 0.0f;
        camera.distance = 60.0f;
    }

    void LoadStage(const Bytes& collision, const Bytes& table) {
        collision_ = collision;
        table_ = table;
        stage_->Load(collision_.data(), uint32_t(collision_.size()), table_.data(), uint32_t(table_.size()));
    }

    static void PlaceAt(Fighter* f, const Vector3& at) {
        f->body->Move(Vector3{at.x - f->body->position.x, at.y - f->body->position.y, at.z - f->body->position.z});
        f->push->Reset(true);
    }

    BattleStage* stage_ = nullptr;
    Bytes collision_, table_;
};

// ---------------------------------------------------------------------------
// The stage

TEST_F(ArenaTest, AProbeThatCrossedAWallInOneStepIsPushedBackTwiceItsRadiusBeyondTheCrossing) {
    LoadStage(Collision({"W001"}, {Wall(30, 20, -30, 20, 0)}), GroupTable({{"W001", 0, 0x1, {}, 0}}));
    Fighter* f = FighterAt(0);
    PlaceAt(f, Vector3{0, 0, 10});
    f->stageResult.contact[0] = Vector3{0, 1, 10};  // last frame's probe, in front of the wall
    f->body->Move(Vector3{0, 0, 20});               // now 10 behind it, out of touch
    stage_->SetContact(f, 0x400, nullptr, 1.0f);    // the walk's probe: radius 4 + 3
    stage_->UpdateContact(f, 1.0f);
    // Crossing at z = 20; the probe goes to 20 - 2 x 7 and the body with it.
    EXPECT_NEAR(f->body->position.z, 6.0f, 1e-3f);
    EXPECT_NEAR(f->stageResult.contact[0].z, 6.0f, 1e-3f);
    EXPECT_EQ(f->stageResult.hit, 1);
    EXPECT_EQ(f->stageResult.wall, 1);
    EXPECT_EQ(f->stageResult.group, stage_->GroupAt(0));
}

TEST_F(ArenaTest, ACornerResolvesBothWallsInOneFrameAndNoRequestTouchesNothing) {
    LoadStage(Collision({"W001"}, {Wall(20, 20, -30, 20, 0), Wall(20, -30, 20, 20, 0)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}}));
    Fighter* f = FighterAt(0);
    PlaceAt(f, Vector3{17, 0, 17});
    f->stageResult.contact[0] = Vector3{17, 1, 17};
    stage_->ClearContact(f);
    stage_->UpdateContact(f, 1.0f);
    EXPECT_FLOAT_EQ(f->body->position.x, 17.0f);  // nothing asked, nothing moved
    EXPECT_EQ(f->stageResult.hit, 0);

    stage_->SetContact(f, 0x400, nullptr, 1.0f);
    stage_->UpdateContact(f, 1.0f);
    EXPECT_NEAR(f->body->position.x, 13.0f, 1e-3f);  // 7 from each wall
    EXPECT_NEAR(f->body->position.z, 13.0f, 1e-3f);
    EXPECT_EQ(f->stageResult.wall, 1);
}

TEST_F(ArenaTest, AnIgnoredDirectionOrAnIgnoredGroupLetsTheProbeThrough) {
    LoadStage(Collision({"W001", "W002"}, {Wall(30, 20, -30, 20, 0), Wall(-30, -20, 30, -20, 1)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}, {"W002", 0, 0x5, {}, 0}}));
    Fighter* f = FighterAt(0);
    const Vector3 away{0, 0, -1};  // the wall at z = 20 turns toward -z
    PlaceAt(f, Vector3{0, 0, 17});
    f->stageResult.contact[0] = Vector3{0, 1, 17};
    stage_->SetContact(f, 0x400, &away, 1.0f);
    stage_->UpdateContact(f, 1.0f);
    EXPECT_FLOAT_EQ(f->body->position.z, 17.0f);
    PlaceAt(f, Vector3{0, 0, -17});  // against W002, whose group is ignored (0x4)
    f->stageResult.contact[0] = Vector3{0, 1, -17};
    stage_->SetContact(f, 0x400, nullptr, 1.0f);
    stage_->UpdateContact(f, 1.0f);
    EXPECT_FLOAT_EQ(f->body->position.z, -17.0f);
}

TEST_F(ArenaTest, ADurabilityTwoGroupShowsRowOneThenRowTwoAndAThirdHitReturnsZero) {
    LoadStage(Collision({"W001", "P001"}, {Wall(30, 20, -30, 20, 0), Wall(22, -6, 22, 6, 1)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}, {"P001", 2, 0x109, {"pane_0", "pane_1", "pane_2"}, 1}}));
    StageObject* bg = stage_->GetStageObject();
    ASSERT_NE(bg, nullptr);
    stage_->ApplyGroupVisuals();
    auto shown = [bg](const char* part) { return bg->IsPartVisible(HashName(part)) != 0; };
    EXPECT_TRUE(shown("pane_0"));
    EXPECT_FALSE(shown("pane_1"));
    EXPECT_FALSE(shown("pane_2"));

    StageGroupSettings* pane = stage_->GroupAt(1);
    EXPECT_TRUE(stage_->HitGroup(pane));
    EXPECT_FALSE(shown("pane_0"));
    EXPECT_TRUE(shown("pane_1"));
    EXPECT_TRUE(stage_->HitGroup(pane));
    EXPECT_FALSE(shown("pane_1"));
    EXPECT_TRUE(shown("pane_2"));
    EXPECT_FALSE(stage_->HitGroup(pane));
    EXPECT_EQ(pane->Remaining(), 0);
    stage_->Reset();
    EXPECT_EQ(pane->Remaining(), 2);
}

// A pane whose hit opens it (0x20) leaves the collision: its group is
// switched off with the option word 0, the walls around it stay.
TEST_F(ArenaTest, APaneThatOpensOnItsHitLeavesTheCollision) {
    LoadStage(Collision({"W001", "P001"}, {Wall(30, 20, -30, 20, 0), Wall(22, -6, 22, 6, 1)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}, {"P001", 1, 0x129, {"", "", ""}, 0}}));
    const uint32_t pane = HashName("P001");
    BgCollision* collision = &stage_->collision;
    ASSERT_TRUE(collision->IsGroupEnabled(pane));
    HostTrace::Reset();
    ASSERT_TRUE(stage_->HitGroup(stage_->GroupAt(1)));
    EXPECT_FALSE(collision->IsGroupEnabled(pane));
    EXPECT_TRUE(collision->IsGroupEnabled(HashName("W001")));
    std::vector<std::vector<int64_t>> disabled;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "BgCollision::DisableGroup") disabled.push_back({r.args[1].AsInt(), r.args[2].AsInt()});
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(uint32_t(disabled[0][0]), pane);
    EXPECT_EQ(disabled[0][1], 0);
}

// A hit row's follow-up animation plays whether or not the row names a
// break animation.
TEST_F(ArenaTest, AHitsFollowUpAnimationPlaysWithoutABreakAnimation) {
    Bytes table = GroupTable({{"W001", 0, 0x1, {}, 0}, {"P001", 1, 0x109, {"", "", ""}, 0}});
    const std::string follow = "anime_after";
    std::memcpy(&table[4 + BattleStage::kGroupRowSize + StageGroupSettings::kNames + (1 * 4 + 1) * 16], follow.data(),
                follow.size());
    LoadStage(Collision({"W001", "P001"}, {Wall(30, 20, -30, 20, 0), Wall(22, -6, 22, 6, 1)}), table);
    StageObject* bg = stage_->GetStageObject();
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(stage_->HitGroup(stage_->GroupAt(1)));
    SceneAnimation* after = bg->FindAnimation(HashName(follow.c_str()));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->IsPlaying());
    EXPECT_FALSE(after->IsLooping());
}

TEST_F(ArenaTest, TheHittableSearchReturnsTheIndexAfterTheFaceTheOthersTheFaceItself) {
    LoadStage(Collision({"W001", "P001"}, {Wall(30, 20, -30, 20, 0), Wall(22, -6, 22, 6, 1)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}, {"P001", 1, 0x109, {"", "pane_1", ""}, 0}}));
    Vector3 c{};
    EXPECT_EQ(stage_->FindHittableFace(0, &c), 2);
    EXPECT_NEAR(c.x, 22.0f, 1e-4f);  // the centroid of the pane's four corners
    EXPECT_NEAR(c.y, 15.0f, 1e-4f);
    EXPECT_EQ(stage_->FindHittableFace(2, nullptr), -1);
    EXPECT_EQ(stage_->FindUnspentFace(0, nullptr), 1);
    EXPECT_EQ(stage_->FindSpentFace(0, nullptr), -1);
    EXPECT_FALSE(stage_->HasNoBreakableLeft());
    ASSERT_TRUE(stage_->HitGroup(stage_->GroupAt(1)));
    // Spent but kept a target by 0x100.
    EXPECT_EQ(stage_->FindSpentFace(0, nullptr), 1);
    EXPECT_EQ(stage_->FindUnspentFace(0, nullptr), -1);
    EXPECT_EQ(stage_->FindHittableFace(0, nullptr), 2);
    EXPECT_TRUE(stage_->HasNoBreakableLeft());
}

// One plain bystander on a spot at the origin, with its weapon throw.
struct LoneBystander {
    Bytes bytes;
    CrowdPlacementSet placement;
    BattleCrowdManager crowd;
    CrowdMember* member = nullptr;
    CrowdActionWeaponThrow* thrower = nullptr;

    bool Build() {
        CrowdEntryFields fields;
        fields.lists[0].push_back(AllVariations(500));
        fields.groups.push_back(0);
        fields.spots.push_back(CrowdSpotFields{});
        bytes = fields.Bytes();
        if (!placement.Load(bytes.data(), uint32_t(bytes.size()))) return false;
        crowd.Build(&placement);
        member = crowd.GetMember(1);
        if (!member) return false;
        thrower = static_cast<CrowdActionWeaponThrow*>(member->actions.Action(kCrowdWeaponThrow));
        return true;
    }
};

// A bystander aims past a stage wall, but not through one of a group that
// blocks throws (group flag 0x20); with nobody else in reach it throws at no
// one.
TEST_F(ArenaTest, ABystanderDoesNotAimThroughAWallThatBlocksThrows) {
    manager_->startInfo->supportChar = 0;
    LoneBystander lone;
    ASSERT_TRUE(lone.Build());
    CrowdActionWeaponThrow* thrower = lone.thrower;
    Fighter* player = manager_->fighters->PlayerFighterGet();
    Fighter* aim = FighterAt(player == FighterAt(1) ? 2 : 1);
    player->opponent = aim;
    PlaceAt(aim, Vector3{0, 0, 20});  // the others stay over 35 away
    const struct {
        uint32_t flags;
        bool aimed;
    } cases[] = {{0x1, true}, {0x21, false}};
    for (const auto& c : cases) {
        // A wall across the line from the bystander to its target.
        LoadStage(Collision({"W001"}, {Wall(10, 10, -10, 10, 0)}), GroupTable({{"W001", 0, c.flags, {}, 0}}));
        EXPECT_EQ(thrower->ChooseTarget(), c.aimed ? aim : nullptr) << c.flags;
    }
}

// The player stands between a bystander and the player's target: neither
// the guest nor a plain bystander throws at the target, and the guest never
// throws at the player but at someone the player leaves open.
TEST_F(ArenaTest, NoBystanderThrowsPastThePlayerAndTheGuestSparesThePlayer) {
    manager_->startInfo->supportChar = 0;
    LoneBystander lone;
    ASSERT_TRUE(lone.Build());
    CrowdMember* member = lone.member;
    CrowdActionWeaponThrow* thrower = lone.thrower;
    Fighter* player = manager_->fighters->PlayerFighterGet();
    std::vector<Fighter*> others;
    for (int i = 0; i < 4; ++i)
        if (FighterAt(i) != player && FighterAt(i)->slot != -1) others.push_back(FighterAt(i));
    ASSERT_GE(others.size(), 2u);
    Fighter* aim = others[0];
    Fighter* open = others[1];
    player->opponent = aim;
    PlaceAt(player, Vector3{0, 0, 10});
    PlaceAt(aim, Vector3{0, 0, 20});
    PlaceAt(open, Vector3{15, 0, 5});
    for (int i = 0; i < 20; ++i) {
        member->kind = 2;
        EXPECT_EQ(thrower->ChooseTarget(), open);
        member->kind = 0;
        Fighter* chosen = thrower->ChooseTarget();
        EXPECT_TRUE(chosen == nullptr || chosen == player);
    }
    // Out of the way, the player leaves its target to both.
    PlaceAt(player, Vector3{-15, 0, 5});
    member->kind = 2;
    EXPECT_EQ(thrower->ChooseTarget(), aim);
    member->kind = 0;
    EXPECT_EQ(thrower->ChooseTarget(), aim);
}

TEST_F(ArenaTest, AGroupTableCountPastItsRowsIsReportedAndCut) {
    Bytes table = GroupTable({{"W001", 0, 0x1, {}, 0}});
    WriteU32LE(&table[0], 1000);  // claims far more rows than it holds
    LoadStage(Collision({"W001"}, {Wall(30, 20, -30, 20, 0)}), table);
    EXPECT_EQ(stage_->tableRows, 1u);
    EXPECT_EQ(stage_->GroupAt(0)->Flags(), 0x1u);
    ASSERT_FALSE(Console::Errors().empty());
    EXPECT_NE(Console::Errors()[0].find("stage group table"), std::string::npos);
}

struct VariantCase {
    const char* name;
    int boss;
    uint32_t shown;
};

class Stage29Test : public ArenaTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(Stage29Test, TheBossChoosesTheOnePartShown) {
    StageObject* bg = stage_->GetStageObject();
    ASSERT_NE(bg, nullptr);
    stage_->ApplyStage29Variant(29, GetParam().boss);
    for (uint32_t part : {0x4C706930u, 0x4C706932u, 0x4C706933u})
        EXPECT_EQ(bg->IsPartVisible(part), part == GetParam().shown ? 1 : 0) << std::hex << part;
}

INSTANTIATE_TEST_SUITE_P(Bosses, Stage29Test,
                         ::testing::Values(VariantCase{"NoBoss", 0, 0x4C706930}, VariantCase{"Boss25", 25, 0x4C706933},
                                           VariantCase{"Boss27", 27, 0x4C706932}),
                         test_names::By<VariantCase>([](const VariantCase& c) { return std::string(c.name); }));

// ---------------------------------------------------------------------------
// The push-out

class PushTest : public ArenaTest {
protected:
    void Circle(Fighter* f, float x, float radius) {
        PlaceAt(f, Vector3{x, 0, 0});
        f->facing->angles.y = 0.0f;  // facing +z: the push runs along x
        f->push->footprint.radii[0] = f->push->footprint.radii[2] = radius;
        f->push->Enable(FighterPush::kModeApart, 0.5f);
    }
};

TEST_F(PushTest, TwoCirclesEightApartWithRadiusFiveGiveWayInSlotOrder) {
    Fighter* a = FighterAt(0);
    Fighter* b = FighterAt(1);
    Circle(a, 0, 5);
    Circle(b, 8, 5);
    a->push->PushApart(1.0f);
    EXPECT_NEAR(a->body->position.x, -1.0f, 1e-4f);  // overlap 2 x rate 0.5
    EXPECT_EQ(a->push->contactFighter, b);
    EXPECT_NEAR(a->push->pushVector.x, -1.0f, 1e-4f);  // the move it made
    EXPECT_NEAR(a->push->pushVector.z, 0.0f, 1e-4f);
    b->push->PushApart(1.0f);
    EXPECT_NEAR(b->body->position.x, 8.5f, 1e-4f);   // the overlap left, 1, x 0.5
    EXPECT_NEAR(a->push->Centre().x, -1.0f, 1e-4f);  // the footprint moved with the body
}

TEST_F(PushTest, APushLongerThanHalfTheBodyRadiusIsCutToIt) {
    Fighter* a = FighterAt(0);
    Fighter* b = FighterAt(1);
    Circle(a, 0, 5);
    Circle(b, 1, 5);
    a->push->PushApart(1.0f);
    EXPECT_NEAR(a->body->position.x, -a->push->BodyRadius() / 2.0f, 1e-4f);
    EXPECT_NEAR(a->push->pushVector.x, -a->push->BodyRadius() / 2.0f, 1e-4f);
}

TEST_F(PushTest, AFighterThatDidNotEnableIsNotPushedButStillPushesOthers) {
    Fighter* a = FighterAt(0);
    Fighter* b = FighterAt(1);
    Circle(a, 0, 5);
    Circle(b, 8, 5);
    a->push->Disable();
    a->push->pushVector = Vector3{1, 0, 1};  // a step's move before
    a->push->PushApart(1.0f);
    EXPECT_FLOAT_EQ(a->body->position.x, 0.0f);
    EXPECT_EQ(a->push->contactFighter, nullptr);
    EXPECT_FLOAT_EQ(a->push->pushVector.x, 0.0f);
    EXPECT_FLOAT_EQ(a->push->pushVector.z, 0.0f);
    b->push->PushApart(1.0f);
    EXPECT_NEAR(b->body->position.x, 9.0f, 1e-4f);
}

// The footprint lies along the yaw the body shows (its motion yaw), not the
// yaw the fighter faces: a snapped footprint takes it whole, and a held
// step's fit to the feet reads the feet along it when the chest stands over
// the root.
TEST_F(PushTest, TheFootprintFollowsTheYawTheBodyShows) {
    Fighter* f = FighterAt(0);
    PlaceAt(f, Vector3{0, 0, 0});
    f->facing->angles.y = 0.0f;
    f->facing->motionAngles.y = 90.0f;
    f->flags &= ~uint32_t(kFighterSnapBody | kFighterPlaced);
    f->push->Reset(true);
    EXPECT_NEAR(f->push->footprint.yaw, 90.0f, 1e-3f);
    // Along +x both feet are behind the chest, along +z only the right one.
    FighterBody* b = f->body;
    b->points[1] = b->centre;
    b->points[16] = Vector3{b->centre.x - 2.0f, 0.0f, b->centre.z + 1.0f};
    b->points[19] = Vector3{b->centre.x - 2.0f, 0.0f, b->centre.z - 1.0f};
    f->flags |= kFighterFeetFootprint;
    f->push->Reset(false);
    EXPECT_NEAR(std::fabs(AngleDiff(f->push->footprint.yaw, -90.0f)), 0.0f, 1e-3f);  // toward both feet
    EXPECT_NEAR(f->push->footprint.centre[2], b->centre.z, 1e-3f);
}

struct ShoveCase {
    const char* name;
    uint32_t targetFlags;
    bool targetMoves;
};

class ShoveTest : public PushTest, public ::testing::WithParamInterface<ShoveCase> {};

TEST_P(ShoveTest, AnAttackShovesAPushableTargetAndNotAFirmOne) {
    Fighter* a = FighterAt(0);
    Fighter* b = FighterAt(1);
    a->opponent = b;
    Circle(a, 0, 4);
    Circle(b, 6, 4);
    a->facing->angles.y = 90.0f;  // toward b
    AttackData& rec = a->motion->attack;
    rec = AttackData{};
    rec.scaleA = 7.0f;
    rec.hits[0].part = 1;
    rec.hits[0].start = 0;
    rec.hits[0].end = 100;
    a->motion->frame = 10.0f;
    uint8_t* t = manager_->parameterTable;
    WriteS32LE(t + 484, 4);     // lead-in
    WriteS32LE(t + 488, 8);     // lead-out
    WriteF32LE(t + 492, 0.5f);  // shove rate
    WriteF32LE(t + 496, 0.5f);  // the attacker's share
    a->push->SetAttackPush();
    b->push->stepFlags = GetParam().targetFlags;
    a->push->AttackShove(1.0f);
    EXPECT_EQ(b->body->position.x != 6.0f, GetParam().targetMoves) << b->body->position.x;
    EXPECT_LE(a->body->position.x, 0.0f);  // the attacker never moves toward the target
    EXPECT_EQ(a->push->GetContactHistory(b) & 1u, 1u);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShoveTest,
                         ::testing::Values(ShoveCase{"Pushable", FighterPush::kStepPushable, true},
                                           ShoveCase{"Firm", FighterPush::kStepFirm, false}),
                         test_names::By<ShoveCase>([](const ShoveCase& c) { return std::string(c.name); }));

TEST_F(PushTest, FightersPlacedOnOnePointAreApartAfterAFewFrames) {
    for (int i = 0; i < 4; ++i) PlaceAt(FighterAt(i), Vector3{0, 0, 0});
    for (int frame = 0; frame < 20; ++frame) Frame();
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(DistanceXZ(&FighterAt(i)->body->position, &FighterAt(j)->body->position), 2.0f) << i << j;
}

// ---------------------------------------------------------------------------
// The lock button and the target re-pick

TEST_F(ArenaTest, TheLockHeldElevenTicksSetsLockHeldAndItsReleaseIsATap) {
    Fighter* f = FighterAt(0);
    FighterLockOn* lock = f->lockOn;
    lock->SetUp(f);
    f->pad->held = FighterLockOn::kLockButton;
    for (int i = 0; i < 10; ++i) lock->Update(1.0f);
    EXPECT_EQ(f->flags & kFighterLockHeld, 0u);
    lock->Update(1.0f);
    EXPECT_NE(f->flags & kFighterLockHeld, 0u);
    EXPECT_EQ(lock->tap, 0);
    f->pad->held = 0;
    lock->Update(1.0f);
    EXPECT_EQ(f->flags & kFighterLockHeld, 0u);
    EXPECT_EQ(lock->tap, 1);
    lock->Update(1.0f);
    EXPECT_EQ(lock->tap, 0);

    // A hold the weapon action latched for its pick-up: the release is no
    // tap, and the latch is spent.
    f->pad->held = FighterLockOn::kLockButton;
    lock->Update(1.0f);
    f->action->weapon->guardLatch = 1;
    f->pad->held = 0;
    lock->Update(1.0f);
    EXPECT_EQ(lock->tap, 0);
    EXPECT_FALSE(f->action->weapon->WasGuardHeld());
}

class TargetTest : public ArenaTest {
protected:
    // The player with its opponent (slot 1) at 10, slot 2 at 30 and slot 3
    // at 50, all opponents of the player.
    void Line() {
        player_ = FighterAt(0);
        player_->opponent = FighterAt(1);
        for (int i = 0; i < 4; ++i) PlaceAt(FighterAt(i), Vector3{0, 0, i == 0 ? 0.0f : 10.0f + 20.0f * (i - 1)});
        for (int i = 1; i < 4; ++i) ASSERT_TRUE(player_->IsOpponent(FighterAt(i)));
        player_->opponentValues->Update();
    }
    Fighter* player_ = nullptr;
};

TEST_F(TargetTest, ATapSwitchesToTheNearestOtherOpponentEvenWhenItIsFarther) {
    Line();
    player_->lockOn->SwitchTarget();  // no tap: the target stays
    EXPECT_EQ(player_->opponent, FighterAt(1));
    player_->lockOn->tap = 1;
    player_->lockOn->SwitchTarget();
    EXPECT_EQ(player_->opponent, FighterAt(2));
}

TEST_F(TargetTest, AnOpponentThatIsOutIsReplacedByTheNextWalkStepWithoutATap) {
    Line();
    ASSERT_EQ(player_->GetActionId(), 0);
    FighterAt(1)->flags |= kFighterOut;
    FighterAt(2)->flags |= kFighterWithdrawn;  // waiting outside: never a target
    Frame();
    EXPECT_EQ(player_->opponent, FighterAt(3));
}

// ---------------------------------------------------------------------------
// Knock-into hits

class KnockIntoTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        flung_ = FighterAt(0);
        // Flung along +z from the origin; its hit window 1..20 holds the
        // motion time and deals 40.
        StandAt(flung_, 0.0f);
        flung_->body->centre = Vector3{0, 5, 1};
        flung_->motion->frame = 5.0f;
        AttackHit& h = flung_->motion->attack.hits[0];
        h = AttackHit{};
        h.start = 1, h.end = 20, h.part = 17, h.hitLevel = 1, h.hitDamage = 40;
        flung_->lastAttacker = FighterAt(3);
        // Defence factor 1 at every level.
        WriteF32LE(manager_->parameterTable + 64, 1.0f);
        WriteF32LE(manager_->parameterTable + 68, 1.0f);
        for (int i = 1; i < 4; ++i) StandAt(FighterAt(i), 2.0f);  // all in its way
        for (int i = 0; i < 4; ++i) {
            Fighter* f = FighterAt(i);
            // Not on the enemy side: the scene's disc has no difficulty rows,
            // whose empty factor would zero an enemy's damage.
            f->flags &= ~(kFighterEvading | kFighterLying | kFighterEnemy);
            for (float& r : f->nodeRadii->radii) r = 2.0f;
            f->targeting->SetUp(f);
            health_[i] = f->health->current;
        }
    }

    // The fighter's root at (0, 0, z) facing -z (towards the flung one),
    // every body point 10 above it.
    static void StandAt(Fighter* f, float z) {
        f->body->position = Vector3{0, 0, z};
        f->body->centre = Vector3{0, 5, z};
        for (Vector3& p : f->body->points) p = Vector3{0, 10, z};
        f->facing->angles.y = f->facing->motionAngles.y = 180.0f;
    }

    bool Struck(int slot) { return FighterAt(slot)->health->current < health_[slot]; }

    Fighter* flung_ = nullptr;
    float health_[4] = {};
};

TEST_F(KnockIntoTest, AFlungBodyHitsEachFighterInItsWayOnceButNeverItselfOrItsAttacker) {
    FighterAt(2)->flags |= kFighterLying1;  // lying: passed over
    flung_->targeting->BeginWide();
    flung_->targeting->Update();
    EXPECT_FALSE(Struck(0));
    EXPECT_TRUE(Struck(1));
    EXPECT_FALSE(Struck(2));
    EXPECT_FALSE(Struck(3)) << "the attacker that flung it";
    // The wide chain deals the whole record.
    EXPECT_FLOAT_EQ(health_[1] - FighterAt(1)->health->current, 40.0f);
    Fighter* v = FighterAt(1);
    EXPECT_EQ(v->lastAttacker, flung_);
    EXPECT_EQ(v->targeting->knocker, flung_);
    EXPECT_TRUE(v->targeting->IsHit());
    EXPECT_EQ(v->action->ouch->hitFlags & 0x02028000u, 0x02028000u) << "struck from the front";
    EXPECT_NE(v->GetActionId(), 0) << "it reacts";
    // The struck one carries the chain's list on: flung in turn, it does
    // not hit the fighters already in it.
    for (const Fighter* f : {flung_, FighterAt(3), v}) EXPECT_TRUE(v->targeting->InHitList(f));
    // A second step hits nobody again.
    const float after = v->health->current;
    flung_->targeting->Update();
    EXPECT_EQ(v->health->current, after);
}

TEST_F(KnockIntoTest, AnItemThatGuardsTheStruckFighterLessensTheBlow) {
    // Items act on fighter 1, whose guard item takes a fifth off.
    manager_->items->SetFighter(1);
    manager_->items->buffs[BattleItemUse::kGuard] = 20;
    flung_->targeting->BeginWide();
    flung_->targeting->Update();
    EXPECT_FLOAT_EQ(health_[1] - FighterAt(1)->health->current, 32.0f);
}

TEST_F(KnockIntoTest, OnlyThePushContactIsHitWithoutTheWideFlagAndAGuardFacingItBlocks) {
    flung_->action->ouch->window[7] = 40;  // the reaction record's damage
    flung_->push->contactFighter = FighterAt(2);
    FighterAt(2)->action->ChangeAction(3);
    FighterAt(2)->flags &= ~kFighterEvading;
    flung_->targeting->Begin();
    flung_->targeting->Update();
    EXPECT_FALSE(Struck(1)) << "touching, but not the push contact";
    EXPECT_FALSE(Struck(2)) << "a guard facing the flung body takes no damage";
    EXPECT_EQ(FighterAt(2)->GetActionId(), 4);
    EXPECT_TRUE(FighterAt(2)->targeting->IsHit());

    // From behind the guard does not hold, and the plain chain deals a quarter.
    flung_->targeting->SetUp(flung_);
    StandAt(FighterAt(2), 2.0f);
    FighterAt(2)->facing->angles.y = FighterAt(2)->facing->motionAngles.y = 0.0f;
    FighterAt(2)->targeting->Clear();
    FighterAt(2)->action->ChangeAction(3);
    FighterAt(2)->flags &= ~kFighterEvading;
    flung_->targeting->Begin();
    flung_->targeting->Update();
    EXPECT_TRUE(Struck(2));
    EXPECT_EQ(FighterAt(2)->action->ouch->hitFlags & 0x02090000u, 0x02090000u);
    EXPECT_FLOAT_EQ(health_[2] - FighterAt(2)->health->current, 10.0f);
}

// The struck fighter's reaction record keeps the flung body's push-out move
// of its last step, whether the blow lands or a guard blocks it; it does not
// move the struck fighter.
TEST_F(KnockIntoTest, TheStruckRecordKeepsTheFlungBodysPushVector) {
    const struct {
        const char* name;
        bool wide;
        bool guarding;
        Vector3 push;
    } cases[] = {
        {"wide, the blow lands", true, false, Vector3{0.25f, 0, -0.75f}},
        {"push contact, the blow lands", false, false, Vector3{-0.5f, 0, 0.125f}},
        {"push contact, a guard blocks it", false, true, Vector3{0.0f, 0, -1.5f}},
        {"no push-out move", true, false, Vector3{0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter* v = FighterAt(2);
        StandAt(v, 2.0f);
        v->targeting->SetUp(v);
        v->action->ChangeAction(c.guarding ? 3 : 0);
        v->flags &= ~(kFighterEvading | kFighterLying);
        v->action->ouch->pushVector = Vector3{9, 9, 9};  // an earlier knock's
        flung_->targeting->SetUp(flung_);
        flung_->action->ouch->window[7] = 40;
        flung_->push->contactFighter = v;
        flung_->push->pushVector = c.push;
        for (int i : {1, 3}) FighterAt(i)->flags |= kFighterLying1;  // only v is in the way
        if (c.wide)
            flung_->targeting->BeginWide();
        else
            flung_->targeting->Begin();
        const Vector3 at = v->body->position;
        flung_->targeting->Update();
        EXPECT_EQ(v->GetActionId() == 4, c.guarding);
        EXPECT_NE(v->GetActionId(), 0);
        const Vector3& kept = v->action->ouch->pushVector;
        EXPECT_FLOAT_EQ(kept.x, c.push.x);
        EXPECT_FLOAT_EQ(kept.y, c.push.y);
        EXPECT_FLOAT_EQ(kept.z, c.push.z);
        EXPECT_FLOAT_EQ(v->body->position.x, at.x);
        EXPECT_FLOAT_EQ(v->body->position.z, at.z);
    }
}

TEST_F(KnockIntoTest, NothingBehindTheFlightOrOutsideAHitWindowIsHit) {
    flung_->body->centre = Vector3{0, 5, -1};  // flying away from them
    flung_->targeting->BeginWide();
    flung_->targeting->Update();
    flung_->body->centre = Vector3{0, 5, 1};
    flung_->motion->frame = 25.0f;  // past the window
    flung_->targeting->Update();
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(Struck(i)) << i;
}

// ---------------------------------------------------------------------------
// Lying down

class DownTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        // The get-ups and rolls run 10 motion frames at normal speed.
        std::vector<attack_table::Row> rows;
        for (uint32_t key : {0x2D4103F4u, 0xAC246631u, 0x2F7A3F7Eu, 0x31B37AEAu, 0xB096DD25u}) {
            rows.push_back({key, attack_table::Plain(0, 100)});
            MotionControl::SetLength(nullptr, key, 10);
        }
        std::sort(rows.begin(), rows.end(), [](const attack_table::Row& a, const attack_table::Row& b) {
            return int32_t(a.key) < int32_t(b.key);
        });
        table_ = attack_table::Table(rows);
        manager_->motionAppend->Load(table_.data(), uint32_t(table_.size()));
    }
    Fighter* Down(int slot) {
        Fighter* f = FighterAt(slot);
        f->action->ChangeActionLocked(33);
        return f;
    }
    // Ticks until `done` holds (at most `limit` frames).
    template <class Pred>
    float TicksUntil(Pred done, int limit = 400) {
        float ticks = 0.0f;
        for (int i = 0; i < limit && !done(); ++i) {
            Frame();
            ticks += manager_->frameTicks;
        }
        return done() ? ticks : -1.0f;
    }
};

TEST_F(DownTest, AKnockedOutFighterLiesNinetyTicksFadesOverSixtyAndLeavesTheStage) {
    Fighter* f = Down(1);
    f->flags |= kFighterOut;
    ASSERT_GE(TicksUntil([f] { return f->action->down->step == 3; }), 0.0f);
    const float lying = TicksUntil([f] { return (f->flags & kFighterFadingOut) != 0; });
    EXPECT_NEAR(lying, ActionDown::kOutLieTicks, manager_->frameTicks);
    EXPECT_NE(f->flags & kFighterOutSeen, 0u);
    const float fading = TicksUntil([f] { return (f->flags & kFighterOffStage) != 0; });
    EXPECT_NEAR(fading, 60.0f, manager_->frameTicks);
    EXPECT_EQ(f->action->down->step, 5);
}

// As the knocked-out player fades, its camera's watched slot becomes the
// fighter that felled it, or its partner in an ad hoc team battle.
TEST_F(DownTest, TheFadingPlayerWatchesItsAttackerOrItsAdhocPartner) {
    const struct {
        int adhocMode;  // -1: not ad hoc
        int watched;
    } cases[] = {{-1, 1}, {1, 2}, {3, 2}, {0, 1}};
    for (const auto& c : cases) {
        Fighter* f = Down(0);
        f->lastAttacker = FighterAt(1);
        f->teammateA = FighterAt(2);
        f->flags |= kFighterOut;
        manager_->adhoc = c.adhocMode >= 0 ? 1 : 0;
        manager_->startInfo->adhocMode = c.adhocMode >= 0 ? c.adhocMode : 0;
        manager_->cameras->Follow()->watchedSlot = 3;
        f->action->down->step = 3;
        f->action->down->fadeTimer = 200.0f;
        f->action->down->Update(1.0f);
        manager_->adhoc = 0;
        EXPECT_EQ(f->action->down->step, 4) << c.adhocMode;
        EXPECT_EQ(manager_->cameras->Follow()->watchedSlot, c.watched) << c.adhocMode;
        f->flags &= ~uint32_t(kFighterOut | kFighterOutSeen | kFighterFadingOut);
    }
}

TEST_F(DownTest, TheLastLoggedKnockoutOfADecidedFightKeepsLying) {
    Fighter* f = Down(1);
    f->flags |= kFighterOut;
    manager_->judge->LogEvent(1, FighterAt(0), f);
    manager_->flags |= kBattleDecided;
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_EQ(f->flags & (kFighterFadingOut | kFighterOffStage), 0u);
    EXPECT_EQ(f->GetActionId(), 33);
    EXPECT_EQ(f->action->down->step, 3);
}

TEST_F(DownTest, AHitWhileLyingOrKneelingContinuesItWithoutCountingAFreshOne) {
    Fighter* f = FighterAt(1);
    for (int id : {33, 34}) {
        f->action->ChangeActionLocked(id);
        Frame();
        f->recoveryTimer->Set(0, 100.0f);  // still lying or kneeling when hit
        Frame();
        ASSERT_EQ(f->GetActionId(), id);
        f->action->ouch->TakeHit(0x100, 0, AttackHit{});  // a down attack
        f->action->ouch->ChooseReaction(nullptr);
        f->recoveryTimer->Set(0, 100.0f);
        f->action->ChangeActionLocked(id);  // back after the reaction
        Frame();
        EXPECT_EQ(f->action->down->downCount + f->action->kneel->kneelCount, id == 33 ? 1 : 2) << id;
        // Lying keeps its time; kneeling loses 10 ticks of it.
        EXPECT_NEAR(f->recoveryTimer->time, id == 33 ? 100.0f : 90.0f, 1e-3f) << id;
    }
}

TEST_F(DownTest, TheStickHeldAsTheDownTimeRunsOutRollsInsteadOfRising) {
    Fighter* f = Down(0);  // the player: the pad is its
    ASSERT_GE(TicksUntil([f] { return f->action->down->step == 2; }, 5), 0.0f);
    EXPECT_EQ(f->action->down->downCount, 1);
    f->recoveryTimer->Set(0, 1.0f);
    PadControl::SetHeld(kPadRight);
    ASSERT_GE(TicksUntil([f] { return f->GetActionId() != 33; }, 10), 0.0f);
    EXPECT_EQ(f->GetActionId(), 38);
    EXPECT_TRUE(f->action->getup->IsRolling());
    PadControl::SetHeld(0);
}

TEST_F(DownTest, WithoutTheStickTheFighterRisesAndWalksAgain) {
    Fighter* f = Down(0);
    ASSERT_GE(TicksUntil([f] { return f->action->down->step == 2; }, 5), 0.0f);
    f->recoveryTimer->Set(0, 1.0f);
    ASSERT_GE(TicksUntil([f] { return f->GetActionId() == 38; }, 10), 0.0f);
    EXPECT_FALSE(f->action->getup->IsRolling());
    EXPECT_GE(TicksUntil([f] { return f->GetActionId() == 0; }, 300), 0.0f);
}

// ---------------------------------------------------------------------------
// The guard

class GuardTest : public DownTest {};

TEST_F(GuardTest, AGuardReleasedAtOnceStillLastsItsTwentyFourTicks) {
    Fighter* f = FighterAt(0);  // the player: the pad is its
    PadControl::SetHeld(0x100);
    ASSERT_GE(TicksUntil([f] { return f->GetActionId() == 3; }, 5), 0.0f);
    PadControl::SetHeld(0);
    const float held = TicksUntil([f] { return f->GetActionId() != 3; }, 60);
    EXPECT_GE(held, ActionGuard::kMinimumTicks - manager_->frameTicks);
    EXPECT_LE(held, ActionGuard::kMinimumTicks + 2.0f * manager_->frameTicks);
    EXPECT_EQ(f->GetActionId(), 0);
    EXPECT_TRUE(f->action->guard->guardUsed);
}

struct GuardCase {
    const char* name;
    uint32_t kinds;
    bool armed;
    int after;  // the action after the guarded hit's first update
};

class GuardResultTest : public GuardTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardResultTest, HeavyStrikesBreakAnUnarmedGuardAndAnArmedOneHoldsLosingItsWeapon) {
    const GuardCase& c = GetParam();
    Fighter* f = FighterAt(1);
    f->lastAttacker = FighterAt(0);
    if (c.armed) {
        f->heldWeapon = manager_->weapons->GetWeapon(0);
        f->heldWeapon->Init(1);
        f->heldWeapon->ResetFlags(true);
        f->heldWeapon->Hold(f);
        f->flags |= kFighterHoldsWeapon;
    }
    f->damage->SetUp(f);  // a fresh damage record: no chance break
    f->action->guard->SetGuardedStrike(c.kinds, 0, AttackHit{});
    f->action->ChangeActionLocked(4);
    for (int i = 0; i < 3 && f->GetActionId() == 4 && f->action->guard->step == 0; ++i) Frame();
    EXPECT_EQ(f->GetActionId(), c.after);
    // Only a heavy strike breaks the held weapon.
    if (c.armed) {
        EXPECT_EQ((f->flags & kFighterHoldsWeapon) == 0, (c.kinds & 0x3210) != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Strikes, GuardResultTest,
                         ::testing::Values(GuardCase{"StrongUnarmed", 0x10, false, 24},
                                           GuardCase{"DashUnarmed", 0x200, false, 24},
                                           GuardCase{"VanishUnarmed", 0x1000, false, 24},
                                           GuardCase{"WeaponStrikeUnarmed", 0x80000, false, 24},
                                           GuardCase{"StrongArmed", 0x10, true, 4},
                                           GuardCase{"WeakArmed", 0x1, true, 4},
                                           GuardCase{"WeakUnarmed", 0x1, false, 4}),
                         test_names::By<GuardCase>([](const GuardCase& c) { return std::string(c.name); }));

// ---------------------------------------------------------------------------
// Kneeling, dizziness, leaning, the bystander's hold

class LesserReactionTest : public DownTest {
protected:
    void SetUp() override {
        DownTest::SetUp();
        // Short motions for the starts that wait on their end.
        for (uint32_t key : {0x8047AB80u, 0xFF2B0DDDu, 0x550B09E5u, 0x550B09E6u, 0x52D1CE7Fu, 0x52D1CE7Cu,
                             0x023454BBu, 0xF3B84722u, 0xFAB896E9u, 0xFAB896EBu})
            MotionControl::SetLength(nullptr, key, 4);
    }
    static void SetHealthRatio(Fighter* f, float ratio) {
        f->health->current = f->health->maximum * ratio;
        f->health->ratio = ratio;
    }
    // Changes to `id`; its first update runs in the next frame.
    static void Enter(Fighter* f, int id) { f->action->ChangeActionLocked(id); }
};

struct DizzyCase {
    const char* name;
    float health;
    int inRow;
    bool longDizzy;
    float ticks;
};

class DizzyDurationTest : public LesserReactionTest, public ::testing::WithParamInterface<DizzyCase> {};

TEST_P(DizzyDurationTest, TheTimerIsSetByHealthAndTheDizzinessesInARow) {
    const DizzyCase& c = GetParam();
    Fighter* f = FighterAt(1);
    SetHealthRatio(f, c.health);
    f->action->dizzy->dizziesInRow = c.inRow;
    Enter(f, 35);
    if (c.longDizzy) f->action->dizzy->SetLong();
    Frame();
    ASSERT_EQ(f->GetActionId(), 35);
    EXPECT_EQ(f->action->dizzy->timesDizzied, 1);
    EXPECT_EQ(f->action->dizzy->dizziesInRow, c.inRow + 1);
    EXPECT_NEAR(f->recoveryTimer->time, c.ticks, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DizzyDurationTest,
    ::testing::Values(DizzyCase{"BelowAQuarter", 0.2f, 0, false, 150.0f},
                      DizzyCase{"BelowAQuarterWhateverTheCount", 0.2f, 3, false, 150.0f},
                      DizzyCase{"BelowAQuarterLong", 0.2f, 0, true, 1500.0f},
                      DizzyCase{"Healthy", 1.0f, 0, false, 60.0f},
                      DizzyCase{"HalfWithOneBefore", 0.5f, 1, false, 60.0f},
                      DizzyCase{"TheFloorIsHalfASecond", 1.0f, 2, false, 30.0f}),
    test_names::By<DizzyCase>([](const DizzyCase& c) { return std::string(c.name); }));

TEST_F(LesserReactionTest, ADizzinessEndsInTheWalkWhenItsTimeRunsOutButATimerlessOneStays) {
    Fighter* f = FighterAt(1);
    SetHealthRatio(f, 0.2f);
    Enter(f, 35);
    const float ticks = TicksUntil([f] { return f->GetActionId() != 35; }, 200);
    EXPECT_NEAR(ticks, 150.0f, 2.0f * manager_->frameTicks);
    EXPECT_EQ(f->GetActionId(), 0);

    Enter(f, 35);
    f->action->dizzy->timerless = 1;
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_TRUE(f->action->dizzy->IsTimerless());
}

TEST_F(LesserReactionTest, GoingDownOrWalkingClearsTheDizzinessesAndLeansInARow) {
    Fighter* f = FighterAt(1);
    for (int next : {33, 0}) {
        f->action->dizzy->dizziesInRow = 2;
        f->action->lean->leansInRow = 3;
        f->action->ChangeAction(next);
        EXPECT_EQ(f->action->dizzy->dizziesInRow, 0) << next;
        EXPECT_EQ(f->action->lean->leansInRow, 0) << next;
    }
}

struct KneelCase {
    const char* name;
    uint32_t held;  // attack buttons pressed while kneeling
    int after;
};

class KneelTest : public LesserReactionTest, public ::testing::WithParamInterface<KneelCase> {};

TEST_P(KneelTest, TheKneelRisesWhenItsTimeRunsOutOrStrikesWithAButtonHeld) {
    const KneelCase& c = GetParam();
    Fighter* f = FighterAt(0);  // the player: the pad is its
    f->lastAttacker = FighterAt(1);
    Enter(f, 34);
    Frame();
    ASSERT_EQ(f->GetActionId(), 34);
    EXPECT_EQ(f->action->kneel->kneelCount, 1);
    EXPECT_EQ(FighterAt(1)->action->kneel->kneelsInflicted, 1);
    PadControl::SetHeld(c.held);
    Frame();
    PadControl::SetHeld(0);
    f->recoveryTimer->Set(0, 1.0f);
    ASSERT_GE(TicksUntil([f] { return f->GetActionId() != 34; }, 10), 0.0f);
    EXPECT_EQ(f->GetActionId(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Buttons, KneelTest,
                         ::testing::Values(KneelCase{"None", 0, 39}, KneelCase{"Punch", 0x8000, 14},
                                           KneelCase{"Kick", 0x1000, 14}),
                         test_names::By<KneelCase>([](const KneelCase& c) { return std::string(c.name); }));

TEST_F(LesserReactionTest, AHitWhileKneelingKeepsTheCountAndShortensTheTime) {
    Fighter* f = FighterAt(1);
    Enter(f, 34);
    Frame();
    f->recoveryTimer->Set(0, 100.0f);
    f->action->kneel->pendingFollowUp = 1;
    Enter(f, 34);
    Frame();
    EXPECT_EQ(f->action->kneel->kneelCount, 1);
    EXPECT_NEAR(f->recoveryTimer->time, 90.0f, 1e-3f);
}

// A fighter slammed against a wall along +z (the wall's face turned to -z).
class LeanTest : public LesserReactionTest {
protected:
    void SetUp() override {
        LesserReactionTest::SetUp();
        // Reaching below the ground, so the body's anchor meets it inside.
        const Quad wall{{{30, -10, 20}, {-30, -10, 20}, {-30, 30, 20}, {30, 30, 20}}, 0};
        LoadStage(Collision({"W001"}, {wall}), GroupTable({{"W001", 0, 0x1, {}, 0}}));
        ASSERT_EQ(stage_->collision.FaceCount(), 1);
        ASSERT_LT(stage_->collision.FaceAt(0)->normal.z, -0.9f);
    }
    Fighter* SlamInto(int slot, float yaw) {
        Fighter* f = FighterAt(slot);
        PlaceAt(f, Vector3{0, 0, 17});
        f->facing->angles.y = f->facing->motionAngles.y = yaw;
        f->stageResult.face = stage_->collision.FaceAt(0);
        f->lastAttacker = FighterAt(slot == 0 ? 1 : 0);
        Enter(f, 36);
        return f;
    }
};

TEST_F(LeanTest, TheBodyIsPinnedInFrontOfTheWallAndTurnsToItsSide) {
    struct {
        float yaw;
        int side;
        float target;
    } const cases[] = {{180.0f, 0, 180.0f}, {0.0f, 1, 0.0f}};  // back to the wall / facing it
    for (const auto& c : cases) {
        Fighter* f = SlamInto(1, c.yaw);
        Frame();
        ActionLean* lean = f->action->lean;
        EXPECT_EQ(lean->side, c.side) << c.yaw;
        EXPECT_NEAR(lean->leanPoint.z, 16.0f, 1e-3f) << c.yaw;  // 4 in front of the wall
        EXPECT_NEAR(lean->gripPoint.z, c.side ? 15.0f : 18.0f, 1e-3f) << c.yaw;
        EXPECT_NEAR(f->body->position.z, 16.0f, 1e-3f) << c.yaw;
        EXPECT_NEAR(std::fabs(AngleDiff(lean->targetYaw, c.target)), 0.0f, 1e-3f) << c.yaw;
    }
}

TEST_F(LeanTest, BelowAQuarterOfItsHealthTheFighterLeansThreeHundredTicks) {
    Fighter* f = FighterAt(1);
    SetHealthRatio(f, 0.2f);
    SlamInto(1, 180.0f);
    ASSERT_GE(TicksUntil([f] { return f->action->lean->step == 2; }, 30), 0.0f);
    EXPECT_TRUE(f->action->lean->IsStunned());
    EXPECT_EQ(f->action->lean->leansInRow, 1);
    const float ticks = TicksUntil([f] { return f->action->lean->step == 3; }, 400);
    EXPECT_NEAR(ticks, 300.0f, 2.0f * manager_->frameTicks);
    EXPECT_FALSE(f->action->lean->IsStunned());
}

// The player's trouble is announced once the lean has begun: after the body
// is pinned and the start motion plays, so the line's chance is drawn then.
TEST_F(LeanTest, ThePlayersTroubleIsAnnouncedAfterTheLeanStarts) {
    BattleAnnouncer* a = manager_->announcer;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(manager_->sound, nullptr);
    a->active = 1;
    manager_->sound->announcerBankKey = 0xA1;
    g_battleRandom.locked = 1;
    g_battleRandom.shared = 0;  // the line's chance comes up
    Fighter* f = SlamInto(0, 180.0f);
    f->action->lean->Update(0.0f);  // the first step alone: no frame's draw between
    ASSERT_EQ(a->pendingCommon, 5);
    long started = -1, stopped = -1;
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "MotionLibrary::Find" && calls[i].args.size() > 1 &&
            uint32_t(calls[i].args[1].AsInt()) == 0x550B09E5u)
            started = long(i);
        if (calls[i].op == "SePlayer::StopKey" && calls[i].args[0].AsInt() == 0xA1) stopped = long(i);
    }
    ASSERT_GE(started, 0);
    ASSERT_GE(stopped, 0);
    EXPECT_LT(started, stopped);
    EXPECT_TRUE(f->flags & kFighterStayDown);
}

// ---------------------------------------------------------------------------
// Walls met by a flung fighter, and the moves they open to the attacker

constexpr uint32_t kStaggerKey = 0xAFB0A211;  // the stagger of a plain level-0 blow from the front
constexpr uint32_t kWallSlideKey = 0x78649697;

class WallTest : public LesserReactionTest {
protected:
    void SetUp() override {
        LesserReactionTest::SetUp();
        // The stagger meets walls over its whole 30 frames.
        std::vector<attack_table::Row> rows;
        for (uint32_t key : {0x2D4103F4u, 0xAC246631u, 0x2F7A3F7Eu, 0x31B37AEAu, 0xB096DD25u})
            rows.push_back({key, attack_table::Plain(0, 100)});
        rows.push_back({kStaggerKey, attack_table::Record(kAttackHasFrameSetB, 0)
                                         .Put(24, 0)
                                         .Put(8, 100)
                                         .Put(5, 0)
                                         .Put(4, 0)
                                         .Put(10, 0)    // recoverFrame
                                         .Put(10, 0)    // frameSetB: the wall window 0..30
                                         .Put(10, 0)
                                         .Put(10, 30)
                                         .Put(10, 0)    // frameF
                                         .Build()});
        // The kneel is a kneeling motion (kind 2).
        rows.push_back({0x8047AB80u, attack_table::Record(0, 0).Put(24, 0).Put(8, 100).Put(5, 2).Put(4, 0).Put(10, 0).Put(10, 0).Build()});
        // The slide down a wall with the back to it keeps off the wall's
        // push for its 60 frames.
        rows.push_back({kWallSlideKey, attack_table::Record(0, 0)
                                           .Put(24, 0)
                                           .Put(8, 100)
                                           .Put(5, 0)
                                           .Put(4, 0)
                                           .Put(10, 0)
                                           .Put(10, 60)  // frameF
                                           .Build()});
        std::sort(rows.begin(), rows.end(), [](const attack_table::Row& a, const attack_table::Row& b) {
            return int32_t(a.key) < int32_t(b.key);
        });
        motions_ = attack_table::Table(rows);
        manager_->motionAppend->Load(motions_.data(), uint32_t(motions_.size()));
        MotionControl::SetLength(nullptr, kStaggerKey, 30);
        MotionControl::SetLength(nullptr, kWallSlideKey, 60);
    }
    // A wall across z = 20 turned to -z, of a group with `flags` and no hits.
    void WallOf(uint32_t flags, int32_t durability = 0) {
        const Quad wall{{{30, -10, 20}, {-30, -10, 20}, {-30, 30, 20}, {30, 30, 20}}, 0};
        LoadStage(Collision({"W001"}, {wall}), GroupTable({{"W001", durability, flags, {}, 0}}));
    }
    // `victim` stands 5 before the wall turned to `yaw` and staggers from a
    // blow of `attacker`, who stands 7 further out facing it.
    void Stagger(Fighter* victim, Fighter* attacker, float yaw) {
        PlaceAt(victim, Vector3{0, 0, 15});
        PlaceAt(attacker, Vector3{0, 0, 8});
        victim->facing->angles.y = victim->facing->motionAngles.y = yaw;
        attacker->facing->angles.y = attacker->facing->motionAngles.y = 0.0f;
        victim->action->ouch->kindFlags = victim->action->ouch->hitFlags = 0;
        victim->lastAttacker = attacker;
        attacker->opponent = victim;
        Enter(victim, ActionOuch::kStagger);
    }
    // The first action other than the stagger within a few frames (24 when none).
    int AfterStagger(Fighter* f) {
        for (int i = 0; i < 8 && f->GetActionId() == ActionOuch::kStagger; ++i) Frame();
        return f->GetActionId();
    }
    Bytes motions_;
};

struct WallCase {
    const char* name;
    uint32_t flags;
    float yaw;  // the victim's; the wall's normal is -z
    float health;
    int after;
};

class WallHitTest : public WallTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallHitTest, TheWallsGroupAndTheAngleChooseTheReaction) {
    const WallCase& c = GetParam();
    WriteF32LE(manager_->parameterTable + 24 * 4, 0.5f);  // a spent pane lets bodies below half health through
    WallOf(c.flags);
    Fighter* victim = FighterAt(1);
    Fighter* attacker = FighterAt(0);
    SetHealthRatio(victim, c.health);
    const int slams = attacker->action->ouch->wallSlams800;
    Stagger(victim, attacker, c.yaw);
    const int after = AfterStagger(victim);
    if (c.after == 28 || c.after == 29) {
        EXPECT_TRUE(after == 28 || after == 29) << after;
    } else {
        EXPECT_EQ(after, c.after);
    }
    EXPECT_EQ(attacker->action->ouch->wallSlams800 - slams, (c.flags & 0x800) ? 1 : 0);
    if (after == ActionOuch::kWallThrough) {
        EXPECT_EQ((victim->flags & kFighterReactionMark) != 0, (c.flags & 0x100) != 0);
        victim->flags &= ~uint32_t(kFighterReactionMark);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arena, WallHitTest,
    ::testing::Values(WallCase{"NotASlamWall", 0x1, 180.0f, 1.0f, ActionOuch::kStagger},
                      WallCase{"GlancingOff", 0x9, 115.0f, 1.0f, ActionOuch::kStagger},
                      WallCase{"SquareLeans", 0x9, 180.0f, 1.0f, 36},
                      WallCase{"FacingItLeans", 0x9, 0.0f, 1.0f, 36},
                      WallCase{"AtAnAngleSlams", 0x9, 135.0f, 1.0f, 28},
                      WallCase{"MarkedSlidesDown", 0x809, 180.0f, 1.0f, ActionOuch::kWallDown},
                      WallCase{"GivesWayFallsThrough", 0x19, 180.0f, 1.0f, ActionOuch::kWallThrough},
                      WallCase{"SpentPaneAtLowHealth", 0x109, 180.0f, 0.2f, ActionOuch::kWallThrough},
                      WallCase{"SpentPaneAtHighHealth", 0x109, 180.0f, 0.8f, ActionOuch::kStagger}),
    test_names::By<WallCase>([](const WallCase& c) { return std::string(c.name); }));

// A crash through a spent pane keeps the victim's reaction mark past the
// crash; with health changes switched off (battle switch 0x20) nothing is
// emptied, and the mark goes as the crash hands over.
TEST_F(WallTest, TheCrashKeepsItsMarkUnlessHealthIsSwitchedOff) {
    WriteF32LE(manager_->parameterTable + 24 * 4, 0.5f);
    WallOf(0x109);
    for (bool healthOff : {true, false}) {  // the first fight leaves the victim standing
        Fighter* victim = FighterAt(1);
        SetHealthRatio(victim, 0.2f);
        manager_->switches->word = healthOff ? 0x20u : 0u;
        Stagger(victim, FighterAt(0), 180.0f);
        ASSERT_EQ(AfterStagger(victim), ActionOuch::kWallThrough) << healthOff;
        ASSERT_TRUE(victim->flags & kFighterReactionMark);
        for (int i = 0; i < 400 && victim->GetActionId() == ActionOuch::kWallThrough; ++i) Frame();
        ASSERT_NE(victim->GetActionId(), ActionOuch::kWallThrough) << healthOff;
        EXPECT_EQ((victim->flags & kFighterReactionMark) != 0, !healthOff) << healthOff;
        EXPECT_EQ((victim->flags & kFighterOut) != 0, !healthOff) << healthOff;
    }
    manager_->switches->word = 0;
}

TEST_F(WallTest, ASlamMovesTheBodyToFourBeforeTheWallTurnedByItsFacing) {
    WallOf(0x809);
    Fighter* victim = FighterAt(1);
    Stagger(victim, FighterAt(0), 180.0f);
    ASSERT_EQ(AfterStagger(victim), ActionOuch::kWallDown);
    for (int i = 0; i < 12; ++i) Frame();
    const ActionOuch* ouch = victim->action->ouch;
    EXPECT_EQ(ouch->wallFacing, 1);  // its back to the wall
    EXPECT_NEAR(ouch->wallPoint.z, 20.0f, 1e-3f);
    EXPECT_NEAR(ouch->wallStandPoint.z, 16.0f, 1e-3f);
    EXPECT_NEAR(victim->body->position.z, 16.0f, 0.05f);
    EXPECT_NEAR(std::fabs(AngleDiff(victim->GetYaw(), 180.0f)), 0.0f, 0.5f);
}

// The exchanges the footprints open, played through the fighter loop with
// the player's pad: a blow into the wall, the lean and the wall attack; a
// kneeling opponent lifted into a hold; a lying one struck from above.
TEST_F(WallTest, AFighterStaggeredIntoTheWallLeansAndTheStepButtonInReachStartsTheWallAttack) {
    WallOf(0x9);
    Fighter* victim = FighterAt(1);
    Fighter* player = FighterAt(0);
    Stagger(victim, player, 180.0f);
    ASSERT_EQ(AfterStagger(victim), 36);
    ASSERT_FALSE(victim->action->lean->IsStunned());  // still turning to the wall
    EXPECT_FALSE(player->commandInput->OpponentLeaningNear());
    ASSERT_GE(TicksUntil([victim] { return victim->action->lean->IsStunned(); }, 40), 0.0f);
    const Vector3 inReach = player->body->position;
    PlaceAt(player, Vector3{0, 0, -10});
    player->opponentValues->Update();
    EXPECT_FALSE(player->commandInput->OpponentLeaningNear());
    PlaceAt(player, inReach);
    player->opponentValues->Update();
    ASSERT_LT(player->opponentValues->GetOpponentDistance(), 20.0f);
    const size_t count = BattleRecords::kBattleBlock + BattleRecords::kHeatActions;
    const int before = PlayRecordsPtr->S32(count);
    PadControl::SetHeld(0x4000);
    Frame();
    PadControl::SetHeld(0);
    EXPECT_EQ(player->GetActionId(), 49);
    EXPECT_EQ(victim->GetActionId(), 50);
    // The player's wall attack counts among its heat actions, under its first motion.
    for (int k = 0; k < 2 && PlayRecordsPtr->S32(count) == before; ++k) Frame();
    EXPECT_EQ(PlayRecordsPtr->S32(count), before + 1);
    EXPECT_EQ(uint32_t(PlayRecordsPtr->S32(BattleRecords::kBattleBlock + BattleRecords::kLastHeatAction)),
              player->action->grappleWaza->wallKeys[0]);
}

// The wall attack against a victim leaning on each of a square's four walls,
// back to the wall and facing it: the attacker stands 9 units out from the
// victim's grip point on the arena side, facing the victim.
struct WallAttackCase {
    const char* name;
    float wallYaw;  // the wall's normal turned from -z (the wall at z = 20) about the centre
    bool backToWall;
};

class WallAttackPlaceTest : public WallTest, public ::testing::WithParamInterface<WallAttackCase> {};

TEST_P(WallAttackPlaceTest, TheAttackerStandsOnTheArenaSideFacingTheVictim) {
    const WallAttackCase& c = GetParam();
    Quad wall{{{30, -10, 20}, {-30, -10, 20}, {-30, 30, 20}, {30, 30, 20}}, 0};
    for (Vector3& v : wall.v) {
        Vector3 turned;
        RotateXZ(&v, &turned, c.wallYaw);
        v = turned;
    }
    LoadStage(Collision({"W001"}, {wall}), GroupTable({{"W001", 0, 0x1, {}, 0}}));
    const Vector3 n = stage_->collision.FaceAt(0)->normal;
    Vector3 inward;
    DirectionFromAngle(&inward, AngleAdd(c.wallYaw, 180.0f), 1.0f);
    ASSERT_GT(n.x * inward.x + n.z * inward.z, 0.99f) << "the wall turns to the centre";

    Fighter* victim = FighterAt(1);
    Fighter* player = FighterAt(0);
    Vector3 at;
    const Vector3 near{0, 0, 17};
    RotateXZ(&near, &at, c.wallYaw);
    PlaceAt(victim, at);
    const float yaw = AngleAdd(c.wallYaw, c.backToWall ? 180.0f : 0.0f);
    victim->facing->angles.y = victim->facing->motionAngles.y = yaw;
    victim->stageResult.face = stage_->collision.FaceAt(0);
    victim->lastAttacker = player;
    Enter(victim, 36);
    ASSERT_GE(TicksUntil([victim] { return victim->action->lean->IsStunned(); }, 120), 0.0f);
    ASSERT_EQ(victim->action->lean->side, c.backToWall ? 0 : 1);

    player->action->ChangePairedAction(49, victim, 50);
    Frame();
    ASSERT_EQ(player->GetActionId(), 49);
    const Vector3 grip = victim->action->lean->gripPoint;
    const Vector3& p = player->body->position;
    EXPECT_NEAR(p.x, grip.x + 9.0f * n.x, 1e-2f);
    EXPECT_NEAR(p.z, grip.z + 9.0f * n.z, 1e-2f);
    EXPECT_LT(std::fabs(p.x), 20.0f);
    EXPECT_LT(std::fabs(p.z), 20.0f);
    EXPECT_NEAR(AngleDiff(player->GetYaw(), AngleToXZ(&p, &victim->body->position)), 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, WallAttackPlaceTest,
    ::testing::Values(WallAttackCase{"NorthBack", 0.0f, true}, WallAttackCase{"NorthFacing", 0.0f, false},
                      WallAttackCase{"EastBack", 90.0f, true}, WallAttackCase{"EastFacing", 90.0f, false},
                      WallAttackCase{"SouthBack", 180.0f, true}, WallAttackCase{"SouthFacing", 180.0f, false},
                      WallAttackCase{"WestBack", -90.0f, true}, WallAttackCase{"WestFacing", -90.0f, false}),
    test_names::By<WallAttackCase>([](const WallAttackCase& c) { return std::string(c.name); }));

// A thrower swinging its victim with its back to the wall is pushed toward
// it every frame (as a teammate's push-out does): the wall stops it.
TEST_F(WallTest, AThrowNextToAWallStopsTheThrowerAtTheWall) {
    WallOf(0x1);
    Fighter* thrower = FighterAt(0);
    Fighter* victim = FighterAt(1);
    MotionControl::SetLength(nullptr, 0xBCE80250u, 40);  // the thrown motion: the swing lasts
    MotionControl::SetLength(nullptr, 0xBCE80253u, 40);
    PlaceAt(thrower, Vector3{0, 0, 14});
    PlaceAt(victim, Vector3{0, 0, 7});
    thrower->facing->angles.y = thrower->facing->motionAngles.y = 180.0f;
    thrower->action->ChangePairedAction(47, victim, 48);
    Frame();
    ASSERT_EQ(thrower->GetActionId(), 47);
    float deepest = 0.0f;
    for (int i = 0; i < 20 && victim->GetActionId() == 48; ++i) {
        thrower->body->Move(Vector3{0, 0, 1.5f});
        Frame();
        deepest = std::max(deepest, thrower->body->position.z);
    }
    EXPECT_LT(deepest, 20.0f) << "the thrower went through the wall";
}

TEST_F(WallTest, AGrabOnAKneelingOpponentInReachLiftsItIntoAHold) {
    Fighter* player = FighterAt(0);
    Fighter* victim = FighterAt(1);
    for (uint32_t key : {0x46E6D31Eu, 0x46E6D31Du, 0x20A7D890u, 0x20A7D893u}) MotionControl::SetLength(nullptr, key, 20);
    const struct {
        float gap;
        int lifted;
    } cases[] = {{7.0f, 58}, {40.0f, 6}};
    for (const auto& c : cases) {
        PlaceAt(player, Vector3{0, 0, 0});
        PlaceAt(victim, Vector3{0, 0, c.gap});
        player->facing->angles.y = player->facing->motionAngles.y = 0.0f;
        victim->facing->angles.y = victim->facing->motionAngles.y = 180.0f;
        player->opponent = victim;
        Enter(victim, 34);
        Frame();
        victim->recoveryTimer->Set(0, 300.0f);  // kneels until lifted
        ASSERT_EQ(victim->GetActionId(), 34);
        ASSERT_NE(victim->flags & kFighterKneeling, 0u);
        PadControl::SetHeld(0x2000);
        Frame();
        PadControl::SetHeld(0);
        Frame();
        EXPECT_EQ(player->GetActionId(), c.lifted) << c.gap;
        if (c.lifted != 58) continue;
        EXPECT_EQ(victim->GetActionId(), 59);
        ASSERT_GE(TicksUntil([player] { return player->GetActionId() == 41; }, 60), 0.0f);
        EXPECT_EQ(victim->GetActionId(), 42);
    }
}

TEST_F(WallTest, AStrikeAtALyingOpponentInReachIsTheDownStrike) {
    Fighter* player = FighterAt(0);
    Fighter* victim = FighterAt(1);
    const struct {
        float gap;
        float yaw;  // the player's; the opponent lies on +z
        int strike;
    } cases[] = {{8.0f, 0.0f, 11}, {8.0f, 180.0f, 8}, {40.0f, 0.0f, 8}};
    for (const auto& c : cases) {
        PlaceAt(player, Vector3{0, 0, 0});
        PlaceAt(victim, Vector3{0, 0, c.gap});
        player->facing->angles.y = player->facing->motionAngles.y = c.yaw;
        player->opponent = victim;
        victim->flags |= kFighterLying1;
        player->commandInput->attackTime = 1.0f;
        EXPECT_TRUE(player->commandInput->TryAttack(manager_->frameTicks));
        EXPECT_EQ(player->GetActionId(), c.strike) << c.gap << " " << c.yaw;
        player->action->ChangeAction(0);
        victim->flags &= ~uint32_t(kFighterLying);
        Frame();
    }
}

TEST_F(WallTest, ADashStrikeAtALyingOpponentInReachIsTheDashDownStrike) {
    Fighter* player = FighterAt(0);
    Fighter* victim = FighterAt(1);
    const struct {
        float gap;
        float yaw;  // the player's; the opponent lies on +z
        bool lying;
        int strike;
    } cases[] = {{8.0f, 0.0f, true, 13}, {8.0f, 180.0f, true, 12}, {40.0f, 0.0f, true, 12}, {8.0f, 0.0f, false, 12}};
    for (const auto& c : cases) {
        PlaceAt(player, Vector3{0, 0, 0});
        PlaceAt(victim, Vector3{0, 0, c.gap});
        player->facing->angles.y = player->facing->motionAngles.y = c.yaw;
        player->opponent = victim;
        if (c.lying) victim->flags |= kFighterLying1;
        player->pad->pressed = ActionAttack::kPunchButton;
        EXPECT_TRUE(player->action->dash->TryAttack());
        EXPECT_EQ(player->GetActionId(), c.strike) << c.gap << " " << c.yaw << " " << c.lying;
        player->action->ChangeAction(0);
        victim->flags &= ~uint32_t(kFighterLying);
        Frame();
    }
}

// Going down ends the last attacker's run of connecting strikes, a guarded
// blow the attacker's, a catch the caught attacker's own; the longest run
// is kept.
TEST_F(LesserReactionTest, ADownAGuardedBlowOrACatchEndsTheRunningHitChain) {
    Fighter* attacker = FighterAt(0);
    Fighter* f = FighterAt(1);
    const struct {
        const char* what;
        int id;
        bool attackersChain;
    } cases[] = {{"down", 33, true},
                 {"guard hit", 4, true},
                 {"caught punch", 18, false},
                 {"countered kick", 22, false},
                 {"disarmed", 69, false}};
    for (const auto& c : cases) {
        FighterHitChain* chain = (c.attackersChain ? attacker : f)->hitChain;
        chain->best = 1;
        chain->count = 3;
        chain->time = 0.0f;
        f->lastAttacker = attacker;
        Enter(f, c.id);
        Frame();
        EXPECT_EQ(chain->count, 0) << c.what;
        EXPECT_EQ(chain->best, 3) << c.what;
        f->action->ChangeAction(0);
        f->flags &= ~uint32_t(kFighterLying);
        Frame();
    }
}

TEST_F(LesserReactionTest, AHeldFighterBreaksFreeAfterThePullInWithTheSkillsTimerElseAfterTheHold) {
    for (bool skill : {true, false}) {
        Fighter* f = FighterAt(1);
        Enter(f, 87);
        Frame();
        ASSERT_EQ(f->action->pinion->step, 1);
        EXPECT_EQ(f->recoveryTimer->kind, 3);
        if (skill) f->recoveryTimer->Set(3, -1.0f);  // what the pinion skill's draw sets
        const float ticks = TicksUntil([f] { return f->action->pinion->step == 3; }, 400);
        const float expected = skill ? ActionPinion::kPullTicks : ActionPinion::kPullTicks + ActionPinion::kHoldTicks;
        EXPECT_NEAR(ticks, expected, 2.0f * manager_->frameTicks) << skill;
        EXPECT_FALSE(f->action->pinion->IsHeld());
    }
}

TEST_F(LesserReactionTest, AnInjuryPlaysThePainOfItsSlotAndHandsOver) {
    Fighter* f = FighterAt(1);
    f->action->injury->slot = 4;
    Enter(f, 37);
    Frame();
    EXPECT_EQ(f->motion->motionKey, 0xFAB896EBu);
    EXPECT_GE(TicksUntil([f] { return f->GetActionId() != 37; }, 30), 0.0f);
}

// ---------------------------------------------------------------------------
// Catches

TEST(CatchStyleTest, TheStyleTableAndStylesOutsideIt) {
    const struct {
        int style, catchStyle;
    } cases[] = {{0, 0}, {2, 1}, {3, 2}, {43, 0}, {42, 1}, {44, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(ActionCatch::CatchStyleOf(c.style), c.catchStyle) << c.style;
}

struct PunchCatchCase {
    const char* name;
    int style;
    int part;
    int pairIndex;
    int alignType;
};

class PunchCatchTest : public LesserReactionTest, public ::testing::WithParamInterface<PunchCatchCase> {};

TEST_P(PunchCatchTest, TheRightArmAndTheCatchStyleChooseTheRow) {
    const PunchCatchCase& c = GetParam();
    Fighter* catcher = FighterAt(1);
    Fighter* puncher = FighterAt(0);
    catcher->style = c.style;
    AttackHit struck{};
    struck.part = c.part;
    catcher->action->catchAction->SetCaughtStrike(0x2, struck);
    catcher->action->ChangePairedAction(17, puncher, 18);
    Frame();
    EXPECT_EQ(catcher->action->catchAction->pairIndex, c.pairIndex);
    EXPECT_EQ(catcher->action->catchAction->alignType, c.alignType);
    EXPECT_EQ(catcher->action->catchAction->punchCatches, 1);
}

INSTANTIATE_TEST_SUITE_P(Parts, PunchCatchTest,
                         ::testing::Values(PunchCatchCase{"RightArmStyle0", 0, 17, 0, 8},
                                           PunchCatchCase{"RightFistStyle0", 0, 25, 0, 8},
                                           PunchCatchCase{"LeftArmStyle1", 2, 18, 1, 8},
                                           PunchCatchCase{"RightArmStyle2", 3, 17, 2, 12},
                                           PunchCatchCase{"LeftArmStyle2", 3, 18, 3, 12},
                                           PunchCatchCase{"StyleOutsideTheTable", 77, 17, 0, 8}),
                         test_names::By<PunchCatchCase>([](const PunchCatchCase& c) { return std::string(c.name); }));

// Each side of a catch moves only itself into the pair's layout: a side
// that also carried its partner by its own step would undo the partner's
// move, and the pair would stay as far apart as the catch found it.
struct CatchAlignCase {
    const char* name;
    int catcher, caught;
    float apart;  // the layout's distance between the two
};

class CatchAlignTest : public LesserReactionTest, public ::testing::WithParamInterface<CatchAlignCase> {};

TEST_P(CatchAlignTest, ThePairClosesToItsLayout) {
    const CatchAlignCase& c = GetParam();
    Fighter* catcher = FighterAt(1);
    Fighter* attacker = FighterAt(0);
    if (c.catcher == 68) {
        BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
        weapon->Init(7);
        weapon->ResetFlags(true);
        weapon->Hold(attacker);
        attacker->heldWeapon = weapon;
        attacker->flags |= kFighterHoldsWeapon;
    }
    ASSERT_NEAR(DistanceXZ(&catcher->body->position, &attacker->body->position), 15.0f, 1e-3f);
    AttackHit struck{};
    struck.part = c.catcher == 19 ? 3 : 1;
    catcher->action->catchAction->SetCaughtStrike(0x2, struck);
    catcher->action->ChangePairedAction(c.catcher, attacker, c.caught);
    for (int i = 0; i < 8; ++i) Frame();
    ASSERT_EQ(catcher->GetActionId(), c.catcher);
    ASSERT_EQ(attacker->GetActionId(), c.caught);
    EXPECT_NEAR(DistanceXZ(&catcher->body->position, &attacker->body->position), c.apart, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Catches, CatchAlignTest,
                         ::testing::Values(CatchAlignCase{"Punch", 17, 18, 9.6f}, CatchAlignCase{"Kick", 19, 20, 8.5f},
                                           CatchAlignCase{"Weapon", 68, 69, 12.0f}),
                         test_names::By<CatchAlignCase>([](const CatchAlignCase& c) { return std::string(c.name); }));

// The punch catch of catch style 0: at frame D the catcher lets go into its
// charge strike, which shoves its way to the caught puncher and lands while
// the puncher is still in its catch motion, as long as that motion lets it
// be shoved by then.
class PunchCatchStrikeTest : public LesserReactionTest {
protected:
    static constexpr uint32_t kChargeKey = 0x7200;
    static constexpr uint32_t kNever = 1021;

    void SetUp() override {
        LesserReactionTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors 1
        for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors 1
        WriteF32LE(t + 228, 1.0f);                                              // strike damage factor
    }
    // No loop, kind 0, recovered at the end; frame D and the pushable frame.
    static attack_table::Bytes Catch(uint32_t frameD, uint32_t pushable) {
        attack_table::Record r(frameD == kNever ? 0 : 0x100, 0);
        r.Put(24, 0).Put(8, 100).Put(5, 0).Put(4, 0).Put(10, 1022);
        if (frameD != kNever) r.Put(10, frameD);
        r.Put(10, pushable);
        return r.Build();
    }
    // The charge punch: reach 7.0, one hit of the right hand over frames 6-9, damage 100.
    static attack_table::Bytes Charge() {
        attack_table::Record r(0x80 | 0x8, 0);
        r.Put(24, 0).Put(8, 100).Put(5, 0).Put(10, 70).Put(4, 0).Put(10, 1022).Put(10, kNever);
        r.Put(10, 6).Put(10, 9).Put(5, 1).Put(2, 1).Put(2, 0).Put(3, 0);
        r.Put(7, 100).Put(8, 5).Put(3, 0).Put(3, 0).Put(6, 4);
        return r.Build();
    }
    void Load(uint32_t pushable) {
        std::vector<attack_table::Row> rows = {
            {0x8D9716C8u, Catch(10, kNever)}, {0x8D9716CBu, Catch(kNever, pushable)}, {kChargeKey, Charge()}};
        std::sort(rows.begin(), rows.end(), [](const attack_table::Row& a, const attack_table::Row& b) {
            return int32_t(a.key) < int32_t(b.key);
        });
        table_ = attack_table::Table(rows);
        manager_->motionAppend->Load(table_.data(), uint32_t(table_.size()));
        for (uint32_t key : {0x8D9716C8u, 0x8D9716CBu, kChargeKey}) MotionControl::SetLength(nullptr, key, 30);
    }
};

TEST_F(PunchCatchStrikeTest, TheHandOverStrikeLandsOnTheCaughtPuncherOnceItMayBeShoved) {
    const struct {
        uint32_t pushable;  // the caught motion's pushable frame
        bool lands;
    } cases[] = {{10, true}, {kNever, false}};
    for (const auto& c : cases) {
        Fighter* catcher = FighterAt(1);
        Fighter* puncher = FighterAt(0);
        PlaceAt(catcher, Vector3{-7.5f, 0, 40});
        PlaceAt(puncher, Vector3{-22.5f, 0, 40});
        Load(c.pushable);
        catcher->motion->keys[60] = kChargeKey;
        catcher->style = 0;
        catcher->opponent = puncher;
        AttackHit struck{};
        struck.part = 1;
        catcher->action->catchAction->SetCaughtStrike(0x2, struck);
        catcher->action->ChangePairedAction(17, puncher, 18);
        const float health = puncher->health->current;
        int struckAt = -1;
        for (int i = 0; i < 40 && puncher->GetActionId() == 18; ++i) {
            Frame();
            if (puncher->GetActionId() != 18) struckAt = catcher->GetActionId();
        }
        if (c.lands) {
            EXPECT_EQ(struckAt, 9) << "the puncher left its catch, but not to the catcher's charge strike";
            EXPECT_NEAR(puncher->health->current, health - 100.0f, 1e-3f);
            EXPECT_NE(puncher->GetActionId(), 0);  // a reaction
        } else {
            EXPECT_EQ(puncher->health->current, health) << "a puncher that may not be shoved was reached";
        }
        EXPECT_EQ(catcher->action->k1->chargeHits, c.lands ? 1 : 0) << c.pushable;
        catcher->action->ChangeAction(0);
        puncher->action->ChangeAction(0);
        catcher->action->k1->chargeHits = 0;
        puncher->health->current = health;
        for (int i = 0; i < 30; ++i) Frame();
    }
}

TEST_F(LesserReactionTest, TheWeaponChangesHandsInTheUpdateThatPassesTheTakeFrame) {
    Fighter* catcher = FighterAt(1);
    Fighter* armed = FighterAt(0);
    BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
    weapon->Init(7);  // kind 3
    weapon->ResetFlags(true);
    weapon->Hold(armed);
    armed->heldWeapon = weapon;
    armed->flags |= kFighterHoldsWeapon;
    MotionControl::SetLength(nullptr, 0x216476ADu, 30);
    catcher->action->ChangePairedAction(68, armed, 69);
    Frame();
    ASSERT_EQ(catcher->GetActionId(), 68);
    EXPECT_EQ(catcher->action->catchAction->weaponKind, 3);
    const int take = 12;
    catcher->motion->attack.frameSetC[0] = take;
    bool taken = false;
    for (int i = 0; i < 40 && !taken; ++i) {
        // The update sees the motion as the last advance left it.
        const int seen = int(catcher->motion->frame), seenBefore = int(catcher->motion->prevFrame);
        Frame();
        taken = (catcher->flags & kFighterHoldsWeapon) != 0;
        EXPECT_EQ(taken, seenBefore < take && take <= seen) << seenBefore << ".." << seen;
        if (!taken) {
            EXPECT_EQ(armed->heldWeapon, weapon);
        }
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(catcher->heldWeapon, weapon);
    EXPECT_NE(catcher->flags & kFighterHoldsWeapon, 0u);
    EXPECT_EQ(armed->heldWeapon, nullptr);
    EXPECT_EQ(armed->flags & kFighterHoldsWeapon, 0u);
    EXPECT_TRUE(weapon->IsHeld());
}

// ---------------------------------------------------------------------------
// Holds and throws

class HoldTest : public LesserReactionTest {
protected:
    void SetUp() override {
        LesserReactionTest::SetUp();
        MotionControl::SetLength(nullptr, 0x9F000A95u, 4);
        MotionControl::SetLength(nullptr, 0x9F000A96u, 4);
    }
    // `holder` grabs `held` with `flags` and both run until the grab-in is done.
    void Hold(Fighter* holder, Fighter* held, uint32_t flags) {
        PlaceAt(holder, Vector3{0, 0, 40});
        PlaceAt(held, Vector3{0, 0, 47});
        holder->action->ChangePairedAction(41, held, 42);
        holder->action->grappleWaza->SetGrabInfo(flags, 0);
        ASSERT_GE(TicksUntil([holder] { return holder->action->grappleWaza->step == 2; }, 40), 0.0f);
    }
    // Taps `button` on the player's pad for one frame.
    void Tap(uint32_t button) {
        PadControl::SetHeld(button);
        Frame();
        PadControl::SetHeld(0);
    }
};

// A hold's grab-in and a dash grab's slam draw the pair into its layout,
// each aligning side moving only itself: a side that carried its partner
// along would undo the partner's move (or drag the holder along with the
// slammed victim), and the pair would stay as far apart as the grab found it.
struct HoldAlignCase {
    const char* name;
    int holder, held;
    uint32_t flags;  // the grab's bits
    float apart;     // the layout's distance between the two
    float ticks;     // the held side's move after its planning frame: its 10 ticks
                     // in frame steps, less the step a hold takes as it plans
};

class HoldAlignTest : public HoldTest, public ::testing::WithParamInterface<HoldAlignCase> {};

TEST_P(HoldAlignTest, ThePairClosesToItsLayout) {
    const HoldAlignCase& c = GetParam();
    Fighter* holder = FighterAt(0);
    Fighter* held = FighterAt(1);
    PlaceAt(holder, Vector3{0, 0, 40});
    PlaceAt(held, Vector3{0, 0, 55});
    holder->action->ChangePairedAction(c.holder, held, c.held);
    holder->action->grappleWaza->SetGrabInfo(c.flags, 0);
    Frame();  // both sides plan their moves
    ASSERT_GT(held->pairAlign->stepsLeft, 0);
    // The move's steps are counted in the battle's frame steps.
    ASSERT_EQ(manager_->frameTicks, 2.0f);
    EXPECT_FLOAT_EQ(TicksUntil([held] { return held->pairAlign->stepsLeft <= 0; }, 40), c.ticks);
    ASSERT_EQ(holder->GetActionId(), c.holder);
    ASSERT_EQ(held->GetActionId(), c.held);
    if (c.holder == 41) {
        // Still in the grab-in: the hold's own placement has not run yet.
        ASSERT_EQ(holder->action->grappleWaza->step, 1);
    }
    EXPECT_NEAR(DistanceXZ(&holder->body->position, &held->body->position), c.apart, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Grabs, HoldAlignTest,
    ::testing::Values(HoldAlignCase{"HoldFromTheFront", 41, 42, 0x101, 7.1f, 8.0f},
                      HoldAlignCase{"HoldFromBehind", 41, 42, 0x201, 2.8f, 8.0f},
                      HoldAlignCase{"SlamFromTheFront", 45, 46, 0x102, 7.1f, 10.0f},
                      HoldAlignCase{"SlamFromBehind", 45, 46, 0x202, 7.0f, 10.0f}),
    test_names::By<HoldAlignCase>([](const HoldAlignCase& c) { return std::string(c.name); }));

// The raise-up draws the pair into its layout the same way: the lifter steps
// up to the lifted fighter, which only turns on the spot; a lifter that carried
// the lifted fighter along would keep the pair as far apart as it found it.
struct RaiseupAlignCase {
    const char* name;
    float liftedYaw;    // the lifted fighter's yaw: towards the lifter, or away
    float apart;        // the layout's distance between the two
    float liftedTurns;  // the lifted fighter's yaw at the end, from the lifter's view
};

class RaiseupAlignTest : public HoldTest, public ::testing::WithParamInterface<RaiseupAlignCase> {};

TEST_P(RaiseupAlignTest, ThePairClosesToItsLayout) {
    const RaiseupAlignCase& c = GetParam();
    // Long enough that the lifter is still lifting when the pair is in place.
    for (uint32_t key : {0x20A7D890u, 0x46E6D31Eu, 0x25088370u, 0x20A7D893u, 0x46E6D31Du, 0x25088373u})
        MotionControl::SetLength(nullptr, key, 200);
    Fighter* lifter = FighterAt(0);
    Fighter* lifted = FighterAt(1);
    PlaceAt(lifter, Vector3{0, 0, 40});
    PlaceAt(lifted, Vector3{0, 0, 55});
    lifter->facing->angles.y = 30.0f;  // turned off the line: the lift turns it back
    lifted->facing->angles.y = c.liftedYaw;
    lifter->action->ChangePairedAction(58, lifted, 59);
    Frame();  // both sides plan their moves
    ASSERT_GT(lifter->pairAlign->stepsLeft, 0);
    ASSERT_GE(TicksUntil([lifter] { return lifter->pairAlign->stepsLeft <= 0; }, 40), 0.0f);
    ASSERT_EQ(lifter->GetActionId(), 58);
    ASSERT_EQ(lifted->GetActionId(), 59);
    EXPECT_NEAR(DistanceXZ(&lifter->body->position, &lifted->body->position), c.apart, 1e-2f);
    // The lifted fighter stays where it stood; the lifter faces it.
    EXPECT_NEAR(lifted->body->position.z, 55.0f, 1e-3f);
    EXPECT_NEAR(lifter->body->position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(AngleWrap(lifter->GetYaw() - AngleToXZ(&lifter->body->position, &lifted->body->position)), 0.0f, 1e-2f);
    EXPECT_NEAR(AngleWrap(lifted->GetYaw() - AngleToXZ(&lifter->body->position, &lifted->body->position)),
                c.liftedTurns, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Lifts, RaiseupAlignTest,
    ::testing::Values(RaiseupAlignCase{"FromTheFront", 180.0f, 12.5f, 180.0f},
                      RaiseupAlignCase{"FromBehind", 10.0f, 7.0f, 0.0f}),
    test_names::By<RaiseupAlignCase>([](const RaiseupAlignCase& c) { return std::string(c.name); }));

TEST_F(HoldTest, AHelplessVictimNeitherResistsNorShortensTheHoldButEscapesAfterItsTime) {
    struct {
        uint32_t flags;
        bool escapesEarly;
    } const cases[] = {{0x101 | ActionGrappleWaza::kGrabHelpless, false}, {0x101, true}};
    for (const auto& c : cases) {
        Fighter* held = FighterAt(0);  // the player mashes
        Fighter* holder = FighterAt(1);
        held->stamina->current = holder->stamina->current = 100.0f;
        float ticks = 0.0f;
        holder->action->ChangePairedAction(41, held, 42);
        holder->action->grappleWaza->SetGrabInfo(c.flags, 0);
        for (int i = 0; i < 400 && held->GetActionId() == 42 && held->action->grappleWaza->step < 3; ++i) {
            PadControl::SetHeld(i % 2 ? 0x4000 : 0);
            Frame();
            ticks += manager_->frameTicks;
        }
        PadControl::SetHeld(0);
        EXPECT_EQ(held->action->grappleWaza->step, 3) << c.flags;
        if (c.escapesEarly) {
            EXPECT_LT(ticks, 200.0f);
        } else {
            EXPECT_NEAR(ticks, ActionGrappleWaza::kEscapeTicks, 2.0f * manager_->frameTicks);
        }
        EXPECT_NE(holder->action->grappleWaza->grabFlags & ActionGrappleWaza::kGrabEscaped, 0u) << c.flags;
        for (int i = 0; i < 30; ++i) Frame();
    }
}

TEST_F(HoldTest, AVictimPressingTheHoldersButtonResistsAndAHeatChoiceCostsTheHeatBetweenTheLevels) {
    Fighter* holder = FighterAt(0);  // the player chooses
    Fighter* held = FighterAt(1);
    WriteS32LE(manager_->parameterTable + 140, 100);  // the heat levels
    WriteS32LE(manager_->parameterTable + 144, 250);
    holder->abilities->bonus[kAbilityHeat] = 1;  // the gauge moves only with the heat ability
    holder->heat->maximum = 300.0f;
    Hold(holder, held, 0x101);
    holder->heat->SetLevel(2);
    const float before = holder->heat->value;
    held->action->grappleWaza->input = 0x4000;  // the victim pressed the same button
    Tap(0x4000);
    const float cost = float(BattleParameterTable::GetInt(144) - BattleParameterTable::GetInt(140));
    ASSERT_GT(cost, 0.0f);
    EXPECT_NEAR(holder->heat->value, before - cost, 1e-3f);
    const uint32_t resisted = ActionGrappleWaza::kLetGo | ActionGrappleWaza::kResisted;
    EXPECT_EQ(holder->action->grappleWaza->options & resisted, resisted);
    EXPECT_EQ(holder->action->grappleWaza->step, 3);  // letting go

    // The same choice against a helpless victim is not resisted: no heat is lost.
    for (int i = 0; i < 40; ++i) Frame();
    Hold(holder, held, 0x101 | ActionGrappleWaza::kGrabHelpless);
    holder->heat->SetLevel(2);
    held->action->grappleWaza->input = 0x4000;
    Tap(0x4000);
    EXPECT_NEAR(holder->heat->value, float(BattleParameterTable::GetInt(144)), 1e-3f);
    EXPECT_EQ(holder->action->grappleWaza->options & ActionGrappleWaza::kResisted, 0u);
}

TEST_F(HoldTest, TurningTheVictimFromTheFrontMakesAHoldFromBehind) {
    Fighter* holder = FighterAt(0);
    Fighter* held = FighterAt(1);
    Hold(holder, held, 0x101);
    ActionGrappleWaza* hold = holder->action->grappleWaza;
    Tap(0x100);
    EXPECT_TRUE(hold->IsTurningAround());
    EXPECT_EQ(hold->turnCount, 1);
    ASSERT_GE(TicksUntil([hold] { return hold->step == 2; }, 20), 0.0f);
    EXPECT_EQ(hold->pairIndex, 7);
    EXPECT_EQ(hold->grabFlags & (ActionGrappleWaza::kGrabBehind | ActionGrappleWaza::kGrabFront),
              uint32_t(ActionGrappleWaza::kGrabBehind));
    EXPECT_EQ(held->GetActionId(), 42);
    // From behind, turning is not offered.
    Tap(0x100);
    EXPECT_FALSE(hold->IsTurningAround());
    EXPECT_EQ(hold->turnCount, 1);
}

TEST_F(HoldTest, AThrowGoesAlongTheStickUnlessABreakablePaneLiesInTheCone) {
    Fighter* thrower = FighterAt(0);
    ActionGrappleWaza* hold = thrower->action->grappleWaza;
    PlaceAt(thrower, Vector3{0, 0, 0});
    EXPECT_NEAR(hold->AimThrow(50.0f), 50.0f, 1e-4f);  // no stage yet: nothing to aim at
    // A pane 22 away at yaw 90.
    LoadStage(Collision({"W001", "P001"}, {Wall(30, 20, -30, 20, 0), Wall(22, -6, 22, 6, 1)}),
              GroupTable({{"W001", 0, 0x1, {}, 0}, {"P001", 1, 0x109, {"", "pane_1", ""}, 0}}));
    EXPECT_NEAR(hold->AimThrow(70.0f), 90.0f, 1e-3f);
    EXPECT_NEAR(hold->AimThrow(50.0f), 50.0f, 1e-4f);  // 40 degrees off: outside the cone
    PlaceAt(thrower, Vector3{-20, 0, 0});                // 42 away: out of reach
    EXPECT_NEAR(hold->AimThrow(70.0f), 70.0f, 1e-4f);
}

// ---------------------------------------------------------------------------
// The guard's weapon switch

TEST_F(GuardTest, TheGrabButtonInTheGuardDropsAWeaponOrPicksOneUpInReach) {
    Fighter* f = FighterAt(0);  // the player: the pad is its
    BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
    weapon->Init(1);
    weapon->ResetFlags(true);
    weapon->PlaceOnItem(Vector3{0, 0, 0}, Vector3{0, 0, 0});
    const struct {
        bool armed;
        float weaponDistance;
        int after;
    } cases[] = {{true, 100.0f, 60}, {false, 3.0f, 61}, {false, 100.0f, 3}};
    for (const auto& c : cases) {
        f->action->ChangeAction(0);
        f->heldWeapon = c.armed ? manager_->weapons->GetWeapon(1) : nullptr;
        f->flags = c.armed ? (f->flags | kFighterHoldsWeapon) : (f->flags & ~uint32_t(kFighterHoldsWeapon));
        weapon->base = weapon->position = Vector3{f->body->position.x + c.weaponDistance, 0, f->body->position.z};
        PadControl::SetHeld(0x100);
        ASSERT_GE(TicksUntil([f] { return f->GetActionId() == 3; }, 5), 0.0f);
        PadControl::SetHeld(0x100 | 0x2000);
        Frame();
        EXPECT_EQ(f->GetActionId(), c.after) << c.armed << " " << c.weaponDistance;
        if (c.after == 61) {
            EXPECT_EQ(f->heldWeapon, weapon);
        }
        PadControl::SetHeld(0);
        for (int i = 0; i < 20; ++i) Frame();
    }
}

// ---------------------------------------------------------------------------
// The layout record's index queries

// A record with three player-side base points (x = 1, 2, 3), one enemy-side
// point, the entry block, two entry points and one stage weapon each.
Bytes LayoutRecord() {
    Bytes b;
    auto u32 = [&b](uint32_t v) {
        b.resize(b.size() + 4);
        WriteU32LE(&b[b.size() - 4], v);
    };
    auto f32 = [&b](float v) {
        b.resize(b.size() + 4);
        WriteF32LE(&b[b.size() - 4], v);
    };
    for (float v : {1.0f, 0.0f, 0.5f, 0.5f, 0.3f, 1.0f, 90.0f}) f32(v);
    u32(3);
    for (int i = 1; i <= 3; ++i) {
        f32(float(i)), f32(0), f32(-3), f32(0);
    }
    u32(1);
    f32(0), f32(0), f32(3), f32(180);
    u32(1), f32(0), f32(0), f32(10), f32(180), u32(0), f32(0), f32(0), f32(12), f32(180);
    u32(2), f32(0), f32(0), f32(10), f32(0), f32(0), f32(12);
    u32(1), u32(2), u32(3);
    u32(1), u32(7), f32(3), f32(0), f32(3), f32(0), f32(0), f32(0), u32(1);
    u32(4), u32(5), u32(6);
    u32(1), u32(8), f32(-3), f32(0), f32(-3), f32(0), f32(90), f32(0), u32(0);
    return b;
}

TEST(StageLayoutTest, IndexQueriesAnswerWithinTheirListsAndANeutralValueBeyond) {
    ResetBattleTestEnv();
    const Bytes record = LayoutRecord();
    BattleStageLayout layout;
    ASSERT_TRUE(layout.Load(record.data(), uint32_t(record.size())));
    // Three player-side entries serve sides of one, two and three.
    for (int n = 0; n < 3; ++n) EXPECT_FLOAT_EQ(layout.GetPlayerBase(n).point.x, float(n + 1));
    EXPECT_FLOAT_EQ(layout.GetEnemyBase(0).yaw, 180.0f);
    for (int n : {-1, 3, 1000}) EXPECT_FLOAT_EQ(layout.GetPlayerBase(n).point.x, 0.0f) << n;
    for (int n : {-1, 2}) EXPECT_FLOAT_EQ(layout.GetEntryPoint(n).z, 0.0f) << n;
    EXPECT_FLOAT_EQ(layout.GetEnemyBase(1).point.z, 0.0f);
    EXPECT_EQ(layout.GetEntry(1).kind, 0);
    EXPECT_FLOAT_EQ(layout.GetEntry(1).point.z, 12.0f);
    EXPECT_FLOAT_EQ(layout.GetEntryPoint(1).z, 12.0f);
    // The ad hoc variant answers all three weapon queries together.
    EXPECT_EQ(layout.GetWeaponKinds(false).fallbackType, 3);
    EXPECT_EQ(layout.GetWeaponKinds(true).fallbackType, 6);
    EXPECT_EQ(layout.GetWeapon(false, 0).type, 7u);
    EXPECT_EQ(layout.GetWeapon(true, 0).type, 8u);
    EXPECT_FLOAT_EQ(layout.GetWeapon(true, 0).rotation.y, 90.0f);
    EXPECT_EQ(layout.GetWeapon(true, 1).type, 0u);
}

// ---------------------------------------------------------------------------
// Weapons against walls and feet

class WeaponStageTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        LoadStage(Collision({"W001"}, {Wall(30, 20, -30, 20, 0)}), GroupTable({{"W001", 0, 0x1, {}, 0}}));
        w_ = manager_->weapons->GetWeapon(0);
        w_->Init(kBat);
    }
    // Lying (or laid down by the stage) with its centre near (x, z).
    void Lay(float x, float z, bool byStage) {
        w_->ResetFlags(true);
        if (byStage)
            w_->PlaceAtRest(Vector3{x, 0, z}, Vector3{0, 0, 0});
        else
            w_->PlaceOnItem(Vector3{x, 0, z}, Vector3{0, 0, 0});
        w_->Animate(0.0f);
        w_->anchor = w_->position;
    }
    static constexpr int kBat = 4;
    BattleWeapon* w_ = nullptr;
};

TEST_F(WeaponStageTest, ALyingWeaponIsPushedOutOfTheWallAndAnchoredAtItsCentre) {
    Lay(0, 19.5f, false);
    ASSERT_GT(w_->position.z + w_->radius, 20.0f);
    w_->UpdateAnchor(1.0f);
    EXPECT_LE(w_->position.z + w_->radius, 20.0f + 1e-3f);
    EXPECT_FLOAT_EQ(w_->anchor.z, w_->position.z);
    EXPECT_TRUE(w_->state & BattleWeapon::kLying);
}

struct ThrowAtWall {
    const char* name;
    float fromX, fromZ;  // where the weapon was a step before (it is now at 0, 19.5)
    int landing;         // the throw's landing time
    bool bounces;
};

class ThrowAtWallTest : public WeaponStageTest, public ::testing::WithParamInterface<ThrowAtWall> {};

TEST_P(ThrowAtWallTest, AThrowBouncesOnlyOffAWallAcrossItsPathBeforeItLands) {
    const ThrowAtWall& c = GetParam();
    Fighter* thrower = FighterAt(0);
    PlaceAt(thrower, Vector3{0, 0, 5});
    w_->ResetFlags(true);
    w_->Hold(thrower);
    w_->Release(2, 1.0f);
    w_->base = Vector3{c.fromX, 0, c.fromZ};
    w_->Animate(0.0f);
    w_->base = Vector3{0, 0, 19.5f};
    w_->Animate(0.0f);
    w_->anchor = Vector3{0, 1, 5};
    w_->attack.frameSetC[2] = c.landing;
    w_->UpdateAnchor(1.0f);
    EXPECT_LE(w_->position.z + w_->radius, 20.0f + 1e-3f);  // out of the wall either way
    if (c.bounces)
        EXPECT_EQ(w_->state & ~(BattleWeapon::kMotionStarted | BattleWeapon::kMotionEnded),
                  BattleWeapon::kInUse | BattleWeapon::kDropped);
    else
        EXPECT_TRUE(w_->state & BattleWeapon::kThrown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowAtWallTest,
                         ::testing::Values(ThrowAtWall{"HeadOnInFlight", 0, 10, 100, true},
                                           ThrowAtWall{"HeadOnAfterLanding", 0, 10, 0, false},
                                           ThrowAtWall{"AlongTheWall", -9, 19.5f, 100, false}),
                         test_names::By<ThrowAtWall>([](const ThrowAtWall& c) { return std::string(c.name); }));

struct KickCase {
    const char* name;
    bool window;   // the fighter's motion is in its kick window
    bool byStage;  // laid down by the stage
    int type;
    bool moved, kicked;
};

class KickCheckTest : public WeaponStageTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(KickCheckTest, FeetPushALooseWeaponAwayOrKickItInTheKickWindow) {
    const KickCase& c = GetParam();
    w_->Init(c.type);
    Fighter* f = FighterAt(0);
    PlaceAt(f, Vector3{0, 0, 0});
    f->motion->attack.windowD[0] = 0;
    f->motion->attack.windowD[1] = c.window ? 100 : 0;
    f->motion->frame = 10.0f;
    Lay(0.5f, 0, c.byStage);
    const Vector3 at = w_->position;
    const uint32_t before = w_->state;
    w_->KickCheck();
    const bool moved = std::fabs(w_->position.x - at.x) > 1e-3f;
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(w_->kicker == f, c.kicked);
    if (c.kicked) {
        // The kicked motion runs from the kick's own step: no started-this-step bit.
        EXPECT_EQ(w_->state, BattleWeapon::kInUse | BattleWeapon::kLying | BattleWeapon::kKicked);
        // The same fighter does not kick it again while it flies.
        const uint32_t key = w_->motionKey;
        w_->motionKey = 0;
        w_->KickCheck();
        EXPECT_EQ(w_->motionKey, 0u);
        EXPECT_NE(key, 0u);
    } else if (!c.moved) {
        EXPECT_EQ(w_->state, before);
    }
    if (moved) {
        const Vector3 centre = f->push->Centre();
        EXPECT_GE(DistanceXZ(&centre, &w_->position) + 1e-3f,
                  EllipseRadiusToward(&f->push->footprint, &w_->position) + w_->radius);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KickCheckTest,
                         ::testing::Values(KickCase{"OutsideTheWindowPushed", false, false, 3, true, false},
                                           KickCase{"LaidByTheStageStays", false, true, 3, false, false},
                                           KickCase{"InsideTheWindowKicked", true, false, 3, false, true},
                                           KickCase{"AFixedTypeIsLeftAlone", true, false, 4, false, false}),
                         test_names::By<KickCase>([](const KickCase& c) { return std::string(c.name); }));

// The sample disc's arena: its own motion records and walls

class SampleArenaTest : public LesserReactionTest {
protected:
    void SetUp() override {
        LesserReactionTest::SetUp();
        motions_ = SampleEntry("battle_data.manifest", 0x2FAB437B);
        manager_->motionAppend->Load(motions_.data(), uint32_t(motions_.size()));
        LoadStage(SampleEntry("stage.manifest", 0x14557137), SampleEntry("stage.manifest", 0xBE472BC4));
    }
    static Bytes SampleEntry(const char* manifest, uint32_t key) {
        PackManifest::Manifest m;
        std::string error;
        EXPECT_TRUE(PackManifest::ParseFile(std::string(HS_DATA_DIR) + "/battle/pack/" + manifest, &m, &error))
            << error;
        for (const PackManifest::Entry& e : m.entries)
            if (e.key == key) return e.data;
        ADD_FAILURE() << manifest << " has no entry " << key;
        return {};
    }
    // `victim` stands 5 before the north wall (z = 24) facing the arena and
    // staggers from a blow of `attacker`, 7 further in.
    void StaggerAtNorthWall(Fighter* victim, Fighter* attacker) {
        PlaceAt(victim, Vector3{0, 0, 19});
        PlaceAt(attacker, Vector3{0, 0, 12});
        victim->facing->angles.y = victim->facing->motionAngles.y = 180.0f;
        attacker->facing->angles.y = attacker->facing->motionAngles.y = 0.0f;
        victim->action->ouch->kindFlags = victim->action->ouch->hitFlags = 0;
        victim->lastAttacker = attacker;
        attacker->opponent = victim;
        Enter(victim, ActionOuch::kStagger);
    }
    int FirstActionOtherThan(Fighter* f, int id, int frames) {
        for (int i = 0; i < frames && f->GetActionId() == id; ++i) Frame();
        return f->GetActionId();
    }
    Bytes motions_;
};

TEST_F(SampleArenaTest, AStaggerIntoTheWallLeansAndTheStepButtonStartsTheWallAttack) {
    Fighter* victim = FighterAt(1);
    Fighter* player = FighterAt(0);
    StaggerAtNorthWall(victim, player);
    ASSERT_EQ(FirstActionOtherThan(victim, ActionOuch::kStagger, 8), 36);
    ASSERT_GE(TicksUntil([victim] { return victim->action->lean->IsStunned(); }, 40), 0.0f);
    player->opponentValues->Update();
    PadControl::SetHeld(0x4000);
    Frame();
    PadControl::SetHeld(0);
    EXPECT_EQ(player->GetActionId(), 49);
    EXPECT_EQ(victim->GetActionId(), 50);
}

// A knocked-out body flung into the wall slides down it and stays down
// (the slide used to end in the walk, standing the body up again).
TEST_F(SampleArenaTest, AKnockedOutBodyFlungIntoTheWallSlidesDownAndLies) {
    Fighter* victim = FighterAt(1);
    StaggerAtNorthWall(victim, FighterAt(0));
    victim->flags |= kFighterOut;
    ASSERT_EQ(FirstActionOtherThan(victim, ActionOuch::kStagger, 8), ActionOuch::kWallDown);
    EXPECT_EQ(FirstActionOtherThan(victim, ActionOuch::kWallDown, 200), 33);
    EXPECT_NE(victim->flags & kFighterLying, 0u);
}

TEST_F(SampleArenaTest, TheReactionsHandOverByTheirMotionsKind) {
    const struct {
        int reaction;
        int next;
    } cases[] = {
        {ActionOuch::kKneel, 34}, {ActionOuch::kWallDizzy, 35}, {ActionOuch::kWallDown, 33}, {ActionOuch::kStagger, 0}};
    for (const auto& c : cases) {
        Fighter* f = FighterAt(1);
        f->action->ChangeAction(0);
        f->flags &= ~uint32_t(kFighterLying | kFighterKneeling | kFighterStayDown);
        PlaceAt(f, Vector3{0, 0, 0});
        Frame();
        Enter(f, c.reaction);
        Frame();
        EXPECT_EQ(FirstActionOtherThan(f, c.reaction, 200), c.next) << c.reaction;
    }
}

}  // namespace
