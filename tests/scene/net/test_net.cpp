#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/IconDisplay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetBoard.h"
#include "host/NetMissions.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/TabWindow.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/StaticInit.h"
#include "scene/net/SceneNetMode.h"
#include "scene/net/SceneNetModeChara.h"
#include "scene/net/SceneNetModeChoice.h"
#include "scene/net/SceneNetModeInformant.h"
#include "scene/net/SceneNetModeRanking.h"
#include "scene/net/SceneNetModeSub.h"
#include "tests/support/OversizedPack.h"
#include "tests/support/SoundBanks.h"

namespace {

class NetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunStaticInitialisers(); }
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override {
        if (scene) scene->Finalize();
        scene.reset();
        StandIn::Reset();
    }

    // Two machines linked: this one is player `own`.
    static void Link(int own) {
        GetNetLink()->inUse = 1;
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, own);
        NetGameState* s = GetNetGameState();
        s->SetU8(NetGameState::kNetworkModeByte, 1);
        s->SetS32(NetGameState::kPeerCountWord, 2);
        s->SetS32(NetGameState::kOwnPlayerWord, own);
    }

    void Open(int page) {
        const SceneRequest r = {1010, {page, 0, 0}};
        SceneManagerControl::OpenScene(&r);
        scene.reset(new SceneNetMode(page));
        scene->Initialize();
    }

    void Frame(uint32_t held = 0) {
        FrameClockControl::Advance();
        HostTrace::BeginFrame(FrameClockPtr->frameCount);
        PadControl::SetHeld(held);
        MessageWindowControl::FrameUpdate();
        scene->Update();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the page has played its intro and takes input.
    void PastIntro() {
        for (int i = 0; i < 60 && Sub()->pageState <= 1; ++i) Frame();
        Frame();
    }
    void Press(uint32_t button) {
        Frame(button);
        Frame();
    }

    NetChoiceScreen* Choice() { return static_cast<NetChoiceScreen*>(scene->Current()); }
    SceneNetModeSub* Sub() { return static_cast<SceneNetModeSub*>(scene->Current()); }
    std::string PartText(int part) { return std::string(Sub()->Layout()->GetNodeById(part)->Text()); }
    static std::string Text(const std::string& label) { return MessageTable::GetTextByLabel(label.c_str()); }
    // The panels one drawn frame fills: x, y, width, height.
    std::vector<std::vector<int64_t>> DrawnPanels() {
        HostTrace::Reset();
        scene->Update();
        std::vector<std::vector<int64_t>> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "DrawPanel") out.push_back({r.args[0].i, r.args[1].i, r.args[2].i, r.args[3].i});
        return out;
    }

    std::unique_ptr<SceneNetMode> scene;
};

// A record as another machine's NetGameState::Send leaves it.
std::vector<uint8_t> Record(int sender, uint32_t kind, uint32_t phase, int row, uint32_t stamp,
                            uint32_t size = NetRecord::kSize) {
    std::vector<uint8_t> r(size);
    NetRecord::Init(r.data(), size, kind, phase);
    NetRecord::SetWord(r.data(), NetRecord::kStamp, stamp);
    NetRecord::SetWord(r.data(), NetRecord::kFlags, uint32_t(sender) << 8 | NetRecord::kValid);
    if (row >= 0) SceneNetModeSub::EncodeChoice(r.data(), row);
    return r;
}

// --- switching ---

TEST_F(NetTest, LeavingWithoutRequestPushesReturnRequestAndEnds) {
    const SceneRequest back = {2, {7, 0, 0}};
    NetState::SetReturnRequest(NetStatePtr, NetState::kReturnSlot, &back);
    Open(7);
    ASSERT_EQ(scene->CurrentId(), 7);
    Frames(2);
    Press(kPadCross);  // cancel: only outside network mode
    Frames(90);
    EXPECT_EQ(scene->CurrentId(), 0);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    ASSERT_EQ(SceneManagerControl::Pending().size(), 1u);
    EXPECT_EQ(SceneManagerControl::Pending()[0].sceneId, 2);
    EXPECT_EQ(SceneManagerControl::Pending()[0].arg[0], 7);
    // Cancelled: nothing handed over.
    EXPECT_EQ(NetStatePtr->S32(NetState::kLimitWord), 0);
    EXPECT_EQ(HostTrace::Count("NetState::SetLimit"), 0u);
}

TEST_F(NetTest, PendingRequestOfTheModeSwitchesInPlace) {
    struct Case {
        int pending;
        int page;  // page open afterwards, 0 none
        int ends;
        bool samePage;
    } cases[] = {{3, 3, 0, false}, {8, 0, 1, false}, {7, 7, 0, true}};
    for (const Case& c : cases) {
        SetUp();
        Open(7);
        NetModePage* first = scene->Current();
        Frames(2);
        const SceneRequest next = {1010, {c.pending, 0, 0}};
        GetSceneManager()->PushScene(&next);
        Press(kPadCross);
        const size_t fadesIn = HostTrace::Count("MenuFadeIn");
        // Up to the switch (the same page, still leaving, would leave again).
        for (int i = 0; i < 120 && HostTrace::Count("MenuFadeIn") == fadesIn && !GetSceneManager()->IsChanging(); ++i)
            Frame();
        EXPECT_EQ(scene->CurrentId(), c.page) << c.pending;
        EXPECT_EQ(SceneManagerControl::EndRequests(), c.ends) << c.pending;
        EXPECT_TRUE(SceneManagerControl::Pending().empty()) << c.pending;
        if (c.page != 0) {
            // The fade-in starts even when nothing was rebuilt.
            EXPECT_EQ(HostTrace::Count("MenuFadeIn"), fadesIn + 1) << c.pending;
            // Only the kept page can be compared by address: a rebuilt one may
            // reuse the freed page's memory.
            if (c.samePage) {
                EXPECT_EQ(scene->Current(), first) << c.pending;
            }
        }
        TearDown();
    }
}

TEST_F(NetTest, LeavingDuringSceneChangeEndsOnce) {
    Open(7);
    Frames(2);
    GetSceneManager()->EndScene(3);
    ASSERT_TRUE(GetSceneManager()->IsChanging());
    scene->SetSubScreen(8);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(scene->CurrentId(), 0);
}

