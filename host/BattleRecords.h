// What a battle writes back into hostcore's records when it ends: the play
// records' battle block and ad hoc block, the player's region damage and
// status, the honours, and the questions the battle's rewards ask of the
// host. Records are byte buffers; the offsets below are the stand-in's layout
// inside the blocks the battle names by their offset in the play records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"
#include "host/HonourRecord.h"
#include "host/PlayerData.h"

namespace BattleRecords {
// --- the play records' battle block (offset kBattleBlock) ---
constexpr size_t kBattleBlock = 32;
constexpr size_t kBattles = 0;       // word: battles counted
constexpr size_t kDefeats = 4;       // word: defeats recorded
constexpr size_t kLastDefeat = 8;    // word: the last defeat's value
constexpr size_t kPartners = 12;     // word: wins fought beside a partner
constexpr size_t kLastPartner = 16;  // word: that partner's fighter id
constexpr size_t kStatsStored = 20;  // word: statistics records stored
constexpr size_t kStats = 24;        // the last statistics record: kStatSlots 16-bit slots
constexpr int kStatSlots = 54;
constexpr size_t kFinishers = 132;  // 3 words: finishing moves taken by ending 0 square, 1 circle, 2 triangle
// --- the play records' ad hoc block (offset kAdhocBlock), one word each ---
constexpr size_t kAdhocBlock = 660;
constexpr size_t kMatchWins = 0;
constexpr size_t kMatchSweeps = 4;
constexpr size_t kMatchLosses = 8;
constexpr size_t kMode1Wins = 12;
constexpr size_t kMode1Losses = 16;
constexpr size_t kMode1Value = 20;  // the best two-platoon count
constexpr size_t kMode3Wins = 24;
constexpr size_t kMode3Losses = 28;
constexpr size_t kMode3Beaten = 32;  // fights in which opponents were beaten
// --- the battle block's heat actions ---
constexpr size_t kHeatActions = 144;     // word: the player's heat actions recorded
constexpr size_t kLastHeatAction = 148;  // word: the last one's attacker motion key
}  // namespace BattleRecords

// The battle block: each call adds one to its count (held at INT32_MAX).
void PlayRecords_CountBattle(GameRecord* records, size_t block);
void PlayRecords_RecordPartner(GameRecord* records, size_t block, int fighterId);
void PlayRecords_RecordDefeat(GameRecord* records, size_t block, int value);
// Counts the finishing move taken: 0 square, 1 circle, 2 triangle (others ignored).
void PlayRecords_RecordFinisher(GameRecord* records, size_t block, int kind);
// Keeps `count` (at most kStatSlots) statistics slots as 16-bit little-endian values.
void PlayRecords_StoreBattleStats(GameRecord* records, size_t block, const uint16_t* slots, int count);
// Counts a heat action of the player and keeps its attacker motion key.
void PlayRecords_RecordHeatAction(GameRecord* records, size_t block, uint32_t motionKey);

// The ad hoc block.
void AdhocRecord_Win(GameRecord* records, size_t block);
void AdhocRecord_Sweep(GameRecord* records, size_t block);
void AdhocRecord_Loss(GameRecord* records, size_t block);
void AdhocRecord_Mode1Win(GameRecord* records, size_t block, int value);
void AdhocRecord_Mode1Loss(GameRecord* records, size_t block);
// Keeps the highest value given.
void AdhocRecord_Mode1Value(GameRecord* records, size_t block, int value);
void AdhocRecord_Mode3Win(GameRecord* records, size_t block);
void AdhocRecord_Mode3Loss(GameRecord* records, size_t block);
void AdhocRecord_Mode3Beaten(GameRecord* records, size_t block, bool beaten);



