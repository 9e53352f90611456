#include "host/ItemWindow.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"

#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/NameHash.h"
#include "host/ParamTable.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ItemWindowControl.h"

namespace {
struct ItemWindowState {
    enum Phase { kClosed, kOpening, kWaiting, kClosing } phase = kClosed;
    ItemUseChecker* checker = nullptr;
    int cursor = 0;  // slot of bag 0
    std::map<int, int> itemKinds;
    // The disc's item table, read on the first definition asked for (the
    // card tables ask for every carried item each frame).
    bool discKindsRead = false;
    std::map<int, int> discKinds;
    // The item system's hooks and the item records tests and the runner give.
    ItemUsabilityCallback usability = nullptr;
    ItemUseCallback use = nullptr;
    // The player record's gauge hooks the menu reads; the same lifetime.
    PlayerGaugeCallback health = nullptr;
    PlayerGaugeCallback maxHealth = nullptr;
    PlayerRegionGaugeCallback regionPercent = nullptr;
    struct Record {
        uint8_t bytes[kItemRecordSize];
        uint8_t data[kItemDataSize];
        int recovery[4];
    };
    std::map<int, Record> records;
};
ItemWindowState& Window() {
    static ItemWindowState state;
    return state;
}
void ReleaseChecker() {
    delete Window().checker;
    Window().checker = nullptr;
}
// The stand-in's item records of the sample disc's fight items (type byte,
// then the data block): item 20, a drink of type 1 that restores 60 health
// at once and adds 40 heat when the menu closes; item 21, a charm of type 5
// that raises the guard buff by 20 (the damage received x 0.8).
void AddSampleItems() {
    uint8_t drink[kItemDataSize] = {};
    drink[0] = 60;  // health, 16 bits little-endian
    drink[2] = 40;  // heat
    ItemWindowControl::SetItemRecord(20, 1, drink, nullptr);
    uint8_t charm[kItemDataSize] = {};
    charm[9] = 20;  // guard buff increase
    ItemWindowControl::SetItemRecord(21, 5, charm, nullptr);
}
void ResetItemWindow() {
    ReleaseChecker();
    Window() = ItemWindowState();
    AddSampleItems();
}
// The hooks are the overlay's code: after its unload they are dropped. The
// checker is already gone (ReleaseChecker ran while its code was still
// there): a scene may leave with the window still closing, which it no
// longer updates once it has asked it to close.
void ForgetChecker() {
    Window().checker = nullptr;
    Window().usability = nullptr;
    Window().use = nullptr;
    Window().health = Window().maxHealth = nullptr;
    Window().regionPercent = nullptr;
    Window().phase = ItemWindowState::kClosed;
}
void ListChecker(std::vector<const void*>* out) {
    if (Window().checker) out->push_back(Window().checker);
}
StandIn::Module g_itemWindowModule("ItemWindow", &ResetItemWindow, &ForgetChecker, &ListChecker,
                                   &ReleaseChecker);
const bool g_itemsFilled = (AddSampleItems(), true);

int SlotItem(int slot) {
    if (!ItemStorePtr) return 0;
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    return bag.SlotCount(slot) > 0 ? bag.SlotItem(slot) : 0;
}
// The next slot from `from` in `step` holding an item, or `from`.
int NextSlot(int from, int step) {
    for (int s = from + step; s >= 0 && s < ItemStore::kBagSlots; s += step)
        if (SlotItem(s) > 0) return s;
    return from;
}
// The player's choice: told to the checker unless it refuses the item.
bool Choose(int item) {
    ItemWindowState& w = Window();
    if (w.phase != ItemWindowState::kWaiting || !w.checker || item <= 0 || w.checker->IsUnusable(item)) return false;
    HostTrace::Event("ItemWindow::Choose", item);
    w.checker->OnItemUsed(item);
    return true;
}
}  // namespace

namespace {
// An item's kind from the disc's item table ("item_kinds" of the game
// parameters: rows of an s32 item id and its s32 kind); 0 when it has none.
int DiscItemKind(int item) {
    ItemWindowState& w = Window();
    if (!w.discKindsRead) {
        w.discKindsRead = true;
        const GameParameters* params = GetGameParameters();
        const uint32_t key = HashName("item_kinds");
        const auto* table = static_cast<const uint8_t*>(GameParameters::EntryData(params, key));
        const uint32_t rows = table ? GameParameters::EntrySize(params, key) / 8 : 0;
        for (uint32_t r = 0; r < rows; ++r) w.discKinds.emplace(ReadS32LE(table + 8 * r), ReadS32LE(table + 8 * r + 4));
    }
    auto it = w.discKinds.find(item);
    return it == w.discKinds.end() ? 0 : it->second;
}
}  // namespace

