/*
 * Loads the club's two packs into buffers of its own and answers questions about prices, chances,
 * preferences, praise and the venue's background. Load checks each INFO table once against its
 * entry size, and the getters then read through Record, which gives null beyond the count, so a
 * missing or damaged table mostly reads as 0, false or null. Many answers also depend on the
 * current venue or hostess, which is asked for at the time of the call. Pointers handed out belong
 * to the loaded packs and must not be used after Unload or another Load.
 */
#include "scene/nightclub/NightclubTables.h"

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/MainHeap.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kHeaderSize = 8;
constexpr int kHostessBytes = 7;  // one preference byte per hostess

// Record numbers in the CONST table. Seat and hostess charges have one record per venue: 0 and 1
// for venue 0, 3 and 4 for venue 1.
enum ConstIndex : uint32_t {
    kSeat0 = 0,
    kHostess0 = 1,
    kSeat1 = 3,
    kHostess1 = 4,
    kTalkPlayerChance = 6,
    kHelpChance = 7,
    kScroungeChance = 8,
    kFarewellGain = 11,
    kSeatDiscount = 12,
    kItemDiscountB = 13,
    kHostessDiscountB = 14,
    kRebate = 15,
    kItemDiscountA = 16,
    kHostessDiscountA = 17,
};

// Copies a loaded alias into a buffer of our own, unpacking it; null when
// the alias is missing or damaged.
uint8_t* CopyAlias(const char* alias, uint32_t* size) {
    // The caller owns the returned buffer and gives it back with MainHeap::Free. The size stays 0
    // on every failure.
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    const uint32_t packed = rm->GetSizeByName(alias);
    *size = 0;
    if (!data) {
        HostPrintf("nightclub: no \"%s\" loaded\n", alias);
        return nullptr;
    }
    const uint32_t n = ResourceUnpackedSize(data, packed);
    if (n == 0) return nullptr;
    uint8_t* buffer = static_cast<uint8_t*>(MainHeap::Alloc(n));
    if (!buffer) return nullptr;
    // A failed unpack gives the buffer back at once, so the caller sees either a whole copy or
    // null.
    if (!ResourceUnpack(buffer, n, data, packed)) {
        MainHeap::Free(buffer);
        return nullptr;
    }
    *size = n;
    return buffer;
}

// A table of the "INFO" pack, checked against its entry: records that would
// leave the entry, or records smaller than the club reads, make the table
// empty (reported as damaged data).
NightclubTables::Table FindTable(const PackReader& reader, const char* name, uint32_t minRecordSize) {
    // The default table has no records and a count of 0, so after an early return the search loops
    // simply do not run.
    NightclubTables::Table t;
    const uint8_t* p = static_cast<const uint8_t*>(reader.EntryDataByName(name));
    const uint32_t size = reader.EntrySizeByName(name);
    if (!p) {
        HostError("nightclub: INFO has no table %s", name);
        return t;
    }
    if (size < kHeaderSize) {
        HostError("nightclub: INFO table %s is %u bytes, shorter than its header", name, size);
        return t;
    }
    const uint32_t count = ReadU32LE(p);
    const uint32_t recordSize = ReadU32LE(p + 4);
    // Dividing avoids the overflow that count times recordSize could cause. An entry of 108 bytes
    // leaves 100 after the header, so 10 records may be at most 10 bytes each. An empty table
    // passes with any record size that reaches the minimum.
    if (recordSize < minRecordSize || (count != 0 && recordSize > (size - kHeaderSize) / count)) {
        HostError("nightclub: INFO table %s: %u records of %u bytes do not fit its %u bytes", name, count, recordSize,
                  size);
        return t;
    }
    t.records = p + kHeaderSize;
    t.count = count;
    t.recordSize = recordSize;
    return t;
}
}  // namespace

// Null for an empty table too, so lookups by index need no separate check that the table was
// loaded.
const uint8_t* NightclubTables::Table::Record(uint32_t i) const {
    return records && i < count ? records + size_t(i) * recordSize : nullptr;
}

NightclubTables::NightclubTables(NightclubGame* owner)
    : owner_(owner), info_(nullptr), infoSize_(0), order_(nullptr), orderSize_(0) {}

NightclubTables::~NightclubTables() { Unload(); }

