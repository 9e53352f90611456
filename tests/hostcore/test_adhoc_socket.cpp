// The ad hoc link over 127.0.0.1: the listener refuses whatever does not
// greet as its peer and still meets the peer (or times out); once linked, a
// peer that goes, with or without leaving, is the link error to a guest and
// a member dropping out to the host, and the run goes on either way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/DrawList.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"

namespace {

using Clock = std::chrono::steady_clock;

// The roaming enemy a street fight is with: its request names enemy `id`.
struct SessionStreetEnemy : DrawObject {
    void Draw() override {}
};
void EngageSessionStreetEnemy(int id) {
    static SessionStreetEnemy enemy;
    BattleRequest::SetEnemyIds(BattleSetupPtr, id, 0);
    NetCityLink::StartBattleWith(GetNetCityLink(), &enemy);
}

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Dials the listener (retrying while it is not up yet): the connected socket or -1.
int DialRaw(int port) {
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < until) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        ::close(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// Reads exactly `n` bytes within six seconds: the peer behind an idle stray
// waits out the stray's time-out first, and a loaded machine stretches that.
std::string ReadSome(int fd, size_t n) {
    std::string got;
    const auto until = Clock::now() + std::chrono::seconds(6);
    while (got.size() < n && Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c[64];
        const ssize_t r = ::recv(fd, c, std::min(sizeof c, n - got.size()), 0);
        if (r <= 0) break;
        got.append(c, size_t(r));
    }
    return got;
}

// Holds a stray's connection until the listener's Connect has returned (at
// most ten seconds): the stray outlasts the whole wait without a fixed sleep.
void IdleUntil(const std::atomic<bool>& returned) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!returned && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The token both runners of a test link hold.
const std::string kToken = "a token of the test's link";

// Greets over `fd` as peer `ownId` of the link on `port` (within six seconds:
// the peer behind an idle stray waits out the stray's time-out first).
AdhocSocketControl::GreetResult GreetAs(int fd, int ownId, int port, const std::string& token = kToken) {
    std::string why;
    return AdhocSocketControl::Greet(fd, ownId, 1 - ownId, port, token, 6.0, &why);
}

class AdhocSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
    }
    void TearDown() override { StandIn::Reset(); }
};

struct Stray {
    const char* name;
    // What the stray does once connected (then it closes); `returned` is set
    // once the listener's Connect has returned.
    std::function<void(int fd, const std::atomic<bool>& returned)> act;
    bool refusedFirst;  // refused before the peer is met (a stray still greeting is not waited for)
};

TEST_F(AdhocSocketTest, StrayConnectionsAreRefusedAndThePeerIsStillMet) {
    const Stray strays[] = {
        {"connect and close", [](int, const std::atomic<bool>&) {}, true},
        {"random bytes",
         [](int fd, const std::atomic<bool>& returned) {
             const char noise[] = "\x02\x07garbage that frames as nothing \xff\xfe";
             (void)::send(fd, noise, sizeof noise, MSG_NOSIGNAL);
             IdleUntil(returned);
         },
         true},
        {"slow trickle of the greeting",
         [](int fd, const std::atomic<bool>& returned) {
             for (char c : std::string("ADH")) {
                 (void)::send(fd, &c, 1, MSG_NOSIGNAL);
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
             }
             IdleUntil(returned);
         },
         false},
        {"idle client", [](int, const std::atomic<bool>& returned) { IdleUntil(returned); }, false},
        {"a greeting from the wrong peer",
         [](int fd, const std::atomic<bool>& returned) {
             (void)::send(fd, "ADH3\x00\x01\x00\x00", 8, MSG_NOSIGNAL);
             IdleUntil(returned);
         },
         true},
        // A local process that found the port but was not given the token.
        {"the peer's greeting without the token",
         [](int fd, const std::atomic<bool>& returned) {
             EXPECT_EQ(GreetAs(fd, 1, 0, "a guess at the link's token"), AdhocSocketControl::GreetResult::kOtherToken);
             IdleUntil(returned);
         },
         true},
    };
    for (const Stray& stray : strays) {
        SCOPED_TRACE(stray.name);
        StandIn::Reset();
        Console::Clear();
        const int port = FreePort();
        AdhocSocketControl::GreetResult peerGot = AdhocSocketControl::GreetResult::kStray;
        int peerFd = -1;
        std::atomic<bool> returned{false};
        std::thread outside([&] {
            const int s = DialRaw(port);
            // The peer dials only once the stray is queued first, and a
            // moment later: a stray that shows itself at once is refused first.
            std::thread peer([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                peerFd = DialRaw(port);
                if (peerFd < 0) return;
                peerGot = GreetAs(peerFd, 1, port);
            });
            if (s >= 0) stray.act(s, returned);
            if (s >= 0) ::close(s);
            peer.join();
        });
        const auto start = Clock::now();
        std::string error;
        const bool connected = AdhocSocketControl::Connect(0, 1, port, kToken, 8.0, &error);
        const double took = SecondsSince(start);
        returned = true;
        outside.join();
        EXPECT_TRUE(connected) << error;
        EXPECT_LT(took, 4.0);
        EXPECT_EQ(peerGot, AdhocSocketControl::GreetResult::kPeer);
        if (stray.refusedFirst) {
            EXPECT_NE(Console::Text().find("is not peer 1"), std::string::npos) << Console::Text();
        }
        AdhocSocketControl::Disconnect();
        if (peerFd >= 0) ::close(peerFd);
    }
}

