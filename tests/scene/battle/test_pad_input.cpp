// The battle's pad input: the 12-byte pad record peers exchange, the
// lockstep exchange with a peer played by the test (a loopback pair of
// sessions in one process), the link's failure and time-out, and the
// fighter loop's use of the shared frame word and of departed peers.
#include <cstring>

#include "fighter_test_support.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/FighterPad.h"
#include "tests/support/ParamName.h"
#include "host/NetState.h"
#include "host/Trace.h"

namespace {

// --- the wire record ---

struct ButtonCase {
    const char* name;
    uint32_t pad;
    uint16_t packed;
};

class PadRecordButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(PadRecordButtonTest, EachButtonRoundTripsThroughItsPackedBit) {
    const ButtonCase& c = GetParam();
    PadRecord r{};
    r.held = c.pad;
    r.pressed = c.pad;
    uint8_t wire[BattlePadInput::kWireSize];
    std::memset(wire, 0xEE, sizeof wire);
    BattlePadInput::PackRecord(r, 0, 0, wire);
    EXPECT_EQ(ReadU16LE(wire + 0), c.packed);
    EXPECT_EQ(ReadU16LE(wire + 2), c.packed);
    EXPECT_EQ(wire[10], 0);
    EXPECT_EQ(wire[11], 0);
    PadRecord back;
    ASSERT_TRUE(BattlePadInput::UnpackRecord(wire, &back, nullptr, nullptr));
    EXPECT_EQ(back.held, c.pad);
    EXPECT_EQ(back.pressed, c.pad);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PadRecordButtonTest,
                         ::testing::Values(ButtonCase{"Select", kPadSelect, 0x800},
                                           ButtonCase{"Start", kPadStart, 0x400}, ButtonCase{"Up", kPadUp, 0x1},
                                           ButtonCase{"Right", kPadRight, 0x2}, ButtonCase{"Down", kPadDown, 0x4},
                                           ButtonCase{"Left", kPadLeft, 0x8}, ButtonCase{"L", kPadL, 0x10},
                                           ButtonCase{"R", kPadR, 0x20}, ButtonCase{"Triangle", kPadTriangle, 0x40},
                                           ButtonCase{"Circle", kPadCircle, 0x80},
                                           ButtonCase{"Cross", kPadCross, 0x100},
                                           ButtonCase{"Square", kPadSquare, 0x200}),
                         test_names::By<ButtonCase>([](const ButtonCase& c) { return std::string(c.name); }));

TEST(PadRecord, PadBitsOutsideTheMapAreDropped) {
    EXPECT_EQ(BattlePadInput::PackButtons(0x0006u | 0x10000u), 0u);
    EXPECT_EQ(BattlePadInput::UnpackButtons(BattlePadInput::PackButtons(0xFFFFFFFFu)), 0xF3F9u);
}

struct InputStickCase {
    const char* name;
    float in;
    int8_t wire;
    int8_t wireNegated;  // of -in
};

class PadRecordStickTest : public ::testing::TestWithParam<InputStickCase> {};

TEST_P(PadRecordStickTest, SticksTravelAsTruncatedMultiplesOf127th) {
    const InputStickCase& c = GetParam();
    PadRecord r{};
    r.stickX = c.in;
    r.stickY = -c.in;
    uint8_t wire[BattlePadInput::kWireSize];
    BattlePadInput::PackRecord(r, 0x1234, 0xABCD, wire);
    EXPECT_EQ(int8_t(wire[4]), c.wire);
    EXPECT_EQ(int8_t(wire[5]), c.wireNegated);
    PadRecord back;
    uint16_t cameraYaw = 0, followYaw = 0;
    ASSERT_TRUE(BattlePadInput::UnpackRecord(wire, &back, &cameraYaw, &followYaw));
    EXPECT_FLOAT_EQ(back.stickX, float(c.wire) / 127.0f);
    EXPECT_EQ(cameraYaw, 0x1234);
    EXPECT_EQ(followYaw, 0xABCD);
}

INSTANTIATE_TEST_SUITE_P(Sticks, PadRecordStickTest,
                         ::testing::Values(InputStickCase{"Half", 0.5f, 63, -63},
                                           InputStickCase{"Full", 1.0f, 127, -127},
                                           InputStickCase{"Centre", 0.0f, 0, 0}, InputStickCase{"Small", 0.0078f, 0, 0},
                                           InputStickCase{"PastFull", 1.5f, 127, -128}),
                         test_names::By<InputStickCase>([](const InputStickCase& c) { return std::string(c.name); }));

TEST(PadRecord, ARecordNoPeerCouldHavePackedIsRefused) {
    uint8_t wire[BattlePadInput::kWireSize] = {};
    WriteU16LE(wire, 0x1001);  // a bit above the twelve buttons
    PadRecord r{};
    r.held = 77;
    EXPECT_FALSE(BattlePadInput::UnpackRecord(wire, &r, nullptr, nullptr));
    EXPECT_EQ(r.held, 77u);  // nothing written
}

// --- the exchange with a peer played by the test ---

class PadExchangeTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        pad_ = manager_->padInput;
        pad_->Reset();
        pad_->SetAdhoc();
        GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        // Player 0 fights in slot 0, the peer (player 1) in slot 1.
        for (int p = 0; p < 2; ++p) {
            NetStatePtr->SetS32(NetState::PlayerEntry(p) + NetState::kEntrySlot, p);
            NetStatePtr->SetS32(NetState::kPeerTable + 4 * size_t(p), p);
        }
        NetStatePtr->SetS32(NetState::kPeerTable + 8, -1);
        NetStatePtr->SetS32(NetState::kPeerTable + 12, -1);
        AdhocControl::JoinExchange(&peer_, 1);
        AdhocControl::LinkPeer(&peer_);
    }
    void TearDown() override {
        AdhocControl::UnlinkAll(&peer_);
        FighterSceneTest::TearDown();
    }

    // The peer's side of one frame: its record for the frame after next, as
    // the game sends its own after the frame's exchange.
    void PeerSends(uint32_t held, float stickX) {
        PadRecord r{};
        r.held = held;
        r.stickX = stickX;
        uint8_t wire[BattlePadInput::kWireSize];
        BattlePadInput::PackRecord(r, 0, 0, wire);
        peer_.BeginExchangeFrame();
        peer_.FlushSend();
        peer_.Poll();
        peer_.SendInput(wire);
        peer_.Advance(1.0f);
    }

    BattlePadInput* pad_ = nullptr;
    AdhocSession peer_;
};

