// The lobby over the runner's link: the peer's room is listed, a join carries
// the guest's profile and is answered with the host's, the host's steps let
// the guest's commands finish, and a message that cannot be the peer's is
// dropped. This side is one runner; the test plays the peer at the other
// end of a socket pair.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/AdhocLobby.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/StandIn.h"

namespace {

// Runs one lobby on one end of a socket pair while the test writes and reads raw messages on the
// other. A test opens the link as guest or host, sends a framed message, steps a frame so the
// lobby takes it in, then checks the lobby, the net state and the bytes sent back. Payloads start
// with one of these kinds, then an argument byte and optional data. The two ends share only the
// socket and the byte layout, so a change to that layout must also be made in the helpers here.
enum Kind : char { kRoom = 1, kClose, kJoin, kAccept, kRefuse, kWithdraw, kStep };
constexpr size_t kProfileSize = NetState::kMemberProfileSize;

// Builds a whole member profile holding just a name: each character goes into the low byte of a
// two-byte unit, so "MIKI" fills bytes 0, 2, 4 and 6. The rest stays zero, which also ends the
// name. The name must fit, as the loop does not check the size.
std::string Profile(const char* name) {
    std::string p(kProfileSize, '\0');
    for (size_t i = 0; name[i]; ++i) p[2 * i] = name[i];
    return p;
}

// Frames a payload as the peer's: item byte 6, sender 1, then the payload length in two bytes, low
// byte first. A room message has 2 + 32 = 34 bytes of payload, so its length bytes are 22 00 in
// hex.
std::string Message(char kind, int arg, const std::string& data = "") {
    const std::string payload = std::string(1, kind) + char(arg) + data;
    std::string item("\x06\x01", 2);
    item += char(payload.size() & 0xFF);
    item += char(payload.size() >> 8);
    return item + payload;
}

// The room name field has a fixed 32 bytes, padded with zeros; a longer name would be copied past
// its end.
std::string RoomName(const char* name) {
    std::string n(32, '\0');
    std::memcpy(&n[0], name, std::strlen(name));
    return n;
}

std::string Name(int player) {
    char name[16];
    NetState::MemberName(NetStatePtr, player, name, sizeof name);
    return name;
}

class LobbyLinkTest : public ::testing::Test {
protected:
    // The runner gets one end as number 0 with peer 1, the sender number Message() writes. The
    // test keeps the other end in peer_ and closes it in TearDown.
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        AdhocSocketControl::Attach(pair[0], 0, 1);
        peer_ = pair[1];
        SetOwnName("MIKI");
    }
    void TearDown() override {
        ::close(peer_);
        StandIn::Reset();
    }
    // Overwrites the start of the character data the lobby takes its own profile from. A host must
    // be named before Open, because Open already announces the room.
    void SetOwnName(const char* name) {
        std::memcpy(EditData::GetCharacter(EditDataPtr), Profile(name).data(), kProfileSize);
    }
    void Send(const std::string& bytes) { ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    // The next lobby message this side sent: its kind, argument and data.
    std::string Read() {
        std::string got;
        // Reads the four header bytes first, then raises the goal by the length they give: 22 00
        // makes it 4 + 34 = 38. Asking only for the missing bytes leaves a following message in
        // the socket for the next Read. The two-second poll turns a message that never comes into
        // a failed comparison instead of a hang.
        size_t want = 4;
        while (got.size() < want) {
            pollfd p{peer_, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return "(nothing)";
            char c[512];
            const ssize_t n = ::recv(peer_, c, want - got.size(), 0);
            if (n <= 0) return "(closed)";
            got.append(c, size_t(n));
            if (got.size() == 4) want = 4 + (uint8_t(got[2]) | uint8_t(got[3]) << 8);
        }
        EXPECT_EQ(got[0], '\x06');
        return got.substr(4);
    }
    // What the test sent shows up in the lobby only after a frame, so Send is followed by Frame
    // before the lobby is checked.
    AdhocLobby* Frame() {
        FrameClockControl::Advance();
        return GetAdhocLobby();
    }
    int peer_ = -1;
};

TEST_F(LobbyLinkTest, AGuestJoinsThePeersRoomWithItsProfileAndFinishesOnTheHostsSteps) {
    GetNetLink()->Open(0, "ULabcdef", 2, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Frame()->roomCount, 0);
    Send(Message(kRoom, 0, RoomName("AKIRA")));
    AdhocLobby* l = Frame();
    ASSERT_EQ(l->roomCount, 1);
    EXPECT_TRUE(l->listChanged);
    EXPECT_STREQ(l->GetEntry(0)->name, "AKIRA");
    EXPECT_EQ(l->GetEntry(0)->flags, 0x1000u);

    ASSERT_TRUE(l->Command(5, 0));
    // The zero argument is appended as a char; a "\0" literal would be taken as an empty string
    // and add nothing.
    EXPECT_EQ(Read(), std::string(1, kJoin) + '\0' + Profile("MIKI"));
    // The join waits on the host's answer, however long the fake would take.
    for (int f = 0; f < 10; ++f) EXPECT_EQ(Frame()->GetStatus(), AdhocLobby::kStatusJoinWaiting);
    EXPECT_FALSE(l->finished);
    Send(Message(kAccept, 0, Profile("AKIRA")));
    Frame();
    EXPECT_TRUE(l->finished);
    EXPECT_EQ(l->entryCount, 2);
    // The host holds entry and player 0 and the guest comes second, so this side's own player
    // number becomes 1.
    EXPECT_STREQ(l->GetEntry(0)->name, "AKIRA");
    EXPECT_STREQ(l->GetEntry(1)->name, "MIKI");
    EXPECT_EQ(Name(0), "AKIRA");
    EXPECT_EQ(Name(1), "MIKI");
    EXPECT_EQ(NetStatePtr->S32(NetState::kOwnPlayerWord), 1);
    EXPECT_FALSE(NetLink::IsLeader());

    // Commands 7 and 8 finish on the host's steps 2 and 4, not on a count of frames.
    struct {
        int command, step;
    } steps[] = {{7, 2}, {8, 4}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        ASSERT_TRUE(l->Command(s.command, 0));
        // Ten frames without the host's step must leave the command open; the one frame after the
        // step message finishes it.
        for (int f = 0; f < 10; ++f) Frame();
        EXPECT_FALSE(l->finished);
        Send(Message(kStep, s.step));
        Frame();
        EXPECT_TRUE(l->finished);
    }
    EXPECT_FALSE(NetLink::HasError());
}

TEST_F(LobbyLinkTest, AHostAnnouncesItsRoomTakesTheJoinerAndTellsItsSteps) {
    SetOwnName("AKIRA");
    GetNetLink()->Open(1, "ULabcdef", 2, 0, nullptr, nullptr, 0);
    // Read before any frame is stepped: the announcement goes out from Open itself.
    EXPECT_EQ(Read(), std::string(1, kRoom) + '\0' + RoomName("AKIRA"));
    AdhocLobby* l = Frame();
    EXPECT_EQ(l->entryCount, 1);  // a room of the fake would fill by itself
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(l->entryCount, 1);
    EXPECT_FALSE(l->Command(2, 2));  // nobody to hand over to

    Send(Message(kJoin, 0, Profile("MIKI")));
    Frame();
    EXPECT_EQ(Read(), std::string(1, kAccept) + '\0' + Profile("AKIRA"));
    EXPECT_EQ(l->entryCount, 2);
    EXPECT_STREQ(l->GetEntry(1)->name, "MIKI");
    EXPECT_EQ(Name(1), "MIKI");
    EXPECT_EQ(NetStatePtr->S32(NetState::kOwnPlayerWord), 0);
    EXPECT_TRUE(NetLink::IsLeader());

    // A second joiner finds the room full.
    Send(Message(kJoin, 0, Profile("SORA")));
    Frame();
    // A refusal is just the kind and a zero argument, with no profile behind it.
    EXPECT_EQ(Read(), std::string(1, kRefuse) + '\0');

    // The same command failed while the host was alone; with a guest in the room it is accepted
    // and sends step 2.
    ASSERT_TRUE(l->Command(2, 2));
    EXPECT_EQ(Read(), std::string(1, kStep) + '\2');
    for (int f = 0; f < 3; ++f) Frame();
    ASSERT_TRUE(l->Command(3, 0));  // step 3 is the host's own: nothing is sent
    for (int f = 0; f < 3; ++f) Frame();
    ASSERT_TRUE(l->Command(4, 0));
    // This also proves step 3 was silent: anything sent for it would still be queued and be read
    // here first.
    EXPECT_EQ(Read(), std::string(1, kStep) + '\4');

    // The guest withdrawing empties its place; closing the room tells the peer.
    Send(Message(kWithdraw, 0));
    Frame();
    EXPECT_EQ(l->entryCount, 1);
    EXPECT_EQ(Name(1), "");
    NetLink::Close();
    EXPECT_EQ(Read(), std::string(1, kClose) + '\0');
}

TEST_F(LobbyLinkTest, AJoinRefusedOrLeftUnansweredEndsInAnErrorAndTheSearchGoesOn) {
    // The refusal has to come first, since the peer leaving ends the link and with it the loop.
    struct Case {
        const char* name;
        bool refuse;  // else the peer leaves
        int error;
    } cases[] = {{"refused", true, 1}, {"the peer left", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetNetLink()->Open(0, "ULabcdef", 2, 0, nullptr, nullptr, 0);
        Send(Message(kRoom, 0, RoomName("AKIRA")));
        AdhocLobby* l = Frame();
        ASSERT_TRUE(l->Command(5, 0));
        Read();
        // The leaving peer is a bare item byte 3, without the sender and length that a lobby
        // message carries.
        Send(c.refuse ? Message(kRefuse, 0) : std::string("\x03", 1));
        Frame();
        EXPECT_TRUE(l->finished);
        EXPECT_EQ(l->errorCode, c.error);
        EXPECT_EQ(l->GetStatus(), 0);
        // After a refusal, command 5 must be accepted again (true == true). After the peer left,
        // command 6 must be turned down (false == false), as no join is pending any more.
        EXPECT_TRUE(l->Command(c.refuse ? 5 : 6, 0) == c.refuse);  // searching again: a join, not a withdrawal
        if (!c.refuse) break;  // the link is gone
        // Takes the second join request off the socket; the accept below then answers it, so the
        // pass closes from a joined room.
        Read();
        Send(Message(kAccept, 0, Profile("AKIRA")));
        Frame();
        NetLink::Close();
        Read();
        // Cleared by hand so that the next pass cannot read the refusal's error as its own.
        l->errorCode = 0;
    }
}

TEST_F(LobbyLinkTest, MessagesThatCannotBeThePeersAreDroppedAndChangeNothing) {
    // Each item breaks one rule. The wrong sender is an otherwise whole room message with sender
    // byte 0. The oversized one has length bytes 01 02, which is 0x0201 = 513, and really carries
    // 513 bytes; it is the one case that also puts the link in error.
    struct Case {
        const char* name;
        std::string item;
        bool linkFails;
    } cases[] = {
        {"an unknown kind", Message(9, 0), false},
        {"a room of another size", Message(kRoom, 0, "AKIRA"), false},
        {"a join without a whole profile", Message(kJoin, 0, Profile("MIKI").substr(0, 100)), false},
        {"a step with data", Message(kStep, 2, "x"), false},
        {"another sender", std::string("\x06\x00\x22\x00", 4) + std::string(1, kRoom) + '\0' + RoomName("AKIRA"),
         false},
        {"larger than any message", std::string("\x06\x01\x01\x02", 4) + std::string(513, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh console and socket pair, so neither an earlier drop's text nor a
        // failed link can decide the next result.
        StandIn::Reset();
        Console::Clear();
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        AdhocSocketControl::Attach(pair[0], 0, 1);
        ::close(peer_);
        // TearDown closes only what peer_ holds, so the new end has to replace the one just
        // closed.
        peer_ = pair[1];
        GetNetLink()->Open(1, "ULabcdef", 2, 0, nullptr, nullptr, 0);
        // Takes the room announcement off the socket before the bad item is sent.
        Read();
        Send(c.item);
        AdhocLobby* l = Frame();
        EXPECT_EQ(l->entryCount, 1);
        EXPECT_EQ(Name(1), "");
        EXPECT_EQ(NetLink::HasError(), c.linkFails);
        EXPECT_NE(Console::Text().find(c.linkFails ? "larger than any" : "lobby message from peer 1 is dropped"),
                  std::string::npos)
            << Console::Text();
    }
}

TEST(LobbyConsoleBytes, TwoLinkedRunnersOpenDifferentGroupsAndARunRepeatsItsOwn) {
    StandIn::Reset();
    uint8_t alone[6], again[6];
    NetLink::GetConsoleBytes(alone);
    NetLink::GetConsoleBytes(again);
    EXPECT_EQ(std::memcmp(alone, again, 6), 0);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Attached the other way round from the fixture, as number 1 with peer 0: this is the side
    // whose bytes must differ from those of an unlinked run.
    AdhocSocketControl::Attach(pair[0], 1, 0);
    uint8_t second[6];
    NetLink::GetConsoleBytes(second);
    EXPECT_NE(std::memcmp(alone, second, 6), 0);
    StandIn::Reset();
    ::close(pair[1]);
}

}  // namespace
