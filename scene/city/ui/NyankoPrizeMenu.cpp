#include "scene/city/ui/NyankoPrizeMenu.h"

#include <string>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/GuideOverlay.h"
#include "host/ItemStore.h"
#include "host/ListBox.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "scene/city/CityState.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// The row label: the message with its first "%d" replaced by the number (the
// message is data, never used as a format), cut to 8 characters.
std::string RowLabel(const char* message, int number) {
    std::string text = message ? message : "";
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text.substr(0, 8);
}

void OnCursor(void* self, ListBox* list, ListBoxItem*) {
    static_cast<NyankoPrizeMenu*>(self)->ShowDescription(list->cursorRow);
}
}  // namespace

NyankoPrizeMenu::~NyankoPrizeMenu() { delete menu; }

void NyankoPrizeMenu::Open() {
    if (menu) return;
    menu = new CategoryMenu;
    const CityState* city = CityState::Instance();
    const void* tables[4] = {};
    uint32_t sizes[4] = {};
    for (int i = 0; i < 4; ++i) tables[i] = city ? city->FindPackEntry(kTables[i], &sizes[i]) : nullptr;
    menu->SetTables(tables[0], tables[1], tables[2], tables[3], sizes[0], sizes[1], sizes[2], sizes[3]);
    menu->SetCategory(kCategory);
    // The second word of every entry: the player's count of its item.
    for (int i = 0; i < menu->EntryCount(); ++i)
        if (int32_t* e = menu->EntryAt(i)) e[1] = ItemStore::GetCount(ItemStorePtr, e[0]);
    menu->GetList()->SetCursorCallback(&OnCursor, this);
    Fill(kCategory);
    menu->Open();
    GuideOverlay* guide = GetGuideOverlay();
    guide->Reset(0);
    for (int part : {0, 2, 3, 5, 8}) guide->SetPartHidden(part);
    guide->SetPartVisible(6, 9);
    guide->SetPartText(6, MessageTable::GetText(kGuideText));
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    ShowDescription(-1);
}

void NyankoPrizeMenu::Fill(int category) {
    ListBoxItems* rows = menu->GetList()->GetItems();
    rows->Clear();
    const uint8_t* values = nullptr;
    const int n = menu->GetGroup(category, &values);
    const char* label = MessageTable::GetText(kRowLabel);
    for (int i = 0; i < n; ++i) {
        const int value = ReadS32LE(values + 4 * size_t(i));
        const int32_t* e = menu->FindEntry(value);
        // A prize the line-up does not carry, or one priced below 0, is not offered.
        if (!e || e[2] < 0) continue;
        ListBoxItem* row = rows->AddEmptyItem();
        row->SetText(RowLabel(label, i + 1).c_str());
        row->SetValue(value);
        row->SetValue2(e[1]);
        const uint8_t* record = ItemStore::GetCountPtr(ItemStorePtr, value);
        row->GetCells()->At(2)->SetText(record ? MessageTable::GetText(ReadU32LE(record)) : "");
        row->GetCells()->At(3)->SetText(std::to_string(value).c_str());
        if (GameFlagTest(NameHashAppendNumber(kReceivedFlag, uint32_t(i + 1), 2))) row->SetEnabled(0);
    }
}

void NyankoPrizeMenu::ShowDescription(int row) {
    ListBoxItems* rows = menu->GetList()->GetItems();
    GuideOverlay* guide = GetGuideOverlay();
    ListBoxItem* item = rows->At(row < 0 ? 0 : row);
    if (!item) {
        guide->SetPartText(4, "");
        return;
    }
    // The item's description: the second word of its record.
    const uint8_t* record = ItemStore::GetCountPtr(ItemStorePtr, item->GetValue());
    guide->SetPartText(4, record ? MessageTable::GetText(ReadU32LE(record + 4)) : "");
}

void NyankoPrizeMenu::Update(float dt) {
    if (!menu) return;
    // The frame's update opens the window around the list; the list itself
    // takes the pad in the menu's own pass, run from Draw.
    menu->GetFrame()->Update(dt);
    if (menu->IsWaiting() && (GetPad()->pressed & kPadCross)) menu->Close();
    GetGuideOverlay()->Update(dt);
}

void NyankoPrizeMenu::Draw() {
    if (!menu) return;
    menu->Update();
    GetGuideOverlay()->Draw();
}

bool NyankoPrizeMenu::IsOpen() const { return menu && !menu->IsClosed(); }

void NyankoPrizeMenu::Close() {
    GetGuideOverlay()->Clear();
    delete menu;
    menu = nullptr;
}
}  // namespace city