TEST_F(PadExchangeTest, EachSlotGetsItsPeersRecordOfTheFrameBeforeInLockstep) {
    PadControl::SetHeld(kPadCircle, 64, 0);
    PeerSends(kPadSquare, 0.5f);  // frame 1: the peer's first record is empty
    EXPECT_EQ(pad_->Update(2.0f), 2.0f);
    EXPECT_EQ(pad_->records[0].held, 0u);  // the first frame carries empty records
    EXPECT_EQ(pad_->records[1].held, 0u);
    EXPECT_EQ(GetAdhocSession()->GetConnection(), nullptr);  // no connection: ...
    PeerSends(0, 0.0f);                                      // frame 2 carries what both sent in frame 1
    EXPECT_EQ(pad_->Update(2.0f), 2.0f);
    EXPECT_EQ(pad_->sharedTicks, 2.0f);  // the frame's shared step, for the timed window close
    EXPECT_EQ(pad_->records[0].held, uint32_t(kPadCircle));
    EXPECT_FLOAT_EQ(pad_->records[0].stickX, 63.0f / 127.0f);  // the pad's 64 is a tilt of 0.5
    EXPECT_EQ(pad_->records[1].held, uint32_t(kPadSquare));
    EXPECT_FLOAT_EQ(pad_->records[1].stickX, 63.0f / 127.0f);
    EXPECT_EQ(pad_->records[2].held, 0u);
    // What the game sent in frame 2 reached the peer.
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), -1);
}

