#include "host/GameMenu.h"

#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/ItemWindow.h"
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

// The item page: CIRCLE uses the first item of the bag through the scene's
// item hooks; an item the scene takes is spent, from the bag and from the
// item's count alike, so the saved game never keeps an item the bag no
// longer holds. Without hooks (no scene that takes items) the press is left
// alone.
void UseFirstItem() {
    if (!ItemStorePtr) return;
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    for (int slot = 0; slot < ItemStore::kBagSlots; ++slot) {
        const int count = bag.SlotCount(slot);
        if (count <= 0) continue;
        const int item = bag.SlotItem(slot);
        const int answer = ItemSystem_UseFromMenu(item);
        if (answer < 0) return;
        PadControl::ConsumePressed(kPadCircle);
        if (answer != 0) return;
        if (count > 1)
            bag.SetSlot(slot, item, count - 1);
        else
            bag.ClearSlot(slot);
        const int owned = ItemStore::GetCount(ItemStorePtr, item);
        if (owned > 0) ItemStore::SetCount(ItemStorePtr, item, owned - 1);
        return;
    }
}
}  // namespace

void GameMenu::Open(int page, int a, int b, const void* extra) {
    HOST_CALL(page, a, b, extra);
    if (IsOpen()) return;
    page_ = page;
    state_ = 0;
    flags |= kOpen;
    GameMenuData().pages.push_back(GameMenuControl::Opened{page, a, b, extra});
}

void GameMenu::OpenPage(int page, int a, const void* list, int b) {
    HOST_CALL(page, a, list, b);
    if (IsOpen()) return;
    page_ = page;
    state_ = 0;
    flags |= kOpen;
    GameMenuData().pages.push_back(GameMenuControl::Opened{page, a, b, list});
}

void GameMenu::SetState(int state) {
    HOST_CALL(state);
    state_ = state;
}

void GameMenu::Draw() { HOST_CALL(page_); }

// The stand-in draws no map: the pages are only recorded.
void GameMenu::SetMapPages(const void* routes, const void* layout, const void* points) {
    HOST_CALL(routes, layout, points);
}

GameMenu* GetGameMenu() { return &GameMenuData().menu; }

namespace GameMenuControl {
const std::vector<Opened>& Pages() { return GameMenuData().pages; }

void FrameUpdate() {
    GameMenu& m = GameMenuData().menu;
    if (!m.IsOpen()) return;
    if (GetPad()->pressed & kPadCircle) UseFirstItem();
    const uint32_t close = GetPad()->pressed & (kPadStart | kPadCross);
    if (!close) return;
    PadControl::ConsumePressed(close);
    // The opener's flags hold for one opening.
    m.flags = 0;
    m.caption = nullptr;
    HostTrace::Event("GameMenu::Closed");
}
}  // namespace GameMenuControl
