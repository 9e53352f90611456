/*
 * Keeps a network table's members in step by exchanging one fixed-size record per member and
 * passing game packets inside it. Outgoing packets wait in the send ring; PreparePublish moves one
 * into the own record once the other present members have taken the last. Update copies the
 * received records into slots, checks new packets and puts them in the receive ring for the game
 * to read, except seeds, which bypass that ring. The module's state, apart from one peek buffer,
 * lives in the mini-game record block at offsets from A::kBase. Initialize must run before Update
 * does anything.
 */
#include "scene/tilehall/parlour/mj_net_game.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"

namespace {

namespace A = MahjongNetArea;
namespace R = MahjongNetRecord;

constexpr int kChannel = 7;
constexpr int kKind = 1025;
constexpr int kQueSlots = 256;

GameRecord& Block() { return *MiniGameRecordsPtr; }
size_t At(size_t off) { return A::kBase + off; }

uint8_t U8(size_t off) { return Block().U8(At(off)); }
void SetU8(size_t off, uint8_t v) { Block().SetU8(At(off), v); }
int32_t S32(size_t off) { return Block().S32(At(off)); }
void SetS32(size_t off, int32_t v) { Block().SetS32(At(off), v); }
uint8_t* Bytes(size_t off, size_t len) { return Block().Bytes(At(off), len); }

size_t Slot(int member) { return A::kMemberSlot + A::kMemberSlotSize * static_cast<size_t>(member & 3); }
bool Absent(int member) { return U8(Slot(member) + A::kAbsent) != 0; }
int32_t SlotS32(int member, size_t field) { return S32(Slot(member) + field); }
int32_t OwnS32(size_t field) { return S32(A::kOwnRecord + field); }
void SetOwnS32(size_t field, int32_t v) { SetS32(A::kOwnRecord + field, v); }
int OwnMember() { return S32(A::kOwnMember) & 3; }

// Packet layout, eight bytes: type in 0..1, aid in 2, pos in 3, data in 4..7, low byte first. The
// rings and the packet field of a record share it, so reader and writer must change together.
MahjongPacket ReadPacket(const uint8_t* p) {
    MahjongPacket k;
    k.type = ReadU16LE(p);
    k.aid = p[2];
    k.pos = p[3];
    k.data = ReadS32LE(p + 4);
    return k;
}

void WritePacket(uint8_t* p, const MahjongPacket& k) {
    WriteU16LE(p, k.type);
    p[2] = k.aid;
    p[3] = k.pos;
    WriteS32LE(p + 4, k.data);
}

// Copies at most `limit` bytes of zero-terminated text from a fixed field of
// `field` bytes into `out` (limit + 1 bytes), always terminated.
void CopyBounded(char* out, const uint8_t* field, size_t field_size, size_t limit) {
    // A received field may lack its zero byte, so the copy also stops at the field's end.
    size_t n = 0;
    while (n < field_size && n < limit && field[n]) {
        out[n] = static_cast<char>(field[n]);
        ++n;
    }
    out[n] = 0;
}

// Text into a fixed field: cut to size - 1 bytes, the rest zero.
void PutText(uint8_t* dst, size_t size, const char* text) {
    std::memset(dst, 0, size);
    std::memcpy(dst, text, strnlen(text, size - 1));
}

void SetSeatName(int seat, const char* name) {
    PutText(Bytes(A::kSeatDisplay + A::kSeatDisplaySize * static_cast<size_t>(seat) + A::kSeatName, A::kSeatNameSize),
            A::kSeatNameSize, name);
}

void SetSeatKind(int seat, int kind) {
    Block().SetS16(At(A::kSeatDisplay + A::kSeatDisplaySize * static_cast<size_t>(seat)), static_cast<int16_t>(kind));
}

// Counts and logs a dropped packet; the sender is not told, and its packet still counts as taken.
void Reject(int member, const MahjongPacket& p, const char* why) {
    SetS32(A::kRejected, S32(A::kRejected) + 1);
    mahjong_log("recv_packet rejected member %d type = %d pos = %d data = %d: %s\n", member, p.type, p.pos, p.data,
                why);
}

// Move and call codes: a hand slot (with the riichi bit), the self-draw win,
// kans and the nine-terminals draw, or an answer code.
bool MoveCodeInRange(int32_t data) { return (data >= 0 && data < 32) || (data >= 256 && data <= 260); }

// Member j may move `seat` when it plays it; the dealer (the host) also
// moves the computer seats, those no member present plays.
bool MaySendFor(int j, int seat) {
    if (seat == mj_MahjongNetGame_GetMemberSeat(j)) return true;
    if (j != 0) return false;
    for (int m = 0; m < 4; ++m)
        if (!Absent(m) && mj_MahjongNetGame_GetMemberSeat(m) == seat) return false;
    return true;
}

// A packet member j's record carried: checked, then handled or queued.
void Receive(int j, MahjongPacket p) {
    const int own = OwnMember();
    switch (p.type) {
        case MJ_PACKET_SEED:
            if (j != 0) {
                Reject(j, p, "seed from a member other than the dealer");
                return;
            }
            // A seed skips the receive ring: the value is stored first and the ready flag then
            // announces it. The dealer has already set both in SendOyaSeed.
            if (own != 0) {
                SetS32(A::kSeed, p.data);
                SetU8(A::kSeedReady, 1);
            }
            return;
        case MJ_PACKET_NONE:
            return;
        case MJ_PACKET_MOVE:
            if (p.pos >= 4 || !MaySendFor(j, p.pos)) {
                Reject(j, p, "move for a seat the member does not play");
                return;
            }
            if (!MoveCodeInRange(p.data)) {
                Reject(j, p, "move code out of range");
                return;
            }
            break;
        case MJ_PACKET_TIP_QUERY:
        case MJ_PACKET_TIP_ANSWER:
        case MJ_PACKET_RULE:
        case MJ_PACKET_RULE_OK:
        case MJ_PACKET_RULE_NG:
        case MJ_PACKET_RULE_TIMEOUT:
        case MJ_PACKET_OTHER_SCENE:
        case MJ_PACKET_PROFILE:
        case MJ_PACKET_LEAVE_REQUEST:
        case MJ_PACKET_LEAVING:
        case MJ_PACKET_GUEST_ENTER:
            break;
        default:
            Reject(j, p, "unknown type");
            return;
    }
    // The record's slot decides who sent the packet, so the aid it carries is replaced by the
    // member number.
    p.aid = static_cast<uint8_t>(j);
    if (!MahjongNetQue(A::kRecvQue).Push(p)) {
        SetS32(A::kLost, S32(A::kLost) + 1);
        HostError("MahjongNetGame: receive ring full, packet type %d from member %d lost", p.type, j);
    }
}

// Step 4 of a frame: pad, time and kind into the own record, and the next
// packet when every other human member has taken the previous one.
void PreparePublish() {
    const PadState* pad = GetPad();
    SetOwnS32(R::kHeld, static_cast<int32_t>(pad ? pad->held : 0));
    SetOwnS32(R::kPressed, static_cast<int32_t>(pad ? pad->pressed : 0));
    Block().SetF32(At(A::kOwnRecord + R::kFrameTime), FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    SetOwnS32(R::kKind, kKind);
    SetOwnS32(R::kZero, 0);
    SetOwnS32(R::kChannel, kChannel);
    const int own = OwnMember();
    // Each member reports in its taken counters how many of this member's packets it has taken.
    // With five published and one member still at four, the sixth stays in the ring, because the
    // record holds a single packet and replacing it would lose the fifth for that member.
    const int32_t published = OwnS32(R::kPublished);
    for (int j = 0; j < 4; ++j) {
        if (j == own || Absent(j)) continue;
        if (SlotS32(j, R::kTaken + 4 * static_cast<size_t>(own)) < published) {
            mahjong_log("no recv \n");
            return;
        }
    }
    MahjongPacket p;
    // With an empty ring the old packet stays in the record; the unchanged counter tells the
    // others it is not new.
    if (!MahjongNetQue(A::kSendQue).Get(&p)) return;
    mahjong_log("send gp aid %d pos %d type %d data %x\n", p.aid, p.pos, p.type, static_cast<unsigned>(p.data));
    WritePacket(Bytes(A::kOwnRecord + R::kPacket, 8), p);
    SetOwnS32(R::kPublished, published + 1);
}

// The record goes out under the own member number while the exchange runs,
// under 0 otherwise.
void Publish(int firstFrame) {
    const int member = NetExchange::IsRunning() ? NetExchange::OwnMember() : 0;
    GetNetGameState()->SendRecord(Bytes(A::kOwnRecord, R::kSize), static_cast<int>(R::kSize), member, firstFrame);
}

// Shared result of RecvPeek and RecvGet; a later successful call of either overwrites it.
MahjongPacket s_peek;

}  // namespace

// ---------------------------------------------------------------------------
// Rings
// ---------------------------------------------------------------------------

int MahjongNetQue::Count() const {
    // Adding a ring length before the second remainder handles a wrapped write index: write 2 and
    // read 250 give -248, then 8 packets waiting.
    const int32_t w = S32(offset_), r = S32(offset_ + 4);
    return ((w - r) % kQueSlots + kQueSlots) % kQueSlots;
}

bool MahjongNetQue::Push(const MahjongPacket& p) {
    // One slot stays free, so 255 packets fit at most; a full ring would otherwise have equal
    // indices and look empty.
    if (Count() >= kQueSlots - 1) return false;
    const int32_t w = S32(offset_) & (kQueSlots - 1);
    WritePacket(Bytes(offset_ + 8 + 8 * static_cast<size_t>(w), 8), p);
    SetS32(offset_, (w + 1) % kQueSlots);
    return true;
}

bool MahjongNetQue::Peek(MahjongPacket* p) const {
    if (Count() == 0) return false;
    const int32_t r = S32(offset_ + 4) & (kQueSlots - 1);
    *p = ReadPacket(Bytes(offset_ + 8 + 8 * static_cast<size_t>(r), 8));
    return true;
}

bool MahjongNetQue::Get(MahjongPacket* p) {
    if (!Peek(p)) return false;
    SetS32(offset_ + 4, ((S32(offset_ + 4) & (kQueSlots - 1)) + 1) % kQueSlots);
    return true;
}

void MahjongNetQue::Clear() {
    SetS32(offset_, 0);
    SetS32(offset_ + 4, 0);
}

// ---------------------------------------------------------------------------
// Session
// ---------------------------------------------------------------------------

void MahjongNetGame::Initialize() {
    mahjong_log("MahjongNetGame Initialize() called\n");
    // A running session is left alone. Update clears the flag after a link error, so a later call
    // can start afresh.
    if (U8(A::kInitialized)) {
        mahjong_log("second init return\n");
        return;
    }
    int count = NetExchange::MemberCount();
    count = count < 0 ? 0 : (count > 4 ? 4 : count);
    mahjong_log("member_max = %d\n", count);
    InitMahjongNetArea(MiniGameRecordsPtr, count);
    for (int i = 0; i < 4; ++i) {
        // Seats start equal to member numbers, and numbers from count upward are absent: with
        // three members, only member 3 is.
        SetU8(Slot(i) + A::kAbsent, i >= count ? 1 : 0);
        SetU8(A::kMemberSeat + static_cast<size_t>(i), static_cast<uint8_t>(i));
        mahjong_log("p[%d]npc_f = %d\n", i, i >= count ? 1 : 0);
    }
    GetNetGameState()->StartExchange(kChannel, static_cast<int>(R::kSize), 4, 0, count, 0);
    // Set before PreparePublish, which uses it to leave the own slot out of the taken check.
    SetS32(A::kOwnMember, NetExchange::OwnMember() & 3);
    PreparePublish();
    Publish(1);
    GetNetGameState()->RequestNext();
    GetNetGameState()->ResetExchange();
    SetU8(A::kInitialized, 1);
    UpdateLivebitmap();
    mahjong_log("MahjongNetGame Init live_bitmap = %08x %d\n", Block().U16(At(A::kLiveBitmap)), count);
}

// Runs one network frame and returns 1 only when the link has failed and the session was closed;
// the other exits return 0. A full pass is marked by kUpdated, which is cleared near the start and
// set at the end.
int MahjongNetGame::Update() {
    if (!U8(A::kInitialized)) {
        mahjong_log("MahjongNetGame Update() no init\n");
        return 0;
    }
    SetU8(A::kUpdated, 0);
    if (!GetNetLink()->inUse) return 0;
    if (NetLink::HasError()) {
        mahjong_log("MahjongNetGame::Update() error\n");
        EndNetworkMode(1);
        SetU8(A::kInitialized, 0);
        SetU8(A::kSeedReady, 0);
        return 1;
    }
    if (!NetExchange::HasRecords()) {
        GetNetGameState()->RequestNext();
        return 0;
    }
    // Runs before the new records are copied in, so it judges the members' counters as the last
    // received records left them.
    PreparePublish();
    for (int j = 0; j < 4; ++j) {
        const uint8_t* rec = NetExchange::Record(j);
        if (rec) std::memcpy(Bytes(Slot(j), R::kSize), rec, R::kSize);
    }
    // The absent flag is set for departed members before the live map is built below, so a packet
    // left in their slot is not taken.
    const uint32_t left = GetNetGameState()->LeftMembers();
    for (int j = 0; j < 4; ++j)
        if (left & (1u << j)) SetU8(Slot(j) + A::kAbsent, 1);
    GetNetGameState()->ClearLeftMembers();
    Publish(0);

    const int own = OwnMember();
    uint16_t live = 0;
    for (int j = 0; j < 4; ++j) {
        if (Absent(j)) {
            SetSeatKind(j, 3);
            continue;
        }
        live = static_cast<uint16_t>(live | (1u << j));
        char name[R::kNicknameSize];
        CopyBounded(name, Bytes(Slot(j) + R::kNickname, R::kNicknameSize), R::kNicknameSize, R::kNicknameSize - 1);
        SetSeatName(j, name);
    }
    // GetMemberKind reads this map, so it must be stored before the packet loop.
    Block().SetU16(At(A::kLiveBitmap), live);

    for (int j = 0; j < 4; ++j) {
        if (j == own || mj_MahjongNetGame_GetMemberKind(j) == 3) continue;
        const size_t taken_field = R::kTaken + 4 * static_cast<size_t>(j);
        const int32_t taken = OwnS32(taken_field);
        const int32_t published = SlotS32(j, R::kPublished);
        // Equal counters mean the packet in the slot has been taken already; a record can arrive
        // again and again with the same packet in it.
        if (taken >= published) continue;
        const MahjongPacket p = ReadPacket(Bytes(Slot(j) + R::kPacket, 8));
        if (published != taken + 1) {
            // One packet is in flight at a time: a counter that skips ahead
            // is not a peer keeping step. Catch up without taking anything.
            SetOwnS32(taken_field, published);
            Reject(j, p, "published counter skipped ahead");
            continue;
        }
        // Counted as taken before it is examined, so a rejected packet or a full receive ring does
        // not hold up the sender.
        SetOwnS32(taken_field, taken + 1);
        mahjong_log("recv_packet i %d type = %d aid = %d pos = %d data = %d \n", j, p.type, p.aid, p.pos, p.data);
        Receive(j, p);
    }
    SetU8(A::kUpdated, 1);
    return 0;
}

void MahjongNetGame::SetNickname() {
    mahjong_log("MahjongNetGame::SetNickname() get pdp name\n");
    const int own = OwnMember();
    // Zeroed because the conversion leaves it unchanged when its tables are off; the name is then
    // empty.
    char buf[256] = {};
    mj_ConvSjisUtf_Utf16ToSjis(buf, sizeof buf, NetExchange::MemberName(own));
    PutText(Bytes(A::kOwnRecord + R::kNickname, R::kNicknameSize), R::kNicknameSize, buf);
    UpdateLivebitmap();
    for (int i = 0; i < 4; ++i) {
        // Kinds: 0 is the own member, 2 another present member, 3 absent.
        SetSeatKind(i, i == own ? 0 : (Absent(i) ? 3 : 2));
        char name[256] = {};
        mj_ConvSjisUtf_Utf16ToSjis(name, sizeof name, NetExchange::MemberName(i));
        SetSeatName(i, name);
        mahjong_log("MahjongNetGame::SetNickname() name = %s\n", name);
    }
}

void UpdateLivebitmap() {
    uint16_t live = 0;
    for (int j = 0; j < 4; ++j)
        if (!Absent(j)) live = static_cast<uint16_t>(live | (1u << j));
    Block().SetU16(At(A::kLiveBitmap), live);
}

// Only queues the packet; it leaves in a later PreparePublish. The values are cut to the packet's
// field widths, and a full ring drops the packet with a count and an error message rather than a
// result the caller could test.
void _quePut(int type, int aid, int pos, int data) {
    mahjong_log("_quePut() type = %d aid = %d pos = %d data = %08x", type, aid, pos, static_cast<unsigned>(data));
    MahjongPacket p;
    p.type = static_cast<uint16_t>(type);
    p.aid = static_cast<uint8_t>(aid);
    p.pos = static_cast<uint8_t>(pos);
    p.data = data;
    if (!MahjongNetQue(A::kSendQue).Push(p)) {
        SetS32(A::kLost, S32(A::kLost) + 1);
        HostError("MahjongNetGame: send ring full, packet type %d lost", type);
    }
}

// Sets the dealer's own copy directly, since Update skips the own record and the seed would never
// come back through Receive.
void SendOyaSeed(int seed) {
    SetS32(A::kSeed, seed);
    _quePut(MJ_PACKET_SEED, OwnMember(), S32(A::kOwnSeat), seed);
    SetU8(A::kSeedReady, 1);
}

int mj_MahjongNetGame_IsSeedReady() { return U8(A::kSeedReady); }
int mj_MahjongNetGame_GetSeed() { return S32(A::kSeed); }
void mj_MahjongNetGame_ClearSeedReady() { SetU8(A::kSeedReady, 0); }

// Leaves the packet in the ring, so repeated peeks return the same one until RecvGet removes it.
// Null means the ring is empty.
const MahjongPacket* mj_MahjongNetGame_RecvPeek() {
    return MahjongNetQue(A::kRecvQue).Peek(&s_peek) ? &s_peek : nullptr;
}

const MahjongPacket* mj_MahjongNetGame_RecvGet() { return MahjongNetQue(A::kRecvQue).Get(&s_peek) ? &s_peek : nullptr; }

int mj_MahjongNetGame_IsInitialized() { return U8(A::kInitialized); }

int mj_MahjongNetGame_GetMemberKind(int member) {
    if (member == OwnMember()) return 0;
    if (member >= 0 && member < 4 && (Block().U16(At(A::kLiveBitmap)) & (1u << member))) return 2;
    return 3;
}

void mj_MahjongNetGame_Hook() {}

// A seat outside 0..3 is stored as 0xFF and read back as -1, which matches no seat in MaySendFor.
// The own seat is kept a second time in kOwnSeat, which SendOyaSeed reads.
void mj_MahjongNetGame_SetMemberSeat(int member, int seat) {
    if (member < 0 || member >= 4) return;
    SetU8(A::kMemberSeat + static_cast<size_t>(member), static_cast<uint8_t>(seat >= 0 && seat < 4 ? seat : 0xFF));
    if (member == OwnMember()) SetS32(A::kOwnSeat, seat);
}

int mj_MahjongNetGame_GetMemberSeat(int member) {
    if (member < 0 || member >= 4) return -1;
    const int seat = U8(A::kMemberSeat + static_cast<size_t>(member));
    return seat < 4 ? seat : -1;
}

int mj_MahjongNetGame_GetOwnMember() { return OwnMember(); }
int mj_MahjongNetGame_RejectedCount() { return S32(A::kRejected); }
int mj_MahjongNetGame_LostCount() { return S32(A::kLost); }

// Four members of four 32-bit values: member 2, axis 3 lies 32 + 12 = 44 bytes in. Numbers out of
// range read as 0.
int mj_MahjongNetGame_GetProfile(int member, int axis) {
    if (member < 0 || member >= 4 || axis < 0 || axis >= 4) return 0;
    return S32(A::kProfile + 16 * static_cast<size_t>(member) + 4 * static_cast<size_t>(axis));
}

void mj_MahjongNetGame_SetProfile(int member, int axis, int value) {
    if (member < 0 || member >= 4 || axis < 0 || axis >= 4) return;
    SetS32(A::kProfile + 16 * static_cast<size_t>(member) + 4 * static_cast<size_t>(axis), value);
}

int mj_MahjongNetGame_IsLeft(int member) {
    return member >= 0 && member < 4 ? S32(A::kLeft + 4 * static_cast<size_t>(member)) : 0;
}
void mj_MahjongNetGame_SetLeft(int member) {
    if (member >= 0 && member < 4) SetS32(A::kLeft + 4 * static_cast<size_t>(member), 1);
}
int mj_MahjongNetGame_IsEntered(int member) {
    return member >= 0 && member < 4 ? S32(A::kEntered + 4 * static_cast<size_t>(member)) : 0;
}
void mj_MahjongNetGame_SetEntered(int member) {
    if (member >= 0 && member < 4) SetS32(A::kEntered + 4 * static_cast<size_t>(member), 1);
}

// Points into the record block, so the text changes when the seat's name is next set. PutText
// keeps it terminated.
const char* mj_MahjongNetGame_GetSeatName(int seat) {
    return reinterpret_cast<const char*>(
        Bytes(A::kSeatDisplay + A::kSeatDisplaySize * static_cast<size_t>(seat & 3) + A::kSeatName, A::kSeatNameSize));
}

int mj_MahjongNetGame_GetSeatKind(int seat) {
    return Block().S16(At(A::kSeatDisplay + A::kSeatDisplaySize * static_cast<size_t>(seat & 3)));
}