TEST_F(PadExchangeTest, AfterAnIntroSkipThreeExchangedFramesDeliverEmptyRecords) {
    PadControl::SetHeld(kPadCross);
    PeerSends(kPadTriangle, 0.0f);
    pad_->Update(1.0f);
    pad_->clearFrames = 3;
    for (int frame = 0; frame < 3; ++frame) {
        PeerSends(kPadTriangle, 0.0f);
        pad_->Update(1.0f);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(pad_->records[slot].held, 0u) << frame << " " << slot;
    }
    PeerSends(kPadTriangle, 0.0f);
    pad_->Update(1.0f);
    EXPECT_EQ(pad_->records[0].held, uint32_t(kPadCross));
    EXPECT_EQ(pad_->records[1].held, uint32_t(kPadTriangle));
}

TEST_F(PadExchangeTest, AMalformedPeerRecordIsDroppedWithAMessage) {
    PeerSends(0, 0.0f);
    pad_->Update(1.0f);
    uint8_t wire[BattlePadInput::kWireSize] = {};
    WriteU16LE(wire, 0xF000);
    peer_.BeginExchangeFrame();
    peer_.FlushSend();
    peer_.Poll();
    peer_.SendInput(wire);
    peer_.Advance(1.0f);
    pad_->Update(1.0f);
    PeerSends(0, 0.0f);
    pad_->records[1].held = kPadL;
    pad_->Update(1.0f);                                 // the frame that carries the malformed record
    EXPECT_EQ(pad_->records[1].held, uint32_t(kPadL));  // not applied
    EXPECT_NE(Console::Text().find("malformed pad record of slot 1"), std::string::npos);
}

TEST_F(PadExchangeTest, APeerThatNeverSendsEndsTheNetworkModeAndTheFrameRunsLocally) {
    EXPECT_EQ(pad_->Update(2.0f), 2.0f);
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), 1);
    EXPECT_TRUE(GetAdhocSession()->IsClosed());
}

TEST_F(PadExchangeTest, AFailedLinkPausesAndANetworkModeBattleGoesOnWithCpuFighters) {
    NetStatePtr->SetU32(NetState::kModeWord, 0x300);
    AdhocLobbyControl::SetLinkError(true);
    PeerSends(0, 0.0f);
    EXPECT_EQ(pad_->Update(2.0f), 0.0f);
    EXPECT_EQ(pad_->linkState, 1);
    EXPECT_NE(manager_->pauseInput->state & BattlePadInput::kLinkPauseBit, 0u);
    EXPECT_TRUE(pad_->IsWaitingForPeer());
    EXPECT_EQ(pad_->Update(2.0f), 0.0f);  // handled in the next frame
    EXPECT_EQ(pad_->linkState, 0);
    EXPECT_FALSE(NetLink::HasError());
    for (int slot = 0; slot < 4; ++slot) {
        const Fighter* f = FighterAt(slot);
        EXPECT_EQ((f->flags & kFighterCpu) != 0, f->IsNotPlayer()) << slot;
    }
    EXPECT_TRUE(GetAdhocSession()->IsClosed());
}

TEST_F(PadExchangeTest, AFailedLinkOutsideNetworkModeBattlesStaysPausedWhileTheModeEnds) {
    NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 0);
    AdhocLobbyControl::SetLinkError(true);
    EXPECT_EQ(pad_->Update(2.0f), 0.0f);
    EXPECT_EQ(pad_->Update(2.0f), 0.0f);
    EXPECT_EQ(pad_->linkState, 2);
    EXPECT_EQ(pad_->Update(2.0f), 0.0f);
    EXPECT_NE(manager_->pauseInput->state & BattlePadInput::kLinkPauseBit, 0u);
}

TEST_F(PadExchangeTest, ReleaseEndsTheNetworkModeOnlyInNetworkMode) {
    pad_->Release();
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), -1);
    NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    pad_->Release();
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), 1);
}

