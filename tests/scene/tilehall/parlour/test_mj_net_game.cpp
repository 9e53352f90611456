// The network session between 2 to 4 in-process consoles: lockstep
// publishing, the dealer's seed, packet checks on arrival and the rings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/AdhocLobby.h"
#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "tests/support/ParamName.h"

namespace {

namespace A = MahjongNetArea;
namespace R = MahjongNetRecord;

// Consoles in one process: each has its own mini-game block; selecting a
// console points the host's block and exchange at it.
class Loopback {
public:
    // Every console is initialized on its own block before the first Deliver, because Initialize
    // already sends a record and the hand-over should carry one from each of them.
    explicit Loopback(int consoles) : n_(consoles) {
        NetExchangeControl::Open(consoles);
        for (int i = 0; i < consoles; ++i) blocks_.push_back(std::make_unique<GameRecord>(16 * 1024));
        for (int i = 0; i < n_; ++i) {
            Use(i);
            MahjongNetGame::Initialize();
        }
        NetExchangeControl::Deliver();
    }
    // The reset makes the host drop its pointer to a block. A destructor's body runs before the
    // members are destroyed, so blocks_ is still alive at that point.
    ~Loopback() { StandIn::Reset(); }

    // Exchange and block must change together: the session functions take no console argument and
    // work on whatever is selected. Selecting one without the other would mix two consoles'
    // states.
    void Use(int i) {
        NetExchangeControl::Select(i);
        GameDataInstance.records[kMiniGameRecords] = blocks_[i].get();
    }
    // One frame on every console, then the hand-over; `meddle` runs between
    // the two, on the records as sent.
    void Frame(const std::function<void()>& meddle = nullptr) {
        // No record is handed over until all consoles have updated, so none of them sees another's
        // record of the same frame. The last console stays selected afterwards, which is why tests
        // call Use again before they touch the session.
        for (int i = 0; i < n_; ++i) {
            Use(i);
            EXPECT_EQ(0, MahjongNetGame::Update());
        }
        if (meddle) meddle();
        NetExchangeControl::Deliver();
    }
    void Frames(int k) {
        for (int i = 0; i < k; ++i) Frame();
    }
    // Reads the block directly, so it works for any console without changing the selection.
    int32_t Published(int i) { return blocks_[i]->S32(A::kBase + A::kOwnRecord + R::kPublished); }
    // What console i last saw of member j's taken counter for member m.
    int32_t SeenTaken(int i, int j, int m) {
        // Finds member j's record among the copies console i keeps, then the counter for m inside
        // it. SeenTaken(0, 1, 0) is how many of member 0's packets member 1 has taken, as far as
        // console 0 knows.
        return blocks_[i]->S32(A::kBase + A::kMemberSlot + A::kMemberSlotSize * j + R::kTaken + 4 * m);
    }
    // Empties console i's receive ring, so a second call returns just what has arrived since.
    // Packets are copied out, and console i stays selected.
    std::vector<MahjongPacket> Drain(int i) {
        Use(i);
        std::vector<MahjongPacket> out;
        while (const MahjongPacket* p = mj_MahjongNetGame_RecvGet()) out.push_back(*p);
        return out;
    }

private:
    int n_;
    std::vector<std::unique_ptr<GameRecord>> blocks_;
};

class NetGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
    }
    void TearDown() override {
        StandIn::Reset();
        Console::Clear();
    }
};

