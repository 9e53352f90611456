// The computer player deciding among the fighters of a running battle: the
// conditions it reads off them, the rows their distances and targets add,
// and a road where an AI fighter closes on a dummy and strikes it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/MotionControl.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/scene/battle/test_ai_decide_rows.h"
#include "tests/support/ParamName.h"

namespace {

// Puts `f` `distance` ahead of `from` along +z.
void PlaceAhead(Fighter* f, const Fighter* from, float distance) {
    const Vector3& p = from->body->position;
    f->body->position = Vector3{p.x, p.y, p.z + distance};
}

// Four fighters of a town fight; fighter 1 thinks with the rows each test
// gives it, against the player's fighter (slot 0), nobody else nearby.
class AiDecideFighterTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        self_ = FighterAt(1);
        player_ = FighterAt(0);
        for (int s = 0; s < 4; ++s) FighterAt(s)->action->ChangeAction(0);
        self_->opponent = player_;
        player_->opponent = self_;
        for (int s = 2; s < 4; ++s) {
            FighterAt(s)->opponent = player_;
            PlaceAhead(FighterAt(s), player_, -200.0f * float(s));  // far behind the player
        }
        PlaceAhead(self_, player_, 10.0f);
        self_->ai->opening = 0;                           // past the opening: every mode may be weighed
        WriteS32LE(manager_->parameterTable + 140, 300);  // heat level 1
        WriteS32LE(manager_->parameterTable + 144, 600);  // heat level 2
        self_->heat->value = 0.0f;
        g_battleRandom.locked = 1;  // every draw 0: the first positive mode
        g_battleRandom.shared = 0;
    }
    void TearDown() override {
        BattleRandomUnlock();
        FighterSceneTest::TearDown();
    }

    // What the fighter loop's opponent values would measure of fighters
    // standing where the test put them.
    void Measure() {
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                const Vector3& from = FighterAt(a)->GetPosition();
                const Vector3& to = FighterAt(b)->GetPosition();
                FighterAt(a)->opponentValues->distance[b] = DistanceXZ(&from, &to);
                FighterAt(a)->opponentValues->yaw[b] = AngleToXZ(&from, &to);
            }
    }

    int Decide() {
        Measure();
        const std::vector<uint8_t> file = rows_.File();
        self_->ai->Load(file.data(), uint32_t(file.size()));
        return self_->ai->Decide();
    }

    RowTable rows_;
    Fighter* self_ = nullptr;
    Fighter* player_ = nullptr;
};

TEST_F(AiDecideFighterTest, RowsWithoutWeightsDecideMode1) {
    rows_.Add(0, 1);
    rows_.Add(0, 2);
    self_->ai->lastMode = 40;
    EXPECT_EQ(Decide(), FighterAi::kModeWatch);
    EXPECT_EQ(self_->ai->lastMode, 40);  // no decision was recorded
    self_->ai->Load(nullptr, 0);
    EXPECT_EQ(self_->ai->Decide(), FighterAi::kModeWatch);
}

// One condition byte on the first row (which weighs mode 20); the second
// row weighs mode 5 and always passes.
struct ConditionCase {
    const char* name;
    int which;  // 0 own situation ... 5 own heat
    int code;
    void (*arrange)(Fighter* self, Fighter* opponent);
    bool passes;
};

class AiConditionTest : public AiDecideFighterTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AiConditionTest, TheRowIsTakenOnlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    RowTable::Row& tested = rows_.Add(0, 1);
    tested.conditions[c.which] = uint8_t(c.code);
    tested.weights[20] = 1;
    rows_.Add(0, 2).weights[5] = 1;
    if (c.arrange) c.arrange(self_, player_);
    EXPECT_EQ(Decide(), c.passes ? 20 : 5);
    EXPECT_EQ(self_->ai->lastRowId, c.passes ? 1 : 2);
}

