// The ad hoc link between two simulated consoles.
#include <atomic>
#include <set>
#include <string>

#include "AdhocFixture.h"
#include "console/Kernel.h"

namespace {

using AdhocLinkTest = AdhocTest;

// Node 0 asks and node 1 answers. Each node keeps its outcome in a local, and the checks run after
// RunNodes returns, when both sides are done.
TEST_F(AdhocLinkTest, RequestsCarryAtMost48BytesAndMatchingEstablishesBothSides) {
    std::vector<uint8_t> got(64, 0);
    int gotLength = -1;
    bool established0 = false, established1 = false;
    std::atomic<int> counted{0};
    // A meeting point for the two nodes: each adds one and spins until the count is 2. It keeps
    // node 1 from leaving while node 0 still reads the member count.
    auto bothCounted = [&] {
        ++counted;
        while (counted < 2) std::this_thread::yield();
    };
    std::string tag0;
    RunNodes(
        [&] {
            Join("HALLLINK");
            ASSERT_TRUE(AwaitPeers(1));
            osAdhocMatchingStart(1);
            tag0 = osAdhocGetLinkTag();
            // Each byte holds its own index, so got[47] == 47 proves the 48th byte arrived in
            // place, and got[48] still 0 proves that bytes 48 to 59 were cut off.
            std::vector<uint8_t> request(60);
            for (size_t i = 0; i < request.size(); ++i) request[i] = uint8_t(i);
            // Wait for the peer's hello before asking.
            for (int f = 0; f < 20000 && osAdhocMatchingSelect(PeerMac(1).data(), request.data(), 60) < 0; ++f)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            established0 = AwaitEvent(kAdhocEstablished);
            osAdhocMatchingGetMembers();
            // There are two consoles in the session, so a count of 2 includes the one that asks.
            EXPECT_EQ(osAdhocMatchingMemberCount(), 2);
            bothCounted();
            Leave();
        },
        [&] {
            Join("HALLLINK");
            ASSERT_TRUE(AwaitPeers(1));
            osAdhocMatchingStart(1);
            ASSERT_TRUE(AwaitEvent(kAdhocRequest, got.data(), &gotLength));
            EXPECT_EQ(osAdhocMatchingState(), 2);
            // Node 1 accepts by selecting the peer that asked, here with no data of its own.
            osAdhocMatchingSelect(PeerMac(0).data(), nullptr, 0);
            established1 = AwaitEvent(kAdhocEstablished);
            bothCounted();
            Leave();
        });
    EXPECT_EQ(gotLength, 48);
    EXPECT_EQ(got[47], 47);
    EXPECT_EQ(got[48], 0);
    EXPECT_TRUE(established0);
    EXPECT_TRUE(established1);
    EXPECT_EQ(tag0.size(), 7u);
    // The event queue's lock serves the most urgent waiter first.
    EXPECT_EQ(console::control::SemaAttribute("os adhoc event"), console::kSemaWaitersByPriority);
}

TEST_F(AdhocLinkTest, TransfersGoInPiecesAfterABigEndianLength) {
    struct Row {
        uint32_t size;
        std::vector<int> pieces;
    };
    // The 4-byte length goes alone, then the data in pieces of at most 11552 bytes: 30000 = 11552
    // + 11552 + 6896. An empty transfer still sends its length.
    for (const Row& r : {Row{0, {4}}, Row{11553, {4, 11552, 1}}, Row{30000, {4, 11552, 11552, 6896}}}) {
        console::control::ResetAdhoc();
        std::vector<uint8_t> sent(r.size), received(40000, 0xEE);
        // The pattern repeats every 256 bytes and 11552 is 45 * 256 + 32, so a piece stored in
        // another's place would not match.
        for (size_t i = 0; i < sent.size(); ++i) sent[i] = uint8_t(i * 7);
        // Start values that no good transfer gives, so a node that stops early fails the checks;
        // for the row of size 0 a start of 0 would pass unnoticed.
        int sendResult = -99, recvResult = -99;
        uint32_t receivedLength = 99;
        RunNodes(
            [&] {
                Join("PIECES");
                ASSERT_EQ(osAdhocPtpStart(1, sent.data(), r.size, PeerMac(0).data(), PeerMac(1).data()), 0);
                sendResult = osAdhocPtpWait();
                Leave();
            },
            [&] {
                Join("PIECES");
                // The first argument is 0 to receive and 1 to send. Both sides name the sender's
                // address first, and the receiver passes its buffer's capacity as the length.
                ASSERT_EQ(osAdhocPtpStart(0, received.data(), uint32_t(received.size()), PeerMac(0).data(),
                                          PeerMac(1).data()),
                          0);
                recvResult = osAdhocPtpWait();
                receivedLength = osAdhocPtpReceived();
                Leave();
            });
        EXPECT_EQ(sendResult, 0) << r.size;
        EXPECT_EQ(recvResult, 0) << r.size;
        EXPECT_EQ(console::control::AdhocSentPieces(), r.pieces) << r.size;
        ASSERT_EQ(receivedLength, r.size);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), received.begin()));
    }
}

