// The entry queue of endless battles: wave sizes clamped, the formation's
// centre for a wave of one, a timed wave entering at once on a clear field,
// no wave while the battle is decided, and the ad hoc peers' agreement on
// every wave (643 per fighter, 644 once loaded, 645 once presented).
#include <vector>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/action/ActionAppeal.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleStageLayout.h"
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

// A stage layout whose only entry point is `at` (no base points, no weapons).
std::vector<uint8_t> LayoutWithEntryPoint(const Vector3& at) {
    std::vector<uint8_t> b;
    auto word = [&b](uint32_t v) {
        b.resize(b.size() + 4);
        WriteU32LE(&b[b.size() - 4], v);
    };
    auto real = [&b](float v) {
        b.resize(b.size() + 4);
        WriteF32LE(&b[b.size() - 4], v);
    };
    for (int i = 0; i < 7; ++i) word(0);   // screen, camera speed, happen yaw
    word(0), word(0);                      // no base points
    for (int i = 0; i < 10; ++i) word(0);  // entry block
    word(1), real(at.x), real(at.y), real(at.z);
    for (int i = 0; i < 8; ++i) word(0);  // weapon kinds and no weapons, twice
    return b;
}

// A wave of two lands on the layout's entry point 0 together: both entrants
// stand on it when the presentation ends, and the push-out parts them.
TEST_F(EntryQueueTest, AWaveStandsOnEntryPointZeroAndThePushOutPartsIt) {
    const Vector3 point{4.0f, 0.0f, 6.0f};
    const std::vector<uint8_t> layout = LayoutWithEntryPoint(point);
    ASSERT_TRUE(manager_->stageLayout->Load(layout.data(), uint32_t(layout.size())));
    PutEnemy(1, 2002);
    NextWave(2, 100);
    manager_->startInfo->endlessRemaining = 2;
    manager_->startInfo->endlessMax = 3;  // the first enemy's fall does not end it
    FighterAt(1)->flags |= kFighterOut;   // a clear field: the timed wave enters now
    // The player walks toward the first newcomer, turned away, mid-taunt.
    Fighter* player = FighterAt(0);
    // Each entrant is hidden with its motion while its model loads.
    std::vector<int> pausedWhileLoading;
    // The fixture has no entry camera to play: it ends as soon as it starts.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (queue_->state == 3 && pausedWhileLoading.size() == size_t(queue_->pos)) {
                const Fighter* entrant = FighterAt(queue_->slots[queue_->pos]);
                pausedWhileLoading.push_back((entrant->flags & kFighterAway) == kFighterAway &&
                                             (entrant->motion->flags & kMotionPaused) != 0);
            }
            if (queue_->state == 8 && manager_->cameras->motion) {
                manager_->cameras->motion->ended = 1;
                player->opponent = FighterAt(queue_->slots[0]);
                player->facing->angles.y = 123.0f;
                player->action->appeal->step = 3;
            }
            return queue_->entered == 2;
        },
        1000))
        << "state " << queue_->state;
    ASSERT_EQ(queue_->size, 2);
    EXPECT_EQ(pausedWhileLoading, (std::vector<int>{1, 1}));
    Fighter* a = FighterAt(queue_->slots[0]);
    Fighter* b = FighterAt(queue_->slots[1]);
    ASSERT_EQ(player->GetActionId(), 0);
    EXPECT_NEAR(player->facing->angles.y, AngleToXZ(&player->body->position, &a->body->position), 1e-3f);
    EXPECT_EQ(player->action->appeal->step, 0);
    const float radius = a->push->BodyRadius();
    ASSERT_GT(radius, 0.0f);
    for (const Fighter* f : {a, b}) {
        // One push step after the placement at most: half a body radius.
        EXPECT_LE(DistanceXZ(&f->body->position, &point), radius / 2 + 0.001f) << f->slot;
        EXPECT_FALSE(f->flags & kFighterWithdrawn);
    }
    ASSERT_TRUE(RunUntil([&] { return DistanceXZ(&a->body->position, &b->body->position) >= 2 * radius - 0.01f; }, 120))
        << "still " << DistanceXZ(&a->body->position, &b->body->position) << " apart";
}

// A layout without entry points leaves an entrant where it stands.
TEST_F(EntryQueueTest, WithoutEntryPointsAnEntrantStaysWhereItStands) {
    Fighter* f = FighterAt(1);
    f->body->position = f->body->centre = Vector3{7.0f, 0.0f, -2.0f};
    ASSERT_EQ(manager_->stageLayout->GetEntryPointCount(), 0u);
    f->PlaceForEntry(true);
    EXPECT_FLOAT_EQ(f->body->position.x, 7.0f);
    EXPECT_FLOAT_EQ(f->stageResult.contact[0].z, -2.0f);
}