// Idle clients that fill the listener's greeting places are refused beyond
// them and time out; the peer, dialling behind them all, is still met well
// within the wait (one at a time, each idle client would hold it two seconds).
TEST_F(AdhocSocketTest, IdleConnectionsBeyondTheFirstFewAreRefusedAndCannotLockThePeerOut) {
    const int port = FreePort();
    std::vector<int> idle;
    int peerFd = -1;
    AdhocSocketControl::GreetResult peerGot = AdhocSocketControl::GreetResult::kStray;
    std::thread outside([&] {
        for (int i = 0; i < 8; ++i) idle.push_back(DialRaw(port));
        peerFd = DialRaw(port);
        // Refused while the places are full: the peer dials again, as Dial does.
        const auto until = Clock::now() + std::chrono::seconds(6);
        while (peerFd >= 0 && Clock::now() < until) {
            peerGot = GreetAs(peerFd, 1, port);
            if (peerGot == AdhocSocketControl::GreetResult::kPeer) break;
            ::close(peerFd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            peerFd = DialRaw(port);
        }
    });
    const auto start = Clock::now();
    std::string error;
    const bool connected = AdhocSocketControl::Connect(0, 1, port, kToken, 10.0, &error);
    const double took = SecondsSince(start);
    outside.join();
    EXPECT_TRUE(connected) << error;
    EXPECT_EQ(peerGot, AdhocSocketControl::GreetResult::kPeer);
    EXPECT_LT(took, 5.0);
    EXPECT_NE(Console::Text().find("too many connections"), std::string::npos) << Console::Text();
    AdhocSocketControl::Disconnect();
    for (int fd : idle)
        if (fd >= 0) ::close(fd);
    if (peerFd >= 0) ::close(peerFd);
}

// Idle clients each opened again as soon as the listener drops it (a local
// process keeping every greeting place): the oldest that has said nothing
// gives its place to a newcomer, so the peer still gets in, well before
// the idle ones' own greeting time would free a place.
TEST_F(AdhocSocketTest, IdleConnectionsOpenedAgainAsDroppedCannotKeepThePeerOut) {
    const int port = FreePort();
    std::atomic<bool> returned{false};
    std::thread idle([&] {
        std::vector<int> fds;
        while (!returned) {
            for (int& fd : fds) {
                pollfd p{fd, POLLIN, 0};
                char c;
                if (::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) {
                    ::close(fd);
                    fd = DialRaw(port);
                }
            }
            while (fds.size() < 4) fds.push_back(DialRaw(port));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    });
    int peerFd = -1;
    AdhocSocketControl::GreetResult peerGot = AdhocSocketControl::GreetResult::kStray;
    std::thread peer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto until = Clock::now() + std::chrono::seconds(6);
        while (Clock::now() < until) {
            peerFd = DialRaw(port);
            if (peerFd < 0) break;
            peerGot = GreetAs(peerFd, 1, port);
            if (peerGot == AdhocSocketControl::GreetResult::kPeer) break;
            ::close(peerFd);
            peerFd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto start = Clock::now();
    std::string error;
    const bool connected = AdhocSocketControl::Connect(0, 1, port, kToken, 8.0, &error);
    const double took = SecondsSince(start);
    peer.join();
    returned = true;
    idle.join();
    EXPECT_TRUE(connected) << error;
    EXPECT_EQ(peerGot, AdhocSocketControl::GreetResult::kPeer);
    EXPECT_LT(took, 4.0);
    EXPECT_NE(Console::Text().find("it sent nothing while another waited"), std::string::npos) << Console::Text();
    AdhocSocketControl::Disconnect();
    if (peerFd >= 0) ::close(peerFd);
}

// Runners that give up say what they saw: the listener the refusals by
// their reason, the dialler that nothing listened.
TEST_F(AdhocSocketTest, RunnersThatGiveUpSayWhy) {
    const int port = FreePort();
    std::atomic<bool> returned{false};
    std::thread noise([&] {
        const int s = DialRaw(port);
        if (s >= 0) (void)::send(s, "GET / HTTP/1.0\r\n", 16, MSG_NOSIGNAL);
        IdleUntil(returned);
        if (s >= 0) ::close(s);
    });
    std::string error;
    EXPECT_FALSE(AdhocSocketControl::Connect(0, 1, port, kToken, 1.0, &error));
    returned = true;
    noise.join();
    EXPECT_EQ(error, "no peer connected to 127.0.0.1:" + std::to_string(port) +
                         " (refused: its bytes are not the peer's greeting)");
    EXPECT_FALSE(AdhocSocketControl::Connect(1, 0, FreePort(), kToken, 0.3, &error));
    EXPECT_NE(error.find("(nothing listened there)"), std::string::npos) << error;
}

// A named link without a token proves nothing in its greeting: a process of
// another user is refused at either end; with the token it meets. The other
// user is a child that drops root (skipped when the tests do not run as root).
TEST_F(AdhocSocketTest, ANamedLinkWithoutATokenMeetsOnlyItsOwnUsersProcesses) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    const std::string name = "/tmp/hs_adhoc_owner_" + std::to_string(::getpid());
    struct Case {
        const char* name;
        std::string token;
        int childId;  // the other user's peer id: 1 dials, 0 listens
        bool meets;
    } cases[] = {
        {"another user dials, no token", "", 1, false},
        {"another user listens, no token", "", 0, false},
        {"another user dials, with the token", kToken, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            std::string error;
            const bool met = AdhocSocketControl::ConnectNamed(c.childId, 1 - c.childId, name, c.token, 1.5, &error);
            ::_exit(met ? 0 : 1);
        }
        std::string error;
        const bool met = AdhocSocketControl::ConnectNamed(1 - c.childId, c.childId, name, c.token, 1.5, &error);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(met, c.meets) << error;
        EXPECT_EQ(WEXITSTATUS(status), c.meets ? 0 : 1);
        if (!c.meets) {
            EXPECT_NE(error.find("belongs to another user (uid 65534) and the link has no token"), std::string::npos)
                << error;
        }
        AdhocSocketControl::Disconnect();
    }
}

TEST_F(AdhocSocketTest, AStrayAloneEndsInTheNoPeerTimeout) {
    const int port = FreePort();
    std::atomic<bool> returned{false};
    std::thread idle([&] {
        const int s = DialRaw(port);
        IdleUntil(returned);
        if (s >= 0) ::close(s);
    });
    const auto start = Clock::now();
    std::string error;
    EXPECT_FALSE(AdhocSocketControl::Connect(0, 1, port, kToken, 1.0, &error));
    EXPECT_LT(SecondsSince(start), 2.0);
    returned = true;
    idle.join();
    EXPECT_NE(error.find("no peer connected"), std::string::npos) << error;
    EXPECT_FALSE(AdhocSocketControl::IsConnected());
}

TEST_F(AdhocSocketTest, ThePeerIsMetAfterAGreetingMismatchFromTheListener) {
    // The dialer side: something else answers first with the wrong greeting,
    // then the right listener comes up on the same port.
    const int port = FreePort();
    std::thread listener([&] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::listen(s, 4);
        const int wrong = ::accept(s, nullptr, nullptr);
        (void)::send(wrong, "HTTP/1.0", 8, MSG_NOSIGNAL);
        ::close(wrong);
        const int right = ::accept(s, nullptr, nullptr);
        EXPECT_EQ(GreetAs(right, 0, port), AdhocSocketControl::GreetResult::kPeer);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(right);
        ::close(s);
    });
    std::string error;
    EXPECT_TRUE(AdhocSocketControl::Connect(1, 0, port, kToken, 4.0, &error)) << error;
    listener.join();
    EXPECT_NE(Console::Text().find("is not peer 0"), std::string::npos) << Console::Text();
}

// Two runners meet on a link name as on a port, and only on the same name:
// a road names its link by its output directory, so runs of other build
// trees or other roads never cross. The peer here is a child process.
TEST_F(AdhocSocketTest, RunnersMeetOnTheirLinksNameAndOnlyThere) {
    const std::string base = "/tmp/hs_adhoc_names_" + std::to_string(::getpid());
    struct Case {
        const char* dialed;
        bool meets;
    } cases[] = {{"/road/town", true}, {"/road/town2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialed);
        StandIn::Reset();
        Console::Clear();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            const bool met = AdhocSocketControl::ConnectNamed(1, 0, base + c.dialed, "", 1.5, &error);
            ::_exit(met ? 0 : 1);
        }
        std::string error;
        const bool met = AdhocSocketControl::ConnectNamed(0, 1, base + "/road/town", "", 1.5, &error);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(met, c.meets) << error;
        EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, c.meets);
        if (!c.meets) {
            EXPECT_EQ(error, "no peer connected to the link '" + base + "/road/town'");
        }
        AdhocSocketControl::Disconnect();
    }
}

