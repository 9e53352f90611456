// hostcore's job records (JobRecordsPtr): what the part-time jobs keep
// between visits, per job: rank on the job's ladder, counts towards the
// next rank, the windows' values, wages and catches. Offsets are the
// stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace JobRecords {
// Bit 0: the burger's how-to guide has opened once by itself.
constexpr size_t kBurgerFirstPlay = 58;  // byte
// Whether the last shift went without a miss (any job).
constexpr size_t kJobFlawless = 59;  // byte
// The burger shop.
constexpr size_t kBurgerRank = 64;          // byte: rank key
constexpr size_t kBurgerClears = 65;        // byte: cleared rank-attempt shifts
constexpr size_t kBurgerStreakPasses = 66;  // byte: rank-attempt shifts with the streak needed
constexpr size_t kBurgerRankAttempt = 67;   // byte: a rank attempt is running
constexpr size_t kBurgerSelectValue = 440;  // word: the difficulty window's value
constexpr size_t kBurgerResultValue = 72;   // word: the result window's value
constexpr size_t kBurgerWage = 76;          // word: wages paid, 0..99,999,999
constexpr size_t kBurgerCatches = 80;       // word: ingredients caught, 0..99,999,999
// The gelato stand (byte 42: bit 0, the how-to guide has opened once).
constexpr size_t kGelatoFlags = 42;        // byte
constexpr size_t kGelatoRank = 448;        // byte: rank key
constexpr size_t kGelatoClears = 449;      // byte: cleared rank-attempt shifts
constexpr size_t kGelatoComboPasses = 450; // byte: rank-attempt shifts with the combo needed
constexpr size_t kGelatoRankAttempt = 451; // byte
constexpr size_t kGelatoSelectValue = 452; // word
constexpr size_t kGelatoResultValue = 456; // word
constexpr size_t kGelatoWage = 460;        // word: wages paid, 0..99,999,999
constexpr size_t kGelatoHits = 464;        // word: scoops hit, 0..99,999,999
// The ramen stall (byte 26: bit 0, the how-to guide has opened once).
constexpr size_t kRamenFlags = 26;          // byte
constexpr size_t kRamenRank = 104;          // byte: rank key
constexpr size_t kRamenClears = 105;        // byte: cleared rank-attempt shifts
constexpr size_t kRamenStreakPasses = 106;  // byte: rank-attempt shifts with the combo needed
constexpr size_t kRamenRankAttempt = 107;   // byte
constexpr size_t kRamenSelectValue = 108;   // word
constexpr size_t kRamenResultValue = 112;   // word
constexpr size_t kRamenWage = 116;          // word: wages paid, 0..99,999,999
constexpr size_t kRamenHits = 120;          // word: targets hit, 0..99,999,999
constexpr int kCountMax = 99999999;
// Karaoke (byte 85: bit 0, the how-to guide has opened once): the stored
// top-20 ranking (4 bytes an entry: score u16, song id u8, -), highest first;
// the best score per song id 0..7 (the value shown beside a song); the last
// score submitted.
constexpr size_t kKaraokeFlags = 85;        // byte
constexpr size_t kKaraokeRanking = 320;     // 20 x 4 bytes
constexpr int kKaraokeRankingCount = 20;
constexpr size_t kKaraokeSongBest = 400;    // 8 words
constexpr int kKaraokeSongCount = 8;
constexpr size_t kKaraokeLastScore = 432;   // word
// The massage (byte 69: bit 0, the how-to guide has opened once; bits 1..4,
// the visits counted up to 10); the best total score.
constexpr size_t kMassageFlags = 69;   // byte
constexpr size_t kMassageBest = 248;   // word
// The photo booth (bit 0: the helps have been shown once).
constexpr size_t kBoothFlags = 184;  // byte
// The pole dance (byte 10: bit 0, the how-to guide has opened once).
constexpr size_t kPoleFlags = 10;       // byte
constexpr size_t kPoleRank = 304;       // byte: rank
constexpr size_t kPoleComboCount = 305; // byte: rank-challenge games that reached the combo goal
constexpr size_t kPoleClearCount = 306; // byte: cleared rank-challenge games
constexpr size_t kPoleChallenge = 307;  // byte: a rank challenge is running
constexpr size_t kPolePay = 308;        // word: pay earned, 0..99,999,999
constexpr size_t kPoleServed = 312;     // word: customers served, 0..99,999,999

void SetJobFlawless(GameRecord* records, int flawless);
uint8_t GetBurgerRank(GameRecord* records);
void SetBurgerRank(GameRecord* records, uint8_t rank);
uint8_t GetBurgerClears(GameRecord* records);
void SetBurgerClears(GameRecord* records, uint8_t clears);
uint8_t GetBurgerStreakPasses(GameRecord* records);
void SetBurgerStreakPasses(GameRecord* records, uint8_t passes);
void SetBurgerRankAttempt(GameRecord* records, int attempt);
uint8_t IsBurgerRankAttempt(GameRecord* records);
int GetBurgerSelectValue(GameRecord* records);
int GetBurgerResultValue(GameRecord* records);
// Both kept within 0..kCountMax.
void AddBurgerWage(GameRecord* records, int wage);
void AddBurgerCatch(GameRecord* records, int count);