// A peer over the link that sends nothing more; counts how often the
// session looks for its items.
class SilentPeer : public AdhocTransport {
public:
    uint32_t PeerMask() const override { return 1u << 1; }
    void SendMessage(const AdhocMessage&) override {}
    void SendInput(const AdhocInput&) override {}
    void Receive(AdhocSession*, int) override { ++receives; }
    void Close() override {}
    void LeaveExchange() override { ++left; }
    int receives = 0;
    int left = 0;
};

// The duel's mode word (0x100) and the network mode's own fight (0x200).
class LeftPeerTest : public PadExchangeTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        PadExchangeTest::SetUp();
        AdhocControl::UnlinkAll(&peer_);
        AdhocControl::SetTransport(GetAdhocSession(), &silent_);
        NetStatePtr->SetU32(NetState::kModeWord, GetParam());
        AdhocControl::SetTimeout(2.0);  // a fault waits this long, then ends the network mode
    }
    void TearDown() override {
        AdhocControl::SetTransport(GetAdhocSession(), nullptr);
        AdhocControl::SetTimeout(10.0);
        PadExchangeTest::TearDown();
    }
    SilentPeer silent_;
};

TEST_P(LeftPeerTest, APeerThatLeftTheDecidedFightIsNotWaitedFor) {
    AdhocSession* session = GetAdhocSession();
    AdhocControl::DeliverMessage(session, AdhocMessage{516, -1, 0});
    AdhocControl::PeerLeftExchange(session, 1);
    // Every frame runs on the own pad at once, and the network mode stays.
    for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(pad_->Update(2.0f), 2.0f) << frame;
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), -1);
    EXPECT_EQ(pad_->linkState, 0);
    EXPECT_FALSE(NetManager::IsWaiting());
    EXPECT_LE(silent_.receives, 30 * 4);  // no frame polled its way to a stall
    // The peer's next battle: its records count again.
    AdhocInput in{};
    in.peer = 1;
    in.frame = 1000;
    AdhocControl::DeliverInput(session, in, {});
    EXPECT_FALSE(session->HasLeftExchange(1));
}

// A peer still in the battle whose record of the frame comes only on the
// transport's `late`-th look: however long a look takes on the clock.
class LatePeer : public SilentPeer {
public:
    explicit LatePeer(int late) : late_(late) {}
    void Receive(AdhocSession* session, int waitMs) override {
        SilentPeer::Receive(session, waitMs);
        if (receives != late_) return;
        AdhocInput in{};
        in.peer = 1;
        in.frame = session->GetConnection() ? session->GetConnection()->FrameWord() + 1 : 1;
        PadRecord r{};
        r.held = kPadSquare;
        static_assert(BattlePadInput::kWireSize == AdhocInput::kRecordSize, "one wire record a frame");
        BattlePadInput::PackRecord(r, 0, 0, in.record);
        AdhocControl::DeliverInput(session, in, {});
    }

private:
    int late_;
};

TEST_P(LeftPeerTest, APeerLateAfterTheDecidedFightIsWaitedForAndItsFrameTakenIn) {
    // Between the rounds of a match both sides said 516, and the peer, slow
    // but still in the battle, sends its record late: the frame waits for it
    // as the peer's frame waits for ours, or the two machines would count
    // their frames apart by how loaded each one is.
    AdhocSession* session = GetAdhocSession();
    AdhocControl::SetConnection(session, true);
    AdhocControl::DeliverMessage(session, AdhocMessage{516, -1, 0});
    session->SetExchangeActive(0);  // as the flow leaves the decided fight
    for (int late : {2, 150, 2000}) {
        SCOPED_TRACE(late);
        LatePeer peer(late);
        AdhocControl::SetTransport(session, &peer);
        const uint32_t before = session->GetConnection()->FrameWord();
        ASSERT_EQ(pad_->Update(2.0f), 2.0f);
        EXPECT_EQ(pad_->exchanged, 1);
        EXPECT_EQ(session->GetConnection()->FrameWord(), before + 1);
        EXPECT_EQ(pad_->records[1].held, uint32_t(kPadSquare));
        EXPECT_GE(peer.receives, late);
        EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), -1);
        pad_->records[1].held = 0;
    }
    AdhocControl::SetTransport(session, &silent_);
}