// Over a port, the two runners meet only when both hold the same token; a
// runner given another says so (the dialling side at once, the listener when
// its wait ends), and a named link takes a token too. The peer here is a
// child process.
TEST_F(AdhocSocketTest, RunnersMeetOnlyWithTheSameTokenAndAMismatchIsSaid) {
    const std::string name = "/tmp/hs_adhoc_tokens_" + std::to_string(::getpid());
    struct Case {
        const char* name;
        bool named;
        std::string token0, token1;
        bool meets;
    } cases[] = {
        {"port, same token", false, kToken, kToken, true},
        {"port, another token", false, kToken, "another token of the link", false},
        {"named link, same token", true, kToken, kToken, true},
        {"named link, a token on one side only", true, "", kToken, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        const int port = FreePort();
        auto connect = [&](int own, const std::string& token, std::string* error) {
            return c.named ? AdhocSocketControl::ConnectNamed(own, 1 - own, name, token, 1.5, error)
                           : AdhocSocketControl::Connect(own, 1 - own, port, token, 1.5, error);
        };
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            const bool met = connect(1, c.token1, &error);
            ::_exit(met                                                                                         ? 0
                    : error.find("peer 0 holds another link token: HS_LINK_TOKEN differs") != std::string::npos ? 2
                                                                                                                : 1);
        }
        std::string error;
        const bool met = connect(0, c.token0, &error);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(met, c.meets) << error;
        EXPECT_EQ(WEXITSTATUS(status), c.meets ? 0 : 2);
        if (!c.meets) {
            EXPECT_NE(error.find("(peer 1 holds another link token: HS_LINK_TOKEN differs between the two runners)"),
                      std::string::npos)
                << error;
            EXPECT_EQ(Console::Text().find(c.token1), std::string::npos) << "the token was printed";
        }
        AdhocSocketControl::Disconnect();
    }
}

TEST_F(AdhocSocketTest, APortLinkNeedsATokenOfAFairLength) {
    const struct {
        std::string token;
        const char* error;
    } cases[] = {
        {"", "a port link needs a link token: set HS_LINK_TOKEN to the same secret in both runners' environment"},
        {"fifteen letters", "HS_LINK_TOKEN is shorter than 16 characters"},
        {std::string(1025, 't'), "HS_LINK_TOKEN is longer than 1024 characters"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AdhocSocketControl::Connect(0, 1, FreePort(), c.token, 5.0, &error));
        EXPECT_EQ(error, c.error);
    }
}

// A linked session of peer `ownId` whose peer's end is `other`.
struct Linked {
    int other = -1;
    explicit Linked(int ownId = 0) {
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        AdhocSocketControl::Attach(pair[0], ownId, 1 - ownId);
        other = pair[1];
    }
    ~Linked() {
        if (other >= 0) ::close(other);
    }
};