void Guarding(Fighter*, Fighter* o) { o->action->ChangeAction(3); }
void HalfHealth(Fighter* s, Fighter*) { s->health->ratio = 0.5f; }
void OpponentLow(Fighter*, Fighter* o) { o->health->ratio = 0.2f; }
void OpponentArmed(Fighter*, Fighter* o) { o->flags |= kFighterHoldsWeapon; }
void HeatLevel1(Fighter* s, Fighter*) { s->heat->value = 400.0f; }
void OpponentLying(Fighter*, Fighter* o) { o->flags |= kFighterLying1; }
// A boss battle of boss `id` whose boss is `self`.
BattleBossControl* StartBoss(int id) {
    BattleManager* m = BattleManager::Current();
    m->startInfo->bossBattle = 1;
    m->startInfo->specialId = id;
    m->bossScript->Start();
    return m->bossScript;
}
void PoweredBoss(Fighter* s, Fighter*) { StartBoss(12)->SetLevel1(s); }
void UnpoweredBoss(Fighter*, Fighter*) { StartBoss(12); }
void ThirdRush(Fighter* s, Fighter*) {
    StartBoss(3)->counter = 2;
    s->action->ChangeAction(75);
}
void SecondRush(Fighter* s, Fighter*) {
    StartBoss(3)->counter = 1;
    s->action->ChangeAction(75);
}
void SpecialRest(Fighter*, Fighter*) {
    BattleBossControl* control = StartBoss(10);
    control->StartSpecialPhase();
    control->counter = 1;
}

INSTANTIATE_TEST_SUITE_P(Table, AiConditionTest,
                         ::testing::Values(ConditionCase{"OwnWalking", 0, 12, nullptr, true},
                                           ConditionCase{"OwnGuardingWhileWalking", 0, 17, nullptr, false},
                                           ConditionCase{"OpponentWalking", 1, 1, nullptr, true},
                                           ConditionCase{"OpponentGuardingIsNotWalking", 1, 1, Guarding, false},
                                           ConditionCase{"OpponentGuarding", 1, 7, Guarding, true},
                                           ConditionCase{"OpponentLying", 1, 2, OpponentLying, true},
                                           ConditionCase{"OpponentArmed", 1, 23, OpponentArmed, true},
                                           ConditionCase{"OpponentUnarmed", 1, 23, nullptr, false},
                                           ConditionCase{"OwnHealthAtHalf", 2, 5, HalfHealth, true},
                                           ConditionCase{"OwnHealthFull", 2, 5, nullptr, false},
                                           ConditionCase{"OpponentHealthLow", 3, 6, OpponentLow, true},
                                           ConditionCase{"OpponentHealthFull", 3, 6, nullptr, false},
                                           ConditionCase{"NoBossLevel", 4, 1, nullptr, false},
                                           ConditionCase{"NoHeat", 5, 4, nullptr, false},
                                           ConditionCase{"SomeHeat", 5, 4, HeatLevel1, true},
                                           ConditionCase{"HeatLevel1IsNotLevel2", 5, 2, HeatLevel1, false},
                                           ConditionCase{"UnknownOwnCode", 0, 48, nullptr, false},
                                           ConditionCase{"PoweredBossMayUseItsPowerMove", 5, 5, PoweredBoss, true},
                                           ConditionCase{"UnpoweredBossMayNot", 5, 5, UnpoweredBoss, false},
                                           ConditionCase{"RushOnTheBossCounter", 0, 38, ThirdRush, true},
                                           ConditionCase{"AnotherRushCount", 0, 38, SecondRush, false},
                                           ConditionCase{"SpecialPhaseRestOnTheCounter", 0, 42, SpecialRest, true}),
                         test_names::By<ConditionCase>([](const ConditionCase& c) { return std::string(c.name); }));

// The distance rows: class 1 adds mode 4, class 2 mode 6; class 0 keeps the
// base's mode 3.
struct DistanceRowCase {
    float distance;
    int mode;
};

