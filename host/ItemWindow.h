// hostcore's item window over the player's carried items, and the checker
// through which a scene decides which items may be used and hears which one
// was chosen. The card tables and the club open the same window.
#pragma once
#include <cstdint>

// An item's definition: the id it gives and its kind (what a scene lets it
// do), from the disc's item table (res/param.pack, "item_kinds"); 0 for an
// item hostcore does not know.
struct ItemDefinition {
    int id;
    int kind;
};
ItemDefinition GetItemDefinition(int item);

// What the item window asks of its caller about each item it lists, and what
// it tells it when the player chooses one. The window owns the checker handed
// to Open and deletes it when it closes.
class ItemUseChecker {
public:
    virtual ~ItemUseChecker();
    virtual bool IsUnusable(int itemId) = 0;
    virtual void OnItemUsed(int itemId) = 0;
    // The window's caption (flag: whether any item may be used); none by default.
    virtual const char* GetMessage(int flag);
    virtual void OnOpen();
    virtual void OnClose();
};

// The window over bag 0 of the item store: UP/DOWN move over the slots that
// hold an item, CIRCLE chooses one the checker does not refuse (the window
// then goes on waiting; its caller closes it). Opening and closing each take
// one Update.
class ItemWindow {
public:
    // The stand-in's set-up calls are recorded only.
    void SetupA(int a, int b, int c);
    void SetupB(int a, int b);
    void SetupC(int a);
    void SetupD();
    void SetupE(int a, int b);
    void Open(ItemUseChecker* checker);
    bool IsOpened();
    bool IsWaiting();
    void Close();
    bool IsClosed();
    void Update(float dt);
    void Draw();
};
ItemWindow* GetItemWindow();

// The item sort window over bag 0 of the item store: UP/DOWN move over the
// 16 slots, CIRCLE picks a slot up and CIRCLE again swaps it with the slot
// under the cursor, CROSS puts a picked slot back, TRIANGLE sorts the bag by
// item id (empty slots last). It cannot be left while a slot is picked up.
class ItemSortWindow {
public:
    ItemSortWindow();
    ~ItemSortWindow();
    void Setup(int a, int b, int c, int d);
    void SetPage(int page, int count);
    void Open(int a, int b);
    bool CanLeave() const { return held_ < 0; }
    void Update(float dt);
    void Draw();
    void Close();
    void Term();
    void ShowGuide(int a, int b);
    int Cursor() const { return cursor_; }
    int Held() const { return held_; }

private:
    bool open_ = false;
    int cursor_ = 0;
    int held_ = -1;
};

// The item system's hooks for a fight: a scene that lets items act on its
// own state registers a usability answer (0 usable; 1, 2, 3 the refusals the
// menu shows) and a use callback, which the menu's item page calls once the
// answer is 0. An item's record holds its type at byte 20; its data block
// (kItemDataSize bytes) holds the amounts and raises it acts with.
typedef int (*ItemUsabilityCallback)(int itemId);
typedef int (*ItemUseCallback)(int itemId);
constexpr int kItemDataSize = 14;
constexpr int kItemRecordSize = 24;
// The game's one item system; a scene sets its hooks through it.
struct ItemSystem;
ItemSystem* ItemSystem_Instance();
void ItemSystem_SetUsabilityCallback(ItemSystem* system, ItemUsabilityCallback callback);
void ItemSystem_SetUseCallback(ItemSystem* system, ItemUseCallback callback);
void ItemSystem_ClearCallbacks();
// The item's record and data block, or null for an item the system does not know.
const uint8_t* ItemSystem_GetItemRecord(int itemId);
const uint8_t* ItemSystem_GetItemData(int itemId);
// A region-healing item: whether it may be used on the four region
// percentages, and its healing value i (0..3).
bool ItemSystem_CanUseRecovery(int itemId, const int percents[4]);
int ItemSystem_GetRecoveryValue(int itemId, int i);
// The menu's use of an item: the usability answer, then (on 0) the use.
// Returns the answer; -1 when no scene registered its hooks.
int ItemSystem_UseFromMenu(int itemId);