TEST_F(NetGameTest, PacketIsPublishedOnlyAfterTheHumanPeerTookThePreviousOne) {
    Loopback net(2);  // members 2 and 3 are computer seats
    net.Use(0);
    _quePut(MJ_PACKET_MOVE, 0, 0, 5);
    _quePut(MJ_PACKET_MOVE, 0, 0, 6);
    // -1 means not seen yet; each variable keeps the first frame in which its condition held.
    int second_published_at = -1, peer_caught_up_at = -1;
    for (int frame = 0; frame < 8; ++frame) {
        net.Frame();
        if (peer_caught_up_at < 0 && net.SeenTaken(0, 1, 0) >= 1) peer_caught_up_at = frame;
        if (second_published_at < 0 && net.Published(0) == 2) second_published_at = frame;
        // The lockstep rule, checked after every frame: a console may be at most one packet ahead
        // of what its peer is known to have taken. Breaking it would mean that the first packet
        // was replaced before the peer had it.
        ASSERT_LE(net.Published(0), net.SeenTaken(0, 1, 0) + 1) << "frame " << frame;
    }
    ASSERT_GE(peer_caught_up_at, 0);
    // Published at last: the computer seats 2 and 3 were not waited for.
    EXPECT_GE(second_published_at, peer_caught_up_at);
    EXPECT_EQ(2, net.Published(0));
    const std::vector<MahjongPacket> got = net.Drain(1);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(5, got[0].data);
    EXPECT_EQ(6, got[1].data);
    EXPECT_EQ(0, got[0].aid);
}

// The first record goes out under the console's member number while the
// exchange runs, under 0 when it could not start (no link in use).
TEST_F(NetGameTest, TheFirstRecordGoesOutUnderTheOwnMemberOnlyWhileTheExchangeRuns) {
    // The same console, member 1, is used in both rounds; only the link's flag differs, and with
    // it the member number expected in the record.
    struct Case {
        bool linkInUse;
        int64_t member;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.linkInUse ? "link in use" : "no link");
        StandIn::Reset();
        NetExchangeControl::Open(2);
        NetExchangeControl::Select(1);
        // Set before Initialize, which sends the first record at once and would otherwise not see
        // the flag.
        GetNetLink()->inUse = c.linkInUse ? 1 : 0;
        GameRecord block(16 * 1024);
        GameDataInstance.records[kMiniGameRecords] = &block;
        MahjongNetGame::Initialize();
        const TraceRecord* sent = HostTrace::Last("NetGameState::SendRecord");
        ASSERT_NE(nullptr, sent);
        ASSERT_EQ(3u, sent->args.size());
        EXPECT_EQ(c.member, sent->args[1].i);
        EXPECT_EQ(1, sent->args[2].i);  // the first frame
        // The block is local to this round, so the host's pointer to it is cleared before it is
        // destroyed.
        GameDataInstance.records[kMiniGameRecords] = nullptr;
    }
}

TEST_F(NetGameTest, SeedOfTheDealerReachesEveryMemberAndIsNeverQueued) {
    Loopback net(3);
    net.Use(0);
    SendOyaSeed(0x1234);
    // The dealer has its own seed at once, before any frame has run; the others get it through the
    // exchange.
    EXPECT_EQ(1, mj_MahjongNetGame_IsSeedReady());
    net.Frames(4);
    for (int i = 1; i < 3; ++i) {
        net.Use(i);
        EXPECT_EQ(1, mj_MahjongNetGame_IsSeedReady()) << i;
        EXPECT_EQ(0x1234, mj_MahjongNetGame_GetSeed()) << i;
        // The seed is taken out on arrival, so code that reads packets with RecvGet does not meet
        // it.
        EXPECT_TRUE(net.Drain(i).empty()) << i;
    }
}

TEST_F(NetGameTest, SeedFromAnyoneButTheDealerIsRejected) {
    Loopback net(3);
    net.Use(1);
    // Puts the seed packet in the queue by hand, from member 1 and not from the dealer, member 0.
    // Each of the two receivers must refuse it for itself and count it once.
    _quePut(MJ_PACKET_SEED, 1, 1, 999);
    net.Frames(4);
    for (int i : {0, 2}) {
        net.Use(i);
        EXPECT_EQ(0, mj_MahjongNetGame_IsSeedReady()) << i;
        EXPECT_EQ(1, mj_MahjongNetGame_RejectedCount()) << i;
    }
}

TEST_F(NetGameTest, AidIsRewrittenToTheCarryingMember) {
    Loopback net(3);
    net.Use(2);
    _quePut(MJ_PACKET_RULE, 0, 0, 7);  // claims to come from member 0
    net.Frames(3);
    const std::vector<MahjongPacket> got = net.Drain(0);
    ASSERT_EQ(1u, got.size());
    // The sender is taken from the record that carried the packet, so the 0 written into it
    // arrives as 2.
    EXPECT_EQ(2, got[0].aid);
    EXPECT_EQ(7, got[0].data);
}