class AiDistanceRowTest : public AiDecideFighterTest, public ::testing::WithParamInterface<DistanceRowCase> {};

TEST_P(AiDistanceRowTest, TheDistanceClassPicksItsRow) {
    rows_.Add(0, 1).weights[3] = 1;
    RowTable::Row& mid = rows_.Add(kAiAdjustDistance, 2);
    mid.weights[3] = -1;
    mid.weights[4] = 5;
    RowTable::Row& far = rows_.Add(kAiAdjustDistance, 3);
    far.weights[3] = -1;
    far.weights[6] = 5;
    PlaceAhead(self_, player_, GetParam().distance);
    EXPECT_EQ(Decide(), GetParam().mode);
    EXPECT_EQ(self_->ai->lastDistanceClass, AiDistanceClass(std::fabs(GetParam().distance)));
}

INSTANTIATE_TEST_SUITE_P(Table, AiDistanceRowTest,
                         ::testing::Values(DistanceRowCase{10, 3}, DistanceRowCase{17, 4}, DistanceRowCase{39, 4},
                                           DistanceRowCase{40, 6}, DistanceRowCase{-120, 6}),
                         [](const auto& i) { return "At" + NamePart(i.param.distance); });

// The weapon-near row counts only while a weapon lies within reach of
// empty hands.
TEST_F(AiDecideFighterTest, TheWeaponNearRowNeedsAWeaponInReachOfEmptyHands) {
    rows_.Add(0, 1).weights[3] = 1;
    RowTable::Row& near = rows_.Add(kAiAdjustWeaponNear, 2);
    near.weights[3] = -1;
    near.weights[7] = 5;
    BattleWeapon* w = manager_->weapons->GetWeapon(0);
    ASSERT_NE(w, nullptr);
    w->Init(1);
    w->ResetFlags(true);
    w->PlaceOnItem(Vector3{0, 0, 0}, Vector3{0, 0, 0});
    w->radius = 0.0f;
    self_->flags &= ~uint32_t(kFighterHoldsWeapon);
    const struct {
        float distance;
        bool armed;
        int mode;
    } cases[] = {{3.0f, false, 7}, {30.0f, false, 3}, {3.0f, true, 3}};
    for (const auto& c : cases) {
        w->position = Vector3{self_->body->position.x + c.distance, 0, self_->body->position.z};
        if (c.armed) self_->flags |= kFighterHoldsWeapon;
        EXPECT_EQ(Decide(), c.mode) << c.distance << " " << c.armed;
        EXPECT_EQ(self_->ai->lastWeaponNear != 0, c.mode == 7);
        self_->flags &= ~uint32_t(kFighterHoldsWeapon);
    }
}

TEST_F(AiDecideFighterTest, AnOpponentOutOfTheFightLeavesOnlyMode1) {
    RowTable::Row& r = rows_.Add(0, 1);
    for (int m = 0; m < kAiWeightedModes; ++m) r.weights[m] = 10;
    for (uint32_t flag : {kFighterOffStage, kFighterWithdrawn, kFighterFadingOut}) {
        player_->flags |= flag;
        EXPECT_EQ(Decide(), FighterAi::kModeWatch) << flag;
        player_->flags &= ~flag;
    }
    EXPECT_EQ(Decide(), 0);
}

TEST_F(AiDecideFighterTest, AnUntargetedFighterWaitsForItsTurnAndTheWaitEndsWhenTargeted) {
    rows_.Add(0, 1).weights[13] = 1;
    rows_.Add(kAiAdjustUntargeted, 2).weights[2] = 100;  // the waiting row
    player_->opponent = FighterAt(2);                    // nobody targets fighter 1
    EXPECT_EQ(Decide(), 2);
    EXPECT_EQ(self_->ai->waiting, 1);
    EXPECT_EQ(self_->ai->lastUntargeted, 1);
    self_->ai->waitTime = 50.0f;
    Decide();
    EXPECT_FLOAT_EQ(self_->ai->waitTime, 50.0f);  // a running wait goes on

    self_->ai->onTurn = 1;  // its turn: the row does not apply
    EXPECT_EQ(Decide(), 13);
    self_->ai->onTurn = 0;

    player_->opponent = self_;
    EXPECT_EQ(Decide(), 13);
    EXPECT_EQ(self_->ai->waiting, 0);
    EXPECT_FLOAT_EQ(self_->ai->waitTime, 0.0f);
}

