/*
 * Keeps the side jobs' ranks, counters, wages and best scores at fixed offsets inside the game
 * record, with no state of its own. The JobRecords functions accept a null record: getters then
 * return 0 and setters do nothing. Running totals go through one clamped add, and the karaoke
 * table is kept sorted as scores are inserted. JobRankRecord serves several games with one set of
 * accessors, each taking the base offset that ForGame returns, and needs a valid record.
 */
#include "host/JobRecords.h"

#include <cstdint>

#include "host/Trace.h"

namespace JobRecords {
namespace {
// Adds to a stored total and keeps it within 0 to kCountMax. A negative amount is allowed: 30 with
// -50 added is stored as 0.
void AddClamped(GameRecord* records, size_t offset, int amount) {
    // Summed in 64 bits, since two large 32-bit values could overflow before the clamp sees them.
    const int64_t sum = int64_t(records->S32(offset)) + amount;
    records->SetS32(offset, int32_t(sum < 0 ? 0 : sum > kCountMax ? kCountMax : sum));
}
}  // namespace

void SetJobFlawless(GameRecord* records, int flawless) {
    HOST_CALL(flawless);
    // Any non-zero value is stored as 1, so the byte is a plain flag.
    if (records) records->SetU8(kJobFlawless, flawless ? 1 : 0);
}
// A null record reads as 0, which a caller cannot tell from a stored 0; the other getters in this
// namespace do the same.
uint8_t GetBurgerRank(GameRecord* records) { return records ? records->U8(kBurgerRank) : 0; }
void SetBurgerRank(GameRecord* records, uint8_t rank) {
    HOST_CALL(rank);
    if (records) records->SetU8(kBurgerRank, rank);
}
uint8_t GetBurgerClears(GameRecord* records) { return records ? records->U8(kBurgerClears) : 0; }
void SetBurgerClears(GameRecord* records, uint8_t clears) {
    HOST_CALL(clears);
    if (records) records->SetU8(kBurgerClears, clears);
}
uint8_t GetBurgerStreakPasses(GameRecord* records) { return records ? records->U8(kBurgerStreakPasses) : 0; }
void SetBurgerStreakPasses(GameRecord* records, uint8_t passes) {
    HOST_CALL(passes);
    if (records) records->SetU8(kBurgerStreakPasses, passes);
}
void SetBurgerRankAttempt(GameRecord* records, int attempt) {
    HOST_CALL(attempt);
    // Reduced to 0 or 1 before the narrowing; otherwise an attempt of 256 would be stored as 0.
    if (records) records->SetU8(kBurgerRankAttempt, attempt ? 1 : 0);
}
uint8_t IsBurgerRankAttempt(GameRecord* records) { return records ? records->U8(kBurgerRankAttempt) : 0; }
int GetBurgerSelectValue(GameRecord* records) { return records ? records->S32(kBurgerSelectValue) : 0; }
int GetBurgerResultValue(GameRecord* records) { return records ? records->S32(kBurgerResultValue) : 0; }
// Adds to the running total and does not replace it, so call it once per wage.
void AddBurgerWage(GameRecord* records, int wage) {
    HOST_CALL(wage);
    if (records) AddClamped(records, kBurgerWage, wage);
}
void AddBurgerCatch(GameRecord* records, int count) {
    HOST_CALL(count);
    if (records) AddClamped(records, kBurgerCatches, count);
}

// The gelato fields follow the same rules as the burger ones, at offsets of their own.
uint8_t GetGelatoRank(GameRecord* records) { return records ? records->U8(kGelatoRank) : 0; }
void SetGelatoRank(GameRecord* records, uint8_t rank) {
    HOST_CALL(rank);
    if (records) records->SetU8(kGelatoRank, rank);
}
uint8_t GetGelatoClears(GameRecord* records) { return records ? records->U8(kGelatoClears) : 0; }
void SetGelatoClears(GameRecord* records, uint8_t clears) {
    HOST_CALL(clears);
    if (records) records->SetU8(kGelatoClears, clears);
}
uint8_t GetGelatoComboPasses(GameRecord* records) { return records ? records->U8(kGelatoComboPasses) : 0; }
void SetGelatoComboPasses(GameRecord* records, uint8_t passes) {
    HOST_CALL(passes);
    if (records) records->SetU8(kGelatoComboPasses, passes);
}
void SetGelatoRankAttempt(GameRecord* records, int attempt) {
    HOST_CALL(attempt);
    if (records) records->SetU8(kGelatoRankAttempt, attempt ? 1 : 0);
}
int GetGelatoSelectValue(GameRecord* records) { return records ? records->S32(kGelatoSelectValue) : 0; }
int GetGelatoResultValue(GameRecord* records) { return records ? records->S32(kGelatoResultValue) : 0; }
// Accumulates like the burger wage, with the same floor of 0 and the same ceiling.
void AddGelatoWage(GameRecord* records, int wage) {
    HOST_CALL(wage);
    if (records) AddClamped(records, kGelatoWage, wage);
}
void AddGelatoHit(GameRecord* records, int count) {
    HOST_CALL(count);
    if (records) AddClamped(records, kGelatoHits, count);
}

// The ramen rank and counters are stored as given, with no range check beyond what a byte can
// hold.
uint8_t GetRamenRank(GameRecord* records) { return records ? records->U8(kRamenRank) : 0; }
void SetRamenRank(GameRecord* records, uint8_t rank) {
    HOST_CALL(rank);
    if (records) records->SetU8(kRamenRank, rank);
}
uint8_t GetRamenClears(GameRecord* records) { return records ? records->U8(kRamenClears) : 0; }
void SetRamenClears(GameRecord* records, uint8_t clears) {
    HOST_CALL(clears);
    if (records) records->SetU8(kRamenClears, clears);
}
uint8_t GetRamenStreakPasses(GameRecord* records) { return records ? records->U8(kRamenStreakPasses) : 0; }
void SetRamenStreakPasses(GameRecord* records, uint8_t passes) {
    HOST_CALL(passes);
    if (records) records->SetU8(kRamenStreakPasses, passes);
}
void SetRamenRankAttempt(GameRecord* records, int attempt) {
    HOST_CALL(attempt);
    if (records) records->SetU8(kRamenRankAttempt, attempt ? 1 : 0);
}
int GetRamenSelectValue(GameRecord* records) { return records ? records->S32(kRamenSelectValue) : 0; }
int GetRamenResultValue(GameRecord* records) { return records ? records->S32(kRamenResultValue) : 0; }
void AddRamenWage(GameRecord* records, int wage) {
    HOST_CALL(wage);
    if (records) AddClamped(records, kRamenWage, wage);
}
// Takes a number of hits to add, not the new total.
void AddRamenHit(GameRecord* records, int count) {
    HOST_CALL(count);
    if (records) AddClamped(records, kRamenHits, count);
}

KaraokeRankingEntry GetKaraokeRanking(GameRecord* records, int i) {
    // An index outside the table gives the same zero entry as an empty row.
    if (!records || i < 0 || i >= kKaraokeRankingCount) return KaraokeRankingEntry{0, 0};
    // Rows are 4 bytes apart and three are read: a little-endian 16-bit score, then the song id.
    // Row 2 starts at offset 8, and bytes 0x34 0x12 there mean a score of 0x1234.
    const uint8_t* e = records->Bytes(kKaraokeRanking + 4 * size_t(i), 3);
    return KaraokeRankingEntry{ReadU16LE(e), e[2]};
}
// Updates two things independently: the song's own best, then the shared ranking. A score can
// raise the best without reaching the ranking, and a song id out of range skips the best but can
// still be ranked.
void AddKaraokeRanking(GameRecord* records, KaraokeRankingEntry entry) {
    HOST_CALL(int(entry.score), int(entry.songId));
    if (!records) return;
    // The id is checked before it is used as an index, and only a strictly higher score replaces
    // the best.
    if (entry.songId < kKaraokeSongCount && int(entry.score) > GetKaraokeSongValue(records, entry.songId))
        records->SetS32(kKaraokeSongBest + 4 * size_t(entry.songId), entry.score);
    // One checked window over the table (the ranking writes it in the frame
    // it opens); each entry's fourth byte stays as it was.
    uint8_t* table = records->Bytes(kKaraokeRanking, 4 * size_t(kKaraokeRankingCount));
    // Finds the first row with a lower score, relying on the table running from high to low. Equal
    // scores keep their older rows ahead: against 900, 700, 700, 500 a new 700 gets place 3. A
    // score of 0 passes every row and is never entered.
    int place = 0;
    while (place < kKaraokeRankingCount && ReadU16LE(table + 4 * place) >= entry.score) ++place;
    if (place >= kKaraokeRankingCount) return;
    // Moves rows down from the bottom up, so each is copied before it is overwritten; going the
    // other way would repeat one row to the end. The last row drops out, and when place is the
    // last row nothing needs moving.
    for (int i = kKaraokeRankingCount - 1; i > place; --i) {
        uint8_t* e = table + 4 * i;
        e[0] = e[-4];
        e[1] = e[-3];
        e[2] = e[-2];
    }
    WriteU16LE(table + 4 * place, entry.score);
    table[4 * place + 2] = entry.songId;
}
int GetKaraokeSongValue(GameRecord* records, int songId) {
    if (!records || songId < 0 || songId >= kKaraokeSongCount) return 0;
    return records->S32(kKaraokeSongBest + 4 * size_t(songId));
}
void SubmitKaraokeScore(GameRecord* records, int score) {
    HOST_CALL(score);
    // Overwrites the previous score without comparing and leaves the ranking alone;
    // AddKaraokeRanking does that part.
    if (records) records->SetS32(kKaraokeLastScore, score);
}
uint32_t GetMassageBest(GameRecord* records) { return records ? records->U32(kMassageBest) : 0; }
// Stores the total even if it is lower than the current one, so the caller compares with
// GetMassageBest first.
void SetMassageBest(GameRecord* records, uint32_t total) {
    HOST_CALL(total);
    if (records) records->SetU32(kMassageBest, total);
}

uint8_t GetPoleRank(GameRecord* records) { return records ? records->U8(kPoleRank) : 0; }
void SetPoleRank(GameRecord* records, uint8_t rank) {
    HOST_CALL(rank);
    if (records) records->SetU8(kPoleRank, rank);
}
uint8_t GetPoleComboCount(GameRecord* records) { return records ? records->U8(kPoleComboCount) : 0; }
void SetPoleComboCount(GameRecord* records, uint8_t count) {
    HOST_CALL(count);
    if (records) records->SetU8(kPoleComboCount, count);
}
uint8_t GetPoleClearCount(GameRecord* records) { return records ? records->U8(kPoleClearCount) : 0; }
void SetPoleClearCount(GameRecord* records, uint8_t count) {
    HOST_CALL(count);
    if (records) records->SetU8(kPoleClearCount, count);
}
uint8_t GetPoleChallenge(GameRecord* records) { return records ? records->U8(kPoleChallenge) : 0; }
// Takes an int but keeps only 0 or 1, which is what GetPoleChallenge then returns.
void SetPoleChallenge(GameRecord* records, int challenge) {
    HOST_CALL(challenge);
    if (records) records->SetU8(kPoleChallenge, challenge ? 1 : 0);
}
int GetPolePayRecord(GameRecord* records) { return records ? records->S32(kPolePay) : 0; }
// Adds to the total that GetPolePayRecord reads, within the limits of AddClamped.
void AddPolePay(GameRecord* records, int pay) {
    HOST_CALL(pay);
    if (records) AddClamped(records, kPolePay, pay);
}
void AddPoleServed(GameRecord* records, int count) {
    HOST_CALL(count);
    if (records) AddClamped(records, kPoleServed, count);
}
}  // namespace JobRecords