// The balance table's share of the maximum health an ad hoc battle gives as
// bonus (percent): its word kAdhocHealthPercent.
namespace BalanceTable {
constexpr size_t kAdhocHealthPercent = 0;
// The town's switches (stand-in layout): the run factor (float, 0 reads
// 1.0) and three bytes that hold back the citizens' reactions.
constexpr size_t kRunSpeedFactor = 4;
constexpr size_t kWitnessBlocked = 8;
constexpr size_t kSpecialReactionBlocked = 9;
constexpr size_t kReactionFlag = 10;
// The street encounters: the interval factor (float, 0 reads 1.0), the
// promotion factor (float) and the promotion value (word).
constexpr size_t kEncounterFactor = 12;
constexpr size_t kPromotionFactor = 16;
constexpr size_t kPromotionValue = 20;
constexpr size_t kCompanionFlag = 24;   // byte: the companion's requests are held
constexpr size_t kRequestFactor = 28;   // float: scales a request's stage chance (0: 1)
constexpr size_t kBillikenRange = 32;   // float: the statue's reach in tens of units (0 reads 3)
constexpr size_t kShopPriceFactor = 36;  // float: every shop's price factor (0 reads 1)
constexpr size_t kCrimeFactor = 40;      // float: scales the street crimes' interval (0 reads 1)
constexpr size_t kTeamJoinBonus = 44;    // float: added to a beaten enemy's chance of joining the team
float BillikenRange(GameRecord* balance);
// The stray cats' reach in tens of units (float at kStrayCatRange, 0 reads 2).
constexpr size_t kStrayCatRange = 60;
float StrayCatRange(GameRecord* balance);
// The battle crowd's switches (bytes, non-zero: on): the bystanders of the
// extras spots come to watch, and the bystanders join in more often (their
// reaction chances x 1.4).
constexpr size_t kCrowdExtras = 48;
constexpr size_t kCrowdBoost = 49;
bool CrowdExtrasEnabled(GameRecord* balance);
bool CrowdBoostEnabled(GameRecord* balance);
}  // namespace BalanceTable
// The shops' base price factor.
float GetShopPriceFactor(GameRecord* balance);
int BalanceTable_GetAdhocHealthPercent(GameRecord* balance);
float BalanceTable_GetRunSpeedFactor(GameRecord* balance);
bool BalanceTable_IsWitnessBlocked(GameRecord* balance);
bool BalanceTable_IsSpecialReactionBlocked(GameRecord* balance);
bool BalanceTable_TestReactionFlag(GameRecord* balance);
float BalanceTable_GetEncounterFactor(GameRecord* balance);
float BalanceTable_GetCrimeFactor(GameRecord* balance);
float BalanceTable_GetPromotionFactor(GameRecord* balance);
int BalanceTable_GetPromotionValue(GameRecord* balance);
bool BalanceTable_TestCompanionFlag(GameRecord* balance);
float BalanceTable_GetRequestFactor(GameRecord* balance);
float BalanceTable_GetTeamJoinBonus(GameRecord* balance);

// The network team record: a count word and that many record ids after it;
// the team's network points; a bit per network record achieved.
namespace NetTeam {
constexpr size_t kCount = 0;
constexpr size_t kIds = 4;
constexpr int kMaxIds = 64;
constexpr size_t kPoints = 512;    // word
constexpr size_t kRecordsDone = 516;  // 32 bytes: network records 0..255
constexpr int kRecordBits = 256;
int GetPoints(GameRecord* team);
// The team roster: a member count and up to kMaxMembers records of
// kMemberSize bytes (the battle builds them; hostcore keeps them as given).
constexpr size_t kMemberCount = 548;  // word
constexpr size_t kMembers = 552;
constexpr size_t kMemberSize = 396;
constexpr int kMaxMembers = 30;
int GetMemberCount(GameRecord* team);
// Adds a member; false when the roster is full or hostcore refuses it
// (a test can make it refuse).
bool AddMember(GameRecord* team, const uint8_t* record);
// Network record `record` achieved (outside 0..255: not).
bool IsRecordDone(GameRecord* team, int record);
// Member `index`'s record (null outside the roster) and its name: at most
// `count` - 1 characters and a terminator; empty outside the roster.
const uint8_t* GetMember(GameRecord* team, int index);
void GetMemberName(GameRecord* team, int index, char16_t* out, int count);
// The fields the town reads of a member walking as a companion. The
// stand-in's choice within the record the battle builds: the character id
// names the member; the companion record's word kept at 0x174 is its
// parameter id, the battle request's two enemy ids its model and variant.
constexpr size_t kMemberCharacter = 0x004;  // word
constexpr size_t kMemberParams = 0x174;     // word
constexpr size_t kMemberModel = 0x17A;      // int16
constexpr size_t kMemberVariant = 0x17C;    // byte
// The first member whose character id is `id`; null when none holds it.
const uint8_t* FindMember(GameRecord* team, int id);
}  // namespace NetTeam
bool NetTeam_Contains(GameRecord* team, int recordId);
// A team member's rating from the total of its four stats (words +76..+88
// of its record). The stand-in's is the stats' average, held to 0..999.
int StatTotalToValue(int total);

// The host holds the rewards of this battle back (a replayed or special
// fight). The stand-in: false unless a test sets the result.
bool IsRewardSuppressed();
// The game data's network game handle; -1 when there is none. The stand-in:
// -1 unless a test sets the result.
int GameData_NetGameHandle();