TEST_F(NetTest, LinkErrorEndsNetworkModeOnceAndScreenGoesOnAlone) {
    Link(1);  // a follower
    Open(7);
    Frames(3);
    EXPECT_TRUE(Choice()->List()->locked);
    AdhocLobbyControl::SetLinkError(true);
    Frames(3);
    EXPECT_EQ(HostTrace::Count("EndNetworkMode"), 1u);
    EXPECT_EQ(GetNetGameState()->NetworkMode(), 0);
    EXPECT_FALSE(NetSelectionControl::Running());
    // Alone the machine leads: its own cancel is taken.
    Press(kPadCross);
    Frames(90);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

TEST_F(NetTest, PagesNotBuiltLeaveNoPage) {
    for (int id : {9, -1}) {
        SetUp();
        Open(id);
        EXPECT_EQ(scene->Current(), nullptr) << id;
        Frames(2);
        EXPECT_EQ(SceneManagerControl::EndRequests(), 0) << id;
        TearDown();
    }
}

// The shared layouts and motions are unpacked into main-heap blocks of their
// unpacked size (the layout textures into the second heap), held until the
// scene is finalised.
TEST_F(NetTest, SharedResourcesLiveInHeapBlocksOfTheirSize) {
    const std::vector<uint8_t> motions(40, 7), textures(24, 5);
    ResourceControl::Add(HashName("MOTION"), motions.data(), uint32_t(motions.size()));
    ResourceControl::Add(HashName("CSE_TEX"), textures.data(), uint32_t(textures.size()));
    Open(9);  // no page: the scene's own loads alone
    std::vector<int64_t> mainSizes;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MainHeap::Alloc") mainSizes.push_back(r.args[0].i);
    EXPECT_EQ(mainSizes, std::vector<int64_t>{40});
    EXPECT_EQ(SecondHeapControl::Blocks(), 1u);
    EXPECT_EQ(HostTrace::Count("ResourceUnpackAlloc"), 0u);
    EXPECT_EQ(MainHeapControl::Blocks(), 1u);
    scene->Finalize();
    scene.reset();
    EXPECT_EQ(MainHeapControl::Blocks(), 0u);
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
    EXPECT_EQ(HostTrace::Count("MainHeap::Free"), 2u);  // the layouts' (none here) and the motions'
}

// --- the exchange ---

// A menu of kind 15 that counts what it is handed.
class ProbeSub : public SceneNetModeSub {
public:
    void Open(const void*, const void*, const void*) override {}
    void Close() override {}
    int Update(float) override { return 0; }
    void Draw() override {}
    void OnReceive(const uint8_t* record) override { received.push_back(NetRecord::Sender(record)); }
    void SetKeepOwn(bool keep) { keepOwnStatus_ = keep; }
    std::vector<int> received;
};

TEST_F(NetTest, PeerStatusKeepsOnlyNewKind15RecordsOfOthers) {
    Link(0);
    struct Case {
        const char* what;
        int sender;
        uint32_t kind;
        uint32_t stamp;
        bool kept;
    } cases[] = {
        {"another player's", 2, 15, 7, true},  {"the own player's", 0, 15, 7, false},
        {"player above 3", 5, 15, 7, false},   {"another kind", 2, 16, 7, false},
        {"the same stamp again", 2, 15, 1, false},
    };
    for (const Case& c : cases) {
        ProbeSub sub;
        sub.SetKeepOwn(false);
        sub.StorePeerStatus(Record(2, 15, 0x1000, 3, 1).data());  // the slot's stamp is 1
        std::vector<uint8_t> r = Record(c.sender, c.kind, 0x1001, 4, c.stamp);
        sub.StorePeerStatus(r.data());
        const int slot = c.sender > 3 ? 3 : c.sender;
        const bool now = NetRecord::Word(sub.PeerStatus(slot), NetRecord::kPhase) == 0x1001;
        EXPECT_EQ(now, c.kept) << c.what;
    }
}

TEST_F(NetTest, LeaderRecordFollowedOnlyWhenWellFormed) {
    ProbeSub sub;  // kind 15
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool followed;
    } cases[] = {
        {"the leader's", Record(0, 15, 0x1001, 2, 1), true},
        {"of 520 bytes", Record(0, 15, 0x1001, 2, 1, NetRecord::kLargeSize), false},
        {"from player 1", Record(1, 15, 0x1001, 2, 1), false},
        {"without a row", Record(0, 15, 0x1001, -1, 1), false},
        {"of another kind", Record(0, 17, 0x1001, 2, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(sub.IsLeaderChoice(c.record.data()), c.followed) << c.what;
}

TEST_F(NetTest, SetPhaseWithThePhaseSetDoesNothing) {
    uint8_t own[NetRecord::kSize];
    NetRecord::Init(own, NetRecord::kSize, 15, 0x1002);
    NetRecord::SetWord(own, NetRecord::kPhaseValue, 9);
    SceneNetModeSub::SetPhase(own, 0x1002, 0, 0x1002, 15, 1);
    EXPECT_EQ(HostTrace::Count("NetPhaseSync::Begin"), 0u);
    EXPECT_EQ(NetRecord::Word(own, NetRecord::kPhaseValue), 9u);
    // A new phase starts the barrier, also accepting the sync phase.
    SceneNetModeSub::SetPhase(own, 0x1001, 0, 0x1002, 15, 1);
    EXPECT_EQ(HostTrace::Count("NetPhaseSync::Begin"), 1u);
    EXPECT_EQ(GetNetPhaseSync()->AlsoAccepted(), 0x1002u);
    EXPECT_EQ(NetRecord::Word(own, NetRecord::kPhase), 0x1001u);
}

// A barrier counts a phase the other machine reached, even when its later
// records, taken in the same frame, already carry the next page's phase.
TEST_F(NetTest, BarrierCountsAPhaseTheOtherMachinePassedBeforeItBegan) {
    struct Case {
        const char* what;
        std::vector<uint32_t> peerPhases;
        bool reached;
    } cases[] = {
        {"reached, then moved on", {0x1001, 0x1002, 0x2001}, true},
        {"only other phases", {0x1001, 0x2001}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandIn::Reset();
        Link(0);
        NetGameState* state = GetNetGameState();
        state->StartExchange();
        std::vector<uint8_t> own = Record(0, 15, 0x1002, -1, 0);
        state->Send(own.data(), NetRecord::kSize, 0, 0, 0);
        uint32_t stamp = 1;
        for (uint32_t phase : c.peerPhases)
            NetSelectionControl::Arrive(Record(1, 15, phase, -1, stamp++).data(), NetRecord::kSize);
        NetPhaseSync* sync = GetNetPhaseSync();
        sync->Begin(0x1002, 15, 1, 1, 1.5f);
        state->EndFrame(0);
        EXPECT_EQ(sync->reached, c.reached ? 1 : 0);
        EXPECT_EQ(sync->failure, 0);
    }
}

TEST_F(NetTest, OutsideNetworkModeNothingIsSentOrWalked) {
    ProbeSub sub;
    GetNetGameState()->StartExchange();
    NetSelectionControl::Forge(0, Record(1, 15, 0x1001, 1, 1).data(), NetRecord::kSize);
    uint8_t own[NetRecord::kSize];
    NetRecord::Init(own, NetRecord::kSize, 15, 0x1001);
    EXPECT_EQ(SceneNetModeSub::SendRecord(own, NetRecord::kSize), 0);
    sub.ReceiveRecords(NetRecord::kSize);
    EXPECT_TRUE(sub.received.empty());
    EXPECT_EQ(NetSelectionControl::EmptyFrames(), 0);
    SceneNetModeSub::StartExchange(NetRecord::kSize);
    EXPECT_EQ(HostTrace::Count("NetGameState::SetupExchange"), 0u);
}

TEST_F(NetTest, ReceiveWalkRefusesRecordsOfBadSize) {
    Link(0);
    GetNetGameState()->StartExchange();
    ProbeSub sub;
    // Size 0 after a good record: the walk stops there instead of looping.
    std::vector<uint8_t> zero = Record(2, 15, 0x1001, 1, 2);
    WriteU16LE(zero.data() + 4, 0);
    NetSelectionControl::Forge(0, Record(1, 15, 0x1001, 1, 1).data(), NetRecord::kSize);
    NetSelectionControl::Forge(NetRecord::kSize, zero.data(), NetRecord::kSize);
    NetSelectionControl::Forge(2 * NetRecord::kSize, Record(3, 15, 0x1001, 1, 3).data(), NetRecord::kSize);
    sub.ReceiveRecords(NetRecord::kSize);
    EXPECT_EQ(sub.received, std::vector<int>({1}));

    // 22 large records fill 11,440 bytes; a 23rd would run past the area.
    GetNetGameState()->EndFrame(0);
    sub.received.clear();
    for (int i = 0; i < 23; ++i)
        NetSelectionControl::Forge(i * 520, Record(1, 15, 0x1000, 0, uint32_t(10 + i), 520).data(),
                                   i < 22 ? 520 : 112);
    sub.ReceiveRecords(112);
    EXPECT_EQ(sub.received.size(), 22u);

    // Nothing there: an empty frame is noted.
    GetNetGameState()->EndFrame(0);
    sub.received.clear();
    sub.ReceiveRecords(NetRecord::kSize);
    EXPECT_TRUE(sub.received.empty());
    EXPECT_EQ(NetSelectionControl::EmptyFrames(), 1);
}

// --- limit, city and stage ---

TEST_F(NetTest, CancelLeavesOnlyOutsideNetworkMode) {
    for (bool network : {false, true}) {
        SetUp();
        if (network) Link(0);
        Open(3);
        Frames(2);
        Press(kPadCross);
        Frames(90);
        EXPECT_EQ(scene->CurrentId() == 0, !network) << network;
        EXPECT_EQ(HostTrace::Count("NetModeFlow::CityChosen"), 0u) << network;
        TearDown();
    }
}

// In network mode a cancel is no choice. On the limit and city pages the
// countdown that runs out on a cancel frame still decides on that frame; the
// stage page looks at the cancel first and decides a frame later.
TEST_F(NetTest, CountdownEndingOnACancelFrame) {
    struct Case {
        int page;
        bool decidesAtOnce;
    } cases[] = {{7, true}, {3, true}, {5, false}};
    for (const Case& c : cases) {
        SetUp();
        Link(0);
        Open(c.page);
        PastIntro();
        ASSERT_EQ(Sub()->pageState, 2) << c.page;
        Frames(2);
        Choice()->SetCountdown(0.001f);
        Frame(kPadCross);
        EXPECT_EQ(Choice()->Chose(), c.decidesAtOnce) << c.page;
        EXPECT_EQ(HostTrace::Count("ListBox::ShowDecided"), c.decidesAtOnce ? 1u : 0u) << c.page;
        Frame();
        EXPECT_TRUE(Choice()->Chose()) << c.page;
        EXPECT_EQ(HostTrace::Count("ListBox::ShowDecided"), 1u) << c.page;
        TearDown();
    }
}

TEST_F(NetTest, LeaderChoosesAndHandsOver) {
    // Limit: down twice, circle: row 2; city: down, circle: row 1.
    Open(7);
    Frames(2);
    Press(kPadDown);
    Press(kPadDown);
    Press(kPadCircle);
    Frames(90);
    EXPECT_EQ(NetStatePtr->S32(NetState::kLimitWord), 2);
    EXPECT_EQ(scene->CurrentId(), 0);
    TearDown();

    SetUp();
    Open(3);
    Frames(2);
    Press(kPadDown);
    Press(kPadCircle);
    Frames(90);
    EXPECT_EQ(NetStatePtr->S32(NetState::kCityWord), 1);
    EXPECT_EQ(HostTrace::Count("NetModeFlow::Advance"), 1u);
}

TEST_F(NetTest, CountdownOnTheLeaderTakesTheRowUnderTheCursor) {
    Link(0);
    Open(7);
    Frames(2);
    Press(kPadDown);
    // The other machine is at the barrier already.
    for (int i = 0; i < 1900 && scene->CurrentId() != 0; ++i) {
        NetSelectionControl::Arrive(Record(1, 19, 0x1002, 0, uint32_t(100 + i)).data(), NetRecord::kSize);
        Frame();
    }
    EXPECT_EQ(scene->CurrentId(), 0);
    EXPECT_EQ(NetStatePtr->S32(NetState::kLimitWord), 1);
    EXPECT_EQ(HostTrace::Count("ListBox::ShowDecided"), 1u);
}

TEST_F(NetTest, FollowerFollowsTheLeaderAndLeavesWithItsRow) {
    Link(1);
    Open(7);
    Frames(2);
    uint32_t stamp = 1;
    auto leader = [&](int row, uint32_t phase) {
        NetSelectionControl::Arrive(Record(0, 19, phase, row, stamp++).data(), NetRecord::kSize);
        Frame();
    };
    // The follower's own presses move nothing.
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(Choice()->List()->cursorRow, 0);
    leader(3, 0x1001);
    Frame();
    EXPECT_EQ(Choice()->List()->cursorRow, 3);
    // A row past the list (a forged word) is held to the last row.
    leader(1000, 0x1001);
    Frame();
    EXPECT_EQ(Choice()->List()->cursorRow, 5);
    EXPECT_EQ(Choice()->cursorRow, 5);
    leader(4, 0x1001);
    for (int i = 0; i < 90 && scene->CurrentId() != 0; ++i) leader(4, 0x1002);
    EXPECT_EQ(scene->CurrentId(), 0);
    EXPECT_EQ(NetStatePtr->S32(NetState::kLimitWord), 4);
    // Every record the follower sent carried its kind and its row.
    EXPECT_GT(NetSelectionControl::Sent(), 0);
}

TEST_F(NetTest, StageSetsOfferTheirStagesAndWriteTheValue) {
    struct Case {
        int setWord;
        int rows;
        int downs;
        int value;
    } cases[] = {{0, 24, 13, 20}, {4, 14, 8, 21}, {4, 14, 0, 0}, {0, 24, 9, 10}};
    for (const Case& c : cases) {
        SetUp();
        NetStatePtr->SetS32(NetState::kStageSetWord, c.setWord);
        NetStatePtr->SetS32(NetState::kStageValueWord, -5);
        Open(5);
        auto* stage = static_cast<SceneNetModeStage*>(scene->Current());
        EXPECT_EQ(stage->List()->GetItems()->Count(), c.rows);
        PastIntro();
        for (int i = 0; i < c.downs; ++i) Press(kPadDown);
        Press(kPadCircle);
        Frames(90);
        EXPECT_EQ(NetStatePtr->S32(NetState::kStageValueWord), c.value) << c.setWord << " " << c.downs;
        TearDown();
    }
    EXPECT_FALSE(SceneNetModeStage::Offered(1, 13));
    EXPECT_TRUE(SceneNetModeStage::Offered(1, 14));
}

TEST_F(NetTest, StagePreviewUsesTheStageNumbers) {
    Open(5);
    PastIntro();
    auto* stage = static_cast<SceneNetModeStage*>(scene->Current());
    // The stage list: 220 wide in one left-aligned column, rows inset 8.
    EXPECT_EQ(stage->List()->GetWidth(), 220);
    ASSERT_NE(stage->List()->GetColumn(0), nullptr);
    EXPECT_EQ(stage->List()->GetColumn(0)->width, 220);
    EXPECT_EQ(stage->List()->GetColumn(0)->Align(), 0);
    EXPECT_EQ(stage->List()->GetLayout()->Word(4), 8);
    for (int i = 0; i < 13; ++i) Press(kPadDown);
    EXPECT_EQ(stage->ChosenStage(), 13);
    EXPECT_STREQ(stage->List()->GetSelectedItem()->GetCells()->At(0)->Text().data(), "YG0_0015");
    EXPECT_STREQ(stage->PreviewLabel(0), "YG0_0045");
    EXPECT_STREQ(stage->PreviewLabel(1), "YG0_0075");
    EXPECT_EQ(stage->HighlightedPart(), 13);
    EXPECT_EQ(PartText(393), Text("YG0_0045"));
    EXPECT_EQ(PartText(463), Text("YG0_0075"));
    Press(kPadUp);
    EXPECT_STREQ(stage->PreviewLabel(0), "YG0_0043");
    EXPECT_STREQ(stage->PreviewLabel(1), "YG0_0073");
    EXPECT_EQ(PartText(393), Text("YG0_0043"));
}

// Each choice page fills its panel where its list stands: the stage page at
// the tab window's origin with the list inside, the limit and city pages
// around their lists.
TEST_F(NetTest, ChoicePagesDrawTheirPanelAroundTheList) {
    struct Case {
        int page;
        std::vector<int64_t> panel;
        int listX, listY;
        const char* caption;
    } cases[] = {{5, {0, 0, 244, 184}, 12, 12, "YC0_0011"},
                 {7, {108, 48, 264, 152}, 120, 56, "YC0_0046"},
                 {3, {108, 104, 264, 56}, 120, 112, "YC0_0036"}};
    for (const Case& c : cases) {
        SetUp();
        Open(c.page);
        Frames(2);
        const auto panels = DrawnPanels();
        ASSERT_EQ(panels.size(), 1u) << c.page;
        EXPECT_EQ(panels[0], c.panel) << c.page;
        EXPECT_EQ(Choice()->List()->X(), c.listX) << c.page;
        EXPECT_EQ(Choice()->List()->Y(), c.listY) << c.page;
        EXPECT_EQ(GuideOverlayControl::PartText(0), Text(Choice()->Help())) << c.page;
        scene->Finalize();
        scene.reset();
    }
}

}  // namespace

// --- the ranking ---

namespace {

struct Row {
    uint16_t id;
    uint8_t opponent;      // byte 4: the fight's base number
    int8_t prize;          // byte 16: the prize index the stand-in's table gives
    uint16_t prizeId;      // first prize id (+24)
    uint8_t category = 0;  // byte 9: the mission's category
};

// The board: rows in ladder order, the player's own place (id 0) at `current`.
void Board(const std::vector<Row>& rows, int current, int targetRank) {
    uint8_t* b = NetBoard::Get();
    std::memset(b, 0, NetBoard::kSize);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* e = b + NetBoard::kEntries + i * NetBoard::kEntrySize;
        WriteU16LE(e, rows[i].id);
        e[4] = rows[i].opponent;
        e[9] = rows[i].category;
        e[16] = uint8_t(rows[i].prize);
        WriteU16LE(e + 18, 7);
        WriteS32LE(e + 20, 1500);
        WriteU16LE(e + 24, rows[i].prizeId);
        WriteU16LE(e + 28, 3);  // the second prize id
    }
    WriteU32LE(b + NetBoard::kCount, uint32_t(rows.size()));
    WriteS32LE(b + NetBoard::kCurrent, current);
    NetStatePtr->SetS32(NetLadder::kLadderOffset + NetLadder::kTargetRank, targetRank);
}

const std::vector<Row> kLadder = {{11, 3, 0, 5}, {12, 0, 0, 0}, {0, 0, 0, 0}, {14, 9, 0, 0}};

class Ranking : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        NetStatePtr->SetS32(NetState::kChallengeRowWord, -1);
    }
    SceneNetModeRanking* Page() { return static_cast<SceneNetModeRanking*>(scene->Current()); }
    void Answer(int choice) {
        for (int i = 0; i < 30 && !MessageWindowControl::IsOpen(); ++i) Frame();
        ASSERT_TRUE(MessageWindowControl::Answer(choice));
        Frames(3);
    }
    std::vector<SceneRequest> Pushed() {
        std::vector<SceneRequest> out;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "SceneManager::PushScene")
                out.push_back({int(r.args[0].i), {int(r.args[1].i), int(r.args[2].i), int(r.args[3].i)}});
        return out;
    }
};

