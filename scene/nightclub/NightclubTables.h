// The club's tuning tables: the "INFO" pack (seven tables of fixed-size
// records) and the "ORDER" pack handed untouched to hostcore's order menu.
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubTables {
public:
    // One "INFO" table: count and record size from its 8-byte header.
    struct Table {
        const uint8_t* records = nullptr;
        uint32_t count = 0;
        uint32_t recordSize = 0;
        const uint8_t* Record(uint32_t i) const;  // null beyond the count
    };
    enum Discount { kSeatDiscount, kItemDiscountA, kItemDiscountB, kHostessDiscountA, kHostessDiscountB, kRebate };

    explicit NightclubTables(NightclubGame* owner);
    ~NightclubTables();

    void Load();
    void Unload();

    int GetSeatCharge() const;
    int GetHostessCharge() const;
    int GetTalkPlayerChance() const;
    int GetHelpChance() const;
    int GetScroungeChance() const;
    int GetGainForFarewell() const;
    int GetDiscount(Discount kind) const;
    int GetConst(uint32_t index) const;  // 0 for a record the table does not hold

    int GetPreference(int item) const;
    int GetPresentPreference(int item) const;
    int GetFavouriteItem() const;
    bool IsPresent(int item) const;
    bool HasPresentInBag() const;
    int GetPraiseValue(int n) const;
    int GetPraiseOrderValue(uint32_t kindBits, int n) const;
    bool IsStoryMarked(uint32_t topic) const;
    const uint8_t* FindBackground() const;  // its record, null when none
    uint32_t GetBackgroundSize() const;     // bytes of a background record

    const void* GetItemData() const;
    const void* GetLayout() const;
    const void* GetShopLineup() const;
    const void* GetShopSort() const;
    uint32_t GetShopLineupSize() const;  // bytes of the line-up entry

    const Table& Foods() const { return foods_; }
    const Table& Drink() const { return drink_; }
    const Table& Present() const { return present_; }

private:
    // The byte of hostess h at `offset + h` of a record; 0 when the record is short.
    static int HostessByte(const Table& t, const uint8_t* record, uint32_t offset);
    static int FindItemPreference(const Table& t, int item, bool* found);
    const void* OrderEntry(const char* name, uint32_t* size = nullptr) const;

    [[maybe_unused]] NightclubGame* owner_;
    uint8_t* info_;
    uint32_t infoSize_;
    uint8_t* order_;
    uint32_t orderSize_;
    // The ORDER entries, found once at Load: the order menu asks on every opening.
    const void* itemData_ = nullptr;
    const void* layout_ = nullptr;
    const void* shopLineup_ = nullptr;
    const void* shopSort_ = nullptr;
    uint32_t shopLineupSize_ = 0;
    Table const_;
    Table foods_;
    Table drink_;
    Table present_;
    Table story_;
    Table praise_;
    Table background_;
};