// A peer that goes, killed or leaving, is gone either way and the run goes
// on (no error ends it): to a guest its host's going is the link error its
// scenes handle, to a host its guest's is a member dropping out.
TEST_F(AdhocSocketTest, APeerThatGoesIsTheLinkErrorToAGuestAndADroppedMemberToTheHost) {
    struct Case {
        const char* name;
        int ownId;
        std::string sent;  // what the peer sends before its end closes
        bool linkError;
        const char* said;
    } cases[] = {
        {"host, guest closed without leaving", 0, "", false, "the link to peer 1 was lost (the connection closed): its seat drops out"},
        {"host, guest closed after half a record", 0, std::string("\x02\x01\x00", 3), false, "the link to peer 1 was lost"},
        {"host, guest left on purpose", 0, std::string("\x03", 1), false, "peer 1 left the link"},
        {"guest, host closed without leaving", 1, "", true,
         "the link to peer 0 was lost (the connection closed): the link error ends the network play"},
        {"guest, host left on purpose", 1, std::string("\x03", 1), true, "peer 0 left the link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        Linked link(c.ownId);
        AdhocSocketControl::SetHostLeaveEndsLink(true);
        const uint32_t peerBit = 1u << (1 - c.ownId);
        EXPECT_EQ(NetStatePtr->U32(NetState::kPeerGoneWord) & peerBit, 0u);
        EXPECT_NE(NetSession::GetConnection(GetNetSession(), 1 - c.ownId), 4);
        if (!c.sent.empty()) {
            ASSERT_EQ(::send(link.other, c.sent.data(), c.sent.size(), 0), ssize_t(c.sent.size()));
        }
        ::close(link.other);
        link.other = -1;
        GetAdhocSession()->Poll();
        EXPECT_EQ(NetLink::HasError(), c.linkError);
        EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
        if (std::string(c.said).find("left the link") == std::string::npos) {
            EXPECT_NE(Console::Text().find(c.said), std::string::npos) << Console::Text();
        }
        EXPECT_EQ(NetStatePtr->U32(NetState::kPeerGoneWord) & peerBit, peerBit);  // the peer is gone either way
        EXPECT_TRUE(AdhocSocketControl::PeerGone());
        // The town's pages see it leaving (4), and wait no more for it.
        EXPECT_EQ(NetSession::GetConnection(GetNetSession(), 1 - c.ownId), 4);
        EXPECT_NE(NetSession::GetConnection(GetNetSession(), c.ownId), 4);
    }
}

// A peer that greeted and then sends what no peer sends: the run is told
// (an error, shown without --verbose) and the link is given up.
TEST_F(AdhocSocketTest, AGreetedPeerSendingGarbageFailsTheLinkWithAnError) {
    Linked link;
    const std::string garbage("\x7fgarbage", 8);
    ASSERT_EQ(::send(link.other, garbage.data(), garbage.size(), 0), ssize_t(garbage.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    GetAdhocSession()->Poll();
    EXPECT_TRUE(NetLink::HasError());
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    EXPECT_NE(Console::Errors()[0].find("link to peer 1 failed (an unknown item"), std::string::npos)
        << Console::Errors()[0];
    EXPECT_TRUE(AdhocSocketControl::PeerGone());
}

// A peer stopped (SIGSTOP) mid-fight keeps its connection but sends nothing:
// the fight's exchange waits its time-out and the peer is then lost (to the
// host, its member drops out) as one whose stream closed is: the frame is
// taken in without it, nothing timed out, and the fight goes on.
TEST_F(AdhocSocketTest, AStoppedPeerInTheFightsExchangeIsLostAtTheTimeOut) {
    Linked link;
    AdhocControl::SetTimeout(0.3);
    AdhocSession* session = GetAdhocSession();
    // The time-out runs from the frame's start; so is it measured, else a
    // loaded machine sees the loss a little under 0.3 s after `start`.
    const auto start = Clock::now();
    session->BeginExchangeFrame();
    session->FlushSend();
    bool timedOut = false, received = false;
    while (!timedOut && !received && SecondsSince(start) < 5.0) {
        session->IsStalled();
        timedOut = session->HasTimedOut();
        received = GetNetGameState()->U8(NetGameState::kFrameReceivedByte) != 0;
    }
    EXPECT_GE(SecondsSince(start), 0.3);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(received);
    EXPECT_FALSE(NetLink::HasError());
    EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
    EXPECT_NE(Console::Text().find("link to peer 1 was lost (the peer sent no frame within the exchange's time-out)"),
              std::string::npos)
        << Console::Text();
    EXPECT_TRUE(AdhocSocketControl::PeerGone());
    EXPECT_EQ(NetStatePtr->U32(NetState::kPeerGoneWord) & 2u, 2u);
}

TEST_F(AdhocSocketTest, LeavingTellsThePeer) {
    Linked link;
    AdhocSocketControl::Disconnect();
    EXPECT_EQ(ReadSome(link.other, 2), std::string("\x03", 1));  // the leave item, then the end
}

std::string RecordItem(uint8_t type, uint32_t frame, int peer, uint8_t first);

TEST_F(AdhocSocketTest, LeavingTheBattleCrossesTheLinkAfterTheLastRecord) {
    Linked link;
    AdhocSession* session = GetAdhocSession();
    session->Close();
    EXPECT_EQ(ReadSome(link.other, 1), std::string("\x0a", 1));
    // The peer's leave, after its record of frame 1: the record is taken in
    // first, then the peer counts as gone from the battle.
    const std::string in = RecordItem(2, 1, 1, 0) + std::string("\x0a", 1);
    ASSERT_EQ(::send(link.other, in.data(), in.size(), 0), ssize_t(in.size()));
    for (int i = 0; i < 100 && !session->HasLeftExchange(1); ++i) AdhocSocketControl::ReceiveExchange(10);
    EXPECT_TRUE(session->HasLeftExchange(1));
    session->BeginExchangeFrame();
    session->Poll();
    EXPECT_FALSE(session->IsStalled());  // its record of frame 1 is in: that frame is not given up on
    EXPECT_FALSE(NetLink::HasError());
}

// A record item of the stream: type 2 (the sender's own) or 7 (relayed).
std::string RecordItem(uint8_t type, uint32_t frame, int peer, uint8_t first) {
    std::string item(1 + 4 + 1 + AdhocInput::kRecordSize, '\0');
    item[0] = char(type);
    item[1] = char(frame & 0xFF);
    item[5] = char(peer);
    item[6] = char(first);
    return item;
}

TEST_F(AdhocSocketTest, TheHostRelaysTheSlotsNoRunnerPlaysAndTheOtherSideTakesThemIn) {
    Linked link;
    // Every slot has its peer id; only the host (peer 0) relays.
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(NetState::SlotPeer(NetStatePtr, slot), slot);
    EXPECT_EQ(GetNetGameState()->U8(NetGameState::kCpuRelayByte), 1);

    AdhocSession* game = GetAdhocSession();
    game->BeginExchangeFrame();
    game->FlushSend();
    EXPECT_EQ(ReadSome(link.other, 18), RecordItem(2, 1, 0, 0));
    uint8_t cpu[AdhocInput::kRecordSize] = {0x42};
    uint8_t own[AdhocInput::kRecordSize] = {7};
    game->SendInputTo(3, cpu);
    game->SendInput(own);
    EXPECT_EQ(ReadSome(link.other, 36), RecordItem(7, 2, 3, 0x42) + RecordItem(2, 2, 0, 7));

    // What peer 1 relays for peer 2 is taken in with its frame; what names a
    // runner of the link is not.
    struct Case {
        const char* name;
        int peer;
        bool taken;
    } cases[] = {{"a slot no runner plays", 2, true}, {"the sender", 1, false}, {"the own runner", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        Linked peer;
        AdhocSession* s = GetAdhocSession();
        s->BeginExchangeFrame();
        s->FlushSend();
        const std::string items = RecordItem(7, 1, c.peer, 0x55) + RecordItem(2, 1, 1, 9);
        ASSERT_EQ(::send(peer.other, items.data(), items.size(), 0), ssize_t(items.size()));
        for (int i = 0; i < 100 && !GetNetGameState()->U8(NetGameState::kFrameReceivedByte); ++i) s->IsStalled();
        ASSERT_EQ(GetNetGameState()->U8(NetGameState::kFrameReceivedByte), 1);
        EXPECT_EQ(s->PeerBlock(1)[AdhocSession::kInputOffset], 9);
        EXPECT_EQ(s->PeerBlock(c.peer)[AdhocSession::kInputOffset], c.taken ? 0x55 : (c.peer == 1 ? 9 : 0));
        EXPECT_EQ(Console::Text().find("malformed relayed record") == std::string::npos, c.taken) << Console::Text();
        EXPECT_FALSE(NetLink::HasError());
    }
}

// The mahjong record exchange over the link: member 0 here, member 1 at the
// other end of the stream.
struct LinkedExchange : Linked {
    static constexpr int kSize = 8;
    LinkedExchange() {
        NetExchangeControl::OpenOverLink(0);
        GetNetGameState()->StartExchange(7, kSize, 4, 0, 2, 0);
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::send(other, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
};

std::string ExchangeItem(int member, const std::string& record) {
    std::string item("\x04", 1);
    item += char(member);
    item += char(record.size() & 0xFF);
    item += char(record.size() >> 8);
    return item + record;
}

TEST_F(AdhocSocketTest, ExchangeRecordsCrossTheLinkBothWays) {
    LinkedExchange link;
    const uint8_t own[LinkedExchange::kSize] = {1, 2, 3, 4, 5, 6, 7, 8};
    GetNetGameState()->SendRecord(own, LinkedExchange::kSize, 0, 1);
    EXPECT_EQ(ReadSome(link.other, 12), ExchangeItem(0, std::string(own, own + 8)));
    EXPECT_FALSE(NetExchange::HasRecords());  // nothing came within the wait

    const std::string peer("ABCDEFGH");
    link.Send(ExchangeItem(1, peer));
    ASSERT_TRUE(NetExchange::HasRecords());
    ASSERT_NE(NetExchange::Record(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(NetExchange::Record(1)), 8), peer);
    // The own record is handed over with it.
    ASSERT_NE(NetExchange::Record(0), nullptr);
    EXPECT_EQ(NetExchange::Record(0)[7], 8);
    EXPECT_FALSE(NetLink::HasError());
}

TEST_F(AdhocSocketTest, AnExchangeRecordThatCannotBeThePeersIsDroppedAndAnOversizedOneEndsTheLink) {
    struct Case {
        const char* name;
        std::string item;
        bool linkFails;
    } cases[] = {
        {"the own member's number", ExchangeItem(0, "ABCDEFGH"), false},
        {"a member beyond the session", ExchangeItem(3, "ABCDEFGH"), false},
        {"another size", ExchangeItem(1, "ABCD"), false},
        {"larger than any record",
         std::string("\x04\x01", 2) + char((NetExchange::kMaxRecordSize + 1) & 0xFF) +
             char((NetExchange::kMaxRecordSize + 1) >> 8) + std::string(NetExchange::kMaxRecordSize + 1, 'x'),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        LinkedExchange link;
        const uint8_t own[LinkedExchange::kSize] = {};
        GetNetGameState()->SendRecord(own, LinkedExchange::kSize, 0, 1);
        link.Send(c.item);
        EXPECT_FALSE(NetExchange::HasRecords());
        EXPECT_EQ(NetExchange::Record(1), nullptr);
        EXPECT_EQ(NetLink::HasError(), c.linkFails);
        EXPECT_NE(Console::Text().find(c.linkFails ? "larger than any" : "malformed exchange record"), std::string::npos)
            << Console::Text();
    }
}

TEST_F(AdhocSocketTest, APeerLeavingTheExchangeIsSeenAsALeftMember) {
    LinkedExchange link;
    const uint8_t own[LinkedExchange::kSize] = {};
    GetNetGameState()->SendRecord(own, LinkedExchange::kSize, 0, 1);
    link.Send(std::string("\x03", 1));
    // Every frame from then on hands the own record over alone: a game
    // waiting for records would never learn who left.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(NetExchange::HasRecords()) << "frame " << frame;
        EXPECT_NE(NetExchange::Record(0), nullptr);
        GetNetGameState()->SendRecord(own, LinkedExchange::kSize, 0, 0);
    }
    EXPECT_EQ(GetNetGameState()->LeftMembers(), 2u);
    EXPECT_FALSE(NetLink::HasError());
}

// The peer's mark opening its frame `frame`.
std::string FrameMark(uint32_t frame) {
    std::string item("\x09", 1);
    for (int i = 0; i < 4; ++i) item += char((frame >> (8 * i)) & 0xFF);
    return item;
}

// What the peer sends in its frame `frame`: the mark and a record naming the frame.
std::string PeerFrame(uint32_t frame) { return FrameMark(frame) + ExchangeItem(1, std::string(8, char('0' + frame))); }

// Runs this runner's frames 0..3 of the linked exchange, each reading then
// sending as the town does: the peer's record seen in each frame ('-' for none).
std::string RunFourFrames(int other) {
    std::string seen;
    for (int frame = 0; frame < 4; ++frame) {
        AdhocSocketControl::BeginFrame();
        const uint8_t* r = NetExchange::HasRecords() ? NetExchange::Record(1) : nullptr;
        seen += r ? char(r[0]) : '-';
        const uint8_t own[LinkedExchange::kSize] = {};
        GetNetGameState()->SendRecord(own, LinkedExchange::kSize, 0, 0);
        ReadSome(other, 5 + 12);  // the own mark and record
    }
    return seen;
}

// However far ahead or behind the peer runs on the clock, each frame sees
// the record of the peer's frame before it: the two runners' frames stay
// in step, so a road over the link plays the same on a loaded machine.
TEST_F(AdhocSocketTest, ALinkedExchangeSeesThePeersFrameBeforeWhateverThePeersPace) {
    {
        SCOPED_TRACE("the peer four frames ahead");
        LinkedExchange link;
        link.Send(PeerFrame(0) + PeerFrame(1) + PeerFrame(2) + PeerFrame(3));
        EXPECT_EQ(RunFourFrames(link.other), "-012");
        // The battle, whose lockstep exchanges within the frame, takes in
        // what came at once.
        const SceneRequest battle{2, {0, 0, 0}};
        SceneManagerControl::OpenScene(&battle);
        AdhocSocketControl::ReceiveExchange(0);
        ASSERT_NE(NetExchange::Record(1), nullptr);
        EXPECT_EQ(NetExchange::Record(1)[0], '3');
        EXPECT_FALSE(NetLink::HasError());
    }
    {
        SCOPED_TRACE("the peer slower than a frame of ours, a fifth of a second and more a frame");
        StandIn::Reset();
        LinkedExchange link;
        std::thread peer([&link] {
            for (uint32_t f = 0; f < 4; ++f) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                link.Send(PeerFrame(f));
            }
        });
        EXPECT_EQ(RunFourFrames(link.other), "-012");
        peer.join();
        EXPECT_FALSE(NetLink::HasError());
    }
}

// The peer's end is taken in the frame it belongs to: leaving after its
// frame 0 is seen in frame 1 (not before), and so is an end without
// leaving; a peer that is still linked but runs no frame is lost after the
// exchange's time-out (the same clock the fight's exchange waits on).
TEST_F(AdhocSocketTest, APeersEndIsTakenInItsFrameAndAPeerThatRunsNoFrameIsLost) {
    struct Case {
        const char* name;
        std::string sent;  // after the peer's frame 0
        bool closes;
        const char* said;
    } cases[] = {
        {"left on purpose", std::string("\x03", 1), true, "peer 1 left the link"},
        {"closed without leaving", "", true, "link to peer 1 was lost (the connection closed)"},
        {"linked but stopped", "", false, "link to peer 1 was lost (the peer ran no frame within the exchange's time-out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        AdhocControl::SetTimeout(0.3);
        LinkedExchange link;
        link.Send(PeerFrame(0) + FrameMark(1) + c.sent);
        if (c.closes) {
            ::close(link.other);
            link.other = -1;
        }
        AdhocSocketControl::BeginFrame();  // frame 0: the peer's items of frame 0 wait
        NetExchange::HasRecords();
        EXPECT_EQ(GetNetGameState()->LeftMembers(), 0u);
        AdhocSocketControl::BeginFrame();  // frame 1: its frame 0 and the mark of frame 1
        ASSERT_TRUE(NetExchange::HasRecords());
        EXPECT_EQ(NetExchange::Record(1)[0], '0');
        EXPECT_EQ(GetNetGameState()->LeftMembers(), 0u);
        EXPECT_FALSE(NetLink::HasError());
        const auto start = Clock::now();
        AdhocSocketControl::BeginFrame();  // frame 2: what followed
        NetExchange::HasRecords();
        EXPECT_LT(SecondsSince(start), 5.0);
        EXPECT_EQ(GetNetGameState()->LeftMembers(), 2u);
        // The host's guest drops out: no link error, and the run goes on.
        EXPECT_FALSE(NetLink::HasError());
        EXPECT_TRUE(Console::Errors().empty()) << Console::Text();
        if (std::string(c.said).find("left the link") == std::string::npos) {
            EXPECT_NE(Console::Text().find(c.said), std::string::npos) << Console::Text();
        }
    }
}

// A lobby message of peer `sender`: its kind and argument (the close is kind 2).
std::string LobbyItem(int sender, char kind) {
    return std::string("\x06", 1) + char(sender) + std::string("\x02\x00", 2) + kind + '\0';
}
constexpr char kLobbyClose = 2;
constexpr char kLobbyStep = 7;

// The group's host closing it (its network mode ended) is the link error of a
// guest playing on the group, in the frame after the host's, though no scene
// of the guest reads the link (a team page exchanges nothing); only a guest's
// group is its host's, and only the close ends it.
TEST_F(AdhocSocketTest, AHostClosingItsGroupIsTheGuestsLinkErrorInItsFrameThoughNoSceneReadsTheLink) {
    struct Case {
        const char* name;
        int ownId;
        bool inUse;
        char kind;
        bool error;
    } cases[] = {
        {"guest playing on the group", 1, true, kLobbyClose, true},
        {"guest not on a group", 1, false, kLobbyClose, false},
        {"host sent a close", 0, true, kLobbyClose, false},
        {"guest sent another lobby message", 1, true, kLobbyStep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        Linked link(c.ownId);
        AdhocSocketControl::SetStepped(true);
        GetNetLink()->inUse = c.inUse ? 1 : 0;
        const int peer = 1 - c.ownId;
        const std::string sent = FrameMark(0) + FrameMark(1) + LobbyItem(peer, c.kind) + FrameMark(2);
        ASSERT_EQ(::send(link.other, sent.data(), sent.size(), 0), ssize_t(sent.size()));
        AdhocSocketControl::BeginFrame();  // frame 0: nothing of the peer's yet
        EXPECT_FALSE(NetLink::HasError());
        AdhocSocketControl::BeginFrame();  // frame 1: the peer's frame 0
        EXPECT_FALSE(NetLink::HasError());
        AdhocSocketControl::BeginFrame();  // frame 2: the peer's frame 1, with its message
        EXPECT_EQ(NetLink::HasError(), c.error);
        EXPECT_EQ(Console::Text().find("peer 0 closed the link: the link error ends the network play") !=
                      std::string::npos,
                  c.error)
            << Console::Text();
        EXPECT_FALSE(AdhocSocketControl::PeerGone());
    }
    // A host that runs no frame is waited for up to the exchange's time-out,
    // not every frame: it is lost there, the guest's link error.
    StandIn::Reset();
    Console::Clear();
    AdhocControl::SetTimeout(0.3);
    Linked link(1);
    AdhocSocketControl::SetStepped(true);
    GetNetLink()->inUse = 1;
    const std::string mark = FrameMark(0);
    ASSERT_EQ(::send(link.other, mark.data(), mark.size(), 0), ssize_t(mark.size()));
    AdhocSocketControl::BeginFrame();
    EXPECT_FALSE(NetLink::HasError());
    AdhocSocketControl::BeginFrame();  // the host's frame 0 never ends
    const auto start = Clock::now();
    EXPECT_TRUE(NetLink::HasError());
    EXPECT_GE(SecondsSince(start), 0.3);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_TRUE(AdhocSocketControl::PeerGone());
    EXPECT_NE(Console::Text().find("link to peer 0 was lost (the peer ran no frame within the exchange's time-out)"),
              std::string::npos)
        << Console::Text();
}

// Ending the network mode closes the link: the group's host tells its guest
// the group is closed before its leave, a guest only leaves. Either way the
// peer is gone to this machine: nothing of it waits for the peer's word.
TEST_F(AdhocSocketTest, EndingTheNetworkModeClosesTheHostsGroupAndLeavesThePeerGone) {
    struct Case {
        const char* name;
        int ownId;
        std::string told;
        const char* said;
    } cases[] = {
        {"host", 0, LobbyItem(0, kLobbyClose) + std::string("\x03", 1),
         "the network play ended here: the link to peer 1 is closed"},
        {"guest", 1, std::string("\x03", 1), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        Linked link(c.ownId);
        GetNetLink()->inUse = 1;
        const uint32_t peerBit = 1u << (1 - c.ownId);
        EndNetworkMode(1);
        EXPECT_EQ(ReadSome(link.other, 64), c.told);
        EXPECT_EQ(NetStatePtr->U32(NetState::kPeerGoneWord) & peerBit, peerBit);
        EXPECT_EQ(GetNetLink()->inUse, 0);
        if (c.said) {
            EXPECT_NE(Console::Text().find(c.said), std::string::npos) << Console::Text();
        }
    }
}

// The town session's status between runners: this console is member 0, the
// other end of the stream member 1.
std::string TownStatusItem(int member, const std::string& status) {
    std::string item = ExchangeItem(member, status);
    item[0] = '\x08';
    return item;
}

// Member 1 with an open challenge (state word 3, holding the shared script),
// answering member 0's challenge (request 3, sequence `seq`), holding
// citizen 501 and showing its page in state 6 with 30 s left.
std::string PeerStatus(uint8_t seq, uint32_t word = 3) {
    uint8_t b[AdhocControl::kTownStatusSize] = {};
    WriteU32LE(b, word);
    b[4] = 2;
    b[5] = 3;
    b[6] = 0x01;
    b[7] = seq;
    WriteS32LE(b + 8, 501);
    b[12] = 1;
    WriteS32LE(b + 16 + NetSession::kEntryPageState, 6);
    WriteF32LE(b + 16 + NetSession::kEntryCountdown, 30.0f);
    b[16 + NetSession::kEntryMask] = 0x03;
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

TEST_F(AdhocSocketTest, TheTownSessionsStatusCrossesTheLinkBothWays) {
    Linked link;
    NetSession* session = GetNetSession();
    // Out: the own page entry, the challenge opened to player 1 (member 1)
    // and the citizen taken.
    NetSession::PublishPageState(session, 5, 12.5f);
    NetSession::SendRequest(session, 1, 0x09);  // players 1 and 4 (this one)
    NetCityLink::ClaimAccess(GetNetCityLink(), 77);
    session->FrameUpdate();
    const std::string out = ReadSome(link.other, 4 + AdhocControl::kTownStatusSize);
    ASSERT_EQ(out.size(), size_t(4 + AdhocControl::kTownStatusSize));
    const auto* o = reinterpret_cast<const uint8_t*>(out.data());
    EXPECT_EQ(out.substr(0, 4), std::string("\x08\x00", 2) + char(AdhocControl::kTownStatusSize) + '\0');
    EXPECT_EQ(ReadU32LE(o + 4) & 0xFF, 3u) << "an open challenge";
    EXPECT_EQ(o[4 + 5], 1);
    EXPECT_EQ(o[4 + 6], 0x02) << "asked: member 1 only";
    EXPECT_EQ(ReadS32LE(o + 4 + 8), 77);
    EXPECT_EQ(ReadS32LE(o + 4 + 16 + NetSession::kEntryPageState), 5);
    EXPECT_FLOAT_EQ(ReadF32LE(o + 4 + 16 + NetSession::kEntryCountdown), 12.5f);

    // In: the peer's entry, state word, answer, claim and ownership.
    const std::string in = TownStatusItem(1, PeerStatus(1));
    ASSERT_EQ(::send(link.other, in.data(), in.size(), 0), ssize_t(in.size()));
    AdhocSocketControl::ReceiveExchange(200);
    const uint8_t* entry = NetSession::GetPeerEntry(session, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReadS32LE(entry + NetSession::kEntryPageState), 6);
    EXPECT_FLOAT_EQ(ReadF32LE(entry + NetSession::kEntryCountdown), 30.0f);
    EXPECT_EQ(NetSession::GetPeerIndex(session, 0), 1);
    EXPECT_EQ(NetSession::GetPeerRecord(session, 1), 3u);
    EXPECT_EQ(NetSession::GetChallengeAnswer(session), 1);
    EXPECT_TRUE(NetCityLink::IsAccessTaken(GetNetCityLink(), 501));
    EXPECT_NE(NetSession::QueryOwner(session, false), 0) << "the peer holds the shared script";
    NetSession::ClaimOwner(session, 4);
    EXPECT_EQ(NetSession::QueryOwner(session, true), 1) << "the peer's claim holds: player 1";
    EXPECT_EQ(AdhocControl::TownRequestsFrom(3), 0x02u);
    EXPECT_FALSE(NetLink::HasError());
}

// A street fight the town handed to the session: the session takes it
// once, sets the players' fight up and leaves the town for the battle and
// back, and tells the peer, whose session takes the same fight once; the
// next town entered starts without one.
TEST_F(AdhocSocketTest, AStreetFightTheSessionTookReachesThePeerWhoTakesItOnce) {
    Linked link;
    NetSession* session = GetNetSession();
    BattleRequest::SetupShort(BattleSetupPtr, 4001, 1, 0, 0);
    EngageSessionStreetEnemy(805);
    session->FrameUpdate();
    EXPECT_FALSE(NetCityLink::IsBattlePending(GetNetCityLink())) << "taken";
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    const std::vector<SceneRequest>& pending = SceneManagerControl::Pending();
    ASSERT_GE(pending.size(), 2u);
    EXPECT_EQ(pending[0].sceneId, 2);
    EXPECT_EQ(pending[1].sceneId, 1);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kAdhoc), 1);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kNetworkEnd), 1);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 805);
    const std::string out = ReadSome(link.other, 4 + AdhocControl::kTownStatusSize);
    ASSERT_EQ(out.size(), size_t(4 + AdhocControl::kTownStatusSize));
    const auto* o = reinterpret_cast<const uint8_t*>(out.data()) + 4;
    EXPECT_EQ(ReadS32LE(o + 64), 805);
    EXPECT_EQ(ReadS32LE(o + 68), 4001);
    session->FrameUpdate();
    EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 1u);

    // The peer's side: a fight naming no enemy a request can hold is
    // dropped; a fight from member 1 is taken once, with its battle.
    StandIn::Reset();
    Linked peer;
    std::string bad = PeerStatus(1, 0);
    WriteS32LE(reinterpret_cast<uint8_t*>(&bad[0]) + 64, 0x10000);
    WriteS32LE(reinterpret_cast<uint8_t*>(&bad[0]) + 68, 4002);
    const std::string dropped = TownStatusItem(1, bad);
    ASSERT_EQ(::send(peer.other, dropped.data(), dropped.size(), 0), ssize_t(dropped.size()));
    AdhocSocketControl::ReceiveExchange(200);
    GetNetSession()->FrameUpdate();
    EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 0u);
    std::string status = PeerStatus(2, 0);
    WriteS32LE(reinterpret_cast<uint8_t*>(&status[0]) + 64, 806);
    WriteS32LE(reinterpret_cast<uint8_t*>(&status[0]) + 68, 4002);
    const std::string in = TownStatusItem(1, status);
    ASSERT_EQ(::send(peer.other, in.data(), in.size(), 0), ssize_t(in.size()));
    AdhocSocketControl::ReceiveExchange(200);
    GetNetSession()->FrameUpdate();
    EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 1u);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 4002);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 806);
    ASSERT_EQ(::send(peer.other, in.data(), in.size(), 0), ssize_t(in.size()));
    AdhocSocketControl::ReceiveExchange(200);
    SceneManagerControl::Reset();
    GetNetSession()->FrameUpdate();
    EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 1u) << "the fight is taken once";
    // Back in the town: no fight until one is arranged again.
    GetNetSession()->SceneEntered(0, 0, 0);
    GetNetSession()->FrameUpdate();
    EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 1u);
}