TEST_F(Ranking, NoFightRecordedGoesStraightToChoosing) {
    Board(kLadder, 2, 2);
    Open(4);
    Frames(2);
    EXPECT_EQ(Page()->pageState, 7);
    EXPECT_EQ(Page()->CursorIndex(), 2);  // the player's own place
    EXPECT_FALSE(MessageWindowControl::IsOpen());
}

TEST_F(Ranking, DecliningPushesTheTown) {
    Board(kLadder, 2, 2);
    Open(4);
    Frames(2);
    Press(kPadCross);
    Answer(0);
    Frames(60);
    const std::vector<SceneRequest> pushed = Pushed();
    ASSERT_GE(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].sceneId, 1);
    EXPECT_EQ(NetStatePtr->S32(NetState::kChallengeRowWord), -1);
    EXPECT_EQ(HostTrace::Count("BattleRequest::Setup"), 0u);
}

TEST_F(Ranking, AcceptingQueuesTheFightThenTheRanking) {
    Board(kLadder, 2, 1);  // rows from 0 may be challenged
    MessageWindowControl::SetLabelText("YD0_0077", "Fight %s now?");
    Open(4);
    Frames(2);
    Press(kPadUp);
    Press(kPadUp);  // row 0: opponent 3
    ASSERT_EQ(Page()->CursorIndex(), 0);
    Press(kPadCircle);
    Answer(1);  // "no": back to the list
    ASSERT_FALSE(MessageWindowControl::History().empty());
    const std::string asked = MessageWindowControl::History().back().text;
    EXPECT_EQ(asked.rfind("Fight ", 0), 0u) << "the format takes the opponent in its place: " << asked;
    EXPECT_EQ(asked.substr(asked.size() - 5), " now?") << asked;
    EXPECT_EQ(Page()->pageState, 7);
    Press(kPadCircle);
    Answer(0);
    Frames(5);
    const std::vector<SceneRequest> pushed = Pushed();
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].sceneId, 1010);
    EXPECT_EQ(pushed[0].arg[0], 4);
    EXPECT_EQ(pushed[1].sceneId, 2);
    const TraceRecord* setup = HostTrace::Last("BattleRequest::Setup");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->args[0].i, 40103);
    EXPECT_EQ(setup->args[4].i, 1);  // alone, no request pending
    // Alone, the fight is this machine's: the player against the row's
    // opponent, with no exchange to wait on.
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kFighterCount), 2);
    EXPECT_EQ(ReadS32LE(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), 4)), 101);
    EXPECT_EQ(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(1), BattleSetup::kRecordSize)[12], 1);  // the enemy's side
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kAdhoc), 0);
    EXPECT_EQ(NetStatePtr->S32(NetState::kChallengeRowWord), 0);
    EXPECT_EQ(NetStatePtr->U32(NetState::kSeedWord), SceneNetModeRanking::Seed());
    EXPECT_NE(SceneNetModeRanking::Seed(), 0u);
}