// queued tells whether the packet reaches the receiver's ring, counted whether it raises the
// rejected counter. Both false means that it is dropped without a count.
struct ForgedCase {
    const char* name;
    int type;
    int pos;
    int data;
    bool queued;
    bool counted;
};

class NetGameForged : public NetGameTest, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(NetGameForged, IsCheckedOnArrival) {
    const ForgedCase& c = GetParam();
    Loopback net(2);
    net.Use(1);
    // Sent by member 1, who plays seat 1 as long as no other seat is set for it; a move must
    // therefore carry pos 1 to pass.
    _quePut(c.type, 1, c.pos, c.data);
    net.Frames(3);
    EXPECT_EQ(c.queued ? 1u : 0u, net.Drain(0).size());
    net.Use(0);
    EXPECT_EQ(c.counted ? 1 : 0, mj_MahjongNetGame_RejectedCount());
}

INSTANTIATE_TEST_SUITE_P(Parlour, NetGameForged,
                         ::testing::Values(ForgedCase{"own seat move", MJ_PACKET_MOVE, 1, 0x13, true, false},
                                           ForgedCase{"riichi discard", MJ_PACKET_MOVE, 1, 0x1D, true, false},
                                           ForgedCase{"self draw win", MJ_PACKET_MOVE, 1, 256, true, false},
                                           ForgedCase{"move for another seat", MJ_PACKET_MOVE, 0, 3, false, true},
                                           ForgedCase{"seat out of range", MJ_PACKET_MOVE, 9, 3, false, true},
                                           ForgedCase{"move code out of range", MJ_PACKET_MOVE, 1, 999, false, true},
                                           ForgedCase{"negative move code", MJ_PACKET_MOVE, 1, -1, false, true},
                                           ForgedCase{"unused type", 5, 0, 0, false, true},
                                           ForgedCase{"type beyond the table", 300, 0, 0, false, true},
                                           ForgedCase{"empty type dropped", MJ_PACKET_NONE, 0, 0, false, false}),
                         test_names::By<ForgedCase>([](const ForgedCase& c) { return std::string(c.name); }));

TEST_F(NetGameTest, MovesFollowTheSeatTheMemberPlays) {
    Loopback net(2);
    net.Use(0);
    // Set on console 0 alone, since the receiver checks a move against its own table of seats.
    // Member 1's move for seat 1 is now refused and the one for seat 3 passes.
    mj_MahjongNetGame_SetMemberSeat(1, 3);
    net.Use(1);
    _quePut(MJ_PACKET_MOVE, 1, 1, 0);
    _quePut(MJ_PACKET_MOVE, 1, 3, 0);
    // Two packets need more than one trip through the lockstep, so six frames are run.
    net.Frames(6);
    const std::vector<MahjongPacket> got = net.Drain(0);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(3, got[0].pos);
    net.Use(0);
    EXPECT_EQ(1, mj_MahjongNetGame_RejectedCount());
}

// The host relays the computer seats' moves; a guest may not, and nobody
// moves a seat a member present plays.
TEST_F(NetGameTest, OnlyTheHostMovesTheSeatsNoMemberPlays) {
    Loopback net(3);
    for (int i = 0; i < 3; ++i) {
        net.Use(i);
        // Each console gets the full seat table, as each checks arriving moves by itself.
        for (int m = 0; m < 4; ++m) mj_MahjongNetGame_SetMemberSeat(m, m);
    }
    // Member 2 leaves after the seats were set, so its seat is still on record but has nobody
    // present to play it.
    NetExchangeControl::Leave(2);  // seat 2 is now a computer seat too
    net.Frames(2);
    net.Use(0);
    _quePut(MJ_PACKET_MOVE, 0, 3, 4);  // computer seat: taken
    _quePut(MJ_PACKET_MOVE, 0, 2, 5);  // the departed member's seat: taken
    _quePut(MJ_PACKET_MOVE, 0, 1, 6);  // member 1's seat: refused
    net.Use(1);
    _quePut(MJ_PACKET_MOVE, 1, 3, 7);  // a guest moving a computer seat: refused
    // The host has three packets to send and each takes about four frames to go round.
    net.Frames(12);
    std::vector<int> seen;
    // Seat and move are folded into one number to compare order and content together: seat 3 with
    // move 4 gives 304, seat 2 with move 5 gives 205.
    for (const MahjongPacket& p : net.Drain(1)) seen.push_back(p.pos * 100 + p.data);
    EXPECT_EQ((std::vector<int>{304, 205}), seen);
    net.Use(1);
    // Each side counts what the other sent wrongly: console 1 the host's move for seat 1, console
    // 0 the guest's move for seat 3.
    EXPECT_EQ(1, mj_MahjongNetGame_RejectedCount());
    net.Use(0);
    EXPECT_EQ(1, mj_MahjongNetGame_RejectedCount());
}

