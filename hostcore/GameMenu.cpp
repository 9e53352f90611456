#include "host/GameMenu.h"

#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/PadControl.h"

namespace {
struct MenuState {
    GameMenu menu;
    std::vector<GameMenuControl::Opened> pages;
};
MenuState& GameMenuData() {
    static MenuState state;
    return state;
}
void ResetMenu() { GameMenuData() = MenuState(); }
// What an opener handed the menu is the overlay's memory.
void ForgetMenuOverlay() {
    GameMenuData().menu.caption = nullptr;
    for (GameMenuControl::Opened& o : GameMenuData().pages) o.extra = nullptr;
}
void ListMenuHeld(std::vector<const void*>* out) {
    if (GameMenuData().menu.caption) out->push_back(GameMenuData().menu.caption);
    for (const GameMenuControl::Opened& o : GameMenuData().pages)
        if (o.extra) out->push_back(o.extra);
}
StandIn::Module g_gameMenuModule("GameMenu", &ResetMenu, &ForgetMenuOverlay, &ListMenuHeld);
}  // namespace

void GameMenu::Open(int page, int a, int b, const void* extra) {
    HOST_CALL(page, a, b, extra);
    if (IsOpen()) return;
    page_ = page;
    flags |= kOpen;
    GameMenuData().pages.push_back(GameMenuControl::Opened{page, a, b, extra});
}

void GameMenu::OpenPage(int page, int a, const void* list, int b) {
    HOST_CALL(page, a, list, b);
    if (IsOpen()) return;
    page_ = page;
    flags |= kOpen;
    GameMenuData().pages.push_back(GameMenuControl::Opened{page, a, b, list});
}

void GameMenu::SetState(int state) { HOST_CALL(state); }

// The stand-in draws no map: the pages are only recorded.
void GameMenu::SetMapPages(const void* routes, const void* layout, const void* points) {
    HOST_CALL(routes, layout, points);
}

GameMenu* GetGameMenu() { return &GameMenuData().menu; }

namespace GameMenuControl {
const std::vector<Opened>& Pages() { return GameMenuData().pages; }

void FrameUpdate() {
    GameMenu& m = GameMenuData().menu;
    const uint32_t close = GetPad()->pressed & (kPadStart | kPadCross);
    if (!m.IsOpen() || !close) return;
    PadControl::ConsumePressed(close);
    // The opener's flags hold for one opening.
    m.flags = 0;
    m.caption = nullptr;
    HostTrace::Event("GameMenu::Closed");
}
}  // namespace GameMenuControl
