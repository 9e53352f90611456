// The battle's records in hostcore's game records. Everything lives in the
// records themselves (reset with the game data), so the module keeps no
// state of its own.
#include "host/BattleRecords.h"

#include <climits>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/Trace.h"
#include "host/PlayRecords.h"
#include "host/HonourRecord.h"

namespace {
// True when `len` bytes from `at` lie inside the record; a null record fails. The length is
// compared with the space left because at + len could wrap: with at = SIZE_MAX - 1 and len = 4 the
// sum would be 2 and pass.
bool Fits(const GameRecord* r, size_t at, size_t len) { return r && at <= r->Size() && len <= r->Size() - at; }

// Raises a signed counter by one and holds it at INT32_MAX. A negative value counts as no count
// yet, so -5 becomes 1. A counter that does not fit in the record is left out silently.
void AddOne(GameRecord* r, size_t at) {
    if (!Fits(r, at, 4)) return;
    const int32_t v = r->S32(at);
    if (v < INT32_MAX) r->SetS32(at, v < 0 ? 1 : v + 1);
}

void Store(GameRecord* r, size_t at, int32_t value) {
    if (Fits(r, at, 4)) r->SetS32(at, value);
}
}  // namespace

void PlayRecords_CountBattle(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kBattles);
}

// Counts every call but keeps only the latest fighter id; an earlier one is overwritten.
void PlayRecords_RecordPartner(GameRecord* records, size_t block, int fighterId) {
    HOST_CALL(block, fighterId);
    AddOne(records, block + BattleRecords::kPartners);
    Store(records, block + BattleRecords::kLastPartner, fighterId);
}

void PlayRecords_RecordDefeat(GameRecord* records, size_t block, int value) {
    HOST_CALL(block, value);
    AddOne(records, block + BattleRecords::kDefeats);
    Store(records, block + BattleRecords::kLastDefeat, value);
}

void PlayRecords_RecordFinisher(GameRecord* records, size_t block, int kind) {
    HOST_CALL(block, kind);
    // The three counters lie 4 bytes apart, so kind 2 counts at kFinishers + 8. Any other kind
    // would land outside them and is refused.
    if (kind < 0 || kind > 2) return;
    AddOne(records, block + BattleRecords::kFinishers + 4 * size_t(kind));
}

void PlayRecords_StoreBattleStats(GameRecord* records, size_t block, const uint16_t* slots, int count) {
    HOST_CALL(block, count);
    if (!slots || count < 0) return;
    if (count > BattleRecords::kStatSlots) count = BattleRecords::kStatSlots;
    const size_t at = block + BattleRecords::kStats;
    // The whole stat area must fit before the store is counted, so the counter does not rise for
    // stats that were not written.
    if (!Fits(records, at, 2 * size_t(BattleRecords::kStatSlots))) return;
    AddOne(records, block + BattleRecords::kStatsStored);
    // Every slot is written, those from `count` on with 0, so nothing of an earlier battle with
    // more stats stays behind.
    for (int i = 0; i < BattleRecords::kStatSlots; ++i) records->SetU16(at + 2 * size_t(i), i < count ? slots[i] : 0);
}

void PlayRecords_RecordHeatAction(GameRecord* records, size_t block, uint32_t motionKey) {
    HOST_CALL(block, motionKey);
    AddOne(records, block + BattleRecords::kHeatActions);
    // A key from 0x80000000 up is kept as a negative number; casting it back to uint32_t gives the
    // key again.
    Store(records, block + BattleRecords::kLastHeatAction, int(motionKey));
}

void AdhocRecord_Win(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMatchWins);
}
void AdhocRecord_Sweep(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMatchSweeps);
}
void AdhocRecord_Loss(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMatchLosses);
}
void AdhocRecord_Mode1Win(GameRecord* records, size_t block, int value) {
    HOST_CALL(block, value);
    AddOne(records, block + BattleRecords::kMode1Wins);
}
void AdhocRecord_Mode1Loss(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMode1Losses);
}
void AdhocRecord_Mode1Value(GameRecord* records, size_t block, int value) {
    HOST_CALL(block, value);
    const size_t at = block + BattleRecords::kMode1Value;
    // Keeps the highest value seen: with 40 stored, 35 changes nothing and 41 replaces it.
    if (Fits(records, at, 4) && value > records->S32(at)) records->SetS32(at, value);
}
void AdhocRecord_Mode3Win(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMode3Wins);
}
void AdhocRecord_Mode3Loss(GameRecord* records, size_t block) {
    HOST_CALL(block);
    AddOne(records, block + BattleRecords::kMode3Losses);
}
void AdhocRecord_Mode3Beaten(GameRecord* records, size_t block, bool beaten) {
    HOST_CALL(block, beaten);
    if (beaten) AddOne(records, block + BattleRecords::kMode3Beaten);
}

