// Strikes: the weak combo chained by presses after the combo input frame,
// its length limit, and a scripted pad striking a dummy fighter through the
// running battle scene.
#include <algorithm>
#include <string>
#include <vector>

#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "host/Pad.h"
#include "hostcore/control/EffectsControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kStrikePunch = 0x8000;
constexpr uint32_t kFirstKey = 0x7000;  // punch combo rows 20..39 play keys kFirstKey + n
constexpr uint32_t kVanishKey = 0x7100;
constexpr int kMotionFrames = 20;  // 40 ticks each

// A strike's attack record: combo input from motion frame 2, chaining from
// frame 6, one hit entry of part 1 over frames 2..8 dealing `damage`; a
// vanish strike's record also starts its release at frame 3.
attack_table::Bytes StrikeRecord(uint32_t damage, bool vanish = false) {
    attack_table::Record r(0x80 | 0x4 | 0x8 | (vanish ? 0x20 : 0), 0);  // reach, frame set A, one hit, vanish frames
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(10, 70).Put(4, 0);  // reach 7.0: the shove's contact lands it
    r.Put(10, 0);                          // recoverFrame
    r.Put(10, 2).Put(10, 0).Put(10, 6);    // comboInputFrame, skipInFrame, chainFrame
    if (vanish) r.Put(10, 3).Put(6, 2);    // vanishStartFrame, vanishIndex
    r.Put(10, 0);                          // frameF
    r.Put(10, 2).Put(10, 8).Put(5, 1);     // start, end, part
    r.Put(2, 0).Put(2, 0).Put(3, 0);       // hitStrength, hitSide, mode
    r.Put(7, damage).Put(8, 5).Put(3, 0);  // hitDamage, heat (x10), hitLevel
    r.Put(3, 1).Put(6, 4);                 // damageSlot, staminaCost
    return r.Build();
}

void LoadStrikes(BattleManager* m, Fighter* f, uint32_t damage) {
    std::vector<attack_table::Row> rows;
    for (uint32_t n = 0; n < 20; ++n) {
        rows.push_back({kFirstKey + n, StrikeRecord(damage)});
        MotionControl::SetLength(nullptr, kFirstKey + n, kMotionFrames);
        f->motion->keys[20 + n] = kFirstKey + n;
        f->motion->keys[40 + n] = 0;  // no low rows
    }
    rows.push_back({kVanishKey, StrikeRecord(damage, true)});
    MotionControl::SetLength(nullptr, kVanishKey, kMotionFrames);
    const attack_table::Bytes table = attack_table::Table(rows);
    m->motionAppend->Load(table.data(), uint32_t(table.size()));
}

void TuneTable(uint8_t* t) {
    for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors 1
    for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors 1
    WriteS32LE(t + 140, 300);
    WriteS32LE(t + 144, 600);
    WriteS32LE(t + 148, 900);
    for (size_t off = 156; off < 188; off += 4) WriteF32LE(t + off, 1.0f);  // heat gain factors 1
    WriteF32LE(t + 228, 1.0f);
}

class WeakComboTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        TuneTable(manager_->parameterTable);
        manager_->frameTicks = 2.0f;
        manager_->flags &= ~uint32_t(kBattleNotStarted);  // the walk reads no pad before the fight starts
        fighter_ = FighterAt(0);
        LoadStrikes(manager_, fighter_, 0);
        fighter_->stamina->current = fighter_->stamina->currentMaximum;
        fighter_->action->ChangeAction(0);
    }

    // One fighter step with `held`, then the motion's advance as the loop makes it.
    void Frame(uint32_t held) {
        fighter_->pad->SetFromVirtualPad(held, held & ~prevHeld_, 0.0f, 0.0f, held, 0.0f, 0);
        fighter_->pad->Update(2.0f);
        prevHeld_ = held;
        fighter_->action->Step(2.0f);
        fighter_->motion->Advance();
    }

    Fighter* fighter_ = nullptr;
    uint32_t prevHeld_ = 0;
};