TEST_F(NetGameTest, CounterThatSkipsAheadIsRejectedAndNotRepeated) {
    Loopback net(2);
    net.Use(1);
    _quePut(MJ_PACKET_RULE, 1, 0, 1);
    uint8_t forged[4];
    // Written byte by byte in the record's little-endian order, as the four bytes replace the
    // counter as it was sent.
    WriteS32LE(forged, 9);
    // Member 1 publishes its packet with the counter forged from 1 to 9.
    net.Frame([&] { NetExchangeControl::Tamper(1, R::kPublished, forged, 4); });
    // More frames follow so that a rejection repeated on each record would show up as a count
    // above 1.
    net.Frames(3);
    EXPECT_TRUE(net.Drain(0).empty());
    net.Use(0);
    EXPECT_EQ(1, mj_MahjongNetGame_RejectedCount());
}

TEST_F(NetGameTest, LongNicknameIsCutToItsField) {
    Loopback net(2);
    uint8_t name[R::kNicknameSize];
    for (uint8_t& b : name) b = 'x';  // no terminator in the 16 bytes
    // Changed between sending and delivery, so the next frame's Update is the first that can read
    // it. The 16 bytes keep 15 characters, which leaves room for a terminator.
    net.Frame([&] { NetExchangeControl::Tamper(1, R::kNickname, name, sizeof name); });
    net.Frame();
    net.Use(0);
    EXPECT_EQ(std::string(15, 'x'), mj_MahjongNetGame_GetSeatName(1));
}

TEST_F(NetGameTest, FullReceiveRingReportsTheLoss) {
    Loopback net(1);
    net.Use(0);
    // The ring object is a view of storage in the selected console's block, so Use(0) must come
    // first, and a second object at the same offset sees the same packets.
    MahjongNetQue ring(A::kRecvQue);
    MahjongPacket p{MJ_PACKET_RULE, 0, 0, 0};
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(ring.Push(p)) << i;
    // The ring holds 255 packets. The push that fails changes nothing: the count stays at 255 and
    // the head can still be read.
    EXPECT_FALSE(ring.Push(p));
    EXPECT_EQ(255, ring.Count());
    MahjongPacket head;
    EXPECT_TRUE(ring.Peek(&head));
}

TEST_F(NetGameTest, PeerFloodingAFullRingIsReportedNotEmptied) {
    Loopback net(2);
    // Console 0 never takes its packets; a packet needs four frames to go
    // round the lockstep.
    for (int batch : {200, 100}) {
        net.Use(1);
        for (int i = 0; i < batch; ++i) _quePut(MJ_PACKET_RULE, 1, 0, i);
        net.Frames(4 * batch + 8);
    }
    net.Use(0);
    EXPECT_EQ(255, MahjongNetQue(A::kRecvQue).Count());
    // Of 300 packets 255 stay in the ring and 45 are lost. Each loss is counted and reported by
    // its own console error.
    EXPECT_EQ(45, mj_MahjongNetGame_LostCount());
    ASSERT_EQ(45u, Console::Errors().size());
    EXPECT_NE(std::string::npos, Console::Errors()[0].find("receive ring full"));
}

