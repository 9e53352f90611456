// The ad hoc table shared between processes: a joined node's calls reach the
// host's table over the local socket, its callbacks come back with the
// answers, and neither side trusts sizes or counts from the other.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/bytes/Bytes.h"
#include "console/Adhoc.h"
#include "console/Control.h"

namespace {

// Calls of the stream (its wire numbers).
enum : uint32_t {
    kNetInit = 1, kAdhocInit = 3, kCtlInit = 5, kCtlAddHandler = 7, kCtlConnect = 9, kCtlPeerList = 11,
    kEtherAddr = 12, kMatchSelect = 21, kPtpRecv = 29, kLinkMeet = 32,
};

std::string SocketPath(const char* tag) { return "/tmp/hs_adhoclink_" + std::to_string(getpid()) + "_" + tag; }

sockaddr_un SocketAddress(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    return a;
}

void LinkPut32(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t x[4];
    WriteU32LE(x, v);
    b.insert(b.end(), x, x + 4);
}

// A hand-made client of the host: greeting, framed requests, raw answers.
struct RawNode {
    int fd = -1;
    explicit RawNode(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a = SocketAddress(path);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::close(fd), fd = -1;
    }
    ~RawNode() {
        if (fd >= 0) ::close(fd);
    }
    bool Send(const std::vector<uint8_t>& bytes) const {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    bool Greet(uint8_t node, const char* magic = "RLK1") const {
        std::vector<uint8_t> g(magic, magic + 4);
        g.push_back(node);
        return Send(g);
    }
    bool Request(uint32_t call, const std::vector<uint8_t>& args) const {
        std::vector<uint8_t> b;
        LinkPut32(b, uint32_t(4 + args.size()));
        LinkPut32(b, call);
        b.insert(b.end(), args.begin(), args.end());
        return Send(b);
    }
    // The next answer's bytes after its size; empty when the host closed.
    std::vector<uint8_t> Answer() const {
        uint8_t size[4];
        if (!RecvAll(size, 4)) return {};
        std::vector<uint8_t> body(ReadU32LE(size));
        if (!RecvAll(body.data(), body.size())) return {};
        return body;
    }
    bool Closed() const {
        uint8_t b;
        return ::recv(fd, &b, 1, 0) == 0;
    }
    bool RecvAll(uint8_t* p, size_t n) const {
        while (n) {
            const ssize_t k = ::recv(fd, p, n, 0);
            if (k <= 0) return false;
            p += k, n -= size_t(k);
        }
        return true;
    }
    int32_t Call(uint32_t call, const std::vector<uint8_t>& args = {}) const {
        if (!Request(call, args)) return -1;
        std::vector<uint8_t> a = Answer();
        return a.size() >= 4 ? int32_t(ReadU32LE(a.data())) : -1;
    }
};

class AdhocTableLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        console::control::Reset();
        std::string error;
        ASSERT_TRUE(console::control::AdhocLinkHost(path_, &error)) << error;
    }
    void TearDown() override {
        console::control::AdhocLinkClose();
        console::control::Reset();
    }
    std::string path_ = SocketPath("host");
};

TEST_F(AdhocTableLinkTest, AJoinedNodeSeesTheHostsNodeAndItsConnectEventComesBack) {
    // The host's own node 0 joins group "G" directly.
    const console::AdhocProduct product{0, "QTVR4081"};
    ASSERT_EQ(console::NetInit(0, 0, 0, 0, 0), 0);
    ASSERT_EQ(console::NetAdhocInit(), 0);
    ASSERT_EQ(console::NetAdhocctlInit(0, 0, &product), 0);
    ASSERT_EQ(console::NetAdhocctlConnect("G"), 0);

    RawNode n(path_);
    ASSERT_TRUE(n.Greet(1));
    EXPECT_EQ(n.Call(kNetInit), 0);
    EXPECT_EQ(n.Call(kAdhocInit), 0);
    std::vector<uint8_t> init;
    LinkPut32(init, 0);
    init.insert(init.end(), {'Q', 'T', 'V', 'R', '4', '0', '8', '1', 0});
    EXPECT_EQ(n.Call(kCtlInit, init), 0);
    EXPECT_EQ(n.Call(kCtlAddHandler), 1);
    EXPECT_EQ(n.Call(kCtlConnect, {'G', 0, 0, 0, 0, 0, 0, 0}), 0);

    std::vector<uint8_t> ask;
    LinkPut32(ask, 4 * sizeof(console::AdhocPeerInfo));
    ask.push_back(1);
    ASSERT_TRUE(n.Request(kCtlPeerList, ask));
    const std::vector<uint8_t> a = n.Answer();
    // result, payload {count, nickname 128, MAC, age 64}, events {count, kind, event, value, MAC, size}.
    ASSERT_EQ(a.size(), 4u + 4 + 4 + 128 + 6 + 8 + 4 + 1 + 4 + 4 + 6 + 4);
    EXPECT_EQ(ReadU32LE(a.data()), 0u);
    EXPECT_EQ(ReadU32LE(a.data() + 8), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(a.data() + 12), "node0");
    const uint8_t mac0[6] = {2, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(a.data() + 140, mac0, 6), 0);
    const uint8_t* events = a.data() + 154;
    EXPECT_EQ(ReadU32LE(events), 1u);
    EXPECT_EQ(events[4], 1);                // a library event
    EXPECT_EQ(ReadU32LE(events + 5), 1u);   // connected
    EXPECT_EQ(ReadU32LE(events + 9), 0u);   // no error

    // And node 0 sees the joined node 1 in its own list.
    console::AdhocPeerInfo peers[4];
    int bytes = sizeof peers;
    ASSERT_EQ(console::NetAdhocctlGetPeerList(&bytes, peers), 0);
    ASSERT_EQ(bytes, int(sizeof(console::AdhocPeerInfo)));
    EXPECT_EQ(peers[0].mac[5], 2);
}