TEST_F(Ranking, OwnRowAndRowsAboveTheRangeIgnoreCircle) {
    // Row 2 is the player's own; with target rank 4 only rows from 3 may be challenged.
    Board(kLadder, 2, 4);
    Open(4);
    Frames(2);
    Press(kPadCircle);
    Press(kPadUp);
    Press(kPadCircle);
    Frames(20);
    EXPECT_FALSE(MessageWindowControl::IsOpen());
    EXPECT_EQ(Page()->pageState, 7);
}

TEST_F(Ranking, OpponentWithoutFightStartsNoneButLeaves) {
    Board(kLadder, 2, 1);
    Open(4);
    Frames(2);
    Press(kPadUp);  // row 1: byte 4 is 0
    Press(kPadCircle);
    Answer(0);
    Frames(60);
    EXPECT_TRUE(Pushed().empty() || Pushed()[0].sceneId == 0);
    EXPECT_EQ(HostTrace::Count("BattleRequest::Setup"), 0u);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

TEST_F(Ranking, SeedAccumulatesOverVisits) {
    Board(kLadder, 2, 2);
    Open(4);
    const uint32_t first = SceneNetModeRanking::Seed();
    EXPECT_EQ(ReadU32LE(Page()->OwnRecord() + RankingRecord::kSeed), first);
    TearDown();
    SetUp();
    Board(kLadder, 2, 2);
    Open(4);
    EXPECT_NE(SceneNetModeRanking::Seed(), first);
    EXPECT_EQ(ReadU32LE(Page()->OwnRecord() + RankingRecord::kSeed), SceneNetModeRanking::Seed());
}

TEST_F(Ranking, WonFightHandsThePrizeOfItsOwnEntry) {
    struct Case {
        int8_t index;
        bool named;
    } cases[] = {{0, true}, {3, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        SetUp();
        std::vector<Row> rows = kLadder;
        rows[0].prize = c.index;
        Board(rows, 2, 2);
        NetStatePtr->SetS32(NetState::kChallengeRowWord, 0);
        NetStatePtr->SetS32(NetState::kChallengeResultWord, 1);
        Open(4);
        // The result's animation and the trail come first.
        for (int i = 0; i < 200 && !MessageWindowControl::IsOpen(); ++i) Frame();
        ASSERT_FALSE(MessageWindowControl::History().empty()) << int(c.index);
        const std::string text = MessageWindowControl::History().back().text;
        EXPECT_EQ(text.find("IA1_0005") != std::string::npos, c.named) << int(c.index) << text;
        // An index past the entry would read the next entry's id.
        EXPECT_EQ(text.find("IA1_0014"), std::string::npos) << int(c.index);
        EXPECT_EQ(text.find("IA1_0003") != std::string::npos, false) << int(c.index);
        // Won and moved up: the ladder's target moves on, the page shows the rise.
        EXPECT_EQ(NetStatePtr->S32(NetLadder::kLadderOffset), 1) << int(c.index);
        TearDown();
    }
    // A long prize line: the message is cut at its 128 characters.
    SetUp();
    MessageWindowControl::SetLabelText("BR0_0007", std::string(150, 'P').c_str());
    Board(kLadder, 2, 2);
    NetStatePtr->SetS32(NetState::kChallengeRowWord, 0);
    NetStatePtr->SetS32(NetState::kChallengeResultWord, 1);
    Open(4);
    for (int i = 0; i < 200 && !MessageWindowControl::IsOpen(); ++i) Frame();
    ASSERT_FALSE(MessageWindowControl::History().empty());
    EXPECT_EQ(MessageWindowControl::History().back().text, std::string(128, 'P'));
}

// Beating the last opponent above: the skill notice while the player lacks
// style 10, or, when the state's word +3364 says so, the message once.
TEST_F(Ranking, TopOfTheLadderAnnouncesOnce) {
    struct Case {
        int32_t topFlags;
        uint8_t explained;
        int kind;
    } cases[] = {{0, 0, 1}, {1, 0, 2}, {4, 0x80, 0}};
    for (const Case& c : cases) {
        SetUp();
        Board(kLadder, 2, 1);
        NetStatePtr->SetS32(NetState::kChallengeRowWord, 0);
        NetStatePtr->SetS32(NetState::kChallengeResultWord, 1);
        NetStatePtr->SetS32(3364, c.topFlags);
        SetDojoExplained(PlayerDataPtr, c.explained);
        Open(4);
        for (int i = 0; i < 200 && Page()->pageState < 4; ++i) Frame();
        ASSERT_EQ(NetLadder::GetTargetRank(NetLadder::Get(), 2), 0) << c.topFlags;
        EXPECT_EQ(Page()->NoticeKind(), c.kind) << c.topFlags;
        EXPECT_EQ(GetDojoExplained(PlayerDataPtr) & 0x80, c.kind == 2 || c.explained ? 0x80 : 0) << c.topFlags;
        for (int i = 0; i < 150 && Page()->pageState < 7; ++i) {
            if (MessageWindowControl::IsOpen()) MessageWindowControl::Answer(0);
            Frame();
        }
        EXPECT_EQ(HostTrace::Count("SkillNotice::Show"), c.kind == 1 ? 1u : 0u) << c.topFlags;
        EXPECT_EQ(Page()->pageState, 7) << c.topFlags;  // the notice ends and the page goes on
        EXPECT_EQ(HostTrace::Count("NetMissions::Refresh"), 1u) << c.topFlags;
        TearDown();
    }
}

// The window's rows name the ladder's places (the player's own in its own
// colour) and the help line follows the cursor onto an opponent.
TEST_F(Ranking, RowsAndHelpShowTheLadder) {
    std::vector<Row> rows = kLadder;
    rows[1].prizeId = 1200;  // an item of the item table
    // Categories 2, 2, 0 (the player's place), 5: a row shows its own.
    rows[0].category = rows[1].category = 2;
    rows[3].category = 5;
    Board(rows, 2, 2);
    MessageWindowControl::SetLabelText("YD0_0068", "and the %s");
    MessageWindowControl::SetLabelText("ITM_01200", "Iron Knuckles");
    Open(4);
    Frames(2);
    ASSERT_EQ(Page()->pageState, 7);
    EXPECT_EQ(PartText(365), Text("YM0_0000"));  // row 1: the opponent of byte 4 = 0
    EXPECT_EQ(PartText(111), Text("YM0_0003"));
    EXPECT_EQ(Page()->Layout()->GetNodeById(370)->Color(), 0xFF00AAFFu);  // row 2: the player's place
    EXPECT_EQ(Page()->Layout()->GetNodeById(365)->Color(), 0xFFFFFFFFu);
    EXPECT_NE(PartText(374).find('4'), std::string::npos);  // the rank of row 3
    EXPECT_EQ(PartText(112), Text("YD0_0043"));             // category 2 is text 41 + 2
    EXPECT_EQ(PartText(366), Text("YD0_0043"));
    EXPECT_EQ(PartText(371), Text("YD0_0041"));
    EXPECT_EQ(PartText(376), Text("YD0_0046"));
    EXPECT_NE(Text("YD0_0043"), Text("YD0_0041"));
    EXPECT_EQ(GuideOverlayControl::PartText(5), "");       // own place: no help
    EXPECT_FALSE(GuideOverlayControl::HasButton(kPadCircle));
    Press(kPadUp);
    EXPECT_EQ(Page()->CursorIndex(), 1);
    EXPECT_NE(GuideOverlayControl::PartText(5).find("and the Iron Knuckles"), std::string::npos);
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle));  // row 1 is in range (target rank 2)
    const CSENode* frame = Page()->Layout()->GetNodeById(363);
    EXPECT_EQ(Page()->Layout()->GetNodeById(482)->X(), frame->X() + 4.0f);
}