void NightclubTables::Load() {
    // Gives back the buffers of an earlier Load, which would otherwise be lost when the pointers
    // are overwritten.
    Unload();
    info_ = CopyAlias("INFO", &infoSize_);
    order_ = CopyAlias("ORDER", &orderSize_);
    // The ORDER entries are looked up before INFO is checked, so they remain available when INFO
    // is missing or damaged.
    itemData_ = OrderEntry("item_data.bin");
    layout_ = OrderEntry("layout.bin");
    shopLineup_ = OrderEntry("shop_lineup.bin", &shopLineupSize_);
    shopSort_ = OrderEntry("shop_sort.bin");
    if (!info_) return;
    PackReader reader;
    // The pack is our copy, which hostcore cannot name: say which it is.
    if (!reader.Attach(info_, infoSize_)) {
        HostError("nightclub: INFO is not a valid pack");
        return;
    }
    const_ = FindTable(reader, "CONST", 4);
    // An item number of 4 bytes plus one byte for each of 7 hostesses makes 11. STORY has no item
    // number and needs 7, and PRAISE holds a 4-byte value per hostess and needs 28.
    foods_ = FindTable(reader, "FOODS", 4 + kHostessBytes);
    drink_ = FindTable(reader, "DRINK", 4 + kHostessBytes);
    present_ = FindTable(reader, "PRESENT", 4 + kHostessBytes);
    story_ = FindTable(reader, "STORY", kHostessBytes);
    praise_ = FindTable(reader, "PRAISE", 4 * kHostessBytes);
    background_ = FindTable(reader, "BACKGROUND", 16);  // the stage reads 16 bytes
}

void NightclubTables::Unload() {
    // The tables point at records of the INFO pack, so they are emptied together with it. Clearing
    // the pointers also makes a second call harmless, as when the destructor follows an explicit
    // Unload.
    const_ = foods_ = drink_ = present_ = story_ = praise_ = background_ = Table();
    if (info_) MainHeap::Free(info_);
    if (order_) MainHeap::Free(order_);
    info_ = order_ = nullptr;
    infoSize_ = orderSize_ = 0;
    itemData_ = layout_ = shopLineup_ = shopSort_ = nullptr;
    shopLineupSize_ = 0;
}

int NightclubTables::GetConst(uint32_t index) const {
    const uint8_t* r = const_.Record(index);
    return r ? ReadS32LE(r) : 0;
}

int NightclubTables::GetSeatCharge() const {
    const int venue = GetClubVenue();
    // A venue other than 0 or 1 costs nothing.
    return venue == 0 ? GetConst(kSeat0) : venue == 1 ? GetConst(kSeat1) : 0;
}

int NightclubTables::GetHostessCharge() const {
    const int venue = GetClubVenue();
    return venue == 0 ? GetConst(kHostess0) : venue == 1 ? GetConst(kHostess1) : 0;
}

int NightclubTables::GetTalkPlayerChance() const { return GetConst(kTalkPlayerChance); }
int NightclubTables::GetHelpChance() const { return GetConst(kHelpChance); }
int NightclubTables::GetScroungeChance() const { return GetConst(kScroungeChance); }
int NightclubTables::GetGainForFarewell() const { return GetConst(kFarewellGain); }

int NightclubTables::GetDiscount(Discount kind) const {
    switch (kind) {
        case kSeatDiscount:
            // The leading :: picks the record number of this file over the class's Discount value
            // of the same name. Without it kSeatDiscount would be 0 instead of 12 and read the
            // seat charge of venue 0.
            return GetConst(::kSeatDiscount);
        case kItemDiscountA:
            return GetConst(::kItemDiscountA);
        case kItemDiscountB:
            return GetConst(::kItemDiscountB);
        case kHostessDiscountA:
            return GetConst(::kHostessDiscountA);
        case kHostessDiscountB:
            return GetConst(::kHostessDiscountB);
        case kRebate:
            return GetConst(::kRebate);
    }
    return 0;
}

int NightclubTables::HostessByte(const Table& t, const uint8_t* record, uint32_t offset) {
    // The byte is signed, so 0xFE reads as -2. With offset 4, hostess 6 reads byte 10, the last
    // one of an 11-byte record.
    const uint32_t at = offset + uint32_t(GetClubHostess());
    return record && at < t.recordSize ? int8_t(record[at]) : 0;
}

// The first record with the item wins if it is listed twice. The found flag tells a real
// preference of 0 from an item that is not in the table.
int NightclubTables::FindItemPreference(const Table& t, int item, bool* found) {
    for (uint32_t i = 0; i < t.count; ++i) {
        const uint8_t* r = t.Record(i);
        if (ReadS32LE(r) == item) {
            *found = true;
            return HostessByte(t, r, 4);
        }
    }
    *found = false;
    return 0;
}

int NightclubTables::GetPreference(int item) const {
    bool found = false;
    // Foods come first, and the drinks are searched only when no food matches. An item in neither
    // table gives 0.
    const int foods = FindItemPreference(foods_, item, &found);
    if (found) return foods;
    return FindItemPreference(drink_, item, &found);
}