TEST_F(WeakComboTest, PerfectInputChainsTwentyStrikesAndTheLastOneEndsTheCombo) {
    Frame(kStrikePunch);
    Frame(0);  // release: the first weak strike
    ASSERT_EQ(fighter_->action->currentId, 8);
    ActionAttack& attack = fighter_->action->k1->attack;
    int strikes = 1, frames = 0;
    int last = 0;
    while (fighter_->action->currentId == 8 && frames < 2000) {
        Frame((frames & 1) ? 0 : kStrikePunch);  // press and release all the time
        ++frames;
        if (fighter_->action->currentId == 8 && attack.comboCount != last) {
            EXPECT_EQ(attack.comboCount, last + 1);
            last = attack.comboCount;
            ++strikes;
            // Each chained strike plays the next combo row from its skip-in frame.
            EXPECT_EQ(fighter_->motion->motionKey, kFirstKey + uint32_t(last));
        }
    }
    EXPECT_EQ(strikes, 20);
    EXPECT_EQ(last, 19);
    EXPECT_EQ(fighter_->action->currentId, 0);  // the last motion's end returned to neutral
}

TEST_F(WeakComboTest, HoldingTheButtonThroughTheChainFrameDoesNotChain) {
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    int frames = 0;
    while (fighter_->action->currentId == 8 && frames < 200) {
        Frame(kStrikePunch);  // pressed once after the release, never let go
        ++frames;
    }
    EXPECT_EQ(fighter_->action->k1->attack.comboCount, 0);
    EXPECT_EQ(fighter_->action->currentId, 0);
}

// A direction bit that points behind (or ahead of) the fighter.
uint32_t DirectionOf(const Fighter* f, int kind) {
    for (uint32_t bit : {0x10u, 0x20u, 0x40u, 0x80u})
        if (f->commandInput->ClassifyDirection(bit) == kind) return bit;
    return 0;
}

class CommandStrikeTest : public WeakComboTest {
protected:
    void SetUp() override {
        WeakComboTest::SetUp();
        fighter_->motion->keys[60] = kFirstKey;  // charge punch
        fighter_->motion->keys[61] = kFirstKey;  // strong punch
        back_ = DirectionOf(fighter_, FighterCommandInput::kBack);
        forward_ = DirectionOf(fighter_, FighterCommandInput::kForward);
        ASSERT_NE(back_, 0u);
        ASSERT_NE(forward_, 0u);
    }

    // Plays the current strike to its chain frame with one press of
    // `buttons` after the combo input frame; the action id after it.
    int StrikeWith(uint32_t buttons) {
        const int id = fighter_->action->currentId;
        while (fighter_->motion->frame < 4.0f && fighter_->action->currentId == id) Frame(0);
        Frame(buttons);
        for (int i = 0; i < 8 && fighter_->action->currentId == id; ++i) Frame(0);
        return fighter_->action->currentId;
    }

    uint32_t back_ = 0, forward_ = 0;
};

TEST_F(CommandStrikeTest, EachCommandStrikeServesOncePerComboAndARefusedOneStopsTheChain) {
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    EXPECT_EQ(StrikeWith(kStrikePunch | back_), 10);  // backward: the strong strike
    EXPECT_EQ(fighter_->action->k1->attack.comboCount, 1);
    EXPECT_EQ(StrikeWith(kStrikePunch | forward_), 9);  // forward: the charge strike
    EXPECT_EQ(fighter_->action->k1->attack.kindFlags & (kAttackChargeUsed | kAttackStrongUsed),
              kAttackChargeUsed | kAttackStrongUsed);
    // A second backward command is refused, and the strike no longer chains
    // into a weak one either: it plays out and the fighter walks.
    EXPECT_EQ(StrikeWith(kStrikePunch | back_), 9);
    int frames = 0;
    while (fighter_->action->currentId == 9 && frames < 100) {
        Frame((frames & 1) ? 0 : kStrikePunch);
        ++frames;
    }
    EXPECT_EQ(fighter_->action->currentId, 0);
    EXPECT_EQ(fighter_->action->k1->attack.comboCount, 2);
}

// A strike that steps in: its root runs 0.25 a motion frame over its first 8
// frames (2 units in all). The run goes into the body as the strike ends, and
// the run so far as it chains into the next strike or hands over to a down
// attack: the fighter keeps the ground it gained.
class StrikeRootTest : public CommandStrikeTest {
protected:
    static constexpr float kRootStep = 0.25f;
    static constexpr int kRootFrames = 8;

    void SetUp() override {
        CommandStrikeTest::SetUp();
        for (uint32_t n = 0; n < 20; ++n) AddStepIn(kFirstKey + n);
        start_ = fighter_->body->position;
    }