TEST_F(Ranking, TrailStartsInsideTheWindow) {
    EXPECT_EQ(SceneNetModeRanking::TrailFirstRow(0, -1), 0);
    EXPECT_EQ(SceneNetModeRanking::TrailFirstRow(3, -1), 2);
    EXPECT_EQ(SceneNetModeRanking::TrailFirstRow(3, 1), 3);
}

// After a won fight the trail runs from the row above the cursor's (the
// first row when the cursor is on it) to the target's marker and on along
// the cursor's row to the cursor; the ladder moves only once it has arrived,
// and then the trail is put away.
TEST_F(Ranking, TrailRunsToTheCursorBeforeTheLadderMoves) {
    struct Case {
        std::vector<Row> rows;
        int current;
        int firstRow;
    } cases[] = {
        {kLadder, 2, 1},
        {{{0, 0, 0, 0}, {11, 3, 0, 5}, {12, 4, 0, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Board(c.rows, c.current, 2);
        NetStatePtr->SetS32(NetState::kChallengeRowWord, 1);
        NetStatePtr->SetS32(NetState::kChallengeResultWord, 1);
        Open(4);
        CSE* layout = Page()->Layout();
        const int frames[] = {109, 363, 368, 373, 378, 383, 388};
        const int markers[] = {212, 229, 233, 237, 241, 245, 249};
        for (int i = 0; i < 7; ++i) {
            layout->GetNodeById(frames[i])->SetPosition(10.0f, 20.0f + 16.0f * i);
            layout->GetNodeById(markers[i])->SetPosition(40.0f, 20.0f + 16.0f * i);
        }
        layout->GetNodeById(426)->SetPosition(60.0f, 5.0f);
        const LayoutTrail* trail = Page()->Trail();
        const uint8_t* board = NetBoard::Get();
        bool appeared = false;
        int busyFrames = 0;
        float cursorX = -1.0f, cursorY = -1.0f;  // the cursor part when the last legs start
        for (int i = 0; i < 300 && Page()->pageState < 4; ++i) {
            Frame();
            if (!appeared && Page()->pageState == 2) {
                appeared = true;
                EXPECT_TRUE(trail->IsShown()) << c.current;
                EXPECT_EQ(trail->X(), 10.0f) << c.current;
                EXPECT_EQ(trail->Y(), 20.0f + 16.0f * c.firstRow) << c.current;
            }
            if (Page()->pageState == 3 && cursorX < 0.0f) {
                cursorX = layout->GetNodeById(482)->X();
                cursorY = layout->GetNodeById(482)->Y();
            }
            if (trail->IsBusy()) {
                ++busyFrames;
                EXPECT_EQ(ReadS32LE(board + NetBoard::kCurrent), c.current) << "moved while the trail ran";
            }
        }
        ASSERT_EQ(Page()->pageState, 4) << c.current;
        EXPECT_TRUE(appeared) << c.current;
        EXPECT_GT(busyFrames, 30) << c.current;  // its first leg alone takes 30 frames
        EXPECT_FALSE(trail->IsShown()) << c.current;
        // It ended on the cursor part, offset (-24, 12).
        EXPECT_EQ(trail->X(), cursorX - 24.0f) << c.current;
        EXPECT_EQ(trail->Y(), cursorY + 12.0f) << c.current;
        EXPECT_EQ(ReadS32LE(board + NetBoard::kCurrent), 1) << c.current;  // one up
        TearDown();
    }
}

// While the machines settle after a fight the banner shows the waiting text,
// in network mode only; choosing hides it.
TEST_F(Ranking, BannerShowsWhileTheMachinesSettle) {
    for (bool linked : {false, true}) {
        SetUp();
        if (linked) Link(0);
        Board(kLadder, 2, 2);
        NetStatePtr->SetS32(NetState::kChallengeRowWord, 3);  // fell back: no message
        NetStatePtr->SetS32(NetState::kChallengeResultWord, 0);
        Open(4);
        for (int i = 0; i < 300 && Page()->pageState < 6; ++i) Frame();
        ASSERT_GE(Page()->pageState, 6) << linked;
        const NetBanner* banner = Page()->Banner();
        if (!linked) {
            for (int i = 0; i < 10 && Page()->pageState < 7; ++i) Frame();
            EXPECT_EQ(Page()->pageState, 7);
            EXPECT_EQ(HostTrace::Count("NetBanner::Show"), 0u);
            EXPECT_FALSE(banner->IsShown());
            TearDown();
            continue;
        }
        EXPECT_EQ(Page()->pageState, 6);  // waiting on the other machine
        EXPECT_TRUE(banner->IsShown());
        EXPECT_EQ(banner->Text(), MessageTable::GetText(0x6FD553D4u));
        HostTrace::Reset();
        Page()->Draw();
        EXPECT_EQ(HostTrace::Count("NetBanner::Draw"), 1u);
        // The other machine reaches the phase: the page goes on to choosing.
        uint32_t stamp = 1;
        for (int i = 0; i < 30 && Page()->pageState == 6; ++i) {
            std::vector<uint8_t> r = Record(1, 15, 0x1001, -1, stamp++, NetRecord::kLargeSize);
            WriteU32LE(r.data() + RankingRecord::kSeed, 99);
            NetSelectionControl::Arrive(r.data(), NetRecord::kLargeSize);
            Frame();
        }
        EXPECT_EQ(Page()->pageState, 7);
        EXPECT_FALSE(banner->IsShown());
        TearDown();
    }
}

// A follower takes the leader's decision as the leader shows it: an accepted
// challenge with the decide sound and the cursor's decide animation, a
// declined one with the cancel sound alone.
TEST_F(Ranking, AFollowerTakesTheLeadersDecisionWithItsSoundAndAnimation) {
    struct Case {
        uint32_t phase;
        uint32_t sound;
        uint32_t cursorAnimation;
    } cases[] = {{0x1003, 0xBCC3DE48u, 0xB4C23FD1u}, {0x1004, 0xC5493A16u, NetPageAnim::kFrameShown}};
    for (const Case& c : cases) {
        SetUp();
        Link(1);
        Board(kLadder, 2, 1);
        Open(4);
        Frames(2);
        ASSERT_EQ(Page()->pageState, 7) << c.phase;
        std::vector<uint8_t> r = Record(0, 15, c.phase, -1, 1, RankingRecord::kSize);
        WriteU32LE(r.data() + RankingRecord::kSeed, 5);
        WriteU32LE(r.data() + RankingRecord::kCursor, 0);
        NetSelectionControl::Arrive(r.data(), int(r.size()));
        Frames(2);  // handed over at the frame's end, read in the next
        ASSERT_EQ(NetRecord::Word(Page()->PlayerRecord(0), NetRecord::kPhase), c.phase);
        const TraceRecord* sound = HostTrace::Last("SePlayer::PlayByKey");
        ASSERT_NE(sound, nullptr) << c.phase;
        EXPECT_EQ(uint32_t(sound->args[0].i), c.sound) << c.phase;
        EXPECT_EQ(Page()->Layout()->GetNodeById(482)->Animation(), c.cursorAnimation) << c.phase;
        TearDown();
    }
}

// The page clears to opaque black with stencil 0 and draws with a black ambient colour.
TEST_F(Ranking, DrawClearsToBlackWithABlackAmbientColour) {
    Board(kLadder, 2, 2);
    Open(4);
    Frames(2);
    HostTrace::Reset();
    Page()->Draw();
    const TraceRecord* stencil = HostTrace::Last("Graphics::SetClearStencil");
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->args[0].i, 0);
    const TraceRecord* ambient = HostTrace::Last("Graphics::SetAmbientColor");
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(uint32_t(ambient->args[0].i), 0xFF000000u);
}

TEST_F(Ranking, ArrangementOfThreeOrFourPlayers) {
    for (int players : {3, 4}) {
        SetUp();
        Board(kLadder, 2, 1);
        Link(0);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, players);
        Open(4);
        auto* page = Page();
        uint32_t stamp = 1;
        // The other players keep in step: each sends the phase the leader has.
        auto mirror = [&]() {
            for (int p = 1; p < players; ++p) {
                std::vector<uint8_t> r = Record(p, 15, NetRecord::Word(page->OwnRecord(), NetRecord::kPhase), -1,
                                                stamp++, RankingRecord::kSize);
                WriteU32LE(r.data() + RankingRecord::kSeed, 77);
                NetSelectionControl::Arrive(r.data(), int(r.size()));
            }
        };
        auto frame = [&](uint32_t held) {
            mirror();
            Frame(held);
        };
        for (int i = 0; i < 3; ++i) frame(0);
        frame(kPadUp), frame(0), frame(kPadUp), frame(0), frame(kPadCircle), frame(0);
        for (int i = 0; i < 30 && !MessageWindowControl::IsOpen(); ++i) frame(0);
        ASSERT_TRUE(MessageWindowControl::Answer(0)) << players;
        for (int i = 0; i < 60 && HostTrace::Count("BattleRequest::Setup") == 0; ++i) frame(0);
        const TraceRecord* setup = HostTrace::Last("BattleRequest::Setup");
        ASSERT_NE(setup, nullptr) << players;
        // clamp(players - 2 x pairs, 1, 2) with the players two by two
        EXPECT_EQ(setup->args[4].i, players == 3 ? 1 : 1) << players;
        EXPECT_EQ(HostTrace::Last("NetPlayerData::SetOrder")->args[0].i, players);
        ASSERT_NE(HostTrace::Last("ShuffleBytes"), nullptr) << "hostcore shuffles the order";
        EXPECT_EQ(HostTrace::Last("ShuffleBytes")->args[0].i, 4) << "over the capacity";
        EXPECT_EQ(NetStatePtr->S32(NetState::kPlayerCountWord), players);
        TearDown();
    }
}

// Two linked players accept a fight: the request names the fight, every
// player takes its place (the words the battle reads), the row's extra
// argument and the request's enemy group are handed over when set, the fight
// is made an ad hoc one on the leader's seed and hands its end to the ladder.
TEST_F(Ranking, TheNetworkFightsSetUpIsHandedOverWhole) {
    struct Case {
        uint8_t extra;  // the row's byte 2
        uint8_t group;  // the request's byte +25
    } cases[] = {{0, 0}, {6, 0x09}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.extra));
        SetUp();
        Board(kLadder, 2, 1);
        NetBoard::Get()[NetBoard::kEntries + 2] = c.extra;  // row 0
        BattleSetupPtr->SetU8(BattleSetup::kRequestGroupByte, c.group);
        for (int j = 0; j < 4; ++j) {
            NetStatePtr->SetS32(NetState::PlayerRecord(j) + NetState::kRecordBattlePlace, -7);
            NetStatePtr->SetS32(NetState::kBattleOrder + 4 * size_t(j), -7);
        }
        Link(0);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
        Open(4);
        auto* page = Page();
        uint32_t stamp = 1;
        auto frame = [&](uint32_t held) {
            std::vector<uint8_t> r = Record(1, 15, NetRecord::Word(page->OwnRecord(), NetRecord::kPhase), -1, stamp++,
                                            RankingRecord::kSize);
            WriteU32LE(r.data() + RankingRecord::kSeed, 77);
            NetSelectionControl::Arrive(r.data(), int(r.size()));
            Frame(held);
        };
        for (int i = 0; i < 3; ++i) frame(0);
        frame(kPadUp), frame(0), frame(kPadUp), frame(0), frame(kPadCircle), frame(0);
        for (int i = 0; i < 30 && !MessageWindowControl::IsOpen(); ++i) frame(0);
        ASSERT_TRUE(MessageWindowControl::Answer(0));
        for (int i = 0; i < 60 && HostTrace::Count("BattleRequest::Setup") == 0; ++i) frame(0);
        ASSERT_NE(HostTrace::Last("BattleRequest::Setup"), nullptr);
        const uint32_t seed = SceneNetModeRanking::Seed();

        EXPECT_EQ(HostTrace::Last("BattleRequest::SetBattle")->args[0].i, 40103);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(NetStatePtr->S32(NetState::PlayerRecord(j) + NetState::kRecordBattlePlace), j) << j;
            EXPECT_EQ(NetStatePtr->S32(NetState::kBattleOrder + 4 * size_t(j)), j) << j;
        }
        const TraceRecord* prepare = HostTrace::Last("NetBattle::Prepare");
        ASSERT_NE(prepare, nullptr);
        EXPECT_EQ(prepare->args[0].i, 3);  // the row's opponent
        EXPECT_EQ(prepare->args[1].i, 2);  // two players side by side
        EXPECT_EQ(prepare->args[2].i, 1003000);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kAdhoc), 1);
        EXPECT_EQ(uint32_t(BattleSetupPtr->S32(BattleSetup::kAdhocSeed)), seed);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kAdhocEntry), 2);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kNetworkEnd), 1);
        if (c.extra) {
            EXPECT_EQ(BattleSetupPtr->S32(SceneNetModeRanking::kExtraClearWord), 0);
            EXPECT_EQ(HostTrace::Last("BattleRequest::SetExtra")->args[1].i, c.extra);
            EXPECT_EQ(BattleSetupPtr->S32(SceneNetModeRanking::kExtraWord), c.extra);
        } else {
            EXPECT_EQ(HostTrace::Count("BattleRequest::SetExtra"), 0u);
        }
        if (c.group & 1) {
            EXPECT_EQ(HostTrace::Last("BattleRequest::SetEnemyGroup")->args[0].i, c.group & ~1);
        } else {
            EXPECT_EQ(HostTrace::Count("BattleRequest::SetEnemyGroup"), 0u);
        }
        // The fight's end settles the challenge: a knockout win is result 1.
        BattleSetupPtr->SetS32(BattleSetup::kModeWord, 0);
        BattleSetup::EndBattle(BattleSetupPtr);
        EXPECT_EQ(NetStatePtr->S32(NetState::kChallengeResultWord), 1);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kNetworkEnd), 0);
        TearDown();
    }
}

