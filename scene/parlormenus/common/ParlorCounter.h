// The counters' menu machine: a top menu leading to a list of tables or
// games, a purchase list (money for chips, tokens or points), a prize
// exchange (hostcore's shop window) and out. Each counter (casino, den,
// mahjong, pachinko) is this machine with its own rows, prices, captions and
// menu set; the casino and the den add their table lists and help pages.
// Also the counters' scene, resource and help-file family.
#pragma once
#include <cstdint>

#include "host/ListBox.h"
#include "host/ShopWindow.h"
#include "scene/parlormenus/common/ParlorMenus.h"

class GameRecord;

// Help blocks of 1024 bytes read from the parlour archive.
class CounterHelpFile {
public:
    static constexpr int kMaxBlocks = 6;
    CounterHelpFile(const int* entries, int count);
    virtual ~CounterHelpFile();
    // Fills each block from its entry in `loadOrder`; a block whose entry is
    // not exactly 1024 bytes stays zero.
    void Load(ParlorArchive* archive, const int* loadOrder);
    void Release() {}
    const uint8_t* GetBlock(int block) const;
    // The record at block * 1024 + index * 16; null outside.
    const uint8_t* GetRecord(int block, unsigned index) const;

    const int* entries;
    int count;
    uint8_t blocks[kMaxBlocks][1024];
};

class CounterResource : public ParlormenusResource {
public:
    CounterResource(SceneParlormenus* scene, const int* slots, int slotCount, const char* ambience);
    ~CounterResource() override;
    void Init() override;
    void Release() override;
    void Update() override { sound.Update(); }
    ParlorArchive* GetArchive() override { return &archive; }
    int GetStateId() const { return stateId; }

    int stateId = 0;
    ParlorArchive archive;

protected:
    // What a counter reads of its request before the archive loads.
    virtual void ReadRequest() {}
    // What a counter loads after the archive and before its layouts.
    virtual void LoadOwn() {}
    virtual void ReleaseOwn() {}

private:
    const int* slots_;
    int slotCount_;
    const char* ambience_;
};

// A balance the purchase list sells.
struct CounterBalance {
    int (*get)();
    void (*set)(int value);
};

// What tells one counter from another.
struct CounterSpec {
    // Menu numbers; -1 for a menu the counter lacks.
    int top, list, purchase, shop, leave;
    const char* captions[5];   // by menu number; null: none
    const char* purchaseLine;  // part 1 in the purchase list
    const char* topLabel;      // "GZ0_11%02d"
    const char* topHelp;       // "GZ0_12%02d"
    int topRows;
    int topTargets[4];  // menu of each top row; other values leave
    const char* purchaseLabel;
    const int* prices;
    const int* amounts;
    CounterBalance balance;
    const char* noMoney;  // "GZ0_0003"
    const char* atCap;    // "GZ0_0004"
    const char* askBuy;   // "GZ0_0005"
    int guideParts[2];    // overlay parts shown beside 11, 6, 2, 3, 10
    int backgroundRow;
    int shopId;
};

class ParlorCounterState : public ParlormenusState {
public:
    static constexpr int kCap = 99999999;
    ParlorCounterState(CounterResource* res, const CounterSpec& setup);
    ~ParlorCounterState() override;
    void Enter() override;
    void Leave() override;
    // The cancel button.
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Draw() override;
    // The purchase question.
    void OnMessage(int id, const int* answer, MessageWindow* window) override;
    void ChangeMenu(int menu);
    void RequestMenu(int menu) { requested = menu; }

    // List-box callbacks.
    static void DecideThunk(void* self, ListBox* list, ListBoxItem* item);
    static void CursorThunk(void* self, ListBox* list, ListBoxItem* item);
    static void DrawThunk(void* self, const ListBoxRowDraw* row, int x, int y);
    virtual void OnDecide(ListBox* list, ListBoxItem* item);
    virtual void OnCursorMove(ListBox* list, ListBoxItem* item);

    CounterResource* counter;
    const CounterSpec& setup;
    ParlormenusSprite* background = nullptr;
    int current = 0, previous = 0, requested = 0;
    ListBox* listBox = nullptr;
    ShopWindow* shopWindow = nullptr;
    int helpIndex = 0;

protected:
    void SetupGuideOverlay();
    void SetCaption(int part, const char* text);
    // A new list at x with `rows` visible rows and one text column, or (with
    // textWidth > 0) a text column of that width and a number column.
    ListBox* NewList(int x, int width, int rows, int textWidth);
    void AddRow(const char* text, int value, bool numberCell);
    void BuildTopMenu();
    void BuildPurchaseList();
    // The table or game list (casino and den).
    virtual void BuildGameList() {}
    virtual void DecideGame(int value) { (void)value; }
    virtual void CursorOnGame(int value) { (void)value; }
    virtual void DrawRow(const ListBoxRowDraw* row, int x, int y) { (void)row, (void)x, (void)y; }
    virtual void UpdateRowSprites(float dt) { (void)dt; }
    // The list rows' own sprites, made on entry with the background.
    virtual void MakeRowSprites() {}
    virtual const void* ShopGoods() { return nullptr; }
    virtual const void* ShopPrices() { return nullptr; }
    // Whether Draw ends with the operation guide (the casino and the den).
    virtual bool DrawsGuide() { return false; }
};
