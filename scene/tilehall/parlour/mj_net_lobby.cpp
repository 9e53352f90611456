/*
 * Consumes and answers lobby packets at the head of the receive ring, with a small handler for
 * each situation. Most handlers peek first and take the packet only if its type is theirs, so a
 * foreign packet stays at the head for another handler and holds back what lies behind it. The two
 * drain functions instead take whatever comes, and CheckLeave takes off unexpected types as well.
 * Replies are queued with _quePut under the own member number.
 */
#include "scene/tilehall/parlour/mj_net_lobby.h"

#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_save_system.h"

namespace {

int Own() { return mj_MahjongNetGame_GetOwnMember(); }

// The head packet's type, 0 when the ring is empty.
int HeadType() {
    const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
    return p ? p->type : 0;
}

// Takes the head when it has `type`; its copy in `out`.
bool TakeIf(int type, MahjongPacket* out) {
    const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
    if (!p || p->type != type) return false;
    *out = *mj_MahjongNetGame_RecvGet();
    return true;
}

// Looks at one packet per call. Tip and rule questions stay at the head for their own handlers, a
// leave request is answered and reported with 1, and any other type is thrown away so that it
// cannot block the ring.
int CheckLeave() {
    MahjongPacket p;
    const int type = HeadType();
    if (type == 0 || type == MJ_PACKET_TIP_QUERY || type == MJ_PACKET_RULE) return 0;
    if (TakeIf(MJ_PACKET_LEAVE_REQUEST, &p)) {
        _quePut(MJ_PACKET_LEAVING, Own(), 0, 0);
        return 1;
    }
    mj_MahjongNetGame_RecvGet();
    return 0;
}

}  // namespace

void mj_NetLobbySystem_ResponseCheckTip() {
    MahjongPacket p;
    if (!TakeIf(MJ_PACKET_TIP_QUERY, &p)) return;
    const int tip = mj_SaveSystem_GetMahjongTip();
    mahjong_log("mj_NetLobbySystem_ResponseCheckTip() aid = %d tip = %d\n", p.aid, tip);
    _quePut(MJ_PACKET_TIP_ANSWER, Own(), 0, tip);
}

const MahjongPacket* mj_NetLobbySystem_ResponseCheckRule() {
    // The peek slot is valid only until the next ring call, so the head is copied before RecvGet.
    // The copy is static because its address is returned; the next call overwrites it.
    static MahjongPacket head;
    const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
    if (!p) return nullptr;
    head = *p;
    if (head.type == MJ_PACKET_RULE) {
        mj_MahjongNetGame_RecvGet();
        mahjong_log("mj_NetLobbySystem_ResponseCheckRule() aid = %d dont ans scene\n", head.aid);
        _quePut(MJ_PACKET_OTHER_SCENE, Own(), 0, 0);
    }
    return &head;
}

void mj_NetLobbySystem_GetActStatus(int received[16]) {
    MahjongPacket p;
    // Stops at the first packet of another type; profile values behind it wait for a later call.
    while (TakeIf(MJ_PACKET_PROFILE, &p)) {
        mahjong_log("mj_NetLobbySystem_GetActStatus() aid = %d type = %d value = %d\n", p.aid, p.type, p.data);
        // A peer's packet: a member or slot outside the table is dropped and
        // a value outside 0..100 clamped (the style bars draw it).
        if (p.aid >= 4 || p.pos >= 4) continue;
        const int value = p.data < 0 ? 0 : (p.data > 100 ? 100 : p.data);
        mj_MahjongNetGame_SetProfile(p.aid, p.pos, value);
        // Four entries per member: member 2, axis 3 marks entry 11.
        received[p.aid * 4 + p.pos] = 1;
    }
}

void mj_NetLobbySystem_DropTipAnswer() {
    MahjongPacket p;
    TakeIf(MJ_PACKET_TIP_ANSWER, &p);
}

int mj_NetLobbySystem_CheckLeaveRequest() { return CheckLeave(); }

int mj_NetLobbySystem_CheckLeaveRequest2() { return CheckLeave(); }

int mj_NetLobbySystem_AnswerLeaveRequest() {
    MahjongPacket p;
    if (!TakeIf(MJ_PACKET_LEAVE_REQUEST, &p)) return 0;
    _quePut(MJ_PACKET_LEAVING, Own(), 0, 0);
    return 1;
}

// Stops at the first leave request and leaves the packets behind it in the ring. Those before it
// are discarded, apart from guest entries, which are recorded.
int mj_NetLobbySystem_DrainForLeave() {
    while (const MahjongPacket* head = mj_MahjongNetGame_RecvGet()) {
        const MahjongPacket p = *head;
        if (p.type == MJ_PACKET_LEAVE_REQUEST) {
            _quePut(MJ_PACKET_LEAVING, Own(), 0, 0);
            return 1;
        }
        if (p.type == MJ_PACKET_GUEST_ENTER) {
            mj_MahjongNetGame_SetEntered(p.aid);
            mahjong_log("guest enter3 aid %d\n", p.aid);
        }
    }
    return 0;
}

void mj_NetLobbySystem_RecvGuestEnter() {
    MahjongPacket p;
    if (!TakeIf(MJ_PACKET_GUEST_ENTER, &p)) return;
    mj_MahjongNetGame_SetEntered(p.aid);
    mahjong_log("guest enter1 aid %d\n", p.aid);
}

void mj_NetLobbySystem_SendGuestEnter() {
    mahjong_log("guest enter que\n");
    _quePut(MJ_PACKET_GUEST_ENTER, Own(), 0, 0);
}

void mj_NetLobbySystem_DrainLeaveAndEnter() {
    while (const MahjongPacket* head = mj_MahjongNetGame_RecvGet()) {
        const MahjongPacket p = *head;
        if (p.type == MJ_PACKET_LEAVING) {
            mj_MahjongNetGame_SetLeft(p.aid);
            mahjong_log("recv leave aid %d\n", p.aid);
        } else if (p.type == MJ_PACKET_GUEST_ENTER) {
            mj_MahjongNetGame_SetEntered(p.aid);
            mahjong_log("guest enter2 aid %d\n", p.aid);
        }
    }
}

const MahjongPacket* mj_NetLobbySystem_DropMove() {
    static MahjongPacket head;
    const MahjongPacket* p = mj_MahjongNetGame_RecvPeek();
    if (!p) return nullptr;
    head = *p;
    // Only a move is taken off, but the head is returned either way, so the caller also sees a
    // packet that has just been dropped.
    if (head.type == MJ_PACKET_MOVE) mj_MahjongNetGame_RecvGet();
    return &head;
}

void mj_NetLobbySystem_DropRuleAnswer() {
    const int type = HeadType();
    // Covers types 10 to 13: yes, no, time-out and other scene.
    if (type >= MJ_PACKET_RULE_OK && type <= MJ_PACKET_OTHER_SCENE) mj_MahjongNetGame_RecvGet();
}
