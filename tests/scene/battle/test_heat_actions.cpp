// Heat actions: the start by heat level, the placement from the set-up
// table, the finisher's quiet form, body scales squeezed for the move and
// the boss's weapon for it.
#include <type_traits>
#include <vector>

#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/NameHash.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionInjury.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleEffectManager.h"

namespace {

constexpr uint32_t kAttackerKey = 0x51A00001;
constexpr uint32_t kVictimKey = 0x51A00002;

// One heat set-up record per key: placement mode m at (10m + 1, 0, 10m + 2)
// with yaw 30m, in hundredths.
std::vector<uint8_t> SetupTable(const std::vector<uint32_t>& keys, int32_t count) {
    std::vector<uint8_t> t(4 + keys.size() * HeatSetupTable::kRecordSize, 0);
    WriteS32LE(t.data(), count);
    for (size_t r = 0; r < keys.size(); ++r) {
        uint8_t* p = t.data() + 4 + r * HeatSetupTable::kRecordSize;
        WriteU32LE(p, keys[r]);
        for (int m = 0; m < 4; ++m) {
            const int16_t v[4] = {int16_t((10 * m + 1) * 100), 0, int16_t((10 * m + 2) * 100), int16_t(30 * m * 100)};
            for (int k = 0; k < 4; ++k) WriteU16LE(p + 4 + 8 * m + 2 * k, uint16_t(v[k]));
        }
    }
    return t;
}

class HeatActionTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        WriteS32LE(manager_->parameterTable + 140, 300);
        WriteS32LE(manager_->parameterTable + 144, 600);
        attacker_ = FighterAt(0);
        victim_ = FighterAt(1);
        attacker_->opponent = victim_;
        attacker_->abilities->bonus[kAbilityHeat] = 1;  // a gauge that moves
        attacker_->motion->keys[170] = kAttackerKey;
        attacker_->motion->keys[171] = kVictimKey;
        MotionControl::SetLength(&attacker_->motion->library, kAttackerKey, 20);
        MotionControl::SetLength(&attacker_->motion->library, kVictimKey, 20);
        const std::vector<uint8_t> table = SetupTable({kAttackerKey}, 1);
        manager_->heatSetup->Load(table.data(), uint32_t(table.size()));
        HostTrace::Reset();
    }
    ActionHeat* Heat(Fighter* f) { return f->action->heat; }
    // Frames until the attacker leaves the heat action (at most n).
    bool RunHeat(int n = 200) {
        // The keys have no attack record, so no rate: play them at speed 1.
        attacker_->motion->speed = victim_->motion->speed = 1.0f;
        for (int i = 0; i < n; ++i) {
            Frame();
            if (attacker_->GetActionId() != 51) return true;
        }
        return false;
    }

    Fighter* attacker_ = nullptr;
    Fighter* victim_ = nullptr;
};

TEST_F(HeatActionTest, HeatLevelZeroStartsNothingAndPlaysNoCue) {
    attacker_->heat->value = 299.0f;
    EXPECT_FALSE(Heat(attacker_)->TryStart());
    EXPECT_NE(attacker_->GetActionId(), 51);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 0u);
    attacker_->heat->value = 300.0f;
    EXPECT_TRUE(Heat(attacker_)->TryStart());
    EXPECT_EQ(attacker_->GetActionId(), 51);
    EXPECT_EQ(victim_->GetActionId(), 52);
    EXPECT_EQ(Heat(attacker_)->GetLevel(), 1);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 1u);
    // The battle bank's own cue 34.
    const TraceRecord* cue = HostTrace::Last("SePlayer::PlayCue");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(uint32_t(cue->args[0].AsInt()), HashName("sound/se_battle.sgd"));
    EXPECT_EQ(cue->args[1].AsInt(), 34);
}