    void AddStepIn(uint32_t key) {
        uint8_t entry[16] = {'M', 'O', 'T', '0'};
        WriteU32LE(entry + 4, kMotionFrames);
        WriteU32LE(entry + 8, uint32_t(kRootStep * 1000.0f));
        WriteU32LE(entry + 12, kRootFrames);
        fighter_->motion->library.AddEntry(key, entry, sizeof entry);
    }

    // How far the body stands ahead of `from` along the fighter's facing
    // (and off that line, which must stay 0).
    float Ahead(const Vector3& from, float* aside) const {
        Vector3 forward;
        DirectionFromAngle(&forward, fighter_->GetYaw(), 1.0f);
        const Vector3& at = fighter_->body->position;
        const float dx = at.x - from.x, dz = at.z - from.z;
        *aside = dx * forward.z - dz * forward.x;
        return dx * forward.x + dz * forward.z;
    }

    // The run of a stepping motion at `ticks`, in world units.
    float RunAt(float ticks) const {
        const float frames = std::min(ticks / 2.0f, float(kRootFrames));
        return kRootStep * frames * fighter_->bodyScale->whole.z;
    }

    // Runs the strike until the action changes with `held` each frame; the
    // motion frame the strike left at and how far the body moved in that frame.
    float LeaveWith(uint32_t held, float* leftAt) {
        const int id = fighter_->action->currentId;
        for (int i = 0; i < 40 && fighter_->action->currentId == id; ++i) {
            const Vector3 before = fighter_->body->position;
            *leftAt = fighter_->motion->frame;
            Frame(held);
            if (fighter_->action->currentId != id || fighter_->action->k1->attack.comboCount != combo_) {
                combo_ = fighter_->action->k1->attack.comboCount;
                float aside = 0.0f;
                const float moved = Ahead(before, &aside);
                EXPECT_NEAR(aside, 0.0f, 1e-4f);
                return moved;
            }
        }
        ADD_FAILURE() << "the strike never left";
        return 0.0f;
    }

    Vector3 start_{};
    int combo_ = 0;
};

TEST_F(StrikeRootTest, AWeakStrikePlayedOutLeavesTheBodyWhereItsRootRan) {
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    float leftAt = 0.0f;
    const float moved = LeaveWith(0, &leftAt);
    EXPECT_EQ(fighter_->action->currentId, 0);
    EXPECT_NEAR(moved, RunAt(1000.0f), 1e-4f);  // the whole run, at the end
    float aside = 0.0f;
    EXPECT_NEAR(Ahead(start_, &aside), 2.0f * fighter_->bodyScale->whole.z, 1e-4f);
}

// Each strike of the combo starts where the one before it had stepped to:
// the chain (a weak strike, then the backward command's strong strike) keeps
// the partial run, and the last strike's end adds its whole run.
TEST_F(StrikeRootTest, AChainedStrikeKeepsThePartialRunOfTheStrikeBeforeIt) {
    fighter_->motion->keys[61] = kFirstKey + 1;
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    float expected = 0.0f, leftAt = 0.0f;
    const struct {
        uint32_t press;
        int next;
    } chain[] = {{kStrikePunch, 8}, {kStrikePunch | back_, 10}};
    for (const auto& c : chain) {
        while (fighter_->motion->frame < 4.0f) Frame(0);
        Frame(c.press);  // after the combo input frame, before the chain frame
        Frame(0);
        const float moved = LeaveWith(0, &leftAt);
        ASSERT_EQ(fighter_->action->currentId, c.next);
        ASSERT_GT(leftAt, 0.0f);
        ASSERT_LT(leftAt / 2.0f, float(kRootFrames));  // chained while still stepping
        EXPECT_NEAR(moved, RunAt(leftAt), 1e-4f) << "chained at tick " << leftAt;
        expected += RunAt(leftAt);
    }
    const float moved = LeaveWith(0, &leftAt);
    EXPECT_EQ(fighter_->action->currentId, 0);
    EXPECT_NEAR(moved, RunAt(1000.0f), 1e-4f);
    expected += RunAt(1000.0f);
    float aside = 0.0f;
    EXPECT_NEAR(Ahead(start_, &aside), expected, 1e-3f);
    EXPECT_NEAR(aside, 0.0f, 1e-3f);
}

