// The fist-fight exchange: who may start it, the rounds' press times and
// waits, the meter, the rush and its mashed final blow, and the scripted
// boss exchange.
#include <gtest/gtest.h>

#include <vector>

#include "fighter_test_support.h"
#include "hostcore/control/MotionControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "tests/scene/battle/attack_table_builder.h"

namespace {

constexpr uint32_t kStrikeKeys[] = {0xCC31451D, 0xDFB6FDD5, 0xDFB6FDD6, 0x7163C47C, 0x7163C47F};  // in signed key order
// Stance, entry reactions and round losses.
constexpr uint32_t kOtherKeys[] = {0x32188CA4, 0x1E03DB88, 0x1E03DB8B, 0x1E03DB8D, 0x9CE73DC5, 0x9CE73DC6, 0x9CE73DC0,
                                   0x203D1772, 0x203D1771, 0x203D1777, 0xDD688681, 0x4BBBC078, 0xDD688682, 0x4BBBC07B};
constexpr uint32_t kDamage = 10;
constexpr uint32_t kMeterCost = 40;  // the meter a round's loser gives up

// One hit entry over frames 4..6 with damage kDamage and meter cost kMeterCost.
attack_table::Bytes BlowRecord() {
    attack_table::Record r(0x8, 0);  // one hit
    r.Put(24, 0).Put(8, 100).Put(5, 0).Put(4, 0);
    r.Put(10, 0);                           // recoverFrame
    r.Put(10, 0);                           // frameF
    r.Put(10, 4).Put(10, 6).Put(5, 1);      // start, end, part
    r.Put(2, 1).Put(2, 0).Put(3, 0);        // hitStrength, hitSide, mode
    r.Put(7, kDamage).Put(8, 0).Put(3, 0);  // hitDamage, heat, hitLevel
    r.Put(3, 1).Put(6, kMeterCost);         // damageSlot, the last word
    return r.Build();
}

class ExchangeTest : public FighterSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(2);
        EnterLoaded();
        player_ = FighterAt(0);
        enemy_ = FighterAt(1);
        ASSERT_TRUE(player_->IsPlayer());
        ASSERT_TRUE(enemy_->IsCpuControlled());
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors
        for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors
        WriteF32LE(t + 228, 1.0f);                                              // strike damage factor
        MotionControl::SetDefaultLength(10);
        std::vector<attack_table::Row> rows;
        for (uint32_t key : kStrikeKeys) rows.push_back({key, BlowRecord()});
        for (uint32_t key : kStrikeKeys) MotionControl::SetLength(nullptr, key, 10);
        for (uint32_t key : kOtherKeys) MotionControl::SetLength(nullptr, key, 10);
        const attack_table::Bytes table = attack_table::Table(rows);
        manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
        for (Fighter* f : {player_, enemy_}) {
            f->health->current = f->health->maximum = 1000.0f;
            f->health->ratio = 1.0f;
            f->stamina->current = 50.0f;
        }
        manager_->frameTicks = 1.0f;
    }

    ActionNaguriai* Of(Fighter* f) { return f->action->naguriai; }

    // One update of the pair and their motions; the player presses `press`
    // whenever the round's window is open (0: the asked button).
    void Frame(int pressMode) {
        const ActionNaguriai* mine = Of(player_);
        uint32_t press = 0;
        if (pressMode == 1 && mine->IsInputOpen()) press = mine->requiredButton;
        if (pressMode == 2 && mine->step >= 31 && mine->step <= 33) press = 0x8000;
        player_->pad->pressed = press;
        enemy_->pad->pressed = 0;
        Of(player_)->Update(1.0f);
        Of(enemy_)->Update(1.0f);
        player_->motion->Advance();
        enemy_->motion->Advance();
    }

    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
};

TEST_F(ExchangeTest, WhoMayStartIt) {
    ActionNaguriai* x = Of(player_);
    EXPECT_TRUE(x->CanStart(enemy_));
    enemy_->action->currentId = 79;  // a clinch runs
    EXPECT_FALSE(x->CanStart(enemy_));
    enemy_->action->currentId = 90;  // an exchange runs
    EXPECT_FALSE(x->CanStart(enemy_));
    enemy_->action->currentId = 0;
    enemy_->flags |= kFighterHoldsWeapon;
    EXPECT_FALSE(x->CanStart(enemy_));
    enemy_->flags &= ~uint32_t(kFighterHoldsWeapon);
    player_->optionWord->bits |= 0x100;
    EXPECT_FALSE(x->CanStart(enemy_));
    player_->optionWord->bits = 0;
    player_->flags |= kFighterCpu;  // two computer fighters
    EXPECT_FALSE(x->CanStart(enemy_));
    player_->flags &= ~uint32_t(kFighterCpu);
    EXPECT_TRUE(x->CanStart(enemy_));
}

