/*
 * Fills one list with the dishes of the selected shop and draws a filtered district map beside it.
 * Enter fetches the shop table and creates the map before building the list, because filling a tab
 * reads both. OnTabChanged then refills the rows, the help, the map texture and the cached counts.
 * Update places the map and the filter rectangle that Draw relies on, and Leave undoes the map and
 * the screen filters.
 */
#include "scene/hideout/HideoutCompleteFood.h"

#include "common/bytes/Bytes.h"
#include "host/CategoryTable.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/ListBox.h"
#include "host/MapView.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/ScreenEffect.h"
#include "host/TabWindow.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kGreyModeBit = 1;
// The help box of this list is guide part 4.
constexpr int kHelpPart = 4;
}  // namespace

// Indexing by a run-time district odr-uses the array, so before C++17 it needs this definition
// outside the class.
constexpr uint32_t HideoutCompleteFood::kDistrictMaps[2];

HideoutCompleteFood::~HideoutCompleteFood() { delete map; }

// Records are 20 bytes apart, so tab 2 starts at byte 40. Each holds the tab key at 0, the
// category at 4, the district at 6 and three marker positions from 8.
const uint8_t* HideoutCompleteFood::Shop(int tab) const {
    return shops && tab >= 0 && tab < shopCount ? shops + size_t(tab) * kShopRecordSize : nullptr;
}

// The outputs are written only on success, so callers preset them.
bool HideoutCompleteFood::Discovered(int item, uint32_t* nameKey, uint32_t* infoKey) {
    ItemTable::Entry record;
    if (!ItemStore::IsKnown(ItemStorePtr, item) || !ItemTable::Find(item, &record)) return false;
    if (nameKey) *nameKey = record.nameKey;
    if (infoKey) *infoKey = record.infoKey;
    return true;
}

void HideoutCompleteFood::Enter(uint8_t cursor) {
    // Reset before BuildList, which reaches ShowHelp: a value kept from an earlier visit could
    // clear that dish's new mark.
    last = -1;
    controller->ShowBackground(0);
    MenuResourceManager* resources = MenuResourceManager::GetInstance();
    shops = resources->shopRecords;
    shopCount = resources->shopCount;
    if (!map) map = new MapView;
    BuildList();
    SetTitle(MessageTable::GetText(kTitleKey));
    SetCounts(DishesEaten(), DishesTotal());
    SetSubCountsPos(Metric(14), Metric(15));
    const uint32_t grey = HashName("Greyscale");
    const void* filter = ScreenFilterLibrary::Find(grey);
    ScreenEffect* effect = GetScreenEffect();
    effect->SetFilterA(grey, filter);
    effect->SetFilterB(grey, filter);
    effect->SetFilterMix(0, 0, 1.0f, 0.0f);
    // Filling the tab puts the cursor on row 0, so the requested row has to be set after
    // BuildList.
    list->SetCursor(cursor);
}

void HideoutCompleteFood::BuildList() {
    MakeFrameAndList(kFrame, 0, 0);
    list->SetCursorCallback(&OnCursor, this);
    OnTabChanged(0);
    frame.Prepare();
    // All tabs share the one list; OnTabChanged swaps its contents.
    for (int t = 0; t < shopCount; ++t) GetTabWindow()->SetTabControl(ReadU32LE(Shop(t)), list);
    GetTabWindow()->SelectTab(0, 0);
    frame.Open(0, 0);
}

void HideoutCompleteFood::OnTabChanged(int tab) {
    ListBoxItems* items = list->GetItems();
    items->Clear();
    int filled = 0, locked = 0;
    const uint8_t* shop = Shop(tab);
    const CategoryTableData table = MenuResourceManager::GetInstance()->categoryTable;
    const uint8_t* category = shop ? CategoryTable::Find(table, ReadU16LE(shop + 4)) : nullptr;
    // Full-width index: the category's count is the table's word, not a byte.
    const int count = CategoryRecord::Count(category);
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = CategoryRecord::At(table, category, i);
        if (!entry) break;
        const int dish = ReadS32LE(entry + 8);
        uint32_t nameKey = 0;
        ListBoxItem* item = items->AddEmptyItem();
        if (Discovered(dish, &nameKey)) {
            item->SetText(MessageTable::GetText(nameKey));
            ++filled;
        } else {
            item->SetText(MessageTable::GetTextByLabel("CMN_QUESTION"));
            // An unknown dish keeps its place in the list as a disabled row.
            item->SetEnabled(0);
            ++locked;
        }
        item->GetCells()->At(1)->SetValue(dish);
        // The row value is the dish id, locked or not; ShowHelp and DrawRow look the dish up by
        // it.
        item->SetValue(dish);
    }
    HostTrace::Event("Hideout::ListRows", tab, filled, locked);
    list->SetCursor(0);
    ShowHelp(-1);
    if (shop) SetMap(ReadU16LE(shop + 6));
    eaten_ = DishesEatenInShop(tab);
    dishes_ = DishesInShop(tab);
    SetSubCounts(eaten_, dishes_);
}

// A negative value stands for the first row. With an empty list the help is cleared and the method
// returns before touching `last`.
void HideoutCompleteFood::ShowHelp(int value) {
    if (value < 0) {
        ListBoxItem* first = list ? list->GetItems()->At(0) : nullptr;
        if (!first) {
            GetGuideOverlay()->SetPartText(kHelpPart, nullptr);
            return;
        }
        value = first->GetValue();
    }
    uint32_t infoKey = 0;
    GetGuideOverlay()->SetPartText(kHelpPart, Discovered(value, nullptr, &infoKey)
                                                  ? MessageTable::GetText(infoKey)
                                                  : MessageTable::GetTextByLabel("CMN_QUESTION_LONG"));
    // A dish stops being new once the cursor has left it.
    if (last >= 0 && last != value && DishIsNew(last)) ClearDishNew(last);
    // Stored after the check above: moving from dish 12 to 15 clears the mark of 12, while a
    // repeated call for 15 leaves its mark alone.
    last = value;
}