void PlayerData_SetRegionDamage(GameRecord* player, int index, int value) {
    HOST_CALL(index, value);
    if (index >= 0 && index < 4) Store(player, PlayerData::kRegionDamage + 4 * size_t(index), value);
}

int PlayerData_GetRegionDamage(GameRecord* player, int index) {
    const size_t at = PlayerData::kRegionDamage + 4 * size_t(index);
    // The index is tested before `at` is used, since the offset worked out above means nothing for
    // a negative index. A bad index or a missing field reads as 0.
    return index >= 0 && index < 4 && Fits(player, at, 4) ? player->S32(at) : 0;
}

void PlayerData_UpdateStatus(GameRecord* player) {
    HOST_CALL();
    AddOne(player, PlayerData::kStatusUpdates);
}

void PlayerData_SetHealthBonus(GameRecord* player, int bonus) {
    HOST_CALL(bonus);
    Store(player, PlayerData::kHealthBonus, bonus);
}

int BalanceTable_GetAdhocHealthPercent(GameRecord* balance) {
    HOST_CALL();
    return Fits(balance, BalanceTable::kAdhocHealthPercent, 4) ? balance->S32(BalanceTable::kAdhocHealthPercent) : 0;
}

float BalanceTable_GetRunSpeedFactor(GameRecord* balance) {
    const float f = Fits(balance, BalanceTable::kRunSpeedFactor, 4) ? balance->F32(BalanceTable::kRunSpeedFactor) : 0.0f;
    // A missing, zero or negative factor gives 1.0, which leaves a product unchanged. NaN also
    // ends up as 1.0, because it fails every comparison. The request, encounter, crime and shop
    // price factors follow the same rule.
    return f > 0.0f ? f : 1.0f;
}

bool BalanceTable_IsWitnessBlocked(GameRecord* balance) {
    return Fits(balance, BalanceTable::kWitnessBlocked, 1) && balance->U8(BalanceTable::kWitnessBlocked) != 0;
}

bool BalanceTable_IsSpecialReactionBlocked(GameRecord* balance) {
    return Fits(balance, BalanceTable::kSpecialReactionBlocked, 1) &&
           balance->U8(BalanceTable::kSpecialReactionBlocked) != 0;
}

bool BalanceTable_TestReactionFlag(GameRecord* balance) {
    return Fits(balance, BalanceTable::kReactionFlag, 1) && balance->U8(BalanceTable::kReactionFlag) != 0;
}

bool BalanceTable_TestCompanionFlag(GameRecord* balance) {
    return Fits(balance, BalanceTable::kCompanionFlag, 1) && balance->U8(BalanceTable::kCompanionFlag) != 0;
}

float BalanceTable_GetRequestFactor(GameRecord* balance) {
    const float f = Fits(balance, BalanceTable::kRequestFactor, 4) ? balance->F32(BalanceTable::kRequestFactor) : 0.0f;
    return HOST_RETURN(f > 0.0f ? f : 1.0f);
}

float BalanceTable_GetEncounterFactor(GameRecord* balance) {
    const float f = Fits(balance, BalanceTable::kEncounterFactor, 4) ? balance->F32(BalanceTable::kEncounterFactor) : 0.0f;
    return HOST_RETURN(f > 0.0f ? f : 1.0f);
}

float BalanceTable_GetTeamJoinBonus(GameRecord* balance) {
    // A bonus has no fallback of 1.0: a missing field gives 0.0, and a stored 0 or negative value
    // is returned as it stands.
    return HOST_RETURN(Fits(balance, BalanceTable::kTeamJoinBonus, 4) ? balance->F32(BalanceTable::kTeamJoinBonus) : 0.0f);
}

float BalanceTable_GetCrimeFactor(GameRecord* balance) {
    const float f = Fits(balance, BalanceTable::kCrimeFactor, 4) ? balance->F32(BalanceTable::kCrimeFactor) : 0.0f;
    return HOST_RETURN(f > 0.0f ? f : 1.0f);
}

float BalanceTable_GetPromotionFactor(GameRecord* balance) {
    // Unlike the other factors, this one gives 0.0 when its field is missing and passes a stored 0
    // or negative value on.
    return HOST_RETURN(Fits(balance, BalanceTable::kPromotionFactor, 4) ? balance->F32(BalanceTable::kPromotionFactor)
                                                                        : 0.0f);
}

int BalanceTable_GetPromotionValue(GameRecord* balance) {
    return HOST_RETURN(Fits(balance, BalanceTable::kPromotionValue, 4) ? balance->S32(BalanceTable::kPromotionValue)
                                                                       : 0);
}

bool NetTeam_Contains(GameRecord* team, int recordId) {
    HOST_CALL(recordId);
    if (!Fits(team, NetTeam::kCount, 4)) return false;
    int32_t n = team->S32(NetTeam::kCount);
    // The count comes from the record, so it is cut to the list's capacity before the scan; a
    // negative count finds nothing.
    if (n > NetTeam::kMaxIds) n = NetTeam::kMaxIds;
    for (int32_t i = 0; i < n; ++i) {
        const size_t at = NetTeam::kIds + 4 * size_t(i);
        if (Fits(team, at, 4) && team->S32(at) == recordId) return true;
    }
    return false;
}