// Back in the town after a fight, the town's next street fight waits for
// the peer to be back in its own town; a peer gone from the link, however
// it went, is not waited for: the fight is taken for this machine at once.
TEST_F(AdhocSocketTest, AStreetFightWaitsForThePeerBackInTownButNotForAPeerThatWent) {
    struct Case {
        const char* name;
        int ownId;
        std::string then;  // what the peer does once the fight is arranged
        bool closes;
        bool taken;
    } cases[] = {
        {"the peer still on its result screen", 0, "", false, false},
        {"the peer back in its town", 0, "status", false, true},
        {"the peer left the link", 0, std::string("\x03", 1), false, true},
        {"the peer's connection closed", 0, "", true, true},
        {"the host's connection closed, to a guest", 1, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Linked link(c.ownId);
        NetSession* session = GetNetSession();
        const int peer = 1 - c.ownId;
        const std::string in = TownStatusItem(peer, PeerStatus(1, 0));
        ASSERT_EQ(::send(link.other, in.data(), in.size(), 0), ssize_t(in.size()));
        AdhocSocketControl::ReceiveExchange(200);
        // This console enters its town again after a fight; the peer has
        // not said it is back in its own.
        session->SceneEntered(0, 0, 0);
        BattleRequest::SetupShort(BattleSetupPtr, 4001, 1, 0, 0);
        EngageSessionStreetEnemy(805);
        session->FrameUpdate();
        EXPECT_EQ(HostTrace::EventCount("NetSession::FightHeld"), 1u);
        EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 0u);
        if (c.then == "status") {
            const std::string back = TownStatusItem(peer, PeerStatus(2, 0));
            ASSERT_EQ(::send(link.other, back.data(), back.size(), 0), ssize_t(back.size()));
        } else if (!c.then.empty()) {
            ASSERT_EQ(::send(link.other, c.then.data(), c.then.size(), 0), ssize_t(c.then.size()));
        }
        if (c.closes) {
            ::close(link.other);
            link.other = -1;
        }
        AdhocSocketControl::ReceiveExchange(200);
        for (int frame = 0; frame < 3; ++frame) session->FrameUpdate();
        EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), c.taken ? 1u : 0u);
        EXPECT_EQ(NetCityLink::IsBattlePending(GetNetCityLink()), !c.taken);
        if (c.taken) {
            EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 805);
        }
    }
}

