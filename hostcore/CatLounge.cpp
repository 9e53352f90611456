/*
 * Reads and updates the cat lounge's counters and stay time, and the record of which cats were
 * found. Found cats are kept as bits, one set for all finds and one for finds made through the
 * game, and the counts are taken from those bits on each call. The hunt goes from state 0 to 1 in
 * StartHunt and from 1 to 2 in UpdateProgress once a cat is found.
 */
#include "host/CatLounge.h"

#include <cstdint>

#include "host/FrameClock.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/Trace.h"

namespace {
// A null record or a negative stored value reads as 0.
int CatLoungeWord(GameRecord* lounge, size_t at) {
    const int v = lounge ? lounge->S32(at) : 0;
    return v < 0 ? 0 : v;
}
}  // namespace

namespace CatLounge {
int GetCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kCount)); }
int GetRareCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kRareCount)); }
int GetCatCount(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kCount)); }
int GetRank(GameRecord* lounge) { return HOST_RETURN(CatLoungeWord(lounge, kRank)); }

float GetStayTime(GameRecord* lounge) {
    if (!lounge) return HOST_RETURN(0.0f);
    // The start tick is stored as two 32-bit halves, low half first, as ResetStayTime writes it.
    const uint64_t start = uint64_t(lounge->U32(kStayStart)) | uint64_t(lounge->U32(kStayStart + 4)) << 32;
    const uint64_t now = GetSystemTick();
    // A start later than now gives 0, where the unsigned subtraction would wrap to a huge time. A
    // difference of 2,500,000 ticks gives 2.5.
    return HOST_RETURN(now > start ? float(double(now - start) / 1e6) : 0.0f);
}

void ResetStayTime(GameRecord* lounge) {
    HOST_CALL();
    if (!lounge) return;
    const uint64_t now = GetSystemTick();
    lounge->SetU32(kStayStart, uint32_t(now));
    lounge->SetU32(kStayStart + 4, uint32_t(now >> 32));
}
}  // namespace CatLounge

namespace CatRecord {
namespace {
bool Bit(GameRecord* record, size_t at, int cat) {
    if (!record || cat < 0 || cat >= kMaxCats) return false;
    // Eight cats share a byte: cat 10 is bit 2 of the second byte.
    return (record->U8(at + size_t(cat / 8)) >> (cat % 8)) & 1;
}
void SetBit(GameRecord* record, size_t at, int cat, bool on) {
    if (!record || cat < 0 || cat >= kMaxCats) return;
    const size_t byte = at + size_t(cat / 8);
    const uint8_t mask = uint8_t(1u << (cat % 8));
    record->SetU8(byte, on ? uint8_t(record->U8(byte) | mask) : uint8_t(record->U8(byte) & ~mask));
}
int CountBits(GameRecord* record, size_t at) {
    int n = 0;
    for (int i = 0; i < kMaxCats; ++i) n += Bit(record, at, i) ? 1 : 0;
    return n;
}
}  // namespace

int GetHuntState(GameRecord* record) { return HOST_RETURN(record ? record->S32(kHuntState) : 0); }

void StartHunt(GameRecord* record) {
    HOST_CALL();
    // Only state 0 moves on, so starting again cannot send a hunt in state 2 back to 1.
    if (record && record->S32(kHuntState) == 0) record->SetS32(kHuntState, 1);
}

int GetLevel(GameRecord* record) { return HOST_RETURN(record ? record->S32(kLevel) : 0); }

void SetGroupCount(GameRecord* record, int groups) {
    HOST_CALL();
    if (record) record->SetS32(kGroupCount, groups);
}

bool IsFound(GameRecord* record, int cat) { return Bit(record, kFound, cat); }

void SetFound(GameRecord* record, int cat, int found, bool viaGame) {
    HOST_CALL(cat, found, viaGame ? 1 : 0);
    SetBit(record, kFound, cat, found != 0);
    // Without viaGame the second bit is left as it was, even when the cat is being cleared, so the
    // prize number does not change.
    if (viaGame) SetBit(record, kFoundByGame, cat, found != 0);
}

int GetFoundCount(GameRecord* record) { return HOST_RETURN(CountBits(record, kFound)); }
int GetPrizeNumber(GameRecord* record) { return HOST_RETURN(CountBits(record, kFoundByGame)); }

int GetSpotChoice(GameRecord* record, int run) {
    // Runs are numbered from 1, so run 1 reads the first byte; a run out of range gives 0.
    if (!record || run < 1 || run > kRuns) return 0;
    return record->U8(kSpotChoices + size_t(run - 1));
}

void SetSpotChoices(GameRecord* record, const uint8_t* choices) {
    HOST_CALL();
    if (!record || !choices) return;
    // The caller's array must hold kRuns bytes.
    for (int i = 0; i < kRuns; ++i) record->SetU8(kSpotChoices + size_t(i), choices[i]);
}

void UpdateProgress(GameRecord* record) {
    HOST_CALL();
    if (!record) return;
    if (record->S32(kHuntState) == 1 && GetFoundCount(record) > 0) record->SetS32(kHuntState, 2);
    const int groups = record->S32(kGroupCount);
    int level = record->S32(kLevel);
    // The highest flag set wins, even with gaps: flags 1 and 3 give level 3. The stored level is
    // kept only if none of the flags is set.
    for (int k = 1; k <= groups && k < 100; ++k)
        if (GameFlagTest(NameHashAppendNumber(kLevelFlagKey, uint32_t(k), 2))) level = k;
    record->SetS32(kLevel, level);
}
}  // namespace CatRecord