uint8_t GetGelatoRank(GameRecord* records);
void SetGelatoRank(GameRecord* records, uint8_t rank);
uint8_t GetGelatoClears(GameRecord* records);
void SetGelatoClears(GameRecord* records, uint8_t clears);
uint8_t GetGelatoComboPasses(GameRecord* records);
void SetGelatoComboPasses(GameRecord* records, uint8_t passes);
void SetGelatoRankAttempt(GameRecord* records, int attempt);
int GetGelatoSelectValue(GameRecord* records);
int GetGelatoResultValue(GameRecord* records);
void AddGelatoWage(GameRecord* records, int wage);
void AddGelatoHit(GameRecord* records, int count);

uint8_t GetRamenRank(GameRecord* records);
void SetRamenRank(GameRecord* records, uint8_t rank);
uint8_t GetRamenClears(GameRecord* records);
void SetRamenClears(GameRecord* records, uint8_t clears);
uint8_t GetRamenStreakPasses(GameRecord* records);
void SetRamenStreakPasses(GameRecord* records, uint8_t passes);
void SetRamenRankAttempt(GameRecord* records, int attempt);
int GetRamenSelectValue(GameRecord* records);
int GetRamenResultValue(GameRecord* records);
void AddRamenWage(GameRecord* records, int wage);
void AddRamenHit(GameRecord* records, int count);

struct KaraokeRankingEntry {
    uint16_t score;
    uint8_t songId;
};
// Enters a result into the stored ranking: after every entry with a score
// at least as high; the lowest entry drops off a full list. The result is
// also the best of its song (GetKaraokeSongValue) when higher.
void AddKaraokeRanking(GameRecord* records, KaraokeRankingEntry entry);
// Stored entry i (0..19; other i: an empty entry), highest first; places not
// yet filled are empty entries (score 0, song 0).
KaraokeRankingEntry GetKaraokeRanking(GameRecord* records, int i);
// The best score of song `songId` entered into the ranking (0 for an id
// outside 0..7).
int GetKaraokeSongValue(GameRecord* records, int songId);
// A played score (karaoke or massage), kept as the last score.
void SubmitKaraokeScore(GameRecord* records, int score);
// The massage's best total score (0 until one is set).
uint32_t GetMassageBest(GameRecord* records);
void SetMassageBest(GameRecord* records, uint32_t total);

uint8_t GetPoleRank(GameRecord* records);
void SetPoleRank(GameRecord* records, uint8_t rank);
uint8_t GetPoleComboCount(GameRecord* records);
void SetPoleComboCount(GameRecord* records, uint8_t count);
uint8_t GetPoleClearCount(GameRecord* records);
void SetPoleClearCount(GameRecord* records, uint8_t count);
uint8_t GetPoleChallenge(GameRecord* records);
void SetPoleChallenge(GameRecord* records, int challenge);
int GetPolePayRecord(GameRecord* records);
// Both kept within 0..kCountMax.
void AddPolePay(GameRecord* records, int pay);
void AddPoleServed(GameRecord* records, int count);
}  // namespace JobRecords

// A job's rank record in the job records: the vector-movie jobs (games 4, 6
// and 7) each keep one. The stand-in's layout (16 bytes): rank u8 +0, rank
// played u8 +1, progress u16 +2, target hits u16 +4, best pay s32 +8.
namespace JobRankRecord {
constexpr size_t kGame4 = 256;
constexpr size_t kGame6 = 272;
constexpr size_t kGame7 = 288;
constexpr size_t kSize = 16;
constexpr size_t kRank = 0;
constexpr size_t kRankPlayed = 1;
constexpr size_t kProgress = 2;
constexpr size_t kTargetHits = 4;
constexpr size_t kBestPay = 8;
// The record of vector game `game` (0 for a game that is not a job).
size_t ForGame(int game);
int GetRank(GameRecord* records, size_t rec);
void SetRank(GameRecord* records, size_t rec, uint8_t rank);
int GetRankPlayed(GameRecord* records, size_t rec);
void SetRankPlayed(GameRecord* records, size_t rec, int played);
int GetProgress(GameRecord* records, size_t rec);
void SetProgress(GameRecord* records, size_t rec, int progress);
int GetTargetHits(GameRecord* records, size_t rec);
void SetTargetHits(GameRecord* records, size_t rec, int hits);
int32_t GetBestPay(GameRecord* records, size_t rec);
void SetBestPay(GameRecord* records, size_t rec, int32_t pay);
// A play's count goes to the progress; a hit target adds one target hit
// (both kept within 0..65535).
void PutResultCount(GameRecord* records, size_t rec, int16_t count);
void SetTargetHit(GameRecord* records, size_t rec, int hit);
}  // namespace JobRankRecord