TEST_F(HeatActionTest, TheMovePlacesBothFightersAndHidesTheOthersUnlessTheFinisherRuns) {
    for (bool finisher : {false, true}) {
        SCOPED_TRACE(finisher);
        if (finisher) manager_->flags |= kBattleFinisher;
        attacker_->heat->value = 300.0f;
        ASSERT_TRUE(Heat(attacker_)->TryStart());
        Frame();
        // Both stand at placement 0 of the attacker's key.
        EXPECT_FLOAT_EQ(attacker_->body->position.x, 1.0f);
        EXPECT_FLOAT_EQ(victim_->body->position.z, 2.0f);
        Fighter* other = FighterAt(2);
        EXPECT_EQ((other->flags & kFighterHidden) == kFighterHidden, !finisher);
        // The hidden fighters' effects do not show through either.
        EXPECT_EQ(manager_->effects->drawEnabled, finisher ? 1 : 0);
        Heat(attacker_)->hit.heat = 100;
        ASSERT_TRUE(RunHeat());
        EXPECT_FALSE(other->flags & kFighterHidden);
        EXPECT_EQ(manager_->effects->drawEnabled, 1);
        EXPECT_FLOAT_EQ(attacker_->heat->value, 200.0f);  // charged either way
        EXPECT_FALSE(manager_->flags & 0x100);
        manager_->flags &= ~uint32_t(kBattleFinisher);
        for (int i = 0; i < 60 && victim_->GetActionId() == 52; ++i) Frame();
    }
}

// Where a fighter stands as its next action first runs: an end hand-over's
// locked change runs that action in the same step, before anything else
// (walking, the push-out, the stage) moves the fighter.
struct Arrival {
    int action = -1;
    Vector3 at{};
    float yaw = 0.0f, scale = 0.0f;
};

// The attacker's end releases the pair; the victim still plays its motion to
// its own end, whether that comes before, with or after the attacker's: it is
// put down at placement 2, gets its body scale back and hands over to the
// injury the move left pending.
TEST_F(HeatActionTest, TheVictimIsPutDownAtItsOwnEndWhenTheAttackersEndReleasesThePair) {
    const struct {
        int length;
        const char* ends;
    } cases[] = {{14, "before the attacker"}, {20, "with the attacker"}, {26, "after the attacker"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ends);
        MotionControl::SetLength(&attacker_->motion->library, kVictimKey, c.length);
        victim_->bodyScale->whole = Vector3{1.1f, 1.1f, 1.1f};
        attacker_->heat->value = 300.0f;
        ASSERT_TRUE(Heat(attacker_)->TryStart());
        // The roles are current: their follow-ups can be swapped for watchers.
        Arrival attacker, victim;
        auto watch = [this](Fighter* f, auto*& member, Arrival* out) {
            using Base = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
            auto* w = SceneNew<LoggingAction<Base>>(&log_);
            w->Bind(f);
            SceneDelete(member);
            member = w;
            w->then = [f, out] {
                if (out->action < 0) *out = {f->GetActionId(), f->body->position, f->facing->angles.y, f->bodyScale->whole.y};
            };
        };
        watch(attacker_, attacker_->action->walk, &attacker);
        watch(victim_, victim_->action->walk, &victim);
        watch(victim_, victim_->action->injury, &victim);
        Frame();
        ASSERT_EQ(victim_->GetActionId(), 52);
        EXPECT_NEAR(victim_->bodyScale->whole.y, 1.0f, 1e-5f);
        Heat(attacker_)->hit.damageSlot = 2;
        victim_->damage->regions[2].stageNew = 1;
        attacker_->motion->speed = victim_->motion->speed = 1.0f;
        for (int i = 0; i < 100 && (attacker.action < 0 || victim.action < 0); ++i) Frame();

        EXPECT_EQ(victim.action, 37) << "no injury hand-over";
        EXPECT_FALSE(victim_->damage->IsStageNew(2));
        EXPECT_FLOAT_EQ(victim.at.x, 21.0f);
        EXPECT_FLOAT_EQ(victim.at.z, 22.0f);
        EXPECT_FLOAT_EQ(victim.yaw, 60.0f);
        EXPECT_FLOAT_EQ(victim.scale, 1.1f);
        // The attacker stands at its own end, placement 1.
        EXPECT_EQ(attacker.action, 0);
        EXPECT_FLOAT_EQ(attacker.at.x, 11.0f);
        EXPECT_FLOAT_EQ(attacker.at.z, 12.0f);
        EXPECT_FLOAT_EQ(attacker.yaw, 30.0f);
    }
}