TEST_P(LeftPeerTest, APeerStillInTheFightIsWaitedForUntilTheTimeOut) {
    // Slow, not gone, and the fight not decided: only the time-out ends the wait.
    GetAdhocSession()->SetExchangeActive(1);
    AdhocControl::SetTimeout(0.05);
    HostTrace::Reset();
    EXPECT_EQ(pad_->Update(2.0f), 2.0f);
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), 1);
    // The waiting screen showed once, under the network manager's waiting
    // byte (set, then cleared with the wait).
    EXPECT_EQ(HostTrace::Count("LoadingScreen::Start"), 1u);
    EXPECT_EQ(HostTrace::Count("NetManager::SetWaiting"), 2u);
    EXPECT_FALSE(NetManager::IsWaiting());
}

TEST(AdhocSessionLeave, LeavingTheBattleTellsTheLinkedPeersAndTheTransport) {
    AdhocControl::Reset();
    AdhocSession a, b;
    AdhocControl::JoinExchange(&a, 0);
    AdhocControl::JoinExchange(&b, 1);
    AdhocControl::Link(&a, &b);
    SilentPeer transport;
    AdhocControl::SetTransport(&a, &transport);
    a.Close();
    EXPECT_TRUE(b.HasLeftExchange(0));
    EXPECT_EQ(transport.left, 1);
    b.BeginBattle();  // a new battle starts with every peer in it
    EXPECT_FALSE(b.HasLeftExchange(0));
    AdhocControl::SetTransport(&a, nullptr);
    AdhocControl::UnlinkAll(&a);
    AdhocControl::Reset();
}

INSTANTIATE_TEST_SUITE_P(ModeWords, LeftPeerTest, ::testing::Values(0x100u, 0x200u));

// --- the fighter loop in an ad hoc battle ---

TEST_F(PadExchangeTest, TheActionOrderFollowsTheSharedFrameWord) {
    manager_->adhoc = 1;
    AdhocControl::SetConnection(GetAdhocSession(), true);
    LogAllWalks();
    const std::vector<int> up{0, 1, 2, 3}, down{3, 2, 1, 0};
    // The word stays 0 while no frame is exchanged: the order does not alternate.
    EXPECT_EQ(Loop(), up);
    EXPECT_EQ(Loop(), up);
    PeerSends(0, 0.0f);
    pad_->Update(1.0f);
    ASSERT_EQ(GetAdhocSession()->GetConnection()->FrameWord(), 1u);
    EXPECT_EQ(Loop(), down);
    EXPECT_EQ(Loop(), down);
}

TEST_F(PadExchangeTest, ADepartedPeersFighterIsHandedToTheAi) {
    manager_->adhoc = 1;
    AdhocControl::SetConnection(GetAdhocSession(), true);
    Fighter* f = FighterAt(1);
    f->flags &= ~uint32_t(kFighterCpu);
    Loop();
    EXPECT_EQ(f->flags & kFighterCpu, 0u);
    AdhocControl::PeerLeft(1);
    Loop();
    EXPECT_NE(f->flags & kFighterCpu, 0u);
    EXPECT_EQ(NetState::PeerEvents(NetStatePtr), 0u);  // seen once
    EXPECT_EQ(FighterAt(0)->flags & kFighterCpu, 0u);
}

// --- the CPU fighters' relay ---

struct RelayCase {
    const char* name;
    bool networkMode;
    bool localInput;
    bool relay;
    bool loads;  // the CPU fighter takes its slot's record
    bool sends;  // its own input goes to its peer
};