ItemDefinition GetItemDefinition(int item) {
    HOST_CALL(item);
    auto it = Window().itemKinds.find(item);
    return ItemDefinition{item, it == Window().itemKinds.end() ? DiscItemKind(item) : it->second};
}

ItemUseChecker::~ItemUseChecker() {}
const char* ItemUseChecker::GetMessage(int) { return nullptr; }
void ItemUseChecker::OnOpen() {}
void ItemUseChecker::OnClose() {}

void ItemWindow::SetupA(int a, int b, int c) { HOST_CALL(a, b, c); }
void ItemWindow::SetupB(int a, int b) { HOST_CALL(a, b); }
void ItemWindow::SetupC(int a) { HOST_CALL(a); }
void ItemWindow::SetupD() { HOST_CALL(); }
void ItemWindow::SetupE(int a, int b) { HOST_CALL(a, b); }

void ItemWindow::Open(ItemUseChecker* checker) {
    HOST_CALL(static_cast<const void*>(checker));
    ItemWindowState& w = Window();
    if (w.checker != checker) ReleaseChecker();
    w.checker = checker;
    w.phase = ItemWindowState::kOpening;
    w.cursor = SlotItem(0) > 0 ? 0 : NextSlot(0, 1);
}
bool ItemWindow::IsOpened() { return HOST_RETURN(Window().phase == ItemWindowState::kWaiting); }
bool ItemWindow::IsWaiting() { return HOST_RETURN(Window().phase == ItemWindowState::kWaiting); }
void ItemWindow::Close() {
    HOST_CALL();
    if (Window().phase != ItemWindowState::kClosed) Window().phase = ItemWindowState::kClosing;
}
bool ItemWindow::IsClosed() { return HOST_RETURN(Window().phase == ItemWindowState::kClosed); }

void ItemWindow::Update(float dt) {
    HOST_CALL(dt);
    ItemWindowState& w = Window();
    switch (w.phase) {
        case ItemWindowState::kOpening:
            w.phase = ItemWindowState::kWaiting;
            return;
        case ItemWindowState::kClosing:
            w.phase = ItemWindowState::kClosed;
            ReleaseChecker();
            return;
        case ItemWindowState::kClosed:
            return;
        case ItemWindowState::kWaiting:
            break;
    }
    const PadState* pad = GetPad();
    if (pad->pressed & kPadUp) w.cursor = NextSlot(w.cursor, -1);
    if (pad->pressed & kPadDown) w.cursor = NextSlot(w.cursor, 1);
    if (pad->pressed & kPadCircle) Choose(SlotItem(w.cursor));
}
void ItemWindow::Draw() { HOST_CALL(); }
ItemWindow* GetItemWindow() {
    static ItemWindow window;
    return &window;
}

// The hooks live in the window's state: the instance is the handle they are set through.
struct ItemSystem {};
ItemSystem* ItemSystem_Instance() {
    static ItemSystem system;
    HOST_CALL();
    return &system;
}
void ItemSystem_SetUsabilityCallback(ItemSystem* system, ItemUsabilityCallback callback) {
    HOST_CALL(static_cast<const void*>(system), callback != nullptr);
    if (system) Window().usability = callback;
}
void ItemSystem_SetUseCallback(ItemSystem* system, ItemUseCallback callback) {
    HOST_CALL(static_cast<const void*>(system), callback != nullptr);
    if (system) Window().use = callback;
}
void ItemSystem_ClearCallbacks() {
    HOST_CALL();
    Window().usability = nullptr;
    Window().use = nullptr;
}
const uint8_t* ItemSystem_GetItemRecord(int itemId) {
    auto it = Window().records.find(itemId);
    return it == Window().records.end() ? nullptr : it->second.bytes;
}
const uint8_t* ItemSystem_GetItemData(int itemId) {
    auto it = Window().records.find(itemId);
    return it == Window().records.end() ? nullptr : it->second.data;
}
// Usable while any region is damaged at all.
bool ItemSystem_CanUseRecovery(int itemId, const int percents[4]) {
    HOST_CALL(itemId);
    if (!ItemSystem_GetItemRecord(itemId) || !percents) return false;
    return percents[0] > 0 || percents[1] > 0 || percents[2] > 0 || percents[3] > 0;
}
int ItemSystem_GetRecoveryValue(int itemId, int i) {
    auto it = Window().records.find(itemId);
    return it == Window().records.end() || i < 0 || i > 3 ? 0 : it->second.recovery[i];
}
int ItemSystem_UseFromMenu(int itemId) {
    ItemWindowState& w = Window();
    if (!w.usability || !w.use) return HOST_RETURN(-1);
    const int answer = w.usability(itemId);
    if (answer == 0) w.use(itemId);
    HostTrace::Event("ItemSystem::Use", itemId, answer);
    return answer;
}

