// The manager's queries over the start information and its own markers.
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePendingModel.h"
#include "test_scene_fixture.h"
#include "tests/support/ParamName.h"
#include "host/NetState.h"

namespace {

// Enters a battle scene before each test, then checks the answers the manager gives from its own
// fields and its start information. The query tests write those fields directly and ask at once,
// without running a frame, so a result rests on these writes and on what entering the scene left
// behind. The parameterized fixtures add a table of rows to the same set-up. The last test
// differs: it leaves that scene and builds twenty new ones under failing allocations.
class ManagerQueryTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        Enter();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // manager_ and info_ without checking them again.
        ASSERT_NE(manager_, nullptr);
        info_ = manager_->startInfo;
        ASSERT_NE(info_, nullptr);
    }
    BattleStartInfo* info_ = nullptr;
};

struct ContinueCase {
    int32_t battleId;
    bool adhoc;
    bool allowed;
};

class AllowsContinueTest : public ManagerQueryTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(AllowsContinueTest, ByTheLowWordOfTheBattleId) {
    info_->battleId = GetParam().battleId;
    manager_->adhoc = GetParam().adhoc ? 1 : 0;
    EXPECT_EQ(manager_->AllowsContinue(), GetParam().allowed) << GetParam().battleId;
}

// Neighbouring ids pin the edges of the refused ranges: 11403 is allowed and 11404 is not, 12002
// is refused and 12003 allowed, and the answer changes again between 13030 and 13031, 14010 and
// 14011, 15111 and 15112. The second 10101 row shows that ad hoc play alone refuses an allowed
// battle. 0x10000 + 12001 is 77537, whose low word is 12001, so it is refused as well.
INSTANTIATE_TEST_SUITE_P(BattleIds, AllowsContinueTest,
                         ::testing::Values(ContinueCase{10101, false, true}, ContinueCase{10101, true, false},
                                           ContinueCase{11404, false, false}, ContinueCase{11403, false, true},
                                           ContinueCase{12001, false, false}, ContinueCase{12002, false, false},
                                           ContinueCase{12003, false, true}, ContinueCase{13000, false, true},
                                           ContinueCase{13001, false, false}, ContinueCase{13030, false, false},
                                           ContinueCase{13031, false, true}, ContinueCase{14001, false, false},
                                           ContinueCase{14010, false, false}, ContinueCase{14011, false, true},
                                           ContinueCase{15001, false, false}, ContinueCase{15111, false, false},
                                           ContinueCase{15112, false, true},
                                           // Only the low 16 bits count.
                                           ContinueCase{0x10000 + 12001, false, false},
                                           ContinueCase{0x10000 + 10101, false, true}),
                         [](const auto& i) {
                             // GoogleTest needs unique names within a suite; the suffix keeps the
                             // two 10101 rows apart.
                             return "Battle" + NamePart(i.param.battleId) + (i.param.adhoc ? "Adhoc" : "");
                         });

TEST_F(ManagerQueryTest, BossIdOnlyInBossBattles) {
    info_->specialId = 21;
    // specialId stays 21 in both halves, so the 0 comes from bossBattle and not from a missing id.
    info_->bossBattle = 0;
    EXPECT_EQ(manager_->GetBossId(), 0);
    info_->bossBattle = 1;
    EXPECT_EQ(manager_->GetBossId(), 21);
}

struct IntroCase {
    const char* name;
    bool adhoc;
    int adhocMode;
    bool endless;
    uint32_t flags;
    bool skips;
    bool mode2;
};

class SkipsIntroTest : public ManagerQueryTest, public ::testing::WithParamInterface<IntroCase> {};

TEST_P(SkipsIntroTest, AdhocMode0EndlessOrAChangedRetry) {
    const IntroCase& c = GetParam();
    manager_->adhoc = c.adhoc ? 1 : 0;
    info_->adhocMode = c.adhocMode;
    manager_->endless = c.endless ? 1 : 0;
    manager_->flags = c.flags;
    EXPECT_EQ(manager_->SkipsIntro(), c.skips);
    EXPECT_EQ(manager_->IsAdhocMode2(), c.mode2);
}

// adhocMode counts only together with adhoc: Street has mode 0 and keeps its intro, while
// AdhocMode0 skips it. Of the two retry bits, 0x400000 skips the intro and 0x200000 does not.
INSTANTIATE_TEST_SUITE_P(Kinds, SkipsIntroTest,
                         ::testing::Values(IntroCase{"Street", false, 0, false, 0, false, false},
                                           IntroCase{"AdhocMode0", true, 0, false, 0, true, false},
                                           IntroCase{"AdhocMode2", true, 2, false, 0, false, true},
                                           IntroCase{"Mode2OutsideAdhoc", false, 2, false, 0, false, false},
                                           IntroCase{"Endless", false, 0, true, 0, true, false},
                                           IntroCase{"ChangedRetry", false, 0, false, 0x400000, true, false},
                                           IntroCase{"SameRetry", false, 0, false, 0x200000, false, false}),
                         [](const ::testing::TestParamInfo<IntroCase>& info) { return info.param.name; });

TEST_F(ManagerQueryTest, LeaveFlagDependsOnTheAdhocMode) {
    manager_->flags = kBattleMayLeaveAdhoc;
    EXPECT_FALSE(manager_->IsLeaveAllowed());
    manager_->flags = kBattleMayLeave;
    EXPECT_TRUE(manager_->IsLeaveAllowed());

    // flags still holds kBattleMayLeave, so the refusal below comes from the switch to ad hoc
    // play.
    manager_->adhoc = 1;
    info_->adhocMode = 0;
    EXPECT_FALSE(manager_->IsLeaveAllowed());
    manager_->flags = kBattleMayLeaveAdhoc;
    EXPECT_TRUE(manager_->IsLeaveAllowed());
    info_->adhocMode = 1;
    EXPECT_FALSE(manager_->IsLeaveAllowed());
}