namespace JobRankRecord {
namespace {
// Limits a value to what the 16-bit fields hold; without it 65536 would be stored as 0 and -1 as
// 65535.
int JobRankClamp(int v) { return v < 0 ? 0 : (v > 65535 ? 65535 : v); }
}  // namespace
// Gives the base offset for the accessors below. Games other than 4, 6 and 7 give 0, meaning no
// record; the accessors do not test for that, so the caller must.
size_t ForGame(int game) { return game == 4 ? kGame4 : game == 6 ? kGame6 : game == 7 ? kGame7 : 0; }
// From here on the record is used without a null check, unlike in JobRecords.
int GetRank(GameRecord* records, size_t rec) { return HOST_RETURN(int(records->U8(rec + kRank)), int(rec)); }
void SetRank(GameRecord* records, size_t rec, uint8_t rank) {
    HOST_CALL(int(rec), rank);
    records->SetU8(rec + kRank, rank);
}
int GetRankPlayed(GameRecord* records, size_t rec) { return records->U8(rec + kRankPlayed); }
void SetRankPlayed(GameRecord* records, size_t rec, int played) {
    HOST_CALL(int(rec), played);
    records->SetU8(rec + kRankPlayed, played ? 1 : 0);
}
int GetProgress(GameRecord* records, size_t rec) { return records->U16(rec + kProgress); }
void SetProgress(GameRecord* records, size_t rec, int progress) {
    HOST_CALL(int(rec), progress);
    // 70000 is stored as 65535 and -5 as 0.
    records->SetU16(rec + kProgress, uint16_t(JobRankClamp(progress)));
}
int GetTargetHits(GameRecord* records, size_t rec) { return records->U16(rec + kTargetHits); }
void SetTargetHits(GameRecord* records, size_t rec, int hits) {
    HOST_CALL(int(rec), hits);
    records->SetU16(rec + kTargetHits, uint16_t(JobRankClamp(hits)));
}
int32_t GetBestPay(GameRecord* records, size_t rec) { return records->S32(rec + kBestPay); }
// Writes the pay unconditionally and unclamped, negative values included; deciding whether it is a
// best is left to the caller.
void SetBestPay(GameRecord* records, size_t rec, int32_t pay) {
    HOST_CALL(int(rec), pay);
    records->SetS32(rec + kBestPay, pay);
}
// Adds the count to the progress and does not replace it. The sum is made in int and then clamped,
// so 10 with -15 gives 0 and 65530 with 10 gives 65535.
void PutResultCount(GameRecord* records, size_t rec, int16_t count) {
    HOST_CALL(int(rec), count);
    records->SetU16(rec + kProgress, uint16_t(JobRankClamp(GetProgress(records, rec) + count)));
}
void SetTargetHit(GameRecord* records, size_t rec, int hit) {
    HOST_CALL(int(rec), hit);
    // A hit adds one and stops at 65535; a miss leaves the count as it is and does not reset it.
    if (hit) records->SetU16(rec + kTargetHits, uint16_t(JobRankClamp(GetTargetHits(records, rec) + 1)));
}
}  // namespace JobRankRecord

