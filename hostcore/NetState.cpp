/*
 * Keeps the network session's state as words at fixed offsets in a GameRecord that the caller
 * passes in, so nothing is stored here between calls. The mode word steers most answers: SetActive
 * sets bit 0x100 for the network mode, BeginBattle trades it for bit 0x200 while a fight runs, and
 * the queries derive host, balance and player count from what they find there. Peer events and
 * departures are bit masks with one bit per peer. NetProgress reads a separate table of two
 * records in the same GameRecord.
 */
#include "host/NetState.h"

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/Trace.h"

namespace NetState {
// Replaces the whole word, including the 0x100 and 0x200 bits that SetActive and BeginBattle
// otherwise manage. The state must not be null.
void SetMode(GameRecord* state, int mode) { state->SetS32(kModeWord, mode); }
void SetLimit(GameRecord* state, int row) {
    HOST_CALL(row);
    if (state) state->SetS32(kLimitWord, row);
}
void SetChallengeRow(GameRecord* state, int row) {
    HOST_CALL(row);
    if (state) state->SetS32(kChallengeRowWord, row);
}
void SetChallengeResult(GameRecord* state, int result) {
    HOST_CALL(result);
    if (state) state->SetS32(kChallengeResultWord, result);
}
void SetSeed(GameRecord* state, uint32_t seed) {
    HOST_CALL(seed);
    if (state) state->SetU32(kSeedWord, seed);
}
void BeginBattle(GameRecord* state) {
    HOST_CALL();
    // The network mode hands over to its fight: while the fight runs only the
    // fight's bit is set, so the fight's end does not end the network mode
    // (BattleSetup::EndBattle hands it back once the fight's overlay is gone).
    if (!state) return;
    const uint32_t mode = state->U32(kModeWord);
    // With the network bit set, 0x104 becomes 0x204; without it, 0x004 also becomes 0x204. The
    // lower bits survive either way.
    state->SetU32(kModeWord, mode & 0x100u ? (mode & ~0x100u) | 0x200u : mode | 0x200u);
    // No outcome yet: the fight's write-back replaces this with its result,
    // so a fight whose end was never reached (the run cut off inside it) is
    // not taken for won by the 0 an earlier fight left.
    if (BattleSetupPtr) BattleSetupPtr->SetS32(BattleSetup::kModeWord, -1);
}
void SetReady(GameRecord* state, int ready) {
    HOST_CALL(ready);
    if (state) state->SetS32(kReadyWord, ready);
}
void SetPlayerCount(GameRecord* state, int players) {
    HOST_CALL(players);
    if (state) state->SetS32(kPlayerCountWord, players);
}
void SetTitleFlag(GameRecord* state, int flag) { state->SetS32(kTitleFlag, flag); }
void SetReturnRequest(GameRecord* state, int slot, const SceneRequest* request) {
    // Three requests are kept, 16 bytes apart: the scene id first, then the three arguments at +4,
    // +8 and +12. Slot 2 therefore starts 32 bytes into the table. A bad slot or a null request
    // changes nothing.
    if (slot < 0 || slot > 2 || !request) return;
    const size_t at = kReturnRequests + 16 * size_t(slot);
    state->SetS32(at, request->sceneId);
    for (int i = 0; i < 3; ++i) state->SetS32(at + 4 + 4 * size_t(i), request->arg[i]);
}
SceneRequest GetReturnRequest(const GameRecord* state, int slot) {
    // A slot outside 0 to 2 reads as all zeros, which the caller cannot tell from a stored request
    // of zeros.
    SceneRequest r = {0, {0, 0, 0}};
    if (slot < 0 || slot > 2) return r;
    const size_t at = kReturnRequests + 16 * size_t(slot);
    r.sceneId = state->S32(at);
    for (int i = 0; i < 3; ++i) r.arg[i] = state->S32(at + 4 + 4 * size_t(i));
    return r;
}

uint32_t ModeWord(const GameRecord* state) { return state ? state->U32(kModeWord) : 0; }
int32_t SubMode(const GameRecord* state) { return state ? state->S32(kSubModeWord) : 0; }
int32_t TeamIndex(const GameRecord* state) { return state ? state->S32(kTeamIndexWord) : -1; }

// Clamped to 0 to 3 so the result can serve as an index: -1 gives 0 and 7 gives 3. A null state
// also gives 0, which IsHost reports as being the host.
int32_t OwnPlayer(const GameRecord* state) {
    int32_t p = state ? state->S32(kOwnPlayerWord) : 0;
    return p < 0 ? 0 : (p > 3 ? 3 : p);
}

// The values are signed 16-bit numbers, so index 3 lies 6 bytes after the start of the player's
// slot values. A bad player or index reads as 0.
int SlotValue(const GameRecord* state, int player, int index) {
    if (!state || player < 0 || player >= int(kPlayerRecords) || index < 0 || index >= kSlotValues) return 0;
    return state->S16(PlayerRecord(player) + kRecordSlotValues + 2 * size_t(index));
}

// Gives a byte offset into the record, not a pointer. A bad player is clamped rather than refused:
// -1 yields entry 0 and 9 yields entry 3.
size_t PlayerEntry(int player) {
    if (player < 0) player = 0;
    if (player > 3) player = 3;
    return kPlayerEntries + size_t(player) * kPlayerEntrySize;
}

// A player outside 0 to 3 gets null here, with no clamping; MemberName depends on that to leave
// its output empty.
const uint8_t* MemberProfile(GameRecord* state, int player) {
    if (!state || player < 0 || player > 3) return nullptr;
    return state->Bytes(kMemberProfiles + kMemberProfileSize * size_t(player), uint32_t(kMemberProfileSize));
}

void MemberName(GameRecord* state, int player, char* out, int count) {
    if (!out || count <= 0) return;
    out[0] = 0;
    const uint8_t* profile = MemberProfile(state, player);
    if (!profile) return;
    int n = 0;
    // The profile's first name: 7 units, the last always the terminator.
    for (; n < count - 1 && n < 6; ++n) {
        const uint16_t c = ReadU16LE(profile + 2 * size_t(n));
        if (!c) break;
        // Only printable ASCII passes through: 0x0041 becomes 'A', while 0x00E9 becomes '?'.
        out[n] = c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    // The loop stops at count - 1 or 6, whichever is lower, so the terminator fits even when count
    // is 1.
    out[n] = 0;
}

// False during a fight, because BeginBattle clears 0x100 when it sets 0x200.
bool IsNetworkMode(const GameRecord* state) { return (ModeWord(state) & 0x100u) != 0; }

bool IsHost(const GameRecord* state) { return HOST_RETURN(OwnPlayer(state) == 0); }

void SetFlag(GameRecord* state, int flag) {
    HOST_CALL(flag);
    if (state) state->SetS32(kFlagWord, flag);
}

// The mode test is needed as well as the player test, since OwnPlayer is 0 for a null state too.
bool AppliesBalance(const GameRecord* state, const void* /*which*/) {
    return IsNetworkMode(state) && OwnPlayer(state) == 0;
}

void Disconnect(GameRecord* /*state*/) { HOST_CALL(); }
void Poll(GameRecord* /*state*/, int which) { HOST_CALL(which); }

// Returns 1 only when switching off a mode word that still had 0x100: 0x105 becomes 0x005 and
// gives 1, while 0x200 becomes 0 and gives 0.
int SetActive(GameRecord* state, int active) {
    HOST_CALL(active);
    if (!state) return 0;
    const uint32_t mode = state->U32(kModeWord);
    state->SetS32(kActiveWord, active);
    if (active) {
        state->SetU32(kModeWord, mode | 0x100u);
        return 0;
    }
    state->SetU32(kModeWord, mode & ~0x300u);
    return (mode & 0x100u) ? 1 : 0;
}

uint32_t PeerEvents(const GameRecord* state) { return state ? state->U32(kPeerEventWord) & 0xFu : 0; }

bool IsPeerGone(const GameRecord* state, int peer) {
    return state && peer >= 0 && peer < 4 && (state->U32(kPeerGoneWord) & (1u << peer)) != 0;
}

// Clearing peer 2 masks out bit 4 and leaves the other events pending. The word read by IsPeerGone
// is not touched.
void ClearPeerEvent(GameRecord* state, int peer) {
    if (state && peer >= 0 && peer < 4) state->SetU32(kPeerEventWord, state->U32(kPeerEventWord) & ~(1u << peer));
}

void ClearPeerEvents(GameRecord* state) {
    if (state) state->SetU32(kPeerEventWord, 0);
}

// Table entries outside 0 to 3 come back as -1, so a caller needs to test only for a negative
// value.
int32_t SlotPeer(const GameRecord* state, int slot) {
    if (!state || slot < 0 || slot > 3) return -1;
    const int32_t peer = state->S32(kPeerTable + 4 * size_t(slot));
    return peer >= 0 && peer < 4 ? peer : -1;
}

void SetSelection(GameRecord* state, int selection) { state->SetS32(kSelectionWord, selection); }
// Compares the whole word, not the bit: 0x100 gives 2, but 0x101 and 0x200 both give 4.
int GetPlayerCount(GameRecord* state, int) { return ModeWord(state) == 0x100 ? 2 : 4; }
// Writes exactly two characters and no terminator. The digit is bits 8 to 10 of the mode word, so
// 0x100 gives "N1" and 0x200 gives "N2".
void GetGroupPrefix(GameRecord* state, char* out) {
    out[0] = 'N';
    out[1] = char('0' + (ModeWord(state) >> 8 & 7));
}
}  // namespace NetState

namespace NetProgress {
namespace {
// Each kind is a pair of 4-byte numbers, so kind 2 with i 1 sits 20 bytes into its record. The
// kind is not checked: the four getters pass 0 to 3.
int Value(const GameRecord* state, int record, int kind, int i) {
    if (!state || record < 0 || record > 1 || i < 0 || i > 1) return 0;
    return state->S32(kRecords + kRecordSize * size_t(record) + 8 * size_t(kind) + 4 * size_t(i));
}
}  // namespace
int CurrentRecord(const GameRecord* state) { return state && (state->U32(kFlags) & kProgressSecond) ? 1 : 0; }
int GetRecordA(const GameRecord* state, int record, int i) { return Value(state, record, 0, i); }
int GetRecordB(const GameRecord* state, int record, int i) { return Value(state, record, 1, i); }
int GetRecordC(const GameRecord* state, int record, int i) { return Value(state, record, 2, i); }
int GetReached(const GameRecord* state, int record, int i) { return Value(state, record, 3, i); }
}  // namespace NetProgress