// A fight decided on the players' pages (request 2, its players as bits of
// their numbers: 1 the peer, 4 this console) is the session's when it names
// a player on the link in this town: set up for every machine, as the
// encounter's, and not told to the peer, which decides it itself. Any other
// decided fight is left to the town, for this machine, its request as it was.
TEST_F(AdhocSocketTest, AFightDecidedWithAPlayerOnTheLinkIsSetUpForBothMachines) {
    struct Case {
        const char* name;
        int players;
        bool peerInTown;
        bool peerLeft;
        int enemy;
        bool taken;
    } cases[] = {
        {"the peer and this console", 0x09, true, false, 803, true},
        {"the peer alone", 0x01, true, false, 803, true},
        {"this console alone", 0x08, true, false, 803, false},
        {"the peer, not in its town yet", 0x09, false, false, 803, false},
        {"the peer, gone from the link", 0x09, true, true, 803, false},
        {"a request naming no enemy", 0x09, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Linked link;
        NetSession* session = GetNetSession();
        if (c.peerInTown) {
            const std::string in = TownStatusItem(1, PeerStatus(1, 0));
            ASSERT_EQ(::send(link.other, in.data(), in.size(), 0), ssize_t(in.size()));
            AdhocSocketControl::ReceiveExchange(200);
        }
        if (c.peerLeft) {
            ASSERT_EQ(::send(link.other, "\x03", 1, 0), 1);  // leaves on purpose
            AdhocSocketControl::ReceiveExchange(200);
        }
        // The town's request: the set-up's street fight 4001 against the
        // talked-to citizen's crowd, for this machine.
        BattleRequest::SetupShort(BattleSetupPtr, 4001, 1, 0, 0);
        BattleRequest::SetOffline(BattleSetupPtr, 1);
        if (c.enemy != 0) BattleRequest::SetEnemyIds(BattleSetupPtr, c.enemy, 0);
        EXPECT_EQ(NetSession::SendRequest(session, 2, c.players), c.taken);
        EXPECT_EQ(HostTrace::EventCount("NetSession::TakeDecidedFight"), c.taken ? 1u : 0u);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kAdhoc), c.taken ? 1 : 0);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kNetworkEnd), c.taken ? 1 : 0);
        EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kOffline), c.taken ? 0 : 1);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 4001);
        if (!c.taken) continue;
        // Both players (101, 102) side by side against the enemy, on the
        // shared seed, each machine its own player's number.
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kFighterCount), 3);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::RecordOffset(0)), 101);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::RecordOffset(1)), 102);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::RecordOffset(2)), c.enemy);
        EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), c.enemy);
        EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kNetworkId), 0);
        // Decided once: a second decision, or the peer's fight, is not taken on top.
        EXPECT_FALSE(NetSession::SendRequest(session, 2, c.players));
        session->FrameUpdate();
        EXPECT_EQ(HostTrace::EventCount("NetSession::TakeTownFight"), 0u);
        const std::string out = ReadSome(link.other, 4 + AdhocControl::kTownStatusSize);
        ASSERT_EQ(out.size(), size_t(4 + AdhocControl::kTownStatusSize));
        const auto* o = reinterpret_cast<const uint8_t*>(out.data()) + 4;
        EXPECT_EQ(ReadS32LE(o + 64), 0) << "the peer is not told of it";
        EXPECT_EQ(ReadS32LE(o + 68), 0);
        // Back in the town, a fight can be decided again.
        session->SceneEntered(0, 0, 0);
        const std::string again = TownStatusItem(1, PeerStatus(2, 0));
        ASSERT_EQ(::send(link.other, again.data(), again.size(), 0), ssize_t(again.size()));
        AdhocSocketControl::ReceiveExchange(200);
        EXPECT_TRUE(NetSession::SendRequest(session, 2, c.players));
    }
}

