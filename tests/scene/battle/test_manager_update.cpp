// The manager's frame: pause, event flags, member order, retry.
#include "crowd_placement_builder.h"
#include "host/NameHash.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "test_scene_fixture.h"

namespace {

class ManagerUpdateTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        Enter();
        ASSERT_NE(manager_, nullptr);
        manager_->Update(2.0f);  // the first frame after the reset always runs
    }

    // One bystander just restarted (its first update clears the random
    // start bit) and one weapon in use, to watch which members the frame steps.
    void WatchCrowdAndWeapon() {
        CrowdEntryFields fields;
        fields.lists[0].push_back(AllVariations(500));
        fields.groups.push_back(0);
        fields.spots.push_back(CrowdSpotFields{});
        const std::vector<uint8_t> blob = fields.Bytes();
        ASSERT_TRUE(placement_.Load(blob.data(), uint32_t(blob.size())));
        manager_->crowd->Place(&placement_);
        manager_->crowd->Reset();
        ASSERT_TRUE(Restarted());
        weapon_ = manager_->weapons->GetWeapon(0);
        weapon_->ResetFlags(true);
        weapon_->motionLength = 100.0f;  // a motion long enough to advance through
    }

    bool Restarted() { return (manager_->crowd->GetMember(1)->flags & CrowdMember::kRandomStart) != 0; }

    BattleCrowdPlacement placement_;
    BattleWeapon* weapon_ = nullptr;
};

struct PauseCase {
    const char* name;
    uint32_t pauseWord;
    bool runs;
};

class ManagerPauseTest : public ManagerUpdateTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(ManagerPauseTest, PausedFramesStepNothingThatMoves) {
    const PauseCase& c = GetParam();
    WatchCrowdAndWeapon();
    manager_->pauseInput->state = c.pauseWord;
    manager_->Update(2.0f);

    EXPECT_FLOAT_EQ(manager_->frameTicks, c.runs ? 2.0f : 0.0f);
    EXPECT_EQ(Restarted(), !c.runs);
    EXPECT_FLOAT_EQ(weapon_->motionTime, c.runs ? 2.0f : 0.0f);
    // The stage still gets its (zero) step, then its own update of that step.
    const TraceRecord* advance = HostTrace::Last("SceneObject::Advance");
    ASSERT_NE(advance, nullptr);
    EXPECT_FLOAT_EQ(float(advance->args[2].AsFloat()), c.runs ? 2.0f / 60.0f : 0.0f);
    const TraceRecord* own = HostTrace::Last("StageObject::Update");
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(float(own->args[1].AsFloat()), c.runs ? 2.0f / 60.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PauseWords, ManagerPauseTest,
                         ::testing::Values(PauseCase{"Running", 0x0, true}, PauseCase{"PauseView", 0x1, false},
                                           PauseCase{"Bit20", 0x20, false}, PauseCase{"Menu", 0x100, false},
                                           PauseCase{"Bit20000", 0x20000, false},
                                           PauseCase{"OverriddenByBit2", 0x101 | 0x2, true},
                                           PauseCase{"OtherBits", 0x40 | 0x10, true}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST_F(ManagerUpdateTest, FirstFrameAfterAResetRunsEvenWhenPaused) {
    WatchCrowdAndWeapon();
    manager_->pauseInput->state = 0x1;
    manager_->flags |= kBattleRunOnce;
    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 2.0f);
    EXPECT_FALSE(Restarted());
    EXPECT_EQ(manager_->flags & kBattleRunOnce, 0u);

    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 0.0f);
}

TEST_F(ManagerUpdateTest, EventFlagsLastOneFrame) {
    manager_->SetEventFlag(0);
    manager_->SetEventFlag(30);
    manager_->SetEventFlag(31);  // outside the 31 flags: ignored
    manager_->SetEventFlag(-1);
    EXPECT_EQ(manager_->eventFlags[0], 1);
    EXPECT_EQ(manager_->eventFlags[30], 1);

    Fighter* player = manager_->fighters->PlayerFighterGet();
    Fighter* enemy = FighterAt(1);
    EXPECT_TRUE(manager_->SetPlayerFlag(manager_->eventFlags, player, 4));
    EXPECT_FALSE(manager_->SetPlayerFlag(manager_->eventFlags, enemy, 5));
    EXPECT_EQ(manager_->eventFlags[4], 1);
    EXPECT_EQ(manager_->eventFlags[5], 0);

    manager_->Update(2.0f);
    for (int i = 0; i < kBattleEventFlagCount; ++i) EXPECT_EQ(manager_->eventFlags[i], 0) << i;
}

struct RetryCase {
    const char* name;
    uint32_t choiceBit;
    bool fullSetUp;  // the fighters are set up again with their body scale
};

class ManagerRetryTest : public ManagerUpdateTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ManagerRetryTest, RetryKeepsTheChoiceBitUntilTheResetEnds) {
    const RetryCase& c = GetParam();
    ASSERT_TRUE(RunUntil([this] { return FightersLoaded(); }, 200));
    Fighter* enemy = FighterAt(1);
    enemy->bodyScale->whole.x = 2.0f;
    manager_->flowState = 43;
    manager_->result = 1;
    manager_->finished = 1;
    manager_->flags |= c.choiceBit | kBattleDecided;
    enemy->body->position = Vector3{30, 0, 30};  // where the fight left it
    enemy->flags &= ~uint32_t(kFighterPlaced);

    manager_->ResetForRetry();