TEST_F(ExchangeTest, FourFightersStartNone) {
    Leave();
    ResetBattleTestEnv();
    TownRequest(4);
    EnterLoaded();
    EXPECT_FALSE(FighterAt(0)->action->naguriai->CanStart(FighterAt(1)));
    FighterAt(3)->flags |= kFighterOut;
    EXPECT_TRUE(FighterAt(0)->action->naguriai->CanStart(FighterAt(1)));
}

// The winner's closing move over the layout's 40 frames is counted in the
// ticks its update runs at, whatever the battle's pace.
TEST_F(ExchangeTest, TheWinnersClosingMoveIsCountedInTheUpdatesTicks) {
    player_->action->ChangePairedAction(89, enemy_, 90);
    ActionNaguriai* mine = Of(player_);
    Frame(0);
    const struct {
        float tick;
        int steps;
    } cases[] = {{1.0f, 40}, {2.0f, 20}, {3.0f, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        mine->options |= ActionNaguriai::kWon;
        mine->step = 40;
        mine->Update(c.tick);
        ASSERT_EQ(mine->step, 41);
        ASSERT_EQ(player_->motion->motionKey, kStrikeKeys[0]);
        EXPECT_EQ(player_->pairAlign->stepsLeft, c.steps);
    }
}

// The player answers every round right: the press time shrinks by 0.05 s a
// round down to 0.7 s, the wait before the next round by 24 ticks down to
// 0, the enemy's meter runs out, the player rushes ten punches, mashing,
// and the final blow lands 5 % heavier per mashing update.
TEST_F(ExchangeTest, ThePlayerWinsTheRoundsRushesAndMashesTheFinalBlow) {
    enemy_->stamina->current = 90.0f;  // 40 above the player's
    player_->action->ChangePairedAction(89, enemy_, 90);
    ActionNaguriai* mine = Of(player_);
    ActionNaguriai* theirs = Of(enemy_);
    Frame(0);
    EXPECT_FLOAT_EQ(mine->meter, 70.0f);
    EXPECT_FLOAT_EQ(theirs->meter, 100.0f);
    EXPECT_TRUE(manager_->flags & kBattleExchange);

    std::vector<float> pressTimes, waits;
    int lastRound = 0, lastStep = -1;
    float healthBeforeFinal = 0.0f, roundBlow = 0.0f;
    for (int i = 0; i < 3000 && player_->GetActionId() == 89; ++i) {
        const float before = enemy_->health->current;
        Frame(mine->step >= 31 ? 2 : 1);
        if (mine->rounds != lastRound) {
            lastRound = mine->rounds;
            pressTimes.push_back(mine->qteTime);
            EXPECT_EQ(theirs->qteTime, mine->qteTime);
            EXPECT_EQ(theirs->requiredButton, mine->requiredButton);
        }
        if (mine->step == 13 && lastStep != 13) waits.push_back(mine->roundWait);
        if (theirs->step == 13 && lastStep != 13 && roundBlow == 0.0f) roundBlow = before - enemy_->health->current;
        if (mine->step == 41 && lastStep != 41) healthBeforeFinal = enemy_->health->current;
        lastStep = mine->step;
        if (enemy_->GetActionId() != 90 && healthBeforeFinal == 0.0f) break;
    }
    // 100 - 40 - 40 - 40 is below 0 after the third round's blow: the
    // fourth round's verdict ends it.
    ASSERT_EQ(pressTimes.size(), 4u);
    EXPECT_FLOAT_EQ(pressTimes[0], 0.9f);
    EXPECT_FLOAT_EQ(pressTimes[1], 0.85f);
    EXPECT_FLOAT_EQ(pressTimes[2], 0.8f);
    EXPECT_FLOAT_EQ(pressTimes[3], 0.75f);
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_FLOAT_EQ(waits[0], 72.0f);
    EXPECT_FLOAT_EQ(waits[1], 48.0f);
    EXPECT_FLOAT_EQ(waits[2], 24.0f);
    EXPECT_FLOAT_EQ(ActionNaguriai::PressTime(6), 0.7f);
    EXPECT_FLOAT_EQ(ActionNaguriai::RoundWait(4), 0.0f);

    EXPECT_EQ(mine->rushPunches, ActionNaguriai::kRushPunches);
    EXPECT_GT(mine->mashCount, 0);
    EXPECT_EQ(mine->exchangesWon, 1);
    EXPECT_EQ(theirs->exchangesWon, 0);
    EXPECT_FALSE(mine->lostARound);
    EXPECT_TRUE(theirs->lostARound);
    // The loser went down (its partner never lost a round), its reaction
    // record marked as the final blow.
    EXPECT_EQ(enemy_->GetActionId(), 27);
    EXPECT_EQ(enemy_->action->ouch->hitFlags & 0x10000000u, 0x10000000u);
    ASSERT_GT(roundBlow, 0.0f);
    const float finalBlow = healthBeforeFinal - enemy_->health->current;
    EXPECT_NEAR(finalBlow / roundBlow, 1.0f + 0.05f * float(mine->mashCount), 1e-3f);
}

// A round nobody answers staggers both and ends the exchange.
TEST_F(ExchangeTest, NobodyPressingStaggersBoth) {
    player_->action->ChangePairedAction(89, enemy_, 90);
    for (int i = 0; i < 600 && player_->GetActionId() == 89; ++i) Frame(0);
    EXPECT_EQ(player_->GetActionId(), 24);
    EXPECT_EQ(enemy_->GetActionId(), 24);
    EXPECT_FALSE(manager_->flags & kBattleExchange);
}

// A window of reaction strength 2 plays the strength-1 round-loss row.
TEST_F(ExchangeTest, AStrengthTwoBlowPlaysTheStrengthOneRoundLoss) {
    player_->action->ChangePairedAction(89, enemy_, 90);
    ActionNaguriai* mine = Of(player_);
    ActionNaguriai* theirs = Of(enemy_);
    Frame(0);
    mine->step = theirs->step = 12;
    theirs->options = ActionNaguriai::kLost;
    theirs->window.hitStrength = 2;
    theirs->window.hitSide = 2;
    enemy_->motion->Play(0x7163C47F, 0, true, nullptr);
    enemy_->motion->frame = 9.0f;  // past the hit entry's start (tick 8)
    theirs->Update(1.0f);
    EXPECT_EQ(enemy_->motion->motionKey, 0x4BBBC07Bu);
}

// The first round's wait ends with the stance taken up when the entry motion
// has run out, also in the update that moves on to the strike; the later
// rounds' wait does not.
TEST_F(ExchangeTest, TheFirstRoundsWaitTakesUpTheStanceUntilItsLastUpdate) {
    constexpr uint32_t kEntry = 0x1E03DB88, kStanceKey = 0x32188CA4;
    player_->action->ChangePairedAction(89, enemy_, 90);
    ActionNaguriai* mine = Of(player_);
    Frame(0);
    const struct {
        int step;
        uint32_t after;
    } cases[] = {{6, kStanceKey}, {17, kEntry}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        player_->motion->Play(kEntry, 0, true, nullptr);
        for (int i = 0; i < 40 && !player_->motion->IsEnd(); ++i) player_->motion->Advance();
        ASSERT_TRUE(player_->motion->IsEnd());
        mine->step = c.step;
        mine->resolveTimer = 0.5f;
        mine->Update(1.0f);
        ASSERT_EQ(mine->step, 10);
        EXPECT_EQ(player_->motion->motionKey, c.after);
    }
}

// In a scripted boss exchange the boss takes none of the blows.
TEST_F(ExchangeTest, AScriptedBossExchangeNeverHurtsTheBoss) {
    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 23;
    ASSERT_TRUE(enemy_->IsBoss());
    enemy_->action->ChangePairedAction(89, player_, 90);
    Of(enemy_)->bossScripted = Of(player_)->bossScripted = 1;
    const float boss = enemy_->health->current;
    for (int i = 0; i < 3000 && enemy_->GetActionId() == 89; ++i) {
        enemy_->pad->pressed = 0;
        // The player answers every round right.
        player_->pad->pressed = Of(player_)->IsInputOpen() ? Of(player_)->requiredButton : 0;
        Of(enemy_)->Update(1.0f);
        Of(player_)->Update(1.0f);
        player_->motion->Advance();
        enemy_->motion->Advance();
    }
    EXPECT_EQ(enemy_->health->current, boss);
    EXPECT_GT(Of(player_)->exchangesWon, 0);
    // The winning player hands the boss over to its katana phase.
    for (int i = 0; i < 100 && player_->GetActionId() == 90; ++i) {
        Of(player_)->Update(1.0f);
        player_->motion->Advance();
    }
    EXPECT_EQ(enemy_->GetActionId(), 92);
    EXPECT_EQ(player_->GetActionId(), 93);
    EXPECT_EQ(enemy_->action->boss->katanaVariant, 2);
}

}  // namespace