// A status that cannot be the peer's is dropped with a message; one larger
// than any ends the link; a request is taken once however often it is
// repeated, and a state word keeps only its mode and waiting bit.
TEST_F(AdhocSocketTest, ATownStatusThatCannotBeThePeersIsDroppedAndARequestIsTakenOnce) {
    struct Case {
        const char* name;
        std::string item;
        bool taken;
        bool linkFails;
    } cases[] = {
        {"the own member's number", TownStatusItem(0, PeerStatus(1)), false, false},
        {"a member beyond the session", TownStatusItem(3, PeerStatus(1)), false, false},
        {"another size", TownStatusItem(1, PeerStatus(1).substr(1)), false, false},
        {"larger than any status", TownStatusItem(1, PeerStatus(1) + "x"), false, true},
        {"the peer's", TownStatusItem(1, PeerStatus(1, 0xFFFF0103u)), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::Reset();
        Console::Clear();
        Linked link;
        ASSERT_EQ(::send(link.other, c.item.data(), c.item.size(), 0), ssize_t(c.item.size()));
        AdhocSocketControl::ReceiveExchange(200);
        EXPECT_EQ(NetSession::GetPeerEntry(GetNetSession(), 1) != nullptr, c.taken);
        EXPECT_EQ(NetLink::HasError(), c.linkFails);
        if (c.taken) {
            EXPECT_EQ(NetSession::GetPeerRecord(GetNetSession(), 1), 0x103u);
        } else {
            EXPECT_EQ(NetSession::GetChallengeAnswer(GetNetSession()), 0);
            EXPECT_NE(Console::Text().find(c.linkFails ? "larger than any" : "town status from peer 1 is dropped"),
                      std::string::npos)
                << Console::Text();
        }
    }
    // The same request again (same sequence) is not taken a second time.
    AdhocControl::SetChallengeAnswer(0);
    StandIn::Reset();
    Linked link;
    const std::string twice = TownStatusItem(1, PeerStatus(5)) + TownStatusItem(1, PeerStatus(5));
    ASSERT_EQ(::send(link.other, twice.data(), twice.size(), 0), ssize_t(twice.size()));
    AdhocSocketControl::ReceiveExchange(200);
    EXPECT_EQ(NetSession::GetChallengeAnswer(GetNetSession()), 1);
    AdhocControl::SetChallengeAnswer(0);
    const std::string again = TownStatusItem(1, PeerStatus(5));
    ASSERT_EQ(::send(link.other, again.data(), again.size(), 0), ssize_t(again.size()));
    AdhocSocketControl::ReceiveExchange(200);
    EXPECT_EQ(NetSession::GetChallengeAnswer(GetNetSession()), 0) << "already taken";
}

// Neither side waits on a send: a peer that takes nothing in (both sockets
// full) leaves every frame's sends queued and the frame goes on; once the
// peer reads, the queue goes out whole and in order.
TEST_F(AdhocSocketTest, SendsNeverBlockAFrameAndGoOutInOrderOnceThePeerReads) {
    LinkedExchange link;
    const int frames = 20000;  // far more than a socket's buffers hold
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) AdhocSocketControl::BeginFrame();
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_FALSE(AdhocSocketControl::PeerGone());
    std::string got;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (got.size() < size_t(frames) * 5 && Clock::now() < until) {
        AdhocSocketControl::BeginFrame();  // each frame hands out what the socket takes
        char c[65536];
        const ssize_t r = ::recv(link.other, c, sizeof c, MSG_DONTWAIT);
        if (r > 0) got.append(c, size_t(r));
    }
    ASSERT_GE(got.size(), size_t(frames) * 5);
    for (int f : {0, 1, frames / 2, frames - 1}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(got.substr(size_t(f) * 5, 5), FrameMark(uint32_t(f)));
    }
}

}  // namespace
