/*
 * Keeps a club visit's state in a GameRecord and stands in for the shop records and text variables
 * around it. The first GetVisit on a record runs ApplyStart, which copies the CLUB_START resource
 * into the visit, one hostess record, the purse and the bag. The other ClubState functions read or
 * change single fields of the same record. Shop records and texts live in globals instead, which
 * ResetClub puts back to empty.
 */
#include "host/ClubState.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/HonourRecord.h"
#include "host/ItemStore.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "host/ResourceManager.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ClubStateControl.h"

namespace {
constexpr uint32_t kNormalGuide = 0x1;
constexpr uint32_t kHeatGuide = 0x2;
constexpr uint32_t kBattleGuide = 0x4;

// A given record wins over a made one for the same item. Map nodes do not move, so a pointer from
// GetRecord outlasts later insertions and ends with ResetClub.
struct ShopState {
    std::map<int, ItemShopRecord> set;   // records a test gave
    std::map<int, ItemShopRecord> rule;  // the stand-in's records, made on first use
};
ShopState g_shop;
TextVariables g_textVariables;

void ResetClub() {
    g_shop = ShopState();
    g_textVariables = TextVariables();
}
void ForgetClubOverlay() {
    // The texts are copies and the flag belongs to the game; nothing of an
    // overlay is held.
}
void ListClubHeld(std::vector<const void*>*) {}
StandIn::Module g_clubStateModule("ClubState", &ResetClub, &ForgetClubOverlay, &ListClubHeld);

// A clear bit means the guide is still to be shown, so a zeroed field has all three pending.
int GuidePending(GameRecord* record, uint32_t bit) { return (record->U32(ClubState::kGuidesShown) & bit) == 0 ? 1 : 0; }
void GuideShown(GameRecord* record, uint32_t bit) {
    record->SetU32(ClubState::kGuidesShown, record->U32(ClubState::kGuidesShown) | bit);
}

// The start entry of the sample disc, in place of the town (host/ClubState.h).
void ApplyStart(GameRecord* record) {
    using namespace ClubState;
    // Set before the resource is looked up, so that a missing or short CLUB_START is tried once
    // and not on each GetVisit.
    record->SetU32(kStartLooked, 1);
    ResourceManager* rm = GetResourceManager();
    const uint8_t* p = static_cast<const uint8_t*>(rm->GetDataByName("CLUB_START"));
    const uint32_t size = rm->GetSizeByName("CLUB_START");
    if (!p) return;
    if (size < kStartSize) {
        HostError("ClubState: CLUB_START is %u bytes, shorter than %u", size, kStartSize);
        return;
    }
    std::memcpy(record->Bytes(0, 4 * kVisitWords), p, 4 * kVisitWords);
    // A hostess number out of range skips only this copy; the purse and the bag are still filled.
    const int32_t hostess = ReadS32LE(p + kVisitHostess);
    if (hostess >= 0 && hostess < kHostessCount)
        std::memcpy(record->Bytes(kHostessRecords + size_t(hostess) * kHostessSize, kHostessSize), p + 64,
                    kHostessSize);
    // A game that has reached the town (phase 1 on) walked in with its own
    // purse: the entry's money stands in only for a club opened straight
    // from a fresh game.
    if (PlayerDataPtr && (!SystemDataPtr || SystemData::GetGamePhase(SystemDataPtr) == 0))
        SetMoney(PlayerDataPtr, ReadS32LE(p + 128));
    if (!ItemStorePtr) return;
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    // Pairs of item and count, 8 bytes each from offset 132. The size test ends the list early in
    // a shorter resource: entry 3 needs 132 + 24 + 8 = 164 bytes.
    for (int i = 0; i < kStartBagItems && 132 + 8 * uint32_t(i) + 8 <= size; ++i) {
        const int32_t item = ReadS32LE(p + 132 + 8 * i);
        const int32_t count = ReadS32LE(p + 136 + 8 * i);
        // A skipped entry leaves its bag slot as it was; later entries keep their own slot numbers
        // and do not move up.
        if (item < 0 || item >= ItemStore::kItemCount || count <= 0) continue;
        // A slot takes at most 99, so a count of 150 goes in as 99; the store's count below gets
        // the same cap.
        bag.SetSlot(i, item, count > 99 ? 99 : count);
        ItemStore::SetCount(ItemStorePtr, item, count > 99 ? 99 : count);
    }
}
}  // namespace

