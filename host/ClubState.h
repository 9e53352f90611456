// hostcore's club record (ClubStatePtr) and what the club asks of the rest of
// the game state: the visit block the town writes before opening the club,
// one record per hostess, the after-visit values, the how-to guide flags,
// the item shop's records and the text-variable table.
//
// The stand-in's layout of the club record (little-endian 32-bit words):
//   +0    visit block, kVisitWords words (hostess, mode, flags, venue, ...,
//         word 8 praise kind)
//   +64   after-visit value (AddAfterValue)
//   +68   pending likability change
//   +72   guide pages shown (bit 0 normal, bit 1 heat action, bit 2 battle)
//   +76   after-likability count (OnAfterLikability)
//   +80   1 once the start entry was looked for (below)
//   +84   the photo booth's value (AddValue)
//   +128  kHostessCount hostess records of kHostessWords words each
//
// The town that writes the visit block before it opens the club is not in
// hostcore. In its place, the first look at the visit block of a game looks
// for a loaded resource "CLUB_START" (the sample disc's club pack has one)
// and takes from it, when it holds at least kStartSize bytes: the visit
// block (64 bytes), the record of the visit's hostess (64 bytes), the
// player's money (+128; only while the game phase is 0: a game that has
// reached the town keeps its money) and up to four (item, count) pairs for
// the first bag (+132, 8 bytes each, item -1 for none). A shorter entry is
// reported.
#pragma once
#include <cstddef>
#include <cstdint>

class GameRecord;

namespace ClubState {
constexpr int kVisitWords = 16;
constexpr size_t kVisitHostess = 0;
constexpr size_t kVisitMode = 4;
constexpr size_t kVisitFlags = 8;
constexpr size_t kVisitVenue = 12;
constexpr size_t kVisitPraiseKind = 32;
constexpr size_t kAfterValue = 64;
constexpr size_t kPendingLikability = 68;
constexpr size_t kGuidesShown = 72;
constexpr size_t kAfterLikabilityCount = 76;
constexpr size_t kStartLooked = 80;
constexpr size_t kHostessRecords = 128;
constexpr uint32_t kStartSize = 132;
constexpr int kStartBagItems = 4;
constexpr int kHostessCount = 7;
constexpr int kHostessWords = 16;
constexpr size_t kHostessSize = 4 * kHostessWords;

// The visit block: kVisitWords words, read and written by byte offset.
uint8_t* GetVisit(GameRecord* record);
// Hostess record `index` (0..kHostessCount-1); null for any other index.
uint8_t* GetHostess(GameRecord* record, int index);
// A hostess is complete once her highest likability has reached
// kCompleteLikability (the top level); another index is not.
constexpr int kCompleteLikability = 80;
bool IsHostessComplete(GameRecord* record, int index);
// The icon handle of hostess `index`'s portrait (DrawIconAt); the
// stand-in's are kPortraitFirst + index, 0 for another index.
constexpr int kPortraitFirst = 0x100;
int GetPortrait(GameRecord* record, int index);
void AddAfterValue(GameRecord* record, int value);
// The photo booth tells the club whether the hostess liked her sticker.
constexpr size_t kBoothValue = 84;
void AddValue(GameRecord* record, int value);
int GetPendingLikability(GameRecord* record);
void SetPendingLikability(GameRecord* record, int value);
// Called after the pending change has been applied.
void OnAfterLikability(GameRecord* record);
int IsNormalGuidePending(GameRecord* record);
void SetNormalGuideShown(GameRecord* record);
int IsHeatGuidePending(GameRecord* record);
void SetHeatGuideShown(GameRecord* record);
int IsBattleGuidePending(GameRecord* record);
void SetBattleGuideShown(GameRecord* record);
}  // namespace ClubState

// A hostess record: fields by byte offset (32-bit words).
namespace ClubHostess {
constexpr size_t kVisits = 0;
constexpr size_t kLikability = 4;
constexpr size_t kHighest = 8;
constexpr size_t kVacillate = 12;
constexpr size_t kBattles = 16;
constexpr size_t kNormalTopics = 20;
constexpr size_t kLastNormalTopic = 24;
constexpr size_t kPlayerTopics = 28;
constexpr size_t kLastPlayerTopic = 32;
constexpr size_t kMailsSent = 36;
constexpr size_t kLastMail = 40;
constexpr size_t kPraiseMarks = 44;
constexpr size_t kAfterKind = 48;
constexpr size_t kHeatActions = 52;
constexpr size_t kLastHeatAction = 56;
constexpr size_t kFlags = 60;
}  // namespace ClubHostess

// The shop's record of an item: price, message key of its name, and the
// message key of its description. The stand-in's shop prices item n at
// 100 * (n % 100 + 1) and names it by HashName("item_<n>") and
// HashName("item_<n>_info"); a test may set other records
// (hostcore/control/ClubStateControl.h). Items outside 0..1023 have no record.
struct ItemShopRecord {
    int32_t price;
    uint32_t nameKey;
    uint32_t word1;
};
class ItemShopTable;
namespace ItemShop {
constexpr int kItemCount = 1024;
ItemShopTable* GetTable(int item, int kind);
// Null for an item without a record.
const ItemShopRecord* GetRecord(ItemShopTable* table, int item);
}  // namespace ItemShop

// The text variables that messages insert (slot 0..kSlotCount-1), and the
// club's flag byte of the table (set while the club scene runs).
class TextVariable {
public:
    void SetText(const char* text);
    void SetNumber(int number);
    const char* Text() const { return text_; }

private:
    char text_[64] = {};
};
class TextVariables {
public:
    static constexpr int kSlotCount = 8;
    // Null for a slot outside the table.
    static TextVariable* Get(TextVariables* table, int slot);
    uint8_t clubFlag = 0;
    TextVariable slots[kSlotCount];
};
TextVariables* GetTextVariables();

