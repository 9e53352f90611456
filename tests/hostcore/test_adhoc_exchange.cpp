// The stand-in's lockstep input exchange between two sessions of one
// process (a loopback pair): frames complete only with every member's
// record, the shared frame word moves on once per completed frame, and
// what a peer sends is bounded before it is kept.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"

namespace {

std::vector<uint8_t> Record(uint8_t first) {
    std::vector<uint8_t> r(AdhocInput::kRecordSize, 0);
    r[0] = first;
    return r;
}

class AdhocExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdhocControl::Reset();
        AdhocControl::JoinExchange(&a, 0);
        AdhocControl::JoinExchange(&b, 1);
        AdhocControl::Link(&a, &b);
    }
    void TearDown() override {
        AdhocControl::UnlinkAll(&a);
        AdhocControl::Reset();
    }

    // One exchange frame of a session up to its wait: true when it completed.
    static bool Complete(AdhocSession* s) {
        s->BeginExchangeFrame();
        s->FlushSend();
        s->Poll();
        for (int i = 0; i < 3 && !s->HasTimedOut(); ++i) s->Poll();
        return !s->HasTimedOut();
    }

    AdhocSession a, b;
};

TEST_F(AdhocExchangeTest, AFrameCompletesOnlyWithEveryMembersRecord) {
    a.BeginExchangeFrame();
    a.FlushSend();
    a.Poll();
    EXPECT_TRUE(a.HasTimedOut());  // b has sent nothing: nothing more can come in-process
    b.BeginExchangeFrame();
    b.FlushSend();  // b's empty first record reaches a
    EXPECT_FALSE(a.HasTimedOut());
    a.Poll();
    b.Poll();
    std::vector<uint8_t> ra = Record(7), rb = Record(9);
    a.SendInput(ra.data());
    b.SendInput(rb.data());
    EXPECT_EQ(a.Advance(2.0f), 2.0f);
    EXPECT_EQ(b.Advance(2.0f), 2.0f);

    // The second frame carries the records sent in the first, on both sides.
    ASSERT_TRUE(Complete(&a));
    ASSERT_TRUE(Complete(&b));
    for (AdhocSession* s : {&a, &b}) {
        EXPECT_EQ(s->PeerBlock(0)[AdhocSession::kInputOffset], 7);
        EXPECT_EQ(s->PeerBlock(1)[AdhocSession::kInputOffset], 9);
    }
}

TEST_F(AdhocExchangeTest, TheSharedFrameWordMovesOnOncePerCompletedFrameOnBothSides) {
    AdhocControl::SetConnection(&a, true);
    AdhocControl::SetConnection(&b, true);
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        a.BeginExchangeFrame();
        a.FlushSend();
        b.BeginExchangeFrame();
        b.FlushSend();
        ASSERT_TRUE(Complete(&a));
        ASSERT_TRUE(Complete(&b));
        std::vector<uint8_t> r = Record(uint8_t(frame));
        a.SendInput(r.data());
        b.SendInput(r.data());
        a.Advance(1.0f);
        b.Advance(1.0f);
        EXPECT_EQ(a.GetConnection()->FrameWord(), frame);
        EXPECT_EQ(b.GetConnection()->FrameWord(), frame);
    }
}

