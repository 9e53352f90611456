// hostcore's honour record (HonourRecordPtr): the honours earned.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

// The honours earned from the records; the stand-in awards none (recorded only).
void HonourRecord_Update(GameRecord* honours);

namespace HonourRecord {
// Honour 0..255 earned.
void Award(GameRecord* honours, int honour);
bool IsAwarded(GameRecord* honours, int honour);
// The honour titles 0..kTitleCount-1. Each has a kEntrySize-byte entry in
// the record's entry table (first int16: its category 0..3; the stand-in's
// is id / 25, as the play records count them), a name and a description
// (the stand-in's: the message texts numbered by id after "HONOUR_NAME" and
// "HONOUR_INFO"). Another id has no entry (null) and empty texts.
constexpr int kTitleCount = 100;
constexpr size_t kEntrySize = 16;
const uint8_t* GetEntry(GameRecord* honours, int title);
const char* GetName(GameRecord* honours, int title);
const char* GetDescription(GameRecord* honours, int title);
// The counters' name for IsAwarded.
inline bool IsHeld(GameRecord* honours, int honour) { return IsAwarded(honours, honour); }
// The honours a club visit may earn; the stand-in awards none yet, it records
// the check.
void CheckClub(GameRecord* honours, const uint8_t* hostess);
// Weighs the records for new honours and keeps what was earned; the stand-in
// awards none (recorded).
void Evaluate(GameRecord* honours);
void Commit(GameRecord* honours);
// The honours a karaoke score may earn (the stand-in records the check).
void CheckKaraokeScore(GameRecord* honours, int score);
// The massage played `count` times in all (the honours it may earn are
// hostcore's; the stand-in records the note).
void NoteMassagePlays(GameRecord* honours, int count);
// A new best place in the first or the second district's defence ranking
// (the honours it may earn are hostcore's; the stand-in records the note).
void NoteVesmorRank(GameRecord* honours, int rank);
void NoteTrevaskRank(GameRecord* honours, int rank);
// The target books read to their end: bytes after the honour bits, 1 once
// the first (A) or the second (B) district's book was found complete.
constexpr size_t kBookCompleteA = 32;
constexpr size_t kBookCompleteB = 33;
void SetBookCompleteA(GameRecord* honours);
void SetBookCompleteB(GameRecord* honours);
// The fifth vector game's three categories all bested (the honour it may
// earn is hostcore's; the stand-in records the note).
void OnVectorGameComplete(GameRecord* honours);
}  // namespace HonourRecord