// The distance class reads the distance the opponent values measured this
// frame (footprint to footprint), not where the bodies stand.
TEST_F(AiDecideFighterTest, TheDistanceClassReadsTheMeasuredDistance) {
    PlaceAhead(self_, player_, 10.0f);  // standing close
    const struct {
        float measured;
        int distanceClass;
    } cases[] = {{10.0f, 0}, {20.0f, 1}, {50.0f, 2}};
    for (const auto& c : cases) {
        self_->opponentValues->distance[player_->slot] = c.measured;
        EXPECT_EQ(self_->ai->GetDistanceClass(), c.distanceClass) << c.measured;
    }
}

// The wait is short (300 ticks) when the nearer teammate on the same
// opponent, by the distances the opponent values measured, is the player's
// fighter; where the fighters stand does not decide it.
TEST_F(AiDecideFighterTest, AWaitBesideTheNearerPlayerEndsAfter300TicksByTheMeasuredDistances) {
    Fighter* target = FighterAt(2);
    self_->opponent = player_->opponent = target;
    self_->teammateA = player_;  // the player's partner against fighter 2
    const struct {
        const char* name;
        float playerMeasured, ownMeasured;  // the opponent values' distances to fighter 2
        bool ended;                         // after 310 ticks of waiting
    } cases[] = {
        {"the player measured nearer, standing farther", 5.0f, 50.0f, true},
        {"the player measured farther, standing nearer", 50.0f, 5.0f, false},
    };
    for (const auto& c : cases) {
        PlaceAhead(player_, target, c.playerMeasured < c.ownMeasured ? 100.0f : 10.0f);
        PlaceAhead(self_, target, c.playerMeasured < c.ownMeasured ? 10.0f : 100.0f);
        player_->opponentValues->distance[2] = c.playerMeasured;
        self_->opponentValues->distance[2] = c.ownMeasured;
        FighterAi* ai = self_->ai;
        ai->runs = 10;
        ai->waiting = 1;
        ai->waitTime = 310.0f;
        ai->Step();
        EXPECT_EQ(ai->waiting == 0, c.ended) << c.name;
    }
}

TEST_F(AiDecideFighterTest, ANearerTeammateOnTheSameOpponentLeavesOnlyTheApproach) {
    RowTable::Row& r = rows_.Add(0, 1);
    r.weights[13] = 10;  // a strike (the held draw takes the first weighted mode)
    r.weights[21] = 1;   // a down strike, kept while crowding
    ASSERT_TRUE(self_->IsTeammate(FighterAt(2)));
    FighterAt(2)->opponent = player_;
    PlaceAhead(FighterAt(2), player_, 5.0f);
    EXPECT_EQ(Decide(), 21);
    PlaceAhead(FighterAt(2), player_, 15.0f);  // farther than fighter 1
    EXPECT_EQ(Decide(), 13);
    PlaceAhead(FighterAt(2), player_, 5.0f);
    self_->ai->onTurn = 1;  // on its turn it may strike anyway
    EXPECT_EQ(Decide(), 13);
}