TEST_F(ManagerQueryTest, PlayerSlotIsTheFirstNonEnemyFighter) {
    // Clearing drops the fighters the scene start filled in. Slot 1 stays empty, so the answer 2
    // shows that an empty entry is passed over like the enemy in slot 0, and slot 3 shows that the
    // first match wins.
    for (StartFighter& f : info_->fighters) f.Clear();
    info_->fighters[0].fighterId = 2001;
    info_->fighters[0].enemy = 1;
    info_->fighters[2].fighterId = 101;
    info_->fighters[3].fighterId = 102;
    manager_->FindPlayerSlot();
    EXPECT_EQ(manager_->playerSlot, 2);
    EXPECT_EQ(manager_->padInput->adhoc, 0);
}

struct PeerSlotCase {
    int32_t ownPlayer;
    int32_t slotWord;
    int expected;
};

class AdhocPlayerSlotTest : public ManagerQueryTest, public ::testing::WithParamInterface<PeerSlotCase> {};

// In an ad hoc battle the slot comes from the network state's entry of the
// own player; a value outside the four slots is not used.
TEST_P(AdhocPlayerSlotTest, SlotFromTheNetworkStateStaysInRange) {
    const PeerSlotCase& c = GetParam();
    manager_->adhoc = 1;
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, c.ownPlayer);
    // The entry is chosen by what OwnPlayer answers, not by the row's number, so the row with
    // player 9 also writes its slot into the entry that belongs to that answer.
    int own = NetState::OwnPlayer(NetStatePtr);
    NetStatePtr->SetS32(NetState::PlayerEntry(own) + NetState::kEntrySlot, c.slotWord);
    manager_->FindPlayerSlot();
    EXPECT_EQ(manager_->playerSlot, c.expected);
    EXPECT_EQ(manager_->padInput->adhoc, 1);
}

// Slot words 4, -1 and 0x7FFFFFFF end as slot 0. The rows expecting 3 and 2 show that a valid word
// is really taken, which the row expecting 0 could not tell from the fallback.
INSTANTIATE_TEST_SUITE_P(Peers, AdhocPlayerSlotTest,
                         ::testing::Values(PeerSlotCase{0, 0, 0}, PeerSlotCase{1, 3, 3}, PeerSlotCase{2, 4, 0},
                                           PeerSlotCase{3, -1, 0}, PeerSlotCase{9, 2, 2},
                                           PeerSlotCase{1, 0x7FFFFFFF, 0}),
                         [](const auto& i) {
                             return "Player" + NamePart(i.param.ownPlayer) + "Slot" + NamePart(i.param.slotWord);
                         });

TEST_F(ManagerQueryTest, PauseMenuOnlyOutsideNetworkPlay) {
    EXPECT_TRUE(manager_->CanOpenPauseMenu());
    HostTrace::SetResult("BattleRequest::BlocksPause", true);
    EXPECT_FALSE(manager_->CanOpenPauseMenu());
    // The forced result has to go before the next check, or it would refuse the menu by itself and
    // hide the effect of adhoc.
    HostTrace::ClearResults();
    manager_->adhoc = 1;
    EXPECT_FALSE(manager_->CanOpenPauseMenu());
    manager_->adhoc = 0;
    PlayerDataPtr->SetU8(PlayerData::kPlayMode, 1);
    EXPECT_FALSE(manager_->CanOpenPauseMenu());
}

// The first allocations of the battle's start failing one after another (the
// manager, the heaps, the loader, ...; or, with the manager already made, the
// heaps, the loader, the start information, ...): the scene still runs its
// frames and leaves, and gives back what it got.
TEST_F(ManagerQueryTest, FailedAllocationsLeaveTheSceneUsable) {
    Leave();
    // Taken after the fixture's own scene is gone, so every round below must come back to a count
    // without a scene.
    const size_t baseline = MemoryControl::LiveObjects();
    for (bool managerFirst : {false, true}) {
        for (int failures = 1; failures <= 10; ++failures) {
            SCOPED_TRACE(::testing::Message() << "manager first " << managerFirst << ", failures " << failures);
            scene_ = new SceneBattle();
            ASSERT_NE(scene_, nullptr);
            if (managerFirst) {
                ASSERT_NE(BattleManager::Instance(), nullptr);
            }
            // Armed after the scene, and in the second pass the manager, has been made, so the
            // first failure falls inside Initialize.
            MemoryControl::FailNextAllocations(failures);
            scene_->Initialize();
            // Disarms failures that Initialize did not use up, which would otherwise hit the
            // frames below.
            MemoryControl::FailNextAllocations(0);
            // Leave ended the battle the old pointer came from, so it is read anew; it may be null
            // when the manager's own allocation failed.
            manager_ = BattleManager::Current();
            for (int i = 0; i < 30; ++i) Frame();
            if (!manager_) {
                EXPECT_EQ(CountThisFrame("Graphics::ClearScreen"), 1u);
            }
            Leave();
            EXPECT_EQ(MemoryControl::LiveObjects(), baseline);
            for (int heap = 0; heap < Memory::kHeapCount; ++heap) EXPECT_EQ(MemoryControl::LiveBlocks(heap), 0u);
        }
    }
}

}  // namespace