// `context` is the menu that BuildList registered along with this callback.
void HideoutCompleteFood::OnCursor(void* context, ListBox*, ListBoxItem* item) {
    if (item) static_cast<HideoutCompleteFood*>(context)->ShowHelp(item->GetValue());
}

void HideoutCompleteFood::SetMap(int district) {
    if (!map) return;
    MapView::ReleaseTexture(map);
    // A district without a map leaves the view empty.
    const bool known = district == 0 || district == 1;
    const auto& textures = MenuResourceManager::GetInstance()->textureManager;
    MapView::SetTexture(map, known && textures ? textures->FindEntry(kDistrictMaps[district]) : nullptr);
    MapView::SetDistrict(map, district);
    // Starting values only: Update replaces the position with one converted through the frame.
    map->screenX = float(Metric(12));
    map->screenY = float(Metric(13));
    map->extentX = map->extentY = float(Metric(10));
    map->mode = 2;
}

void HideoutCompleteFood::Update(float dt) {
    HideoutCompleteBase::Update(dt);
    if (!map) return;
    const int x = frame.ToDrawX(Metric(12));
    const int y = frame.ToDrawY(Metric(13));
    const int width = Metric(10);
    const int height = Metric(11);
    // The map is placed by its centre, the filter by its edges. With x 400 and width 300 the
    // centre is 550 and the rectangle runs from 400 to 700.
    map->screenX = float(x + width / 2);
    map->screenY = float(y + height / 2);
    MapView::Update(map, dt);
    ScreenEffect* effect = GetScreenEffect();
    const int rect[4] = {x, y, x + width, y + height};
    effect->SetFilterRect(rect);
    effect->Update(dt);
}

void HideoutCompleteFood::Draw() {
    HideoutCompleteBase::Draw();
    DrawStamp();
    DrawDistrictPlate();
    if (map) {
        // The map alone passes through the grey filter.
        ScreenEffect* effect = GetScreenEffect();
        effect->EnableMode(kGreyModeBit);
        MapView::Draw(map);
        effect->Apply();
        effect->DisableMode(kGreyModeBit);
    }
    // Drawn last, so the markers lie over the map and, with the grey mode off again, outside its
    // filter.
    DrawMarkers();
}

// Uses the counts cached by OnTabChanged: 4 of 5 draws nothing, 5 of 5 draws the stamp.
void HideoutCompleteFood::DrawStamp() {
    if (eaten_ < dishes_) return;
    const Color text = {frame.GetTextColor()};
    MenuResourceManager::GetInstance()->DrawSprite(0, frame.ToDrawX(Metric(0)), frame.ToDrawY(Metric(1)), &text, false);
}

// District 0 uses sprite 6 and district 1 sprite 7; other districts get no plate.
void HideoutCompleteFood::DrawDistrictPlate() {
    const uint8_t* shop = Shop(GetTabWindow()->GetCurrentTab());
    if (!shop) return;
    const int district = ReadU16LE(shop + 6);
    if (district != 0 && district != 1) return;
    const Color text = {frame.GetTextColor()};
    MenuResourceManager::GetInstance()->DrawSprite(uint32_t(6 + district), frame.ToDrawX(Metric(6)),
                                                   frame.ToDrawY(Metric(7)), &text, false);
}

void HideoutCompleteFood::DrawMarkers() {
    const uint8_t* shop = Shop(GetTabWindow()->GetCurrentTab());
    if (!shop || !map) return;
    const Color white = {0xFFFFFFFFu};
    for (int k = 0; k < kMarkers; ++k) {
        // Each marker is a pair of signed 16-bit values. The third pair sits at bytes 16 and 18,
        // which ends the 20-byte record.
        const int px = ReadS16LE(shop + 8 + 4 * k);
        const int py = ReadS16LE(shop + 10 + 4 * k);
        // A pair of zeros means an unused slot, so no marker can stand at the origin itself.
        if (px == 0 && py == 0) continue;
        float sx = 0.0f, sy = 0.0f;
        MapView::WorldToMap(map, &sx, &sy, float(px), float(py), 1.0f);
        MenuResourceManager::GetInstance()->DrawSprite(5, int(sx), int(sy), &white, true);
    }
}

void HideoutCompleteFood::DrawRow(int row, int x, int y, const Color* colour) {
    ListBoxItem* item = list ? list->GetItems()->At(row) : nullptr;
    if (!item || !DishIsNew(item->GetValue())) return;
    GetMarkIcon()->Draw(ColorArgb{colour->packed}, frame.RowToDrawX(x) + Metric(8), frame.RowToDrawY(y) + Metric(9));
}

void HideoutCompleteFood::SetupGuide() {
    SetupStandardGuide("AHI_0023", false);
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartHidden(8);
    guide->SetPartVisible(9);
    ShowHelp(-1);
}

void HideoutCompleteFood::Leave() {
    DestroyList();
    // The texture is released through the map, so this must come before the delete. The null
    // pointer afterwards lets Enter create a new map and keeps the destructor from deleting twice.
    if (map) MapView::ReleaseTexture(map);
    delete map;
    map = nullptr;
    ScreenEffect* effect = GetScreenEffect();
    // The screen effect is shared, so the grey filters set in Enter must not outlive this menu.
    effect->ResetFilters();
    effect->ResetDefaultFilter();
}
