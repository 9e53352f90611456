// The reference menu the player opens with SELECT during a fight: six
// categories over an animated panel; a category shows its page, a
// two-column list (the sixth a picture). CROSS goes back and closes. Texts
// come from the menu table of the HUD pack and the message table.
//
// States: 0 closed, 1 opening, 2 panel opening, 3 waiting for the panel and
// the menu, 4 category menu, 5 closing, 6 fading into a page, 7 page shown,
// 8 fading back to the menu.
#pragma once
#include <cstdint>

class AnimPanel;
class BattleResource2D;
class CSE;
class ListBox;
class Menu;

class BattleMenu {
public:
    static constexpr uint32_t kTableKey = 0xE9526C94;
    static constexpr uint32_t kPictureKey = 0xDE33DAA0;
    static constexpr uint32_t kElementSize = 8;
    // A table element with this second word heads a section.
    static constexpr int32_t kSectionHeader = 48;
    static constexpr int kCategories = 6;
    static constexpr int kPicturePage = 6;

    BattleMenu();
    ~BattleMenu();
    BattleMenu(const BattleMenu&) = delete;
    BattleMenu& operator=(const BattleMenu&) = delete;
    void Create(BattleResource2D* resources);
    void Destroy();
    void Reset();

    // Open: true. Close: false while a fade runs or the menu is still
    // opening (the caller tries again), else true and closing starts.
    bool SetOpen(bool open);
    bool IsBusy() const { return state > 2; }
    // Advances the menu by the frame's time; true when it drew the frame
    // (or is closed), false when the battle should draw.
    bool Draw();

    // Word `word` of table element `element`; 0 outside the table.
    int32_t TableWord(uint32_t element, int word) const;

    AnimPanel* panel;
    Menu* menu;
    CSE* picture;
    uint8_t* table;
    uint32_t tableCount;
    ListBox* list;
    int32_t state;
    int32_t page;
    bool open;
    int32_t chosenEntry;

private:
    static int OnDecide(void* context, int index, int id);
    static int OnCursor(void* context, int index, int id);
    void Update(float dt);
    void ShowPage(int page);
    void ShowDescription(int category);
    // Table element of section `section`'s header, or -1.
    int FindSection(int section) const;
};
