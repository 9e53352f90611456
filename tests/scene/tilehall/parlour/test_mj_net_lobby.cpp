// The lobby handshakes on the head of the receive ring, and the points
// counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_net_lobby.h"
#include "scene/tilehall/parlour/mj_save_system.h"

namespace {

namespace A = MahjongNetArea;

// Packets go straight onto the receive queue and replies are read straight off the send queue, so
// the handlers run without an exchange between consoles. The partner is member 1 throughout.
class LobbyTest : public ::testing::Test {
protected:
    // The exchange is opened for two consoles before the game's network state is initialised,
    // after a reset that clears what an earlier test left.
    void SetUp() override {
        StandIn::Reset();
        NetExchangeControl::Open(2);
        MahjongNetGame::Initialize();
    }
    void TearDown() override { StandIn::Reset(); }

    void Arrive(int type, int aid, int pos = 0, int data = 0) {
        ASSERT_TRUE(MahjongNetQue(A::kRecvQue)
                        .Push(MahjongPacket{static_cast<uint16_t>(type), static_cast<uint8_t>(aid),
                                            static_cast<uint8_t>(pos), data}));
    }
    // Get takes each packet off the send queue, so a second call gives just what was sent since
    // the first.
    std::vector<int> Sent() {
        std::vector<int> types;
        MahjongPacket p;
        MahjongNetQue q(A::kSendQue);
        while (q.Get(&p)) types.push_back(p.type);
        return types;
    }
    // Peeks without taking; 0 stands for an empty queue, which is how the tests below check that a
    // packet was dropped.
    int Head() {
        const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
        return p ? p->type : 0;
    }
};

TEST_F(LobbyTest, RuleProposalInAnotherSceneIsAnsweredAndAMoveStays) {
    Arrive(MJ_PACKET_RULE, 1);
    Arrive(MJ_PACKET_MOVE, 1, 1, 3);
    // This call answers the proposal and takes it off the queue, which is why the next call
    // already finds the move at the head.
    ASSERT_NE(nullptr, mj_NetLobbySystem_ResponseCheckRule());
    EXPECT_EQ(std::vector<int>{MJ_PACKET_OTHER_SCENE}, Sent());
    // A move is handed back but not consumed: the same packet is still at the head afterwards, for
    // the code that plays it.
    const MahjongPacket* head = mj_NetLobbySystem_ResponseCheckRule();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(MJ_PACKET_MOVE, head->type);
    EXPECT_EQ(MJ_PACKET_MOVE, Head());
}

TEST_F(LobbyTest, LeaveCheckLeavesQuestionsForTheirHandlersAndDropsOthers) {
    Arrive(MJ_PACKET_TIP_QUERY, 1);
    EXPECT_EQ(0, mj_NetLobbySystem_CheckLeaveRequest());
    EXPECT_EQ(MJ_PACKET_TIP_QUERY, Head());
    // The check left the query in place, so it is removed by hand. Otherwise it would stay ahead
    // of the packets pushed next and each check would stop at it again.
    mj_MahjongNetGame_RecvGet();
    Arrive(MJ_PACKET_RULE_OK, 1);
    // An answer nobody is waiting for is taken off and gives 0 like the query did; only the empty
    // head tells the two cases apart.
    EXPECT_EQ(0, mj_NetLobbySystem_CheckLeaveRequest());
    EXPECT_EQ(0, Head());
    Arrive(MJ_PACKET_LEAVE_REQUEST, 1);
    EXPECT_EQ(1, mj_NetLobbySystem_CheckLeaveRequest2());
    EXPECT_EQ(std::vector<int>{MJ_PACKET_LEAVING}, Sent());
}

TEST_F(LobbyTest, ProfileValuesStopAtAnotherTypeAndAreBounded) {
    Arrive(MJ_PACKET_PROFILE, 1, 0, 40);
    Arrive(MJ_PACKET_PROFILE, 1, 1, 250);  // clamped to 100
    Arrive(MJ_PACKET_PROFILE, 1, 7, 50);   // no such axis: dropped
    Arrive(MJ_PACKET_PROFILE, 1, 2, -3);   // clamped to 0
    Arrive(MJ_PACKET_RULE, 1);
    Arrive(MJ_PACKET_PROFILE, 1, 3, 60);
    // One flag per value, at 4 * member + axis: member 1 owns 4 to 7, so its axis 2 is flag 6.
    int received[16] = {};
    mj_NetLobbySystem_GetActStatus(received);
    EXPECT_EQ(40, mj_MahjongNetGame_GetProfile(1, 0));
    EXPECT_EQ(100, mj_MahjongNetGame_GetProfile(1, 1));
    // A stored 0 could also be a value that never came; received[6] below is what shows the packet
    // was taken, past the dropped axis 7.
    EXPECT_EQ(0, mj_MahjongNetGame_GetProfile(1, 2));
    EXPECT_EQ(1, received[4]);
    EXPECT_EQ(1, received[5]);
    EXPECT_EQ(1, received[6]);
    EXPECT_EQ(0, received[7]);  // behind the rule proposal
    EXPECT_EQ(MJ_PACKET_RULE, Head());
}

TEST_F(LobbyTest, GuestEnteringAheadOfALeaveRequestIsMarkedFirst) {
    Arrive(MJ_PACKET_GUEST_ENTER, 1);
    Arrive(MJ_PACKET_LEAVE_REQUEST, 1);
    Arrive(MJ_PACKET_RULE, 1);
    EXPECT_EQ(0, mj_MahjongNetGame_IsEntered(1));
    // The drain works in queue order: the guest is marked, then the leave request is answered with
    // MJ_PACKET_LEAVING and ends the call with 1, before the rule proposal is reached.
    EXPECT_EQ(1, mj_NetLobbySystem_DrainForLeave());
    EXPECT_EQ(1, mj_MahjongNetGame_IsEntered(1));
    EXPECT_EQ(std::vector<int>{MJ_PACKET_LEAVING}, Sent());
    EXPECT_EQ(MJ_PACKET_RULE, Head());  // what followed waits for the next call
}

TEST_F(LobbyTest, LeavingAndEnteringAreMarkedWhileDraining) {
    Arrive(MJ_PACKET_LEAVING, 1);
    Arrive(MJ_PACKET_MOVE, 1, 1, 0);
    Arrive(MJ_PACKET_GUEST_ENTER, 1);
    // Unlike the drain above, this one empties the queue: the move between the two notices is
    // discarded and does not stop it.
    mj_NetLobbySystem_DrainLeaveAndEnter();
    EXPECT_EQ(1, mj_MahjongNetGame_IsLeft(1));
    EXPECT_EQ(1, mj_MahjongNetGame_IsEntered(1));
    EXPECT_EQ(0, Head());
}

TEST_F(LobbyTest, PointsQueryIsAnsweredWithTheBalance) {
    mj_SaveSystem_SetMahjongTip(12345);
    Arrive(MJ_PACKET_TIP_QUERY, 1);
    mj_NetLobbySystem_ResponseCheckTip();
    MahjongPacket p;
    ASSERT_TRUE(MahjongNetQue(A::kSendQue).Get(&p));
    EXPECT_EQ(MJ_PACKET_TIP_ANSWER, p.type);
    EXPECT_EQ(12345, p.data);
    // The answer carries this console's own number, 0, not the 1 of the member who asked.
    EXPECT_EQ(0, p.aid);
}

// ---------------------------------------------------------------------------
// Points
// ---------------------------------------------------------------------------

TEST_F(LobbyTest, BalanceIsClampedWhenStored) {
    // The stored range is 0 to 99999999; values outside it are brought to the nearer end, not
    // refused.
    mj_SaveSystem_SetMahjongTip(-5);
    EXPECT_EQ(0, mj_SaveSystem_GetMahjongTip());
    mj_SaveSystem_SetMahjongTip(123456789);
    EXPECT_EQ(99999999, mj_SaveSystem_GetMahjongTip());
}

TEST_F(LobbyTest, BuyingPointsMovesMoneyIntoTheBalance) {
    // One short of the 50000 that pack 0 needs, so the purchase is refused and the money stays
    // untouched.
    SetMoney(PlayerDataPtr, 49999);
    EXPECT_EQ(0, mj_TipSystem_CanBuyTip(0));
    EXPECT_EQ(0, mj_TipSystem_BuyTip(0));
    EXPECT_EQ(49999, GetMoney(PlayerDataPtr));
    SetMoney(PlayerDataPtr, 1000000);
    mj_SaveSystem_SetMahjongTip(10);
    EXPECT_EQ(1, mj_TipSystem_CanBuyTip(3));
    // Pack 3 trades 1000000 of money for as many points, added to the 10 already held: 1000010.
    EXPECT_EQ(1, mj_TipSystem_BuyTip(3));
    EXPECT_EQ(0, GetMoney(PlayerDataPtr));
    EXPECT_EQ(1000010, mj_SaveSystem_GetMahjongTip());
    mj_SaveSystem_SetMahjongTip(99990000);
    SetMoney(PlayerDataPtr, 50000);
    // The money suffices here, but at one point per unit 99990000 + 50000 would pass the 99999999
    // limit; that case is reported as 2, apart from the 0 for too little money.
    EXPECT_EQ(2, mj_TipSystem_CanBuyTip(0));
    EXPECT_EQ(1, mj_TipSystem_BuyTip(7));  // no such pack: nothing bought
    // The result 1 is the same as for a completed purchase, so the unchanged money is the real
    // check.
    EXPECT_EQ(50000, GetMoney(PlayerDataPtr));
}

}  // namespace