namespace ClubState {
uint8_t* GetVisit(GameRecord* record) {
    if (record->U32(kStartLooked) == 0) ApplyStart(record);
    return record->Bytes(0, 4 * kVisitWords);
}

// Does not apply the start data: the starting hostess's record is filled only once GetVisit has
// run. An index out of range gives null.
uint8_t* GetHostess(GameRecord* record, int index) {
    HOST_CALL(index);
    if (index < 0 || index >= kHostessCount) return nullptr;
    return record->Bytes(kHostessRecords + size_t(index) * kHostessSize, kHostessSize);
}

// Reaching kCompleteLikability exactly already counts as complete.
bool IsHostessComplete(GameRecord* record, int index) {
    if (index < 0 || index >= kHostessCount) return false;
    return record->S32(kHostessRecords + size_t(index) * kHostessSize + ClubHostess::kHighest) >= kCompleteLikability;
}
// Portraits are numbered in hostess order from kPortraitFirst; 0 stands for no such hostess.
int GetPortrait(GameRecord*, int index) { return index >= 0 && index < kHostessCount ? kPortraitFirst + index : 0; }

// Adds to the running total, so a negative value lowers it. The record must not be null here,
// while AddValue ignores a null one.
void AddAfterValue(GameRecord* record, int value) {
    HOST_CALL(value);
    record->SetS32(kAfterValue, record->S32(kAfterValue) + value);
}

void AddValue(GameRecord* record, int value) {
    HOST_CALL(value);
    if (record) record->SetS32(kBoothValue, record->S32(kBoothValue) + value);
}

int GetPendingLikability(GameRecord* record) { return record->S32(kPendingLikability); }
// Replaces the pending amount; a caller that wants to add must read it first.
void SetPendingLikability(GameRecord* record, int value) { record->SetS32(kPendingLikability, value); }

void OnAfterLikability(GameRecord* record) {
    HOST_CALL();
    record->SetU32(kAfterLikabilityCount, record->U32(kAfterLikabilityCount) + 1);
}

int IsNormalGuidePending(GameRecord* record) { return GuidePending(record, kNormalGuide); }
void SetNormalGuideShown(GameRecord* record) {
    HOST_CALL();
    GuideShown(record, kNormalGuide);
}
int IsHeatGuidePending(GameRecord* record) { return GuidePending(record, kHeatGuide); }
void SetHeatGuideShown(GameRecord* record) {
    HOST_CALL();
    GuideShown(record, kHeatGuide);
}
int IsBattleGuidePending(GameRecord* record) { return GuidePending(record, kBattleGuide); }
void SetBattleGuideShown(GameRecord* record) {
    HOST_CALL();
    GuideShown(record, kBattleGuide);
}
}  // namespace ClubState

namespace ItemShop {
ItemShopTable* GetTable(int, int) {
    // One table holds every item in the stand-in; the pointer only names it.
    return reinterpret_cast<ItemShopTable*>(&g_shop);
}

// Looks in the given records, then in the made ones, and makes a record by rule only when both
// lack the item. Null means the item number is out of range.
const ItemShopRecord* GetRecord(ItemShopTable*, int item) {
    if (item < 0 || item >= kItemCount) return nullptr;
    auto set = g_shop.set.find(item);
    if (set != g_shop.set.end()) return &set->second;
    auto made = g_shop.rule.find(item);
    if (made != g_shop.rule.end()) return &made->second;
    // "item_N" and "item_N_info", written by hand: the order menu asks for
    // every item of its categories in the frame it opens.
    char name[32] = "item_";
    // The digits go right after the five characters of "item_", and `end` marks where the suffix
    // will go.
    char* end = std::to_chars(name + 5, name + 16, item).ptr;
    *end = '\0';
    ItemShopRecord r;
    // Prices run from 100 to 10000 and repeat every 100 items: item 205 costs 100 * (5 + 1) = 600.
    r.price = 100 * (item % 100 + 1);
    r.nameKey = HashName(name);
    // Overwrites the terminator, so the plain name has to be hashed before this. The 6 bytes
    // include the new terminator: "item_205" becomes "item_205_info".
    std::memcpy(end, "_info", 6);
    r.word1 = HashName(name);
    return &g_shop.rule.emplace(item, r).first->second;
}
}  // namespace ItemShop

namespace ClubStateControl {
// Replaces an earlier given record in place, so pointers to that one see the new values; a pointer
// to a made record keeps the old ones.
void SetItemRecord(int item, const ItemShopRecord& record) {
    if (item >= 0 && item < ItemShop::kItemCount) g_shop.set[item] = record;
}
}  // namespace ClubStateControl

void TextVariable::SetNumber(int number) {
    HOST_CALL(number);
    std::snprintf(text_, sizeof text_, "%d", number);
}
// A null text is stored as an empty one, and a text longer than the buffer is cut to fit with its
// terminator.
void TextVariable::SetText(const char* text) {
    HOST_CALL(text ? text : "");
    std::snprintf(text_, sizeof text_, "%s", text ? text : "");
}

TextVariable* TextVariables::Get(TextVariables* table, int slot) {
    if (!table || slot < 0 || slot >= kSlotCount) return nullptr;
    return &table->slots[slot];
}

TextVariables* GetTextVariables() { return &g_textVariables; }

