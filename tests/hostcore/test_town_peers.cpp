// The runner's scripted town peers: their records reach the record exchange
// and their words the town session in the frame the script names.
#include <gtest/gtest.h>

#include <string>

#include "host/Adhoc.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TownPeersControl.h"

namespace {
// Bytes in one record, so each record in a script is 592 hex digits.
constexpr int kRecordSize = 296;

// A record whose every byte is `b`, as the script writes it.
std::string Hex(int b) {
    // Two digits and the terminator. b has to stay within 0 to 255: 0x100 would print three digits
    // and be cut to "10".
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    std::string out;
    for (int i = 0; i < kRecordSize; ++i) out += two;
    return out;
}

// The script, the exchange and the session are reached through global state, so it is reset on
// both sides of each test.
class TownPeers : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

TEST_F(TownPeers, EachFramesRecordsAndWordsArriveInThatFrame) {
    std::string error;
    // A line is frame, member, word and record: "0 1 3" is frame 0, member 1, word 3. Comment
    // lines and comments after a record are accepted.
    ASSERT_TRUE(TownPeersControl::Load("# peers\n0 1 3 " + Hex(0x11) + "\n0 3 0 " + Hex(0x33) + "\n1 1 0 " +
                                           Hex(0x12) + "  # walking on\n",
                                       &error))
        << error;
    // The highest member named is 3, which makes four consoles with the own member 0, even though
    // member 2 has no line.
    EXPECT_EQ(TownPeersControl::Consoles(), 4);
    NetExchangeControl::OpenScripted(TownPeersControl::Consoles());
    EXPECT_TRUE(NetState::IsNetworkMode(NetStatePtr));
    EXPECT_EQ(NetState::OwnPlayer(NetStatePtr), 0);
    GetNetGameState()->StartExchange(0, kRecordSize, 4, 0, 4, 0);

    TownPeersControl::Deliver(0);
    ASSERT_TRUE(NetExchange::HasRecords());
    ASSERT_NE(NetExchange::Record(1), nullptr);
    // The last byte is checked to show that the record arrived in full length.
    EXPECT_EQ(NetExchange::Record(1)[kRecordSize - 1], 0x11);
    EXPECT_EQ(NetExchange::Record(3)[0], 0x33);
    EXPECT_EQ(NetExchange::Record(2), nullptr) << "member 2 is in no line";
    NetSession* session = GetNetSession();
    // This call goes by member number: member 1 sent the word 3, member 3 sent 0. GetPeerIndex
    // below goes by place in the peer list, where place 1 is member 3.
    EXPECT_EQ(NetSession::GetPeerRecord(session, 1), 3u);
    EXPECT_EQ(NetSession::GetPeerIndex(session, 1), 3) << "members 1 and 3 are the listed peers";

    uint8_t own[kRecordSize] = {};
    GetNetGameState()->SendRecord(own, kRecordSize, 0, 0);
    // Only member 1 has a line for frame 1.
    TownPeersControl::Deliver(1);
    EXPECT_EQ(NetExchange::Record(1)[0], 0x12);
    EXPECT_EQ(NetSession::GetPeerRecord(session, 1), 0u) << "its word changed with the record";
    EXPECT_EQ(NetExchange::Record(3)[0], 0x33) << "a member without a line keeps its last record";
}

struct BadScript {
    const char* name;
    std::string text;
    int badLine;  // counted from the script's first line, which is good
};

TEST_F(TownPeers, AScriptWithABadLineIsRefusedWhole) {
    const BadScript cases[] = {
        {"own member", "0 0 0 " + Hex(1), 2},
        {"fifth member", "0 4 0 " + Hex(1), 2},
        {"short record", "0 1 0 " + Hex(1).substr(2), 2},
        {"not hex", "0 1 0 " + Hex(1).replace(10, 2, "zz"), 2},
        {"word past the waiting bit", "0 1 512 " + Hex(1), 2},
        {"frames going back", "5 1 0 " + Hex(1) + "\n4 2 0 " + Hex(1), 3},
        {"field too many", "0 1 0 " + Hex(1) + " 7", 2},
    };
    for (const BadScript& c : cases) {
        // This script gives three consoles, while the good first line of the refused one would
        // give two, so a script taken in part would show in the count.
        ASSERT_TRUE(TownPeersControl::Load("0 2 0 " + Hex(2), nullptr));
        std::string error;
        EXPECT_FALSE(TownPeersControl::Load("0 1 0 " + Hex(1) + "\n" + c.text + "\n", &error)) << c.name;
        EXPECT_NE(error.find("line " + std::to_string(c.badLine) + " "), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(TownPeersControl::Consoles(), 3) << c.name << ": the script before stays";
    }
}
}  // namespace
