// hostcore's network board: the list of 40-byte entries hostcore fills for
// the current step of the network mode (informant topics and missions, the
// ranking ladder's rows), and the ladder positions behind the ranking. The
// stand-in keeps the board in the network state record (from kBoardOffset),
// so a prepared game sets it like any record field.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace NetBoard {
constexpr size_t kBoardOffset = 8192;  // in the network state record
constexpr size_t kEntries = 48;
constexpr size_t kEntrySize = 40;
constexpr uint32_t kMaxEntries = 25;
constexpr size_t kCount = 1048;    // word
constexpr size_t kKind = 1052;     // word: 2 missions, 3 topics of the second kind
constexpr size_t kCurrent = 1056;  // word: the current entry (the ladder's own place)
constexpr size_t kSize = 1060;
// The board's bytes (kSize), null without a network state.
uint8_t* Get();
void SetCurrent(uint8_t* board, int value);
}  // namespace NetBoard

// The ladder positions (network state +3316).
namespace NetLadder {
constexpr size_t kLadderOffset = 3316;
constexpr size_t kTargetRank = 0;  // word: the next rank to challenge
GameRecord* Get();
int GetTargetRank(GameRecord* ladder, int which);
// The board entry at ladder position `position`.
int EntryAt(GameRecord* ladder, int position, int which);
void Settle(GameRecord* ladder, int which);
// The entry `id` was beaten: the target rank moves up one.
void Beat(GameRecord* ladder, int id, int a, int which);
}  // namespace NetLadder

// The prize of a won ladder fight: an index into the entry's prize ids (-1
// none), from the entry's prize bytes (from entry +16) and `key`.
int PrizeIndexFor(const uint8_t* prizeBytes, int key);