// The consoles meet: the host's wait ends when the joined node comes (not at
// its limit), the node learns from the host's answer when all are there, and
// a node that never comes leaves the host's wait false at its limit.
TEST_F(AdhocTableLinkTest, TheHostAndItsJoinedNodeMeetWhenBothAreThere) {
    RawNode n(path_);
    ASSERT_TRUE(n.Greet(1));
    ASSERT_EQ(n.Call(kEtherAddr), 0) << "greeted";
    EXPECT_FALSE(console::control::AdhocLinkMeet(0.05)) << "node 1 is not there yet";
    bool met = false;
    std::thread host([&] { met = console::control::AdhocLinkMeet(60); });
    int answer = 0;
    for (int i = 0; i < 2000 && (answer = n.Call(kLinkMeet)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(answer, 1);
    host.join();
    EXPECT_TRUE(met);
    EXPECT_TRUE(console::control::AdhocLinkMeet(0)) << "met once, met for good";
}

// Each bad stream is closed by the host; the table keeps serving good ones.
TEST_F(AdhocTableLinkTest, StreamsOutsideTheirBoundsAreClosed) {
    struct Case {
        const char* what;
        uint8_t node;
        const char* magic;
        std::vector<uint8_t> raw;  // sent after the greeting
    };
    std::vector<uint8_t> huge, recv, select, unknown;
    LinkPut32(huge, 0x7FFFFFFF);
    LinkPut32(recv, 16), LinkPut32(recv, kPtpRecv), LinkPut32(recv, 1), LinkPut32(recv, 4u << 20), LinkPut32(recv, 0);
    // A matching message claiming 100 bytes where 2 follow.
    LinkPut32(select, 4 + 4 + 6 + 4 + 2), LinkPut32(select, kMatchSelect), LinkPut32(select, 1);
    select.insert(select.end(), {2, 0, 0, 0, 0, 1}), LinkPut32(select, 100), select.insert(select.end(), {7, 7});
    LinkPut32(unknown, 4), LinkPut32(unknown, 99);
    const Case cases[] = {
        {"foreign greeting", 1, "XXXX", {}},          {"node 0 is the host's", 0, "RLK1", {}},
        {"node past the table", 9, "RLK1", {}},       {"frame larger than any call", 1, "RLK1", huge},
        {"read larger than a piece", 1, "RLK1", recv}, {"message shorter than its size", 1, "RLK1", select},
        {"unknown call", 1, "RLK1", unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawNode bad(path_);
        ASSERT_TRUE(bad.Greet(c.node, c.magic));
        if (!c.raw.empty()) {
            ASSERT_TRUE(bad.Send(c.raw));
        }
        EXPECT_TRUE(bad.Closed());
    }
    RawNode good(path_);
    ASSERT_TRUE(good.Greet(2));
    ASSERT_TRUE(good.Request(kEtherAddr, {}));
    const std::vector<uint8_t> a = good.Answer();
    ASSERT_EQ(a.size(), 4u + 4 + 6 + 4);
    EXPECT_EQ(a[8 + 5], 3);  // node 2's MAC
}

// The joining side bounds what a host answers: a peer list longer than the
// table, or than the caller's buffer, is refused and the buffer untouched.
TEST(AdhocTableJoinTest, AHostsListPastItsBoundsIsRefused) {
    const std::string path = SocketPath("fake");
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = SocketAddress(path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread host([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        uint8_t greeting[5];
        ::recv(fd, greeting, 5, MSG_WAITALL);
        for (uint32_t count : {9u, 3u}) {
            uint8_t size[4];
            ::recv(fd, size, 4, MSG_WAITALL);
            std::vector<uint8_t> request(ReadU32LE(size));
            ::recv(fd, request.data(), request.size(), MSG_WAITALL);
            // count entries of 142 bytes each, and no events.
            std::vector<uint8_t> payload;
            LinkPut32(payload, count);
            payload.resize(4 + count * 142, 0x41);
            std::vector<uint8_t> answer;
            LinkPut32(answer, 0);
            LinkPut32(answer, uint32_t(payload.size()));
            answer.insert(answer.end(), payload.begin(), payload.end());
            LinkPut32(answer, 0);
            std::vector<uint8_t> frame;
            LinkPut32(frame, uint32_t(answer.size()));
            frame.insert(frame.end(), answer.begin(), answer.end());
            ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    });
    std::string error;
    ASSERT_TRUE(console::control::AdhocLinkJoin(1, path, 5.0, &error)) << error;
    int bytes = 0;
    EXPECT_LT(console::NetAdhocctlGetPeerList(&bytes, nullptr), 0);  // 9 nodes in a table of 4
    console::AdhocPeerInfo peers[2];
    std::memset(peers, 0, sizeof peers);
    bytes = sizeof peers;
    EXPECT_LT(console::NetAdhocctlGetPeerList(&bytes, peers), 0);  // 3 entries for a buffer of 2
    EXPECT_EQ(peers[0].nickname[0], 0);
    host.join();
    console::control::AdhocLinkClose();
    ::close(listener);
    ::unlink(path.c_str());
}

}  // namespace