TEST_F(AiDecideFighterTest, TheCarryToATeammateNeedsAFreeTeammateNearby) {
    rows_.Add(0, 1).weights[31] = 10;
    Fighter* mate = FighterAt(2);
    ASSERT_TRUE(self_->IsTeammate(mate));
    self_->lastAttacker = player_;
    mate->opponent = player_;
    PlaceAhead(mate, self_, 20.0f);
    self_->ai->Survey();
    ASSERT_EQ(self_->ai->teammateNear.found, 1);
    EXPECT_NEAR(self_->ai->teammateNear.yaw, 0.0f, 1e-3f);  // straight along +z
    EXPECT_EQ(Decide(), 31);

    struct Case {
        const char* name;
        void (*spoil)(Fighter* self, Fighter* mate);
    };
    const Case spoilers[] = {
        {"TooFar", [](Fighter* s, Fighter* m) { PlaceAhead(m, s, 34.0f); }},
        {"Busy", [](Fighter*, Fighter* m) { m->action->ChangeAction(3); }},
        {"OtherOpponent", [](Fighter* s, Fighter* m) { m->opponent = s; }},
        {"NoAttacker", [](Fighter* s, Fighter*) { s->lastAttacker = nullptr; }},
    };
    for (const Case& c : spoilers) {
        Fighter* keepOpponent = mate->opponent;
        c.spoil(self_, mate);
        self_->ai->Survey();
        EXPECT_EQ(self_->ai->teammateNear.found, 0) << c.name;
        EXPECT_EQ(Decide(), FighterAi::kModeWatch) << c.name;
        PlaceAhead(mate, self_, 20.0f);
        mate->action->ChangeAction(0);
        mate->opponent = keepOpponent;
        self_->lastAttacker = player_;
    }
}

TEST_F(AiDecideFighterTest, TheLevelRowFollowsTheDifficultyAndThePlayersAdjustment) {
    RowTable::Row& base = rows_.Add(0, 1);
    base.weights[0] = 1;
    base.weights[1] = 1;
    for (int level = 0; level < 4; ++level) rows_.Add(kAiAdjustLevel, uint16_t(10 + level)).weights[0] = -1;
    rows_.Add(kAiAdjustLevel, 99);  // never a level
    manager_->startInfo->difficulty = 1;
    Decide();
    EXPECT_EQ(self_->ai->lastLevel, 1 + int8_t(BattleSetupPtr->U8(BattleSetup::RecordOffset(0) + 220)));
    BattleSetupPtr->SetU8(BattleSetup::RecordOffset(player_->slot) + 220, uint8_t(int8_t(-3)));
    EXPECT_EQ(Decide(), 1);  // the level row took mode 0 away
    EXPECT_EQ(self_->ai->lastLevel, 0);
    BattleSetupPtr->SetU8(BattleSetup::RecordOffset(player_->slot) + 220, 7);
    Decide();
    EXPECT_EQ(self_->ai->lastLevel, 3);
}

// ---- The road: an AI fighter closes on a dummy and strikes it ----

constexpr uint32_t kStrikeKey = 0x7200;
constexpr int kStrikeFrames = 20;

// A weak strike's attack record: combo input from motion frame 2, one hit
// entry of part 1 over frames 2..8 dealing 6.
attack_table::Bytes WeakStrike() {
    attack_table::Record r(0x80 | 0x4 | 0x8, 0);  // reach, frame set A, one hit
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(10, 70).Put(4, 0);  // reach 7.0: the shove's contact lands it
    r.Put(10, 0);                        // recoverFrame
    r.Put(10, 2).Put(10, 0).Put(10, 6);  // comboInputFrame, skipInFrame, chainFrame
    r.Put(10, 0);                        // frameF
    r.Put(10, 2).Put(10, 8).Put(5, 1);   // start, end, part
    r.Put(2, 0).Put(2, 0).Put(3, 0);     // hitStrength, hitSide, mode
    r.Put(7, 6).Put(8, 5).Put(3, 0);     // hitDamage, heat (x10), hitLevel
    r.Put(3, 1).Put(6, 4);               // damageSlot, staminaCost
    return r.Build();
}

// The walk motions of the four directions, unarmed and hurt.
constexpr uint32_t kWalkSets[8] = {0xF01A188C, 0xF01A188F, 0xF01A188E, 0xF01A1889,
                                   0x6EFD7AC9, 0x6EFD7ACA, 0x6EFD7ACB, 0x6EFD7ACC};

