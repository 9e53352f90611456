// The casino session record (CasinoSessionPtr): what the casino counter
// leaves for the table it opens (bet limits, the poker stakes and whether the
// table is a high-stakes one) and the per-game flags (the third table
// entered, the rules guide shown once). Also the play-record ids under which
// the casino games count their plays and total their winnings.
#pragma once
#include <cstddef>
#include <cstdint>

class GameRecord;

namespace CasinoSession {
// Byte 0..3 is hostcore's own word; bytes 6 and 7 are not the casino's.
constexpr size_t kFlagsA = 4;      // byte
constexpr size_t kFlagsB = 5;      // byte
constexpr size_t kMinBet = 8;      // word
constexpr size_t kMaxBet = 12;     // word
constexpr size_t kAnte = 16;       // word: the poker ante
constexpr size_t kRaise = 20;      // word: the poker first-round raise
constexpr size_t kRaise2 = 24;     // word: the poker second-round raise
constexpr size_t kTableFlag = 28;  // word: 0 at a game's first table, else 1
constexpr size_t kLimitCount = 6;  // the words from kMinBet on

// The flag byte the rules guides read: byte A.
constexpr size_t kFlags = kFlagsA;

// Flag byte A.
constexpr uint8_t kHighTablesOpen = 0x01;
constexpr uint8_t kBlackjackThirdTable = 0x10;
constexpr uint8_t kBlackjackGuideShown = 0x20;
constexpr uint8_t kBaccaratThirdTable = 0x40;
constexpr uint8_t kBaccaratGuideShown = 0x80;
// Flag byte B.
constexpr uint8_t kSpeedThirdTable = 0x01;
constexpr uint8_t kSpeedGuideShown = 0x02;
constexpr uint8_t kFreecellThirdTable = 0x04;
constexpr uint8_t kFreecellGuideShown = 0x08;
constexpr uint8_t kPokerThirdTable = 0x10;
constexpr uint8_t kPokerGuideShown = 0x20;
constexpr uint8_t kRouletteThirdTable = 0x40;
constexpr uint8_t kRouletteGuideShown = 0x80;

// The limits of the table about to open, in record order: minimum bet,
// maximum bet, poker ante, first raise, second raise, high-stakes flag.
void SetTableLimits(GameRecord* session, const int32_t limits[kLimitCount]);
void GetTableLimits(const GameRecord* session, int32_t limits[kLimitCount]);

// `flagByte` is kFlagsA or kFlagsB.
bool TestFlag(const GameRecord* session, size_t flagByte, uint8_t bit);
void SetFlag(GameRecord* session, size_t flagByte, uint8_t bit);
// Marks the guide bit and answers whether it was still clear: the table
// opens its rules guide by itself exactly then.
bool TakeFirstVisit(GameRecord* session, size_t flagByte, uint8_t guideBit);
}  // namespace CasinoSession

// Play records of the casino games: a play counter and a winnings total each.
namespace CasinoPlayRecord {
constexpr int kBlackjack = 17;
constexpr int kBaccarat = 18;
constexpr int kSpeed = 19;
constexpr int kFreecell = 20;
constexpr int kPoker = 21;
constexpr int kRoulette = 22;
}  // namespace CasinoPlayRecord