class CpuRelayTest : public PadExchangeTest, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(CpuRelayTest, TheHostSendsACpuFightersInputToItsPeerAndTheFighterTakesItsSlotsRecord) {
    const RelayCase& c = GetParam();
    NetGameState* net = GetNetGameState();
    net->SetU8(NetGameState::kNetworkModeByte, c.networkMode ? 1 : 0);
    net->SetU8(NetGameState::kLocalInputByte, c.localInput ? 1 : 0);
    net->SetU8(NetGameState::kCpuRelayByte, c.relay ? 1 : 0);
    Fighter* cpu = FighterAt(1);
    Fighter* human = FighterAt(0);
    cpu->flags |= kFighterCpu;
    human->flags &= ~uint32_t(kFighterCpu);
    cpu->pad->SetFromVirtualPad(kPadSquare, kPadSquare, 0.5f, 0.0f, kPadSquare, 0.0f, 0);
    human->pad->SetFromVirtualPad(kPadCircle, 0, 0.0f, 0.0f, kPadCircle, 0.0f, 0);
    pad_->records[0].held = kPadTriangle;
    pad_->records[1].held = kPadCross | kPadRight;
    pad_->records[1].pressed = kPadCross;

    pad_->RelayCpuInput();

    // Slots 2 and 3 have no peer: only slot 1's fighter is relayed.
    EXPECT_EQ(HostTrace::Count("AdhocSession::SendInputTo"), c.sends ? 1u : 0u);
    const TraceRecord* sent = HostTrace::Last("AdhocSession::SendInputTo");
    ASSERT_EQ(sent != nullptr, c.sends);
    if (sent) {
        EXPECT_EQ(sent->args[0].AsInt(), 1);      // slot 1's peer
        EXPECT_EQ(sent->args[1].AsInt(), 0x200);  // square, packed
        EXPECT_EQ(sent->args[3].AsInt(), 63);     // stick x 0.5
    }
    EXPECT_EQ(cpu->pad->held, c.loads ? uint32_t(kPadCross | kPadRight) : uint32_t(kPadSquare));
    if (c.loads) {
        EXPECT_EQ(cpu->pad->heldWithDirections & 0xF0u, uint32_t(kPadRight));  // its direction again
        EXPECT_FLOAT_EQ(cpu->pad->stickYaw, FighterPad::DirectionYaw(kPadRight));
    }
    EXPECT_EQ(human->pad->held, uint32_t(kPadCircle));  // not a CPU fighter: untouched
}

INSTANTIATE_TEST_SUITE_P(States, CpuRelayTest,
                         ::testing::Values(RelayCase{"Relayed", true, false, true, true, true},
                                           RelayCase{"NotRelayed", true, false, false, true, false},
                                           RelayCase{"LocalInput", true, true, true, false, false},
                                           RelayCase{"NoNetworkMode", false, false, true, false, false}),
                         test_names::By<RelayCase>([](const RelayCase& c) { return std::string(c.name); }));

TEST_F(PadExchangeTest, OutsideAdHocBattlesNothingIsRelayed) {
    GetNetGameState()->SetU8(NetGameState::kCpuRelayByte, 1);
    pad_->adhoc = 0;
    FighterAt(1)->flags |= kFighterCpu;
    FighterAt(1)->pad->SetFromVirtualPad(kPadSquare, 0, 0.0f, 0.0f, kPadSquare, 0.0f, 0);
    pad_->records[1].held = kPadCross;
    pad_->RelayCpuInput();
    EXPECT_EQ(HostTrace::Count("AdhocSession::SendInputTo"), 0u);
    EXPECT_EQ(FighterAt(1)->pad->held, uint32_t(kPadSquare));
}

TEST_F(PadExchangeTest, EveryFighterPadUpdateCountsOnTheLinksInputCounter) {
    AdhocSession* link = GetAdhocSession();
    const uint32_t before = link->InputCount();
    FighterAt(0)->pad->Update(1.0f);
    FighterAt(1)->pad->Update(1.0f);
    EXPECT_EQ(link->InputCount(), before + 2);
    AdhocControl::Reset();  // the stand-in's reset starts it again
    EXPECT_EQ(link->InputCount(), 0u);
}

}  // namespace