// The host relays a computer fighter's input for a slot no machine plays:
// it rides with the host's next own record and fills that peer's block on
// both sides in the same frame; a member's own record is never overridden.
TEST_F(AdhocExchangeTest, ARelayedRecordFillsAPeerNoMachinePlaysOnBothSidesInTheSameFrame) {
    for (AdhocSession* s : {&a, &b}) {
        s->BeginExchangeFrame();
        s->FlushSend();
    }
    ASSERT_TRUE(Complete(&a));
    ASSERT_TRUE(Complete(&b));
    std::vector<uint8_t> cpu = Record(0x42), stray = Record(0x66), ra = Record(7), rb = Record(9);
    a.SendInputTo(2, cpu.data());
    a.SendInputTo(1, stray.data());  // b plays peer 1 itself
    a.SendInput(ra.data());
    b.SendInput(rb.data());
    a.Advance(1.0f);
    b.Advance(1.0f);

    // Frame 2 carries them all, and the relay waits for nobody.
    ASSERT_TRUE(Complete(&a));
    ASSERT_TRUE(Complete(&b));
    for (AdhocSession* s : {&a, &b}) {
        EXPECT_EQ(s->PeerBlock(0)[AdhocSession::kInputOffset], 7);
        EXPECT_EQ(s->PeerBlock(1)[AdhocSession::kInputOffset], 9);
        EXPECT_EQ(s->PeerBlock(2)[AdhocSession::kInputOffset], 0x42);
        EXPECT_EQ(s->PeerBlock(3)[AdhocSession::kInputOffset], 0);
    }
    // Sent once: the next frame keeps the block as it was.
    a.SendInput(ra.data());
    b.SendInput(rb.data());
    a.Advance(1.0f);
    b.Advance(1.0f);
    ASSERT_TRUE(Complete(&b));
    EXPECT_EQ(b.PeerBlock(2)[AdhocSession::kInputOffset], 0x42);
}

TEST_F(AdhocExchangeTest, MessagesOverATransportWaitForTheFrameTheyRodeWith) {
    AdhocInput in{};
    in.frame = 1;
    in.peer = 1;
    AdhocControl::DeliverInput(&a, in, {AdhocMessage{513, 0, 0}});
    EXPECT_EQ(a.LastMessage(), 0);  // not before its frame completes
    a.BeginExchangeFrame();
    a.FlushSend();
    a.Poll();
    EXPECT_EQ(a.LastMessage(), 513);
}

TEST_F(AdhocExchangeTest, RecordsOfNoPeerOrOfAFrameDoneAreDropped) {
    AdhocInput in{};
    in.frame = 1;
    in.peer = 4;  // no such peer
    in.record[0] = 5;
    AdhocControl::DeliverInput(&a, in, {});
    in.peer = -1;
    AdhocControl::DeliverInput(&a, in, {});
    a.BeginExchangeFrame();
    a.FlushSend();
    a.Poll();
    EXPECT_TRUE(a.HasTimedOut());  // still waiting for peer 1
    EXPECT_EQ(a.PeerBlock(4), nullptr);
    EXPECT_EQ(a.PeerBlock(-1), nullptr);
}