// The game and a peer in one ad hoc session: the peer's own fighters hold
// the first slots, and the peer plays the other instance's part of the wave.
class AdhocEntryQueueTest : public EntryQueueTest {
protected:
    void SetUp() override {
        EntryQueueTest::SetUp();
        BattleSetupPtr->SetU8(BattleSetup::kAdhoc, 1);  // a fight set up for the machines together
        AdhocControl::SetActive(true);
        AdhocControl::LinkPeer(&peer_);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
        NextWave(1, 100);
        FighterAt(1)->flags |= kFighterOut;  // the field is clear: the timed wave enters now
    }
    void TearDown() override {
        AdhocControl::UnlinkAll(&peer_);
        AdhocControl::Reset();
        EntryQueueTest::TearDown();
    }
    // Frames until the queue reaches `want` (false after `limit`).
    bool RunTo(int want, int limit = 400) {
        for (int i = 0; i < limit && queue_->state != want; ++i) {
            if (manager_->modelLoad) manager_->modelLoad->Update();  // the scene's part of the frame
            queue_->Update(1.0f);
        }
        return queue_->state == want;
    }
    const AdhocMessage* PeerGot(int code) {
        const AdhocMessage* last = nullptr;
        for (const AdhocMessage& msg : AdhocControl::Received(&peer_))
            if (msg.code == code) last = &msg;
        return last;
    }

    AdhocSession peer_;
};

TEST_F(AdhocEntryQueueTest, TwoPeersBringInTheSameWaveThrough643644And645) {
    ASSERT_TRUE(RunTo(3));
    const int slot = queue_->slots[0];
    EXPECT_GE(slot, 2);  // slots 0 and 1 are the peers' own fighters
    const AdhocMessage* entry = PeerGot(643);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->a, slot);
    EXPECT_EQ(entry->b, 0);  // request record 0
    // The peer brings the same fighter in from what it was told.
    AdhocSendMessage(&peer_, 643, entry->a, entry->b);

    ASSERT_TRUE(RunTo(6)) << queue_->state;
    EXPECT_EQ(AdhocControl::CountReceived(&peer_, 644), 1u);
    for (int i = 0; i < 30; ++i) queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 6);  // no presentation before the peer has loaded its wave
    EXPECT_EQ(manager_->flags & 0x800u, 0u);

    AdhocSendMessage(&peer_, 644, 0, 1);
    queue_->Update(1.0f);
    queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 8);
    EXPECT_EQ(AdhocControl::CountReceived(&peer_, 645), 0u);
    EXPECT_NE(manager_->flags & 0x800u, 0u);
    // The entry has the free camera and its prompt until it has been shown.
    const auto rigEnabled = [] {
        const TraceRecord* r = HostTrace::Last("CameraRig::SetEnabled");
        return r && r->args[0].AsInt() == 1;
    };
    ASSERT_NE(manager_->buttonPrompt, nullptr);
    EXPECT_TRUE(rigEnabled());
    EXPECT_TRUE(manager_->buttonPrompt->secondShown);
    ASSERT_NE(manager_->cameras, nullptr);
    ASSERT_NE(manager_->cameras->motion, nullptr);
    manager_->cameras->motion->ended = 1;  // the entry camera has played
    ASSERT_TRUE(RunTo(0, 2));
    EXPECT_EQ(AdhocControl::CountReceived(&peer_, 645), 1u);
    EXPECT_EQ(queue_->entered, 1);
    EXPECT_FALSE(rigEnabled());
    EXPECT_FALSE(manager_->buttonPrompt->secondShown);
    EXPECT_EQ(AdhocControl::CountReceived(&peer_, 643), 1u);
}

TEST_F(AdhocEntryQueueTest, AResultExchangeNumbersThePacesTheWavesAndCarriesTheAnnouncement) {
    AdhocSession* game = GetAdhocSession();
    AdhocControl::SetConnection(game, true);
    AdhocControl::SetResultExchange(game, true);
    AdhocExchange* exchange = game->GetResultExchange();
    GameRecord* s = BattleSetupPtr;
    s->SetU8(BattleSetup::kAdhoc, 1);
    s->SetU8(BattleSetup::kSharedEnemies, 1);
    manager_->adhoc = 1;
    AdhocControl::SetWaves(exchange, {{1, 5}});
    AdhocControl::SetEntrantRecords(exchange, {5});
    AdhocControl::SetSlotCount(exchange, 3);

    AdhocControl::SetPeerReady(exchange, false);
    queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 0);  // the peer is not ready for it

    AdhocControl::SetPeerReady(exchange, true);
    queue_->Update(1.0f);
    EXPECT_EQ(queue_->state, 2);  // no entry delay: the peers start it together
    EXPECT_EQ(queue_->slots[0], 2);  // the one slot the exchange numbers past the peers'
    queue_->Update(1.0f);
    EXPECT_EQ(AdhocControl::Announced(exchange), std::vector<int32_t>{2});
    EXPECT_EQ(AdhocControl::CountReceived(&peer_, 643), 0u);
    EXPECT_EQ(manager_->startInfo->EntrantRecord(0), 5);
}

}  // namespace
