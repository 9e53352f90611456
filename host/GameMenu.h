// hostcore's in-game menu: the player's menu with its pages (the top page,
// the map, the items, the styles, the mail...) that runs over a scene once
// a scene opens it, until the player closes it. While it is open its flag
// word holds kOpen, and the scene under it holds still (the town's update
// does nothing while the bit is set).
#pragma once
#include <cstdint>

class GameMenu {
public:
    enum Flag : uint32_t {
        kOpen = 0x2,          // the menu runs over the scene: the scene is suspended
        kRestricted = 0x100,  // a restricted menu (set by the opener before Open)
    };

    // Opens the menu at `page`; the opener's two words and pointer (a
    // layout or list it hands over) are kept with the page. A menu already
    // open stays at its page.
    void Open(int page, int a = 0, int b = 0, const void* extra = nullptr);
    // Opens one page of the menu over a list the opener owns.
    void OpenPage(int page, int a, const void* list, int b);
    // The state the scene asks the open menu to take (10: its time ran out).
    void SetState(int state);
    // The state last asked of the open menu (0 from its opening).
    int GetState() const { return state_; }
    bool IsOpen() const { return (flags & kOpen) != 0; }
    // Draws the open menu over the scene (recorded).
    void Draw();
    bool IsBusy() const { return IsOpen(); }
    // The page open (-1 when closed).
    int Page() const { return IsOpen() ? page_ : -1; }
    // The town's map for the map page: route graph, minimap layout, move points.
    void SetMapPages(const void* routes, const void* layout, const void* points);

    uint32_t flags = 0;
    const char* caption = nullptr;  // the caption text an opener sets

private:
    int page_ = -1;
    int state_ = 0;
};
GameMenu* GetGameMenu();