// Two fights in a row over one link, the second player a second late on
// the first fight's result: the first machine takes one more exchange
// frame (on the record the other sent ahead) before it leaves for its next
// screen, the other stops waiting for it a frame short. The next battle
// still starts both on one frame, and nothing sent for the first reaches it.
TEST_F(AdhocExchangeTest, TheNextBattleStartsBothMachinesOnOneFrameAfterAnUnevenEnd) {
    auto step = [](AdhocSession* s, uint8_t value) {
        std::vector<uint8_t> r = Record(value);
        s->SendInput(r.data());
        s->Advance(1.0f);
    };
    AdhocControl::SetConnection(&a, true);
    AdhocControl::SetConnection(&b, true);
    a.BeginBattle();
    b.BeginBattle();
    for (uint8_t frame = 1; frame <= 3; ++frame) {
        for (AdhocSession* s : {&a, &b}) {
            s->BeginExchangeFrame();
            s->FlushSend();
        }
        ASSERT_TRUE(Complete(&a));
        ASSERT_TRUE(Complete(&b));
        step(&a, 10 + frame);
        step(&b, 20 + frame);
    }
    // a takes frame 4 on b's record sent ahead, sends its own for 5 and leaves.
    ASSERT_TRUE(Complete(&a));
    step(&a, 99);
    a.Close();
    // b polls frame 4 in, finds a gone and stops without taking it.
    b.BeginExchangeFrame();
    b.FlushSend();
    EXPECT_TRUE(b.IsStalled());
    b.FinishExchange();
    ASSERT_NE(a.GetConnection()->FrameWord(), b.GetConnection()->FrameWord());

    a.BeginBattle();
    b.BeginBattle();
    // A record of the first battle still on its way arrives late.
    AdhocInput stale{};
    stale.frame = 5;
    stale.peer = 1;
    stale.record[0] = 0x77;
    AdhocControl::DeliverInput(&a, stale, {});
    for (uint8_t frame = 1; frame <= 3; ++frame) {
        for (AdhocSession* s : {&a, &b}) {
            s->BeginExchangeFrame();
            s->FlushSend();
        }
        ASSERT_TRUE(Complete(&a)) << "second battle, frame " << int(frame);
        ASSERT_TRUE(Complete(&b)) << "second battle, frame " << int(frame);
        EXPECT_EQ(a.GetConnection()->FrameWord(), b.GetConnection()->FrameWord());
        // The first frame carries the empty records, the next what each sent.
        const uint8_t wantA = frame == 1 ? 0 : uint8_t(40 + frame - 1);
        const uint8_t wantB = frame == 1 ? 0 : uint8_t(50 + frame - 1);
        for (AdhocSession* s : {&a, &b}) {
            EXPECT_EQ(s->PeerBlock(0)[AdhocSession::kInputOffset], wantA) << "frame " << int(frame);
            EXPECT_EQ(s->PeerBlock(1)[AdhocSession::kInputOffset], wantB) << "frame " << int(frame);
        }
        step(&a, 40 + frame);
        step(&b, 50 + frame);
        EXPECT_EQ(a.GetConnection()->FrameWord(), b.GetConnection()->FrameWord());
    }
}

TEST_F(AdhocExchangeTest, APeerThatLeftNoLongerHoldsTheFrameAndIsReported) {
    AdhocControl::Unlink(&a, &b);
    AdhocControl::LinkPeer(&b);
    AdhocControl::PeerLeft(1);
    AdhocSession* game = GetAdhocSession();
    ASSERT_TRUE(Complete(game));
    EXPECT_TRUE(NetState::IsPeerGone(NetStatePtr, 1));
    EXPECT_EQ(NetState::PeerEvents(NetStatePtr), 0x2u);
    NetState::ClearPeerEvents(NetStatePtr);
    EXPECT_EQ(NetState::PeerEvents(NetStatePtr), 0u);
}

// The battle leaves its wait on a link error even when the frame was taken
// in within the same wait (the partner lost as its last record came): the
// frame word has not moved on, so the next exchange asks for that frame
// again. It is in the blocks already and nothing more of it will arrive:
// it counts as received at once instead of being waited for without end.
TEST_F(AdhocExchangeTest, AFrameTakenInButLeftUnadvancedIsReceivedWhenAskedForAgain) {
    AdhocControl::Unlink(&a, &b);
    AdhocSession* game = GetAdhocSession();
    AdhocControl::SetConnection(game, true);
    NetGameState* net = GetNetGameState();
    game->BeginExchangeFrame();
    game->FlushSend();
    game->Poll();
    ASSERT_EQ(net->U8(NetGameState::kFrameReceivedByte), 1);
    // No Advance: the scene went away on the link error.
    game->BeginExchangeFrame();
    EXPECT_EQ(net->U8(NetGameState::kFrameReceivedByte), 1);
    game->Poll();
    EXPECT_EQ(net->U8(NetGameState::kFrameReceivedByte), 1);
    EXPECT_FALSE(game->HasTimedOut());
    // Once it advances, the next frame is waited for as usual.
    game->Advance(1.0f);
    game->BeginExchangeFrame();
    EXPECT_EQ(net->U8(NetGameState::kFrameReceivedByte), 0);
    game->FlushSend();
    game->Poll();
    EXPECT_EQ(net->U8(NetGameState::kFrameReceivedByte), 1);
    EXPECT_EQ(game->GetConnection()->FrameWord(), 1u);
}