int NightclubTables::GetPresentPreference(int item) const {
    bool found = false;
    return FindItemPreference(present_, item, &found);
}

int NightclubTables::GetFavouriteItem() const {
    // The table is chosen anew on each call, so two calls in a row may name different items.
    const Table& t = NightclubChance(50) ? foods_ : drink_;
    int best = -1;
    int bestPreference = 0;
    for (uint32_t i = 0; i < t.count; ++i) {
        const uint8_t* r = t.Record(i);
        const int p = HostessByte(t, r, 4);
        // The first record is taken whatever its preference, so a table of only negative values
        // still gives an item. Ties keep the earlier record: -5, -2, -2 picks the second. An empty
        // table gives -1.
        if (best == -1 || p > bestPreference) {
            best = ReadS32LE(r);
            bestPreference = p;
        }
    }
    return best;
}

bool NightclubTables::IsPresent(int item) const {
    for (uint32_t i = 0; i < present_.count; ++i)
        if (ReadS32LE(present_.Record(i)) == item) return true;
    return false;
}

bool NightclubTables::HasPresentInBag() const {
    if (!ItemStorePtr) return false;
    const ItemBag bag = GetItemBag(ItemStorePtr, 0);
    // Stops at the first PRESENT record whose item the bag holds; how many it holds does not
    // matter.
    for (uint32_t i = 0; i < present_.count; ++i)
        if (bag.Find(ReadS32LE(present_.Record(i))) != -1) return true;
    return false;
}

int NightclubTables::GetPraiseValue(int n) const {
    // The first ten PRAISE records belong to this method; GetPraiseOrderValue reads from record 10
    // on.
    if (n < 0 || n > 9) return 0;
    const uint8_t* r = praise_.Record(uint32_t(n));
    // Each record is a row of 4-byte values indexed by hostess, so hostess 2 reads bytes 8 to 11.
    return r ? ReadS32LE(r + 4 * GetClubHostess()) : 0;
}

// Each kind has four PRAISE records: 10 to 13, 14 to 17 and 18 to 21. The lowest set bit decides
// when several are set, so kindBits 6 with n 1 reads record 15.
int NightclubTables::GetPraiseOrderValue(uint32_t kindBits, int n) const {
    if (n < 0 || n > 3) return 0;
    uint32_t index;
    if (kindBits & 1)
        index = uint32_t(n) + 10;
    else if (kindBits & 2)
        index = uint32_t(n) + 14;
    else if (kindBits & 4)
        index = uint32_t(n) + 18;
    else
        return 0;
    const uint8_t* r = praise_.Record(index);
    return r ? ReadS32LE(r + 4 * GetClubHostess()) : 0;
}

bool NightclubTables::IsStoryMarked(uint32_t topic) const {
    static const uint32_t kStoryTopics[] = {4096, 0x10000, 0x20000, 0x100000, 0x200000};
    // The topic's place in the list is its STORY record number: 0x20000 is third and reads record
    // 2. Changing the order of the list would therefore read other records.
    for (uint32_t i = 0; i < 5; ++i)
        if (kStoryTopics[i] == topic) return HostessByte(story_, story_.Record(i), 0) != 0;
    return false;
}

const uint8_t* NightclubTables::FindBackground() const {
    const int venue = GetClubVenue();
    for (uint32_t i = 0; i < background_.count; ++i) {
        const uint8_t* r = background_.Record(i);
        // The first record for the venue wins. The stage uses bytes up to 15 of it, which the
        // minimum size checked in Load guarantees.
        if (int(r[0]) == venue) return r;
    }
    return nullptr;
}

uint32_t NightclubTables::GetBackgroundSize() const { return background_.recordSize; }

const void* NightclubTables::OrderEntry(const char* name, uint32_t* size) const {
    // Cleared first, so that a missing pack leaves a size of 0 beside the null pointer.
    if (size) *size = 0;
    if (!order_) return nullptr;
    PackReader reader;
    if (!reader.Attach(order_, orderSize_)) return nullptr;
    if (size) *size = reader.EntrySizeByName(name);
    return reader.EntryDataByName(name);
}

const void* NightclubTables::GetItemData() const { return itemData_; }
const void* NightclubTables::GetLayout() const { return layout_; }
const void* NightclubTables::GetShopLineup() const { return shopLineup_; }
const void* NightclubTables::GetShopSort() const { return shopSort_; }

uint32_t NightclubTables::GetShopLineupSize() const { return shopLineupSize_; }
