// The entry queue of endless battles: wave sizes clamped, the formation's
// centre for a wave of one, a timed wave entering at once on a clear field,
// and no wave while the battle is decided.
#include "host/BattleSetup.h"
#include "scene/battle/BattleEntryQueue.h"
#include "test_scene_fixture.h"

namespace {

TEST(EntryFormation, AWaveOfOneTakesTheCentrePointAndSizesStayWithinThree) {
    const struct {
        int kind;
        bool special;
        int size, i;
        Vector3 at;
    } cases[] = {{0, false, 1, 0, {0, 0, -11}}, {0, false, 2, 1, {5, 0, -10}}, {1, false, 1, 0, {0, 0, -27}},
                 {0, true, 3, 0, {-3, 0, -27}}, {0, false, 9, 5, {0, 0, -11}}};
    for (const auto& c : cases) {
        const Vector3 p = BattleEntryQueue::FormationPoint(c.kind, c.special, c.size, c.i);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.kind << c.special << c.size << c.i;
        EXPECT_FLOAT_EQ(p.z, c.at.z);
    }
    const int sizes[][2] = {{-5, 1}, {0, 1}, {1, 1}, {3, 3}, {4, 3}, {1000, 3}};
    for (const auto& s : sizes) EXPECT_EQ(BattleEntryQueue::ClampWaveSize(s[0]), s[1]) << s[0];
}

class EntryQueueTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        queue_ = manager_->entryQueue;
        ASSERT_NE(queue_, nullptr);
        manager_->endless = 1;
        manager_->startInfo->endlessRemaining = 1;
        manager_->startInfo->nextRecord = 0;
        queue_->Reset();
    }
    // Request record 0 as the next wave: `wave` enemies at `delay` seconds.
    void NextWave(int wave, int delay) {
        GameRecord* s = BattleSetupPtr;
        s->SetS32(BattleSetup::RecordOffset(0) + 64, wave);
        s->SetS32(BattleSetup::RecordOffset(0) + 68, delay);
    }

    BattleEntryQueue* queue_ = nullptr;
};

TEST_F(EntryQueueTest, ATimedWaveEntersAtOnceWhenTheFieldClears) {
    NextWave(1, 100);
    Fighter* enemy = FighterAt(1);
    queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 0);  // 100 s have not passed and an enemy stands
    EXPECT_FALSE(queue_->IsFieldClear());
    enemy->flags |= kFighterOut;
    queue_->Update(1.0f);
    EXPECT_TRUE(queue_->IsFieldClear());
    EXPECT_EQ(queue_->state, 1);
    EXPECT_EQ(queue_->size, 1);
    EXPECT_GE(queue_->slots[0], 0);
}

TEST_F(EntryQueueTest, ARecordNumberPastTheSetupRecordsBringsNoWave) {
    NextWave(1, 0);
    FighterAt(1)->flags |= kFighterOut;
    manager_->startInfo->nextRecord = 40;  // 32 set-up records
    for (int i = 0; i < 3; ++i) queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 0);
    EXPECT_EQ(queue_->entered, 0);
}

TEST_F(EntryQueueTest, ADecidedBattleStartsNoWaveAndStopsARunningOne) {
    NextWave(7, 0);  // more than a wave holds: three at most
    FighterAt(1)->flags |= kFighterOut;
    manager_->flags |= kBattleDecided;
    queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 0);
    for (int running : {2, 3}) {
        queue_->state = running;
        queue_->Update(1.0f);
        EXPECT_EQ(queue_->state, running);
    }
    manager_->flags &= ~uint32_t(kBattleDecided);
    queue_->state = 0;
    queue_->Update(1.0f);
    EXPECT_LE(queue_->size, BattleEntryQueue::kMaxWave);
}

}  // namespace