TEST_F(AdhocExchangeTest, EndingTheNetworkModeTakesTheSessionOffline) {
    NetStatePtr->SetU32(NetState::kModeWord, 0x300);
    EndNetworkMode(1);
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), 1);
    EXPECT_TRUE(GetAdhocSession()->IsClosed());
    EXPECT_EQ(NetState::ModeWord(NetStatePtr) & 0x300u, 0u);
}

TEST_F(AdhocExchangeTest, EndingTheNetworkModeStopsTheRecordExchange) {
    NetExchangeControl::Open(2);
    const uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int m = 0; m < 2; ++m) {
        NetExchangeControl::Select(m);
        GetNetGameState()->StartExchange(7, 8, 4, 0, 2, 0);
        GetNetGameState()->SendRecord(record, 8, m, 1);
    }
    NetExchangeControl::Deliver();
    NetExchangeControl::Select(0);
    ASSERT_TRUE(NetExchange::HasRecords());
    EndNetworkMode(1);
    EXPECT_FALSE(NetExchange::HasRecords());
    // The ended console neither sends nor receives; the other goes on alone.
    GetNetGameState()->SendRecord(record, 8, 0, 0);
    NetExchangeControl::Select(1);
    GetNetGameState()->SendRecord(record, 8, 1, 0);
    NetExchangeControl::Deliver();
    EXPECT_TRUE(NetExchange::HasRecords());
    NetExchangeControl::Select(0);
    EXPECT_FALSE(NetExchange::HasRecords());
}

TEST_F(AdhocExchangeTest, ResettingTheMahjongNetDataClearsOnlyItsArea) {
    GameRecord block(NetExchange::kMahjongAreaOffset + NetExchange::kMahjongAreaSize + 4);
    block.SetU8(NetExchange::kMahjongAreaOffset - 1, 7);
    block.SetU8(NetExchange::kMahjongAreaOffset, 9);
    block.SetU8(NetExchange::kMahjongAreaOffset + NetExchange::kMahjongAreaSize - 1, 9);
    block.SetU8(NetExchange::kMahjongAreaOffset + NetExchange::kMahjongAreaSize, 7);
    ResetMahjongNetData(&block);
    ResetMahjongNetData(nullptr);
    EXPECT_EQ(7, block.U8(NetExchange::kMahjongAreaOffset - 1));
    EXPECT_EQ(0, block.U8(NetExchange::kMahjongAreaOffset));
    EXPECT_EQ(0, block.U8(NetExchange::kMahjongAreaOffset + NetExchange::kMahjongAreaSize - 1));
    EXPECT_EQ(7, block.U8(NetExchange::kMahjongAreaOffset + NetExchange::kMahjongAreaSize));
}

}  // namespace

namespace {
// The mahjong record exchange: a reset drops what was received, the
// exchange itself goes on with the next hand-over.
TEST(NetGameStateExchange, AResetForgetsTheRecordsReceivedSoFar) {
    StandIn::Reset();
    NetExchangeControl::Open(2);
    const uint8_t record[4] = {1, 2, 3, 4};
    NetGameState* state = GetNetGameState();
    state->StartExchange(7, 4, 4, 0, 2, 0);
    state->SendRecord(record, 4, 0, 1);
    NetExchangeControl::Deliver();
    ASSERT_TRUE(NetExchange::HasRecords());
    ASSERT_NE(NetExchange::Record(0), nullptr);
    state->ResetExchange();
    EXPECT_FALSE(NetExchange::HasRecords());
    EXPECT_EQ(NetExchange::Record(0), nullptr);
    state->SendRecord(record, 4, 0, 2);
    NetExchangeControl::Deliver();
    ASSERT_NE(NetExchange::Record(0), nullptr);
    EXPECT_EQ(NetExchange::Record(0)[3], 4);
    StandIn::Reset();
}
}  // namespace