// A looping walk that moves half a unit a tick (scaleB 500).
attack_table::Bytes WalkRecord() {
    return attack_table::Record(0x400, 0)
        .Put(24, 1)
        .Put(8, 100)
        .Put(5, 0)
        .Put(10, 500)
        .Put(4, 0)
        .Put(10, 0)
        .Put(10, 0)
        .Build();
}

class AiRoadTest : public BattleSceneTest {};

TEST_F(AiRoadTest, AnAiFighterClosesOnADummyAndStrikesIt) {
    EnterLoaded();
    ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 2000)) << "the fight never began";
    uint8_t* t = manager_->parameterTable;
    for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors 1
    for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors 1
    Fighter* dummy = FighterAt(0);                                          // the player, no pad input
    Fighter* ai = FighterAt(1);
    ASSERT_TRUE(ai->IsCpuControlled());
    ASSERT_EQ(ai->opponent, dummy);

    // Walks that move half a unit a tick, and its strike: every weak combo
    // row plays the one record.
    std::vector<attack_table::Row> records = {{kStrikeKey, WeakStrike()}};
    MotionControl::SetLength(nullptr, kStrikeKey, kStrikeFrames);
    for (uint32_t key : kWalkSets) {
        records.push_back({key, WalkRecord()});
        MotionControl::SetLength(nullptr, key, kStrikeFrames);
    }
    std::sort(records.begin(), records.end(),
              [](const attack_table::Row& a, const attack_table::Row& b) { return int32_t(a.key) < int32_t(b.key); });
    const attack_table::Bytes table = attack_table::Table(records);
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    for (int n = 20; n < 60; ++n) ai->motion->keys[n] = n < 40 ? kStrikeKey : 0;

    // Far off it walks toward the dummy; in reach it walks on or strikes.
    RowTable rows;
    RowTable::Row& base = rows.Add(0, 1);
    base.weights[3] = 10;
    base.weights[13] = 10;
    for (int cls = 1; cls <= 2; ++cls) {
        RowTable::Row& far = rows.Add(kAiAdjustDistance, uint16_t(10 + cls));
        far.weights[13] = -100;
    }
    const std::vector<uint8_t> file = rows.File();
    ai->ai->Load(file.data(), uint32_t(file.size()));
    ai->ai->Reset();
    ai->ai->settings[3] = 100;  // always aggressive
    ai->stamina->current = ai->stamina->currentMaximum;

    PlaceAhead(ai, dummy, 60.0f);
    const float start = DistanceXZ(&ai->GetPosition(), &dummy->GetPosition());
    ASSERT_EQ(AiDistanceClass(start), 2);
    const float health = dummy->health->current;

    float nearest = start;
    bool struck = false;
    std::vector<int> modes;
    for (int frame = 0; frame < 3000 && dummy->health->current >= health; ++frame) {
        Frame();
        nearest = std::min(nearest, DistanceXZ(&ai->GetPosition(), &dummy->GetPosition()));
        struck = struck || ai->GetActionId() == 8;
        if (modes.empty() || modes.back() != ai->ai->mode) modes.push_back(ai->ai->mode);
    }

    std::string seen;
    for (int m : modes) seen += std::to_string(m) + " ";
    SCOPED_TRACE("modes " + seen);
    EXPECT_EQ(modes.front(), FighterAi::kModeDecide);
    EXPECT_NE(std::find(modes.begin(), modes.end(), 3), modes.end());  // walked toward it
    EXPECT_LT(nearest, 17.0f);                                         // into reach
    EXPECT_TRUE(struck);                                               // a weak strike
    EXPECT_GT(ai->action->k1->weakHits, 0);
    EXPECT_LT(dummy->health->current, health);  // that landed
    EXPECT_EQ(dummy->lastAttacker, ai);
}

}  // namespace