// The sender announces 5000 bytes to a buffer of 100. The data is all 1 and the buffer all 0xEE,
// so a single stored byte would show.
TEST_F(AdhocLinkTest, ALengthPastTheBufferFailsBeforeAnyByteIsStored) {
    std::vector<uint8_t> sent(5000, 1), received(100, 0xEE);
    int recvResult = 0;
    RunNodes(
        [&] {
            Join("SMALL");
            osAdhocPtpStart(1, sent.data(), uint32_t(sent.size()), PeerMac(0).data(), PeerMac(1).data());
            osAdhocPtpWait();
            Leave();
        },
        [&] {
            Join("SMALL");
            osAdhocPtpStart(0, received.data(), uint32_t(received.size()), PeerMac(0).data(), PeerMac(1).data());
            recvResult = osAdhocPtpWait();
            Leave();
        });
    EXPECT_LT(recvResult, 0);
    EXPECT_EQ(received, std::vector<uint8_t>(100, 0xEE));
}

TEST_F(AdhocLinkTest, AQuietPeerIsForgottenAfterTenSecondsAndAFullQueueDropsEvents) {
    // One thread plays both consoles here, and the binding picks which one the calls act for.
    console::control::AdhocBindThread(1);
    Join("QUIET");
    console::control::AdhocBindThread(0);
    Join("QUIET");
    ASSERT_TRUE(AwaitPeers(1));
    console::control::AdhocSetQuiet(1, true);
    console::ThreadDelay(9000000);
    osAdhocUpdatePeerList();
    EXPECT_EQ(osAdhocPeerCount(), 1);
    // Together with the 9 seconds before, this makes 10000001 microseconds, just past the limit.
    console::ThreadDelay(1000001);
    osAdhocUpdatePeerList();
    EXPECT_EQ(osAdhocPeerCount(), 0);

    // 32 events fill the queue (the connection's event is one of them).
    int pushed = 0;
    while (osAdhocEventPush(kAdhocRequest, 0)) ++pushed;
    EXPECT_EQ(pushed, kAdhocEvents - 1);
    EXPECT_EQ(osAdhocEventPush(kAdhocLeave, 0), nullptr);
    // The oldest event is still at the front, so a full queue refuses the new event and does not
    // overwrite an old one.
    EXPECT_EQ(osAdhocEventGetKind(osAdhocEventPeek()), uint32_t(kAdhocConnected));
    Leave();
    console::control::AdhocBindThread(1);
    Leave();
    console::control::AdhocBindThread(0);
}

TEST_F(AdhocLinkTest, EachSessionDrawsItsOwnTagAndHellosMarkWaitingPeers) {
    std::set<std::string> tags;
    for (int session = 0; session < 3; ++session) {
        Join("TAGS");
        tags.insert(osAdhocGetLinkTag());
        Leave();
    }
    // Seven hexadecimal digits drawn per session, not read from the console's id.
    EXPECT_EQ(tags.size(), 3u);
    for (const std::string& t : tags) EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;

    // A peer whose hello word is 0 is marked 1 (it waits to be asked).
    uint32_t param = 99;
    std::atomic<bool> seen{false};
    RunNodes(
        [&] {
            Join("HELLO");
            ASSERT_TRUE(AwaitPeers(1));
            osAdhocMatchingStart(1);
            for (int f = 0; f < 20000 && param == 99; ++f) {
                osAdhocUpdatePeerList();
                // Reading starts again from the front of the list after each update.
                osAdhocPeerRewind();
                if (osAdhocPeerGetParam() == 1) param = 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Set even when the loop ran out, so that node 1 stops waiting and leaves.
            seen = true;
            Leave();
        },
        [&] {
            Join("HELLO");
            ASSERT_TRUE(AwaitPeers(1));
            osAdhocMatchingStart(0);
            // Node 1 keeps its session up until node 0 has looked; its bound is twice node 0's, so
            // it should not give up first.
            for (int f = 0; f < 40000 && !seen; ++f) {
                osAdhocUpdatePeerList();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            Leave();
        });
    EXPECT_EQ(param, 1u);
}

}  // namespace