bool IsRewardSuppressed() { return HOST_RETURN(false); }

int GameData_NetGameHandle() { return HOST_RETURN(-1); }

namespace NetTeam {
int GetPoints(GameRecord* team) { return team ? team->S32(kPoints) : 0; }
int GetMemberCount(GameRecord* team) { return team ? team->S32(kMemberCount) : 0; }
bool AddMember(GameRecord* team, const uint8_t* record) {
    const int count = GetMemberCount(team);
    const bool room = team && record && count >= 0 && count < kMaxMembers;
    if (!HOST_RETURN(room, count)) return false;
    // The answer from HOST_RETURN is not taken to equal `room`: if it says yes where there is no
    // room, the caller gets true but nothing is written.
    if (!room) return true;
    // The new record goes behind the last one, so with two members it starts at kMembers + 2 *
    // kMemberSize. The count goes up only once the bytes are in place.
    for (size_t i = 0; i < kMemberSize; ++i) team->SetU8(kMembers + size_t(count) * kMemberSize + i, record[i]);
    team->SetS32(kMemberCount, count + 1);
    return true;
}
const uint8_t* GetMember(GameRecord* team, int index) {
    // Both limits are needed, as the stored count may be larger than the member array.
    if (!team || index < 0 || index >= GetMemberCount(team) || index >= kMaxMembers) return nullptr;
    return team->Bytes(kMembers + size_t(index) * kMemberSize, kMemberSize);
}
// A member's name is its character's (word +4 of its record).
void GetMemberName(GameRecord* team, int index, char16_t* out, int count) {
    if (!out || count <= 0) return;
    // The name is emptied first, so a member that does not exist leaves an empty string.
    out[0] = 0;
    const uint8_t* m = GetMember(team, index);
    if (!m) return;
    const char* name = BattleSetup::GetCharacterName(ReadS32LE(m + 4));
    int i = 0;
    // The cast to uint8_t keeps a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9,
    // not 0xFFE9. Copying stops at count - 1 to leave room for the closing 0, so a count of 4
    // keeps three characters.
    for (; name && name[i] && i < count - 1; ++i) out[i] = char16_t(uint8_t(name[i]));
    out[i] = 0;
}

const uint8_t* FindMember(GameRecord* team, int id) {
    // The loop needs no end condition: GetMember returns null for a null team, at the member count
    // and at kMaxMembers. If an id occurs twice, the first member is returned.
    for (int i = 0;; ++i) {
        const uint8_t* m = GetMember(team, i);
        if (!m) return nullptr;
        if (ReadS32LE(m + kMemberCharacter) == id) return m;
    }
}

bool IsRecordDone(GameRecord* team, int record) {
    if (!team || record < 0 || record >= kRecordBits) return false;
    // Each record is one bit, counted from the lowest bit of the first byte: record 10 is bit 2 of
    // the second byte.
    return (team->U8(kRecordsDone + size_t(record) / 8) >> (record % 8)) & 1;
}
}  // namespace NetTeam

float BalanceTable::BillikenRange(GameRecord* balance) {
    const float f = balance->Size() >= kBillikenRange + 4 ? balance->F32(kBillikenRange) : 0.0f;
    // A range that is missing or not above 0 becomes 3.0, so the caller gets a usable distance;
    // StrayCatRange does the same with 2.0.
    return f > 0.0f ? f : 3.0f;
}

bool BalanceTable::CrowdExtrasEnabled(GameRecord* balance) {
    return HOST_RETURN(Fits(balance, kCrowdExtras, 1) && balance->U8(kCrowdExtras) != 0);
}

bool BalanceTable::CrowdBoostEnabled(GameRecord* balance) {
    return HOST_RETURN(Fits(balance, kCrowdBoost, 1) && balance->U8(kCrowdBoost) != 0);
}

float BalanceTable::StrayCatRange(GameRecord* balance) {
    const float f = balance && balance->Size() >= kStrayCatRange + 4 ? balance->F32(kStrayCatRange) : 0.0f;
    return HOST_RETURN(f > 0.0f ? f : 2.0f);
}

float GetShopPriceFactor(GameRecord* balance) {
    const float f = balance ? balance->F32(BalanceTable::kShopPriceFactor) : 0.0f;
    return HOST_RETURN(f > 0.0f ? f : 1.0f);
}

// A quarter of the total, rounded down and kept within 0 to 999: 7 gives 1, 3999 gives 999, and
// 4000 would give 1000 but is held at 999.
int StatTotalToValue(int total) { return total <= 0 ? 0 : (total / 4 > 999 ? 999 : total / 4); }
