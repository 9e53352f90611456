// hostcore's item window over the player's carried items, and the checker
// through which a scene decides which items may be used and hears which one
// was chosen. The card tables and the club open the same window.
#pragma once

// An item's definition: the id it gives and its kind (0 for an item hostcore
// does not know).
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
