// The mahjong game's ad hoc session: up to four consoles play one table. Each
// frame every member broadcasts one 180-byte record carrying its pad state,
// its nickname and at most one 8-byte game packet, with counters that keep the
// packets in lockstep: a member publishes its next packet only after every
// other human member has taken the previous one. The state lives in the
// mahjong network area of the mini-game record block, so it survives the
// scene changes of a session.
//
// Packets from peers are outside input: unknown types, a seed from anyone but
// member 0, moves for another member's seat (member 0, the host, also moves
// the computer seats), out-of-range seat or code bytes
// and skipped counters are rejected and counted; a full receive ring reports
// the lost packet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/NetExchange.h"

struct MahjongPacket {
    uint16_t type;
    uint8_t aid;  // the sending member, 0 to 3
    uint8_t pos;  // a seat or item number, by type
    int32_t data;
};

enum {
    MJ_PACKET_SEED = 1,
    MJ_PACKET_MOVE = 2,
    MJ_PACKET_NONE = 3,
    MJ_PACKET_TIP_QUERY = 7,
    MJ_PACKET_TIP_ANSWER = 8,
    MJ_PACKET_RULE = 9,
    MJ_PACKET_RULE_OK = 10,
    MJ_PACKET_RULE_NG = 11,
    MJ_PACKET_RULE_TIMEOUT = 12,
    MJ_PACKET_OTHER_SCENE = 13,
    MJ_PACKET_PROFILE = 14,
    MJ_PACKET_LEAVE_REQUEST = 15,
    MJ_PACKET_LEAVING = 16,
    MJ_PACKET_GUEST_ENTER = 17,
};

// The 180-byte record each member broadcasts (little-endian).
namespace MahjongNetRecord {
constexpr size_t kSize = 180;
constexpr size_t kKind = 12;  // always 1025
constexpr size_t kZero = 20;
constexpr size_t kChannel = 24;  // always 7
constexpr size_t kHeld = 112;
constexpr size_t kPressed = 116;
constexpr size_t kFrameTime = 120;  // float
constexpr size_t kTaken = 124;      // 4 words: packets taken from each member
constexpr size_t kPublished = 140;
constexpr size_t kPacket = 156;  // the packet published last
constexpr size_t kNickname = 164;
constexpr size_t kNicknameSize = 16;
}  // namespace MahjongNetRecord

// The mahjong network area inside the mini-game record block.
namespace MahjongNetArea {
constexpr size_t kBase = NetExchange::kMahjongAreaOffset;  // in the mini-game block
constexpr size_t kMemberSlot = 0;                          // 4 x (record, absent byte, 3 spare)
constexpr size_t kMemberSlotSize = 184;
constexpr size_t kAbsent = 180;  // within a member slot
constexpr size_t kOwnRecord = 736;
constexpr size_t kUpdated = 916;
constexpr size_t kInitialized = 917;
constexpr size_t kSeedReady = 918;
constexpr size_t kSeed = 920;
constexpr size_t kProfile = 924;   // 4 members x 4 words
constexpr size_t kLeft = 988;      // 4 words
constexpr size_t kEntered = 1004;  // 4 words
constexpr size_t kOwnMember = 1020;
constexpr size_t kOwnSeat = 1024;
constexpr size_t kSeatDisplay = 1028;  // 4 x 32: kind (s16), 10 spare, name (20)
constexpr size_t kSeatDisplaySize = 32;
constexpr size_t kSeatName = 12;
constexpr size_t kSeatNameSize = 20;
constexpr size_t kLiveBitmap = 1156;
constexpr size_t kRejected = 1160;    // packets refused from peers
constexpr size_t kLost = 1164;        // packets a full ring could not take
constexpr size_t kMemberSeat = 1168;  // 4 bytes: the seat each member plays (0xFF none)
constexpr size_t kSendQue = 1172;     // MahjongNetQue: write, read, 256 x 8 bytes
constexpr size_t kRecvQue = 3228;
constexpr size_t kQueSize = 2056;
constexpr size_t kSize = 5284;
static_assert(kSize <= NetExchange::kMahjongAreaSize, "the area fits the host's window");
}  // namespace MahjongNetArea

// A packet ring in the area: count = (write - read) mod 256; a ring holds at
// most 255 unread packets.
class MahjongNetQue {
public:
    explicit MahjongNetQue(size_t offset) : offset_(offset) {}
    int Count() const;
    // False (and nothing stored) when 255 packets are unread.
    bool Push(const MahjongPacket& p);
    bool Get(MahjongPacket* p);
    bool Peek(MahjongPacket* p) const;
    void Clear();

private:
    size_t offset_;
};

class MahjongNetGame {
public:
    static void Initialize();
    // Once per frame in every scene of a session; 1 only when the link failed.
    static int Update();
    static void SetNickname();
};

void UpdateLivebitmap();
void _quePut(int type, int aid, int pos, int data);
void SendOyaSeed(int seed);
int mj_MahjongNetGame_IsSeedReady();
int mj_MahjongNetGame_GetSeed();
void mj_MahjongNetGame_ClearSeedReady();
// The receive ring's head: the packet is copied into the area's peek slot,
// valid until the next call; null when the ring is empty.
const MahjongPacket* mj_MahjongNetGame_RecvPeek();
const MahjongPacket* mj_MahjongNetGame_RecvGet();
int mj_MahjongNetGame_IsInitialized();
// 0 the own member, 2 a live human member, 3 otherwise.
int mj_MahjongNetGame_GetMemberKind(int member);
void mj_MahjongNetGame_Hook();

// The seat each member plays, written by the table play when it seats the
// members; a member's moves are accepted only for its own seat. Until then a
// member plays the seat of its own number.
void mj_MahjongNetGame_SetMemberSeat(int member, int seat);
int mj_MahjongNetGame_GetMemberSeat(int member);
int mj_MahjongNetGame_GetOwnMember();
int mj_MahjongNetGame_RejectedCount();
int mj_MahjongNetGame_LostCount();
// The member profile table of the lobby handshakes, and the left and entered
// flags.
int mj_MahjongNetGame_GetProfile(int member, int axis);
void mj_MahjongNetGame_SetProfile(int member, int axis, int value);
int mj_MahjongNetGame_IsLeft(int member);
void mj_MahjongNetGame_SetLeft(int member);
int mj_MahjongNetGame_IsEntered(int member);
void mj_MahjongNetGame_SetEntered(int member);
// The seat display name (Shift-JIS, zero-terminated, at most 19 bytes).
const char* mj_MahjongNetGame_GetSeatName(int seat);
int mj_MahjongNetGame_GetSeatKind(int seat);