TEST_F(NetGameTest, MemberWhoLeftIsNoLongerAwaited) {
    Loopback net(3);
    // Leaves before anything is queued. If member 2 were still awaited, its taken counter would
    // stand still and the second packet would not be published.
    NetExchangeControl::Leave(2);
    net.Use(0);
    _quePut(MJ_PACKET_RULE, 0, 0, 1);
    _quePut(MJ_PACKET_RULE, 0, 0, 2);
    net.Frames(8);
    net.Use(0);
    EXPECT_EQ(3, mj_MahjongNetGame_GetMemberKind(2));
    EXPECT_EQ(3, mj_MahjongNetGame_GetSeatKind(2));
    EXPECT_EQ(2, net.Published(0));  // member 1 alone had to take them
    EXPECT_EQ(2u, net.Drain(1).size());
}

TEST_F(NetGameTest, OwnMemberKindIsZeroEvenWithItsLiveBit) {
    Loopback net(2);
    net.Frame();
    net.Use(1);
    // As this test shows, 0 is the console itself, 2 another member who is present and 3 a seat
    // without a member. The own number wins even though the member also counts as live.
    EXPECT_EQ(0, mj_MahjongNetGame_GetMemberKind(1));
    EXPECT_EQ(2, mj_MahjongNetGame_GetMemberKind(0));
    EXPECT_EQ(3, mj_MahjongNetGame_GetMemberKind(3));
}

TEST_F(NetGameTest, LinkErrorEndsTheSession) {
    Loopback net(2);
    net.Use(0);
    // Gives the session a seed first, so that the last check shows it being cleared and not merely
    // absent.
    SendOyaSeed(5);
    AdhocLobbyControl::SetLinkError(true);
    // Update is called directly because Frame expects 0 from it; 1 reports that the session has
    // ended.
    EXPECT_EQ(1, MahjongNetGame::Update());
    EXPECT_EQ(1, AdhocControl::EndNetworkModeCalled());
    EXPECT_EQ(0, GetNetLink()->inUse);
    EXPECT_EQ(0, mj_MahjongNetGame_IsInitialized());
    EXPECT_EQ(0, mj_MahjongNetGame_IsSeedReady());
}

// The session starts the network game state's exchange of 180-byte records
// on channel 7 and publishes its first record as the first frame's.
TEST_F(NetGameTest, InitializeStartsTheExchangeAndPublishesTheFirstRecord) {
    NetExchangeControl::Open(3);
    NetExchangeControl::Select(2);
    GameRecord block(16 * 1024);
    GameDataInstance.records[kMiniGameRecords] = &block;
    // Forgets the calls traced so far, so the list below holds those made by Initialize.
    HostTrace::Reset();
    MahjongNetGame::Initialize();
    std::vector<std::string> ops;
    // The prefix is 14 characters long; calls to other parts of the host are left out, and the
    // order of the rest is compared exactly.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op.substr(0, 14) == "NetGameState::") ops.emplace_back(r.op);
    const std::vector<std::string> expect = {"NetGameState::StartExchange", "NetGameState::SendRecord",
                                             "NetGameState::RequestNext", "NetGameState::ResetExchange"};
    EXPECT_EQ(expect, ops);
    const TraceRecord* start = HostTrace::Last("NetGameState::StartExchange");
    ASSERT_NE(nullptr, start);
    // The arguments in call order, beginning with the channel and the record size.
    const int startArgs[6] = {7, 180, 4, 0, 3, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(startArgs[i], start->args[i].AsInt()) << i;
    const TraceRecord* send = HostTrace::Last("NetGameState::SendRecord");
    EXPECT_EQ(180, send->args[0].AsInt());
    EXPECT_EQ(2, send->args[1].AsInt());  // own member
    EXPECT_EQ(1, send->args[2].AsInt());  // first frame
    EXPECT_EQ(0, mj_MahjongNetGame_GetMemberKind(2));
    StandIn::Reset();  // the host lets go of the block before it goes
}

TEST_F(NetGameTest, SecondInitializeChangesNothing) {
    Loopback net(2);
    net.Use(0);
    _quePut(MJ_PACKET_RULE, 0, 0, 1);
    MahjongNetGame::Initialize();
    // The packet queued before the second call is still there; an Initialize that started over
    // would have emptied the send ring.
    EXPECT_EQ(1, MahjongNetQue(A::kSendQue).Count());
}

}  // namespace