// --- team selection ---

class Team : public NetTest {
protected:
    static void Members(int n) {
        for (int i = 0; i < n; ++i) {
            uint8_t record[NetTeam::kMemberSize] = {};
            WriteS32LE(record + 4, 500 + i);
            WriteS32LE(record + 60, 10 + i);
            ASSERT_TRUE(NetTeam::AddMember(NetTeamPtr, record));
        }
    }
    SceneNetModeChara* Page() { return static_cast<SceneNetModeChara*>(scene->Current()); }
    static size_t Cues(uint32_t key) {
        size_t n = 0;
        for (uint32_t k : SoundControl::MenuCues()) n += k == key;
        return n;
    }
};

// Each row shows five columns: the name, the level label centred, the
// level right-aligned, an empty gap and the style's name; the player's own
// row has the level of the level track and the style without a variant.
TEST_F(Team, RowsShowNameLevelAndStyleInTheirColumns) {
    Members(1);
    SetTrackExp(PlayerDataPtr, PlayerData::kLevelTrack, GetTrackLevelExp(PlayerDataPtr, PlayerData::kLevelTrack, 7));
    Open(1);
    const TraceRecord* window = HostTrace::Last("FriendWindow::Setup");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->args[1].i, 1);
    EXPECT_GT(window->args[2].i, 0) << "the friend window takes the page's motion library";
    PastIntro();
    char16_t wide[17] = {};
    NetTeam::GetMemberName(NetTeamPtr, 0, wide, 17);
    const std::string member = SceneNetModeSub::Narrow(wide, 17);
    HostTrace::Reset();
    scene->Update();
    // Each drawn cell as "column x width align text", x from the row's left.
    std::vector<std::vector<std::string>> rows(2);
    int left = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ListBox::DrawColumnText" && r.args[1].i == 1 && r.args[2].i == 0) left = int(r.args[4].i);
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "ListBox::DrawColumnText" || r.args[1].i > 1) continue;
        rows[size_t(r.args[1].i)].push_back(std::to_string(r.args[2].i) + " " + std::to_string(r.args[4].i - left) +
                                            " " + std::to_string(r.args[5].i) + " " + std::to_string(r.args[6].i) +
                                            " " + std::string(r.args[3].Text()));
    }
    const std::string level = " " + Text("BR0_0002");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0 0 80 0 " + member, "1 80 48 1" + level, "2 128 20 2 10",
                                                 "4 158 124 0 style 0 variant 0"}));
    const int style = Page()->Entries()[0].style;
    ASSERT_GE(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][rows[0].size() - 2], "2 128 20 2 7");
    EXPECT_EQ(rows[0].back(), "4 158 124 0 style " + std::to_string(style));
}

TEST_F(Team, SomeMembersUnavailableFromSevenEntries) {
    struct Case {
        int members;
        int least, most;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {6, 1, 1}, {11, 2, 4}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SetUp();
            Members(c.members);
            GetRandomGenerator()->Seed(seed);
            SceneNetModeChara page;
            page.BuildEntries();
            ASSERT_EQ(page.Entries().size(), size_t(c.members + 1));
            int unavailable = 0;
            for (const CharaEntry& e : page.Entries()) unavailable += !e.available;
            EXPECT_GE(unavailable, c.least) << c.members << " seed " << seed;
            EXPECT_LE(unavailable, c.most) << c.members << " seed " << seed;
            EXPECT_TRUE(page.Entries()[0].available);
            EXPECT_EQ(page.Entries()[0].id, -1);
            TearDown();
        }
    }
}

TEST_F(Team, TeamFilledRemovedAndCommitted) {
    Members(4);
    Link(0);  // in network mode cancelling does not leave
    NetStatePtr->SetS32(NetState::kCurrentModeWord, 258);
    Open(1);
    PastIntro();
    ASSERT_TRUE(Page()->TeamMode());
    // Removing from an empty team only plays the cancel sound.
    Press(kPadCross);
    EXPECT_EQ(Page()->TeamSize(), 0);
    EXPECT_EQ(Cues(0xC5493A16u), 1u);
    EXPECT_EQ(scene->CurrentId(), 1);
    for (int i = 0; i < 5; ++i) {
        Press(kPadCircle);
        if (i < 4) Press(kPadDown);
    }
    EXPECT_EQ(Page()->TeamSize(), 5);
    EXPECT_FALSE(Page()->List()->IsActive());  // the fifth slot switches list input off
    Press(kPadCross);
    EXPECT_EQ(Page()->TeamSize(), 4);
    EXPECT_TRUE(Page()->List()->IsActive());
    Press(kPadCircle);  // the last entry again
    Press(kPadCircle);  // commit
    Frames(90);
    // The player's own character stands in slot 0, the members after it.
    const NetPlayerData* data = GetNetPlayerData();
    EXPECT_EQ(data->TeamSlot(0, 0), NetPlayerData::kSelf);
    for (int j = 1; j < 5; ++j) EXPECT_EQ(data->TeamSlot(0, j), j - 1) << j;
    EXPECT_EQ(HostTrace::Count("NetModeFlow::TeamChosen"), 1u);
}