// A combo that finds its opponent lying in reach hands over to a down
// attack; the down attack starts from where the strike had stepped to.
TEST_F(StrikeRootTest, TheHandOverToADownAttackKeepsThePartialRun) {
    Fighter* victim = FighterAt(1);
    fighter_->opponent = victim;
    fighter_->motion->keys[70] = kFirstKey + 2;  // the punch's down attack
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    while (fighter_->motion->frame < 4.0f) Frame(0);
    Frame(kStrikePunch);
    // The opponent goes down just ahead, within the down attack's reach.
    Vector3 ahead;
    DirectionFromAngle(&ahead, fighter_->GetYaw(), 4.0f);
    const Vector3& own = fighter_->body->position;
    const Vector3 at{own.x + ahead.x, own.y, own.z + ahead.z};
    victim->body->position = victim->body->centre = at;
    for (Vector3& p : victim->body->points) p = at;
    victim->push->Reset(true);
    fighter_->push->Reset(true);
    victim->flags |= kFighterLying1;
    float leftAt = 0.0f;
    const float moved = LeaveWith(0, &leftAt);
    ASSERT_EQ(fighter_->action->currentId, 11);
    ASSERT_LT(leftAt / 2.0f, float(kRootFrames));
    EXPECT_NEAR(moved, RunAt(leftAt), 1e-4f);
}

// A strike cut short by something outside it keeps the ground its root had
// run: whatever makes the change (a hit, a guard break, a catch, a grab, a
// clash, a knock-down, the controller's plain change), the body takes the
// run so far as the strike is left, once, and the next change adds nothing.
struct WayOut {
    const char* name;
    void (*leave)(Fighter* striker, Fighter* other);
};