// The two platoon likewise: the joiner's end releases the pair, and a victim
// whose motion outlasts the joiner's is still put down at its own end place
// (placement 2 of the opener's key) and handed over to its pending injury.
TEST_F(HeatActionTest, TheTwoPlatoonVictimIsPutDownAtItsOwnEndAfterTheJoinersEnd) {
    constexpr uint32_t kOpener = 0x23C0EAA7, kJoiner = 0x23C0EAA5, kVictim = 0x23C0EAA4;
    Fighter* a = attacker_;
    Fighter* h = victim_;
    Fighter* j = FighterAt(2);
    a->teammateA = a->teammateB = j;
    j->teammateA = j->teammateB = a;
    h->teammateA = h->teammateB = h;
    h->lastAttacker = a;
    h->body->position = Vector3{0, 0, 0};
    h->facing->angles.y = 0.0f;
    j->body->position = Vector3{0, 0, 3};  // in front of H, facing it
    j->facing->angles.y = 180.0f;
    // H's reaction is inside its two-platoon window.
    h->motion->attack.frameSetB[0] = h->motion->attack.frameSetB[1] = 0;
    h->motion->attack.frameSetB[2] = 1000;
    const std::vector<uint8_t> table = SetupTable({kOpener}, 1);
    manager_->heatSetup->Load(table.data(), uint32_t(table.size()));
    MotionControl::SetLength(manager_->motionLibrary, kOpener, 20);
    MotionControl::SetLength(manager_->motionLibrary, kJoiner, 20);
    MotionControl::SetLength(manager_->motionLibrary, kVictim, 26);
    ASSERT_TRUE(Heat(h)->TryTwoPlatoon());
    ASSERT_EQ(j->GetActionId(), 53);
    ASSERT_EQ(h->GetActionId(), 55);
    ASSERT_EQ(a->GetActionId(), 54);
    // H keeps the opener in its spare link; the opener's second target is the joiner.
    EXPECT_EQ(h->heatPartner, a);
    EXPECT_EQ(a->lastAttacker, j);
    Arrival victim;
    auto* w = SceneNew<LoggingAction<ActionInjury>>(&log_);
    w->Bind(h);
    SceneDelete(h->action->injury);
    h->action->injury = w;
    w->then = [h, &victim] {
        if (victim.action < 0) victim = {h->GetActionId(), h->body->position, h->facing->angles.y, 0.0f};
    };
    Frame();
    Heat(j)->hit.damageSlot = 3;
    h->damage->regions[3].stageNew = 1;
    j->motion->speed = h->motion->speed = a->motion->speed = 1.0f;
    int joinerLeft = -1;
    for (int i = 0; i < 100 && victim.action < 0; ++i) {
        Frame();
        if (joinerLeft < 0 && j->GetActionId() != 53) joinerLeft = i;
    }
    EXPECT_GE(joinerLeft, 0) << "the joiner never ended";
    EXPECT_EQ(victim.action, 37) << "no injury hand-over";
    EXPECT_FLOAT_EQ(victim.at.x, 21.0f);
    EXPECT_FLOAT_EQ(victim.at.z, 22.0f);
    EXPECT_FLOAT_EQ(victim.yaw, 60.0f);
}

// A two platoon that knocks its victim out counts the knockout for the
// opener too: its kill count and both attackers' two-platoon knockouts.
TEST_F(HeatActionTest, ATwoPlatoonKnockoutCountsForTheOpenerToo) {
    constexpr uint32_t kOpener = 0x23C0EAA7, kJoiner = 0x23C0EAA5, kVictim = 0x23C0EAA4;
    Fighter* a = attacker_;
    Fighter* h = victim_;
    Fighter* j = FighterAt(2);
    a->teammateA = a->teammateB = j;
    j->teammateA = j->teammateB = a;
    h->teammateA = h->teammateB = h;
    h->lastAttacker = a;
    h->body->position = Vector3{0, 0, 0};
    h->facing->angles.y = 0.0f;
    j->body->position = Vector3{0, 0, 3};
    j->facing->angles.y = 180.0f;
    h->motion->attack.frameSetB[0] = h->motion->attack.frameSetB[1] = 0;
    h->motion->attack.frameSetB[2] = 1000;
    const std::vector<uint8_t> table = SetupTable({kOpener}, 1);
    manager_->heatSetup->Load(table.data(), uint32_t(table.size()));
    for (uint32_t key : {kOpener, kJoiner, kVictim}) MotionControl::SetLength(manager_->motionLibrary, key, 20);
    ASSERT_TRUE(Heat(h)->TryTwoPlatoon());
    Frame();
    ActionHeat* lead = Heat(j);
    lead->hit.start = 4;
    lead->hit.hitDamage = 100000;
    for (size_t off = 0; off < 96; off += 4) WriteF32LE(manager_->parameterTable + off, 1.0f);
    j->motion->speed = h->motion->speed = a->motion->speed = 1.0f;
    const int killsA = a->killCount;
    for (int i = 0; i < 100 && !(h->flags & kFighterOut); ++i) Frame();
    ASSERT_TRUE(h->flags & kFighterOut);
    EXPECT_EQ(a->killCount - killsA, 1);
    EXPECT_EQ(lead->twoPlatoonKnockOuts, 1);
    EXPECT_EQ(Heat(a)->twoPlatoonKnockOuts, 1);
}