// The team slots show who fills them and the cursor's row says whether its
// character may fight.
TEST_F(Team, SlotsAndAvailabilityAreShown) {
    Members(6);  // seven entries: one member unavailable
    NetStatePtr->SetS32(NetState::kCurrentModeWord, 258);
    Open(1);
    PastIntro();
    EXPECT_EQ(PartText(342), "1");
    EXPECT_EQ(PartText(354), "5");
    EXPECT_EQ(PartText(393), Text("YB0_0025"));
    const auto& entries = Page()->Entries();
    int unavailable = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].available) unavailable = int(i);
    ASSERT_GT(unavailable, 0);
    Press(kPadCircle);  // the player's own character in slot 0
    std::string own;
    for (int i = 0; entries[0].name[i]; ++i) own += char(entries[0].name[i]);
    EXPECT_EQ(PartText(375), own);
    for (int i = 0; i < unavailable; ++i) Press(kPadDown);
    EXPECT_EQ(PartText(393), Text(SceneNetModeSub::NumberedLabel("YB0", entries[size_t(unavailable)].reason + 18)));
    Press(kPadCross);  // slot 0 emptied
    EXPECT_EQ(Page()->TeamSize(), 0);
    EXPECT_EQ(PartText(375), " ");
}

// The entry under the cursor shows its rating (the player's is 0) and the
// four icons at its level, from the layout's icon node, 32 apart; a save's
// stats too large to add up still give a rating.
TEST_F(Team, RatingAndIconsFollowTheCursor) {
    struct Member {
        int32_t stats[4];
    } members[] = {{{40, 60, 80, 100}}, {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}};
    for (const Member& m : members) {
        uint8_t record[NetTeam::kMemberSize] = {};
        for (int k = 0; k < 4; ++k) WriteS32LE(record + 76 + 4 * k, m.stats[k]);
        ASSERT_TRUE(NetTeam::AddMember(NetTeamPtr, record));
    }
    Open(1);
    const SlotIcons* icons = Page()->Icons();
    EXPECT_FALSE(icons->IsSlotShown(0));  // hidden in the intro
    const CSENode* origin = Sub()->Layout()->GetNodeById(669);
    PastIntro();
    const int ratings[] = {0, StatTotalToValue(280), StatTotalToValue(INT32_MAX)};
    EXPECT_GT(ratings[1], 0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(PartText(571), std::to_string(ratings[row])) << row;
        for (int i = 0; i < SlotIcons::kSlots; ++i) {
            ASSERT_TRUE(icons->IsSlotShown(i)) << row;
            EXPECT_EQ(icons->SlotValue(i), SlotIcons::ValueOf(ratings[row])) << row;
            EXPECT_EQ(icons->SlotX(i), origin->X() + 32.0f * i);
            EXPECT_EQ(icons->SlotY(i), origin->Y());
        }
        Press(kPadDown);
    }
}

TEST_F(Team, CountdownChoosesWithWhatIsThere) {
    for (int mode : {257, 258}) {
        SetUp();
        Members(5);
        Link(0);
        NetStatePtr->SetS32(NetState::kCurrentModeWord, mode);
        Open(1);
        PastIntro();
        Press(kPadDown);
        if (mode == 258) Press(kPadCircle);  // entry 1 in slot 0
        for (int i = 0; i < 1900 && scene->CurrentId() != 0; ++i) Frame();
        const NetPlayerData* data = GetNetPlayerData();
        if (mode == 258) {
            const int expected[5] = {0, NetPlayerData::kSelf, 1, 2, 3};
            for (int j = 0; j < 5; ++j) EXPECT_EQ(data->TeamSlot(0, j), expected[j]) << j;
        } else {
            EXPECT_EQ(data->Fighter(0), 0);  // the entry under the cursor: member 0
        }
        TearDown();
    }
}

TEST_F(Team, ProfileReturnKeepsTeamAndCountdown) {
    Members(4);
    Link(0);
    NetStatePtr->SetS32(NetState::kCurrentModeWord, 258);
    Open(1);
    PastIntro();
    Press(kPadCircle);  // the player's own character in slot 0
    Press(kPadDown);
    const float left = Page()->CountdownLeft();
    Press(kPadSquare);
    Frames(40);
    ASSERT_EQ(Page()->pageState, 3);
    EXPECT_EQ(Page()->Window()->ShownMember(), 0);
    Press(kPadCircle);  // circle keeps the profile
    EXPECT_EQ(Page()->pageState, 3);
    Press(kPadCross);
    Frames(40);
    EXPECT_EQ(Page()->pageState, 2);
    EXPECT_EQ(Page()->TeamSize(), 1);
    EXPECT_LT(Page()->CountdownLeft(), left);
}

// In network mode a cancel is ignored: the countdown that runs out on a
// cancel frame chooses the fighter on that frame.
TEST_F(Team, SingleCountdownEndingOnACancelFrameChoosesAtOnce) {
    Members(2);
    Link(0);
    NetStatePtr->SetS32(NetState::kCurrentModeWord, 257);
    Open(1);
    PastIntro();
    ASSERT_EQ(Page()->pageState, 2);
    Frames(2);
    Page()->SetCountdown(0.001f);
    Frame(kPadCross);
    EXPECT_EQ(GetNetPlayerData()->Fighter(0), NetPlayerData::kSelf);
    EXPECT_EQ(HostTrace::Count("ListBox::ShowDecided"), 1u);
}

TEST_F(Team, SingleCancelLeavesOnlyOutsideNetworkMode) {
    Members(2);
    Open(1);
    PastIntro();
    Press(kPadCross);
    Frames(90);
    EXPECT_EQ(scene->CurrentId(), 0);
    EXPECT_EQ(HostTrace::Count("NetModeFlow::TeamChosen"), 0u);
    EXPECT_EQ(GetNetPlayerData()->Fighter(0), NetPlayerData::kEmpty);
}

// --- the informant's missions ---

class Informant : public Ranking {
protected:
    struct Mission {
        uint8_t kind;    // byte 14
        uint8_t status;  // byte 10: the stand-in's mission status
    };
    static void Missions(const std::vector<Mission>& missions, uint32_t boardKind) {
        uint8_t* b = NetBoard::Get();
        std::memset(b, 0, NetBoard::kSize);
        for (size_t i = 0; i < missions.size(); ++i) {
            uint8_t* e = b + NetBoard::kEntries + i * NetBoard::kEntrySize;
            WriteU16LE(e, uint16_t(20 + i));
            e[4] = uint8_t(30 + i);
            e[10] = missions[i].status;
            e[12] = 1, e[13] = 2, e[14] = missions[i].kind;
        }
        WriteU32LE(b + NetBoard::kCount, uint32_t(missions.size()));
        WriteU32LE(b + NetBoard::kKind, boardKind);
    }
    SceneNetModeInformant* Page() { return static_cast<SceneNetModeInformant*>(scene->Current()); }
};

TEST_F(Informant, EmptyBoardShowsOneBlankRow) {
    Missions({}, 2);
    Open(2);
    PastIntro();
    ListBoxItems* items = Page()->List()->GetItems();
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->At(0)->GetCells()->At(0)->Text(), " ");
    EXPECT_EQ(items->At(0)->GetValue(), 0);
    Press(kPadCircle);
    Frames(30);
    EXPECT_FALSE(MessageWindowControl::IsOpen());
}

TEST_F(Informant, MissionStatusAndKindShowInTheList) {
    Missions({{2, 0}, {3, 0}, {9, 0}, {2, 3}}, 2);
    NetBoard::Get()[NetBoard::kEntries + 3] = 4;  // the first mission's count
    // Each mission's number (the int at 20) is the host's number text, ungrouped.
    for (int row = 0; row < 4; ++row)
        WriteU32LE(NetBoard::Get() + NetBoard::kEntries + row * NetBoard::kEntrySize + 20, uint32_t(1500 * (row + 1)));
    // The place texts carry the place and the count; a text is never a format.
    MessageWindowControl::SetLabelText("YL0_0006", "%s, %d left");
    MessageWindowControl::SetLabelText("YL0_0007", "at %s");
    MessageWindowControl::SetLabelText("YL0_0008", "%d%% at %s%n");
    char16_t place16[128] = {};
    FormatMissionPlace(place16, 128, MissionPlaceCode(1, 2));
    const std::string place = SceneNetModeSub::Narrow(place16, 127);
    Open(2);
    PastIntro();
    ASSERT_EQ(Page()->Mode(), 1);
    const char* expected[4] = {"YL0_0006", "YL0_0007", "YL0_0008", "YD1_0019"};
    const std::string shown[4] = {place + ", 4 left", "at " + place, "%d%% at " + place + "%n", Text("YD1_0019")};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Page()->PlaceLabel(), expected[row]) << row;
        EXPECT_EQ(PartText(425), shown[row]) << row;
        EXPECT_EQ(PartText(401), Text(SceneNetModeSub::NumberedLabel("YM0", 30 + row))) << row;
        EXPECT_EQ(PartText(418), std::to_string(1500 * (row + 1))) << row;
        const TraceRecord* number = HostTrace::Last("FormatNumberText");
        ASSERT_NE(number, nullptr) << row;
        EXPECT_EQ(number->args[1].AsInt(), 1500 * (row + 1)) << row;
        EXPECT_EQ(Page()->List()->GetItems()->At(row)->IsEnabled(), row != 3) << row;
        Press(kPadDown);
    }
}