class StrikeCutShortTest : public StrikeRootTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(StrikeCutShortTest, TheBodyKeepsTheRunSoFar) {
    Fighter* other = FighterAt(1);
    fighter_->opponent = other;
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    while (fighter_->motion->frame < 6.0f) Frame(0);
    const float leftAt = fighter_->motion->frame;
    ASSERT_LT(leftAt / 2.0f, float(kRootFrames));  // still stepping in
    ASSERT_EQ(fighter_->action->currentId, 8);
    const Vector3 before = fighter_->body->position;
    GetParam().leave(fighter_, other);
    ASSERT_NE(fighter_->action->currentId, 8);
    float aside = 0.0f;
    EXPECT_NEAR(Ahead(before, &aside), RunAt(leftAt), 1e-4f);
    EXPECT_NEAR(aside, 0.0f, 1e-4f);
    const Vector3 carried = fighter_->body->position;
    fighter_->action->ChangeAction(0);
    EXPECT_NEAR(Ahead(carried, &aside), 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, StrikeCutShortTest,
    ::testing::Values(
        WayOut{"HitReaction", [](Fighter* f, Fighter*) { f->action->ChangeActionLocked(23); }},
        WayOut{"GuardBreak", [](Fighter* f, Fighter*) { f->action->ChangeActionLocked(4); }},
        WayOut{"Guard", [](Fighter* f, Fighter*) { f->action->ChangeActionLocked(3); }},
        WayOut{"KnockedDown", [](Fighter* f, Fighter*) { f->action->ChangeAction(33); }},
        WayOut{"Caught", [](Fighter* f, Fighter* o) { o->action->ChangePairedAction(17, f, 18); }},
        WayOut{"Grabbed", [](Fighter* f, Fighter* o) { o->action->ChangePairedAction(41, f, 42); }},
        WayOut{"Clash", [](Fighter* f, Fighter* o) { f->action->ChangePairedAction(89, o, 90); }},
        WayOut{"Neutral", [](Fighter* f, Fighter*) { f->action->ChangeAction(0); }}),
    test_names::By<WayOut>([](const WayOut& w) { return std::string(w.name); }));

// Only the motion the strike played is carried: one that another part played
// over it since (a partner's motion) already dropped the strike's root.
TEST_F(StrikeRootTest, AMotionPlayedOverTheStrikeIsNotCarried) {
    Frame(kStrikePunch);
    Frame(0);
    ASSERT_EQ(fighter_->action->currentId, 8);
    while (fighter_->motion->frame < 6.0f) Frame(0);
    ASSERT_TRUE(fighter_->motion->Play(kFirstKey + 5, 0, false, nullptr));
    fighter_->motion->frame = 6.0f;
    const Vector3 before = fighter_->body->position;
    fighter_->action->ChangeActionLocked(23);
    float aside = 0.0f;
    EXPECT_NEAR(Ahead(before, &aside), 0.0f, 1e-6f);
}

TEST_F(WeakComboTest, ADashStrikeAtAnOpponentLeftDizzyWithItsMarkerFinishes) {
    Fighter* target = FighterAt(1);
    fighter_->opponent = target;
    const struct {
        int targetAction;
        bool marker;
        bool finishing;
    } cases[] = {{35, true, true}, {35, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        target->action->currentId = c.targetAction;
        target->action->dizzy->timerless = c.marker ? 1 : 0;
        fighter_->action->ChangeAction(0);
        fighter_->action->ChangeAction(12);
        Frame(0);
        ASSERT_EQ(fighter_->action->currentId, 12);
        EXPECT_EQ((fighter_->action->k1->attack.kindFlags & kAttackFinishing) != 0, c.finishing)
            << c.targetAction << " " << c.marker;
    }
}

TEST_F(WeakComboTest, ADownAttackThatConnectedStompsAgainOnAPressAfterItsChainFrame) {
    LoadStrikes(manager_, fighter_, 5);
    Fighter* victim = FighterAt(1);
    victim->flags |= kFighterLying1;  // touched without a sweep
    victim->flags &= ~uint32_t(kFighterEvading);
    fighter_->opponent = victim;
    fighter_->motion->keys[125] = kFirstKey;  // the kick's down attack
    fighter_->action->k1->commandButtons = 0x1000;
    fighter_->action->ChangeAction(11);
    const float health = victim->health->current;
    int frames = 0;
    while (fighter_->action->k1->downHits == 0 && frames++ < 20) Frame(0);
    ASSERT_EQ(fighter_->action->k1->downHits, 1);
    while (fighter_->motion->frame < 12.0f && frames++ < 40) Frame(0);
    Frame(0x1000);  // past the chain frame: another stomp, from its skip-in frame
    EXPECT_EQ(fighter_->action->currentId, 11);
    while (fighter_->action->k1->downHits == 1 && frames++ < 60) Frame(0);
    EXPECT_EQ(fighter_->action->k1->downHits, 2);
    EXPECT_LT(victim->health->current, health);
    // Without a press the motion plays out and the fighter walks.
    while (fighter_->action->currentId == 11 && frames++ < 200) Frame(0);
    EXPECT_EQ(fighter_->action->currentId, 0);
    EXPECT_EQ(fighter_->action->k1->downHits, 2);
}

class VanishTest : public WeakComboTest {
protected:
    void SetUp() override {
        WeakComboTest::SetUp();
        WriteF32LE(manager_->parameterTable + 248, 1.0f);  // charge limit: 60 ticks
        fighter_->motion->keys[247] = kVanishKey;
        for (uint32_t pose : {0x33075E00u, 0xB423FBCBu}) MotionControl::SetLength(nullptr, pose, kMotionFrames);
        fighter_->action->k1->commandButtons = kStrikePunch;
    }
    ActionK1* K1() { return fighter_->action->k1; }
};

TEST_F(VanishTest, AFullyChargedVanishSkipsWindUpAndChargeAndCostsOneHundredFifty) {
    fighter_->action->ChangeAction(16);
    K1()->SetPrecharged();
    Frame(kStrikePunch);
    EXPECT_EQ(K1()->step, 4);
    EXPECT_EQ(fighter_->motion->motionKey, kVanishKey);
    EXPECT_FLOAT_EQ(fighter_->motion->frame, 0.0f);  // a full charge plays the release from its start
    EXPECT_FLOAT_EQ(fighter_->stamina->lastActionDrain, -150.0f);
    EXPECT_EQ(K1()->attack.kindFlags & (kAttackVanish | kAttackVanishFull), kAttackVanish | kAttackVanishFull);
}

TEST_F(VanishTest, ChargedPastHalfItsLimitTheStrikeCuesAndLightsTheFighter) {
    BattleEffectManager* effects = manager_->effects;
    ASSERT_NE(effects, nullptr);
    std::vector<uint32_t> keys;
    for (int k = 0; k < BattleEffectManager::kKindCount; ++k) keys.push_back(BattleEffectManager::KindKey(k));
    EffectsControl::SetKeys(keys);
    fighter_->action->ChangeAction(16);
    bool lit = false;
    for (int i = 0; i < 40 && fighter_->action->currentId == 16 && K1()->step < 3; ++i) {
        Frame(kStrikePunch);
        for (const EffectInstance* p : effects->auras[fighter_->slot].pieces) lit = lit || p != nullptr;
        // Not before half the 60-tick limit.
        if (K1()->chargeTime <= 30.0f) {
            EXPECT_FALSE(lit) << K1()->chargeTime;
        }
    }
    EXPECT_TRUE(lit);
}

// The release lands through the body contact its shove leaves, as every
// strike's does: a vanish strike that never shoved reached only a victim
// stepping into its fist.
TEST_F(VanishTest, EveryUpdateOfTheVanishStrikeShovesAndMakesWay) {
    fighter_->action->ChangeAction(16);
    bool released = false;
    for (int i = 0; i < 40 && fighter_->action->currentId == 16; ++i) {
        Frame(i < 16 ? kStrikePunch : 0);  // wind-up and charge, then the release
        if (fighter_->action->currentId != 16) break;
        released = released || K1()->step == 4;
        EXPECT_NE(fighter_->push->stepFlags & uint32_t(FighterPush::kStepAttackShove), 0u) << "step " << K1()->step;
        EXPECT_TRUE(fighter_->push->enabled) << "step " << K1()->step;
    }
    EXPECT_TRUE(released);
}

struct GuardDuringCharge {
    const char* name;
    int heldFrames;  // frames of 2 ticks holding the punch before the guard press
    int idAfter;
};

class VanishGuardTest : public VanishTest, public ::testing::WithParamInterface<GuardDuringCharge> {};

TEST_P(VanishGuardTest, TheGuardButtonCancelsTheChargeOnlyBeforeItsLimit) {
    fighter_->action->ChangeAction(16);
    for (int i = 0; i < GetParam().heldFrames && fighter_->action->currentId == 16; ++i) Frame(kStrikePunch);
    Frame(kStrikePunch | 0x100);
    EXPECT_EQ(fighter_->action->currentId, GetParam().idAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Times, VanishGuardTest,
    ::testing::Values(GuardDuringCharge{"WhileCharging", 20, 3}, GuardDuringCharge{"PastTheLimit", 36, 16}),
    test_names::By<GuardDuringCharge>([](const GuardDuringCharge& c) { return std::string(c.name); }));

// The running battle scene: the player's pad, scripted through the stand-in,
// strikes a dummy enemy standing in reach; the hits are judged and both
// fighters' gauges change.
class StrikeSceneTest : public BattleSceneTest {};

TEST_F(StrikeSceneTest, AScriptedPadStrikesCombosIntoADummyAndTheGaugesChange) {
    EnterLoaded();
    ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 2000)) << "the fight never began";
    TuneTable(manager_->parameterTable);
    Fighter* player = FighterAt(0);
    Fighter* dummy = FighterAt(1);
    LoadStrikes(manager_, player, 6);
    player->abilities->bonus[kAbilityHeat] = 1;
    player->heat->SetUp(player);  // with the tuned maximum
    // The dummy stands 4 units in front of the player, facing it.
    Vector3 ahead;
    DirectionFromAngle(&ahead, player->facing->Yaw(), 4.0f);
    dummy->body->position =
        Vector3{player->body->position.x + ahead.x, player->body->position.y, player->body->position.z + ahead.z};
    dummy->facing->angles.y = AngleAdd(player->facing->Yaw(), 180.0f);
    const float health = dummy->health->current;
    const float heat = player->heat->value;

    int longestCombo = 0;
    for (int frame = 0; frame < 240 && dummy->health->current > 0.0f; ++frame) {
        PadControl::SetHeld((frame % 4) < 2 ? kStrikePunch : 0);  // tap, tap, tap
        Frame();
        longestCombo = std::max(longestCombo, int(player->action->k1->attack.comboCount));
    }
    PadControl::SetHeld(0);

    const ActionK1* k1 = player->action->k1;
    EXPECT_GT(k1->weakHits, 1);  // several strikes connected
    EXPECT_GT(player->hitChain->best + player->hitChain->count, 1);
    EXPECT_LT(dummy->health->current, health);  // the dummy's health fell
    EXPECT_GT(player->heat->value, heat);       // the striker's heat rose
    EXPECT_EQ(dummy->lastAttacker, player);
    EXPECT_LT(player->stamina->current, player->stamina->baseMaximum);  // strikes cost stamina
}

}  // namespace