    // The reset stands the fighter back at its entry point, held there.
    const Vector3 entry = Fighter::GetStartPoint(Fighter::StartPointRow() * 4 + enemy->slot);
    EXPECT_FLOAT_EQ(enemy->body->position.x, entry.x);
    EXPECT_FLOAT_EQ(enemy->body->position.z, entry.z);
    EXPECT_EQ(enemy->flags & kFighterPlaced, kFighterPlaced);

    EXPECT_FLOAT_EQ(enemy->bodyScale->whole.x, c.fullSetUp ? 1.0f : 2.0f);
    EXPECT_EQ(manager_->flags, 3u);
    EXPECT_EQ(manager_->retryCount, 1);
    EXPECT_EQ(manager_->flowState, 0);
    EXPECT_EQ(manager_->finished, 0);
    EXPECT_EQ(manager_->result, 0);
    // Members are reset, not re-created; the intro hides the fighters while
    // it loads: kept fighters keep their models and only wait, renewed ones
    // are built again.
    EXPECT_EQ(enemy->flags & kFighterHidden, kFighterHidden);
    const Figure* kept = enemy->model;
    const size_t built = HostTrace::Count("ObjectManager::CreateCharacter");
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return ++frames, FightersLoaded(); }, 300));
    EXPECT_TRUE(enemy->IsAlive());
    EXPECT_EQ(enemy->flags & kFighterHidden, 0u);
    if (c.fullSetUp) {
        EXPECT_EQ(HostTrace::Count("ObjectManager::CreateCharacter"), built + 2);
        EXPECT_LT(frames, 20);
    } else {
        EXPECT_EQ(enemy->model, kept);
        EXPECT_EQ(HostTrace::Count("ObjectManager::CreateCharacter"), built);
        EXPECT_GT(frames, 60);  // 120 ticks, two a frame
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ManagerRetryTest,
                         ::testing::Values(RetryCase{"SameSetUp", kBattleRetrySame, false},
                                           RetryCase{"ChangedSetUp", kBattleRetryChanged, true},
                                           RetryCase{"NoChoice", 0, false}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

// The members leave their marks in the host trace in their fixed order:
// created switches, debug state, stage, motion library, effects, camera rig,
// sound, motions, 2D layouts, then the scene's shadow caster; released
// switches, debug state, stage, motion library, effects, camera rig, then the
// shadow caster and the screen's stage set-up.
class ManagerOrderTest : public BattleSceneTest {};

TEST_F(ManagerOrderTest, MembersAreCreatedAndReleasedInTheirFixedOrder) {
    const uint32_t effectA = 0xCCD801D9, commonMotions = 0x6E9C3D35;
    AddResource(effectA, 0x54434645);  // "EFCT"
    AddResource(commonMotions, MakePack({{1, std::vector<uint8_t>(16, 0xC0)}}));
    Enter();
    const char* created[] = {"SwitchBlock::Load",
                             "DebugState::Load",
                             "ObjectManager::CreateBackground",
                             "MotionLibrary::MotionLibrary",
                             "EffectPack::Load",
                             "CameraRig::CameraRig",
                             "StreamPlayer::AllocSlot",
                             "MotionLibrary::LoadPack",
                             "ObjectManager::CreateShadowCaster",
                             "CameraRig::SetMode"};
    long at = -1;
    for (const char* op : created) {
        long next = FirstCall(op, at);
        EXPECT_GT(next, at) << op;
        if (next > at) at = next;
    }
    // The 2D screens come after the sound and before the motions, in their own order:
    // caption, choice prompt, button prompt, time display, the result screen, condition display,
    // timed prompt; the ad hoc win counter only in an ad hoc battle.
    const uint32_t screens[] = {0x212EA7C5, 0xA125F433, 0x883E1685, 0xB53EC166, 0xA09F71E2, 0xE325E357, 0x98412EE0};
    const uint32_t adhocCounter = 0x1D498BE5;
    bool counterLoaded = false;
    std::vector<uint32_t> created2D;
    long first2D = -1;
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != "Layout_Create" && calls[i].op != "BattleResource2D::LoadLayout") continue;
        if (first2D < 0) first2D = long(i);
        uint32_t key = uint32_t(calls[i].args[0].AsInt());
        counterLoaded |= key == adhocCounter;
        if (std::find(std::begin(screens), std::end(screens), key) != std::end(screens) &&
            std::find(created2D.begin(), created2D.end(), key) == created2D.end())
            created2D.push_back(key);
    }
    EXPECT_EQ(created2D, std::vector<uint32_t>(std::begin(screens), std::end(screens)));
    EXPECT_FALSE(counterLoaded);
    EXPECT_GT(first2D, FirstCall("StreamPlayer::AllocSlot"));
    EXPECT_LT(first2D, FirstCall("MotionLibrary::LoadPack"));

    size_t mark = HostTrace::Calls().size();
    Leave();
    const char* released[] = {"SwitchBlock::Unload",           "DebugState::Unload",     "ObjectManager::Release",
                              "MotionLibrary::~MotionLibrary", "EffectPack::Unload",     "CameraRig::Detach",
                              "CameraRig::~CameraRig",         "ObjectManager::Release", "StageSetup::Apply"};
    at = long(mark) - 1;
    for (const char* op : released) {
        long next = FirstCall(op, at);
        EXPECT_GT(next, at) << op;
        if (next > at) at = next;
    }
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 0u);
}

}  // namespace