TEST_F(HeatActionTest, OnlyThePlayersHeatActionsOutsideADeathMatchAreRecorded) {
    ASSERT_TRUE(attacker_->IsPlayer());
    const size_t count = BattleRecords::kBattleBlock + BattleRecords::kHeatActions;
    const size_t last = BattleRecords::kBattleBlock + BattleRecords::kLastHeatAction;
    const struct {
        bool deathMatch;
        bool finisher;  // a heat action the finishing sequence runs is recorded all the same
        int recorded;
    } cases[] = {{true, false, 0}, {false, false, 1}, {false, true, 1}};
    for (const auto& c : cases) {
        BattleSetupPtr->SetU8(BattleSetup::kByte10687, c.deathMatch ? 1 : 0);
        if (c.finisher)
            manager_->flags |= kBattleFinisher;
        else
            manager_->flags &= ~uint32_t(kBattleFinisher);
        PlayRecordsPtr->SetS32(count, 0);
        PlayRecordsPtr->SetS32(last, 0);
        attacker_->heat->value = 300.0f;
        ASSERT_TRUE(Heat(attacker_)->TryStart());
        Frame();
        EXPECT_EQ(PlayRecordsPtr->S32(count), c.recorded) << c.deathMatch;
        EXPECT_EQ(uint32_t(PlayRecordsPtr->S32(last)), c.recorded ? kAttackerKey : 0u);
        ASSERT_TRUE(RunHeat());
        for (int i = 0; i < 60 && victim_->GetActionId() == 52; ++i) Frame();
    }
    manager_->flags &= ~uint32_t(kBattleFinisher);
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, 0);
}

TEST_F(HeatActionTest, AMissingPlacementKeyPlacesAtTheOrigin) {
    const std::vector<uint8_t> table = SetupTable({0x12345678}, 1);
    manager_->heatSetup->Load(table.data(), uint32_t(table.size()));
    attacker_->body->position = Vector3{50, 0, 50};
    attacker_->facing->angles.y = 45.0f;
    attacker_->heat->value = 300.0f;
    ASSERT_TRUE(Heat(attacker_)->TryStart());
    Frame();
    EXPECT_FLOAT_EQ(attacker_->body->position.x, 0.0f);
    EXPECT_FLOAT_EQ(attacker_->body->position.z, 0.0f);
    EXPECT_FLOAT_EQ(attacker_->facing->angles.y, 0.0f);
}

TEST_F(HeatActionTest, AShortSetupTableReadsOnlyTheRecordsItHolds) {
    // Claims three records, holds one.
    const std::vector<uint8_t> table = SetupTable({kAttackerKey}, 3);
    manager_->heatSetup->Load(table.data(), uint32_t(table.size()));
    EXPECT_EQ(manager_->heatSetup->Count(), 1u);
    Vector3 at;
    float yaw = 0;
    EXPECT_TRUE(manager_->heatSetup->Find(kAttackerKey, 3, &at, &yaw));
    EXPECT_FLOAT_EQ(yaw, 90.0f);
}

TEST_F(HeatActionTest, BodyScalesAreSqueezedForTheMoveAndComeBackAfter) {
    const struct {
        float scale, during;
    } cases[] = {{1.1f, 1.0f}, {0.95f, 0.95f}, {1.3f, 1.3f * 1.0f / 1.1f}};
    for (const auto& c : cases) {
        attacker_->bodyScale->whole = Vector3{c.scale, c.scale, c.scale};
        ActionHeat* heat = Heat(attacker_);
        heat->NormaliseScale();
        EXPECT_NEAR(attacker_->bodyScale->whole.y, c.during, 1e-5f) << c.scale;
        heat->RestoreScale();
        EXPECT_FLOAT_EQ(attacker_->bodyScale->whole.y, c.scale);
    }
}

}  // namespace