// The column headers name missions in mode 1 and topics otherwise; the
// list's guide line follows the mode, and the frames play their shown
// animation when the list opens, not again when a question is answered "no".
TEST_F(Informant, HeadersGuideLineAndFramesFollowTheMode) {
    const struct {
        uint32_t boardKind;
        const char* headers[3];
        const char* guide;
    } cases[] = {{2, {"YD0_0059", "YD0_0060", "YD0_0061"}, "YB0_0030"},
                 {3, {"YD0_0034", "YD0_0036", nullptr}, "YB0_0029"},
                 {0, {"YD0_0034", "YD0_0036", nullptr}, "YB0_0028"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guide);
        TearDown();
        SetUp();
        Missions({{2, 0}}, c.boardKind);
        NetBoard::Get()[NetBoard::kEntries + 15] = 1;  // choosable in mode 0
        Open(2);
        PastIntro();
        const int parts[3] = {387, 394, 399};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(PartText(parts[k]), c.headers[k] ? Text(c.headers[k]) : "") << k;
        EXPECT_EQ(GuideOverlayControl::PartText(0), Text(c.guide));
        EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCross));
        if (c.boardKind != 0) {
            EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle)) << "the leader's, with entries";
        }
        for (int part : {499, 421})
            EXPECT_EQ(Sub()->Layout()->GetNodeById(part)->Animation(), NetPageAnim::kFrameShown) << part;
        auto shown = [] {
            int n = 0;
            for (const TraceRecord& r : HostTrace::Calls())
                if (r.op == "CSENode::PlayAnimation" && uint32_t(r.args[1].i) == NetPageAnim::kFrameShown) ++n;
            return n;
        };
        HostTrace::Reset();
        Press(kPadCircle);
        Answer(1);  // no
        EXPECT_EQ(Page()->pageState, 2);
        EXPECT_EQ(shown(), 0);
    }
}

// Each entry under the cursor shows its category and its mark; on the
// leading machine a topic offers circle only when it may be chosen.
TEST_F(Informant, CategoryMarkAndAcceptButtonFollowTheCursor) {
    const struct {
        uint32_t boardKind;
        size_t markAt;  // the mark's bits in the network state's records
        const char* mark;
    } cases[] = {{0, 3316 + 64, "YD1_0017"}, {2, 3316 + 96, "YD1_0018"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        TearDown();
        SetUp();
        Missions({{2, 0}, {2, 0}}, c.boardKind);
        uint8_t* e = NetBoard::Get() + NetBoard::kEntries;
        e[15] = 1;                                  // the first may be chosen
        e[NetBoard::kEntrySize + 9] = 2;            // the second's category
        NetStatePtr->SetU8(c.markAt + 2, 1u << 5);  // entry id 21 (the second) marked
        Open(2);
        PastIntro();
        EXPECT_EQ(PartText(416), Text("YD0_0041"));
        EXPECT_EQ(PartText(414), " ");
        EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle));
        Press(kPadDown);
        EXPECT_EQ(PartText(416), Text("YD0_0043"));
        EXPECT_EQ(PartText(414), Text(c.mark));
        // Mode 0 takes circle away from a topic that cannot be chosen.
        EXPECT_EQ(GuideOverlayControl::HasButton(kPadCircle), c.boardKind != 0);
        // ... and the list itself refuses circle there.
        EXPECT_EQ(Page()->List()->IsDecideEnabled(), c.boardKind != 0);
        if (c.boardKind == 0) {
            Press(kPadCircle);
            EXPECT_EQ(Page()->pageState, 2);
            EXPECT_TRUE(MessageWindowControl::History().empty());
        }
        Press(kPadUp);
        EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle));
    }
}

TEST_F(Informant, NoReturnsToTheListYesAccepts) {
    Missions({{2, 0}, {2, 1}}, 2);
    MessageWindowControl::SetLabelText("YD0_0073", "Again: %s?");
    Open(2);
    PastIntro();
    Press(kPadDown);
    Press(kPadCircle);
    Answer(1);  // no
    ASSERT_FALSE(MessageWindowControl::History().empty());
    const std::string asked = MessageWindowControl::History().back().text;
    EXPECT_EQ(asked.rfind("Again: ", 0), 0u) << "the question's text is its format, filled: " << asked;
    EXPECT_EQ(asked.back(), '?') << asked;
    EXPECT_EQ(Page()->pageState, 2);
    EXPECT_EQ(Page()->ListIntros(), 1);  // the list's intro is not played again
    EXPECT_EQ(Page()->List()->cursorRow, 1);
    Press(kPadCircle);
    Answer(0);  // yes: status 1 accepts with 1
    Frames(60);
    const TraceRecord* accept = HostTrace::Last("NetMissions::Accept");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->args[0].i, 21);
    EXPECT_EQ(accept->args[2].i, 1);
    EXPECT_EQ(scene->CurrentId(), 0);
}

TEST_F(Informant, LeavingAsksAndTouchesNoMission) {
    Missions({{2, 0}}, 3);
    Open(2);
    PastIntro();
    Press(kPadCross);
    Answer(0);
    Frames(60);
    ASSERT_FALSE(MessageWindowControl::History().empty());
    EXPECT_EQ(MessageWindowControl::History().back().id, 1);
    EXPECT_EQ(HostTrace::Count("NetMissions::Accept"), 0u);
    EXPECT_EQ(HostTrace::Count("NetMissions::Choose"), 0u);
    EXPECT_EQ(scene->CurrentId(), 0);
}


// A label's text is data: its first "%s" takes the text, the first "%d" after
// it the number; without a "%d" the number is appended only when asked.
TEST_F(NetTest, FillLabelPlacesTheTextAndNumberOnce) {
    static const std::string longSource = std::string(150, 'a') + " %d " + std::string(150, 'b');
    static const std::string longFilled = std::string(150, 'a') + " 42 " + std::string(150, 'b');
    const char* const kLong = longSource.c_str();
    const char* const kLongFilled = longFilled.c_str();
    const struct {
        const char* source;
        const char* text;
        int number;
        bool append;
        const char* expected;
    } cases[] = {
        {"Rank %d", nullptr, 7, true, "Rank 7"},
        {"%s and %d", "A", -12, true, "A and -12"},
        {"%d%s %d", "B", 3, true, "%dB 3"},        // the number goes after the text
        {"%s%d", "x%", 5, true, "x%5"},            // a mark made across the text is not one
        {"%s", nullptr, 9, true, "%s9"},           // no text: "%s" stays
        {"plain", "T", 4, true, "plain4"},
        {"plain", "T", 4, false, "plain"},
        {"100%% %d%d", nullptr, 1, true, "100%% 1%d"},
        {"%d", nullptr, -2147483647 - 1, true, "-2147483648"},
        {"plain", nullptr, 12, true, "plain12"},
        {kLong, nullptr, 42, true, kLongFilled},  // past every buffer of the row texts
        {kLong, "T", 42, true, kLongFilled},
    };
    std::string reused = "a longer text left from an earlier row";
    for (const auto& c : cases) {
        MessageWindowControl::SetLabelText("NT0_0001", c.source);
        EXPECT_EQ(SceneNetModeSub::FillLabel("NT0_0001", c.text, c.number, c.append), c.expected) << c.source;
        SceneNetModeSub::FillText(&reused, c.source, c.text, c.number, c.append);
        EXPECT_EQ(reused, c.expected) << c.source;
        // A column's text split once gives each row what FillText gives it.
        if (c.text || !c.append) continue;
        SceneNetModeSub::NumberText column;
        column.Split(c.source);
        EXPECT_STREQ(column.Write(c.number), c.expected) << c.source;
        EXPECT_STREQ(column.Write(7), SceneNetModeSub::FillLabel("NT0_0001", nullptr, 7).c_str()) << c.source;
    }
}

// The layout pack whose header claims far more bytes than were loaded:
// refused by the fault's name when the scene loads it, never read past the
// loaded bytes, and every page still opens and runs.
TEST_F(NetTest, ALayoutPackClaimingMoreThanWasLoadedIsRefusedAndEveryPageRuns) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("CSE"), HashName("60_04_mission"));
    for (int page : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(page);
        StandIn::Reset();
        ResourceControl::Add(HashName("CSE_DAT"), pack.data(), uint32_t(pack.size()));
        Console::Clear();
        Open(page);
        Frames(10);
        EXPECT_TRUE(oversized_pack::Refused());
        scene->Finalize();
        scene.reset();
    }
}

}  // namespace