void PlayerData_SetGaugeCallbacks(GameRecord* player, PlayerGaugeCallback health, PlayerGaugeCallback maxHealth,
                                  PlayerRegionGaugeCallback regionPercent) {
    HOST_CALL(player != nullptr, health != nullptr);
    Window().health = health;
    Window().maxHealth = maxHealth;
    Window().regionPercent = regionPercent;
}

bool PlayerData_ReadGauges(GameRecord* player, int* health, int* maxHealth, int percents[4]) {
    const ItemWindowState& w = Window();
    const bool hooked = w.health && w.maxHealth && w.regionPercent;
    if (health) *health = hooked ? w.health() : player ? GetHealth(player) : 0;
    if (maxHealth) *maxHealth = hooked ? w.maxHealth() : player ? GetMaxHealth(player) : 0;
    if (percents)
        for (int k = 0; k < 4; ++k) percents[k] = hooked ? w.regionPercent(k) : player ? PlayerData_GetRegionDamage(player, k) : 0;
    return hooked;
}

namespace ItemWindowControl {
void SetItemKind(int item, int kind) { Window().itemKinds[item] = kind; }
void SetItemRecord(int item, int type, const uint8_t* data, const int* recovery) {
    ItemWindowState::Record r{};
    r.bytes[20] = uint8_t(type);
    if (data) std::copy(data, data + kItemDataSize, r.data);
    if (recovery) std::copy(recovery, recovery + 4, r.recovery);
    Window().records[item] = r;
}
bool HasItemHooks() { return Window().usability && Window().use; }
bool ChooseItem(int item) { return Choose(item); }
ItemUseChecker* Checker() { return Window().checker; }
}  // namespace ItemWindowControl

namespace {
constexpr int kSortSlots = ItemStore::kBagSlots;
void SwapSlots(ItemBag* bag, int a, int b) {
    const int item = bag->SlotItem(a), count = bag->SlotCount(a);
    bag->SetSlot(a, bag->SlotItem(b), bag->SlotCount(b));
    bag->SetSlot(b, item, count);
}
void SortBag(ItemBag* bag) {
    std::vector<std::pair<int, int>> slots;
    for (int i = 0; i < kSortSlots; ++i)
        if (bag->SlotItem(i) != 0 && bag->SlotCount(i) > 0) slots.emplace_back(bag->SlotItem(i), bag->SlotCount(i));
    std::stable_sort(slots.begin(), slots.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (int i = 0; i < kSortSlots; ++i) {
        if (size_t(i) < slots.size())
            bag->SetSlot(i, slots[size_t(i)].first, slots[size_t(i)].second);
        else
            bag->ClearSlot(i);
    }
}
}  // namespace

ItemSortWindow::ItemSortWindow() { HostTrace::ObjectCreated(this); }
ItemSortWindow::~ItemSortWindow() { HostTrace::ObjectReleased(this); }
void ItemSortWindow::Setup(int a, int b, int c, int d) { HOST_CALL(static_cast<const void*>(this), a, b, c, d); }
void ItemSortWindow::SetPage(int page, int count) { HOST_CALL(static_cast<const void*>(this), page, count); }
void ItemSortWindow::Open(int a, int b) {
    HOST_CALL(static_cast<const void*>(this), a, b);
    open_ = true;
    cursor_ = 0;
    held_ = -1;
}
void ItemSortWindow::Update(float) {
    if (!open_ || !ItemStorePtr) return;
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    if (Pad::IsRepeatedWithStick(kPadUp) && cursor_ > 0) {
        --cursor_;
    } else if (Pad::IsRepeatedWithStick(kPadDown) && cursor_ + 1 < kSortSlots) {
        ++cursor_;
    } else if (Pad::IsPressed(kPadCircle)) {
        if (held_ < 0) {
            held_ = cursor_;
        } else {
            SwapSlots(&bag, held_, cursor_);
            HostTrace::Event("ItemSortWindow::Swap", held_, cursor_);
            held_ = -1;
        }
    } else if (Pad::IsPressed(kPadCross) && held_ >= 0) {
        held_ = -1;
    } else if (Pad::IsPressed(kPadTriangle) && held_ < 0) {
        SortBag(&bag);
        HostTrace::Event("ItemSortWindow::Sort", 0);
    }
}
void ItemSortWindow::Draw() { HOST_CALL(static_cast<const void*>(this), cursor_, held_); }
void ItemSortWindow::Close() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = false;
}
void ItemSortWindow::Term() { HOST_CALL(static_cast<const void*>(this)); }
void ItemSortWindow::ShowGuide(int a, int b) { HOST_CALL(static_cast<const void*>(this), a, b); }
