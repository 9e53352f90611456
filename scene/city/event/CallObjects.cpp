/*
 * Implements three screens behind one start, update, draw and end interface, and the holder that
 * owns the current one. The holder delays Start until the resource manager reports its files
 * loaded, then forwards Update and Draw, and Release ends and deletes the object. CreateCallObject
 * makes the object that Set takes over.
 */
#include "scene/city/event/CallObjects.h"

#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/ItemStore.h"
#include "host/Random.h"
#include "host/ResourceManager.h"
#include "host/RewardSystem.h"
#include "host/ShopWindow.h"
#include "scene/city/ui/NyankoPrizeMenu.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void ShopEntrance::Start() {
    // Set even without a window, so the object counts as active until its first Update clears the
    // mark.
    active = 1;
    if (!window) return;
    window->SetMode(1);
    window->Open(0, 0);
}

void ShopEntrance::End() {
    if (window) window->Close();
}

void ShopEntrance::Update(float dt) {
    // Without a window there is nothing to wait for.
    if (!window) {
        active = 0;
        return;
    }
    window->Update(dt);
    if (window->IsFinished()) active = 0;
}

void ShopEntrance::Draw() {
    if (window) window->Draw();
}

namespace city {
// With 2 charms and 9 pieces, the loops grant 2 and then 2 more rewards (9 to 5 to 1), and 0
// charms and 1 piece are written back.
void COBilliken::Update(float) {
    int charms = ItemStore::GetCount(ItemStorePtr, kCharm);
    int pieces = ItemStore::GetCount(ItemStorePtr, kCharmPiece);
    bool granted = false;
    auto grant = [&granted] {
        GetRewardSystem()->Grant(kFirstReward + int(GetRandom()->Next(kRewardKinds)), 1, 1, 1);
        granted = true;
    };
    for (; charms > 0; --charms) grant();
    for (; pieces >= kPiecesPerReward; pieces -= kPiecesPerReward) grant();
    ItemStore::WriteCount(ItemStorePtr, kCharm, 2, charms);
    ItemStore::WriteCount(ItemStorePtr, kCharmPiece, 2, pieces);
    if (granted) GameFlagSet(kGrantedFlag);
    // Ends the object: IsActive reads `running` here, not the base class's `active`.
    running = 0;
}

// Covers an object deleted without End; after End the pointer is null and the delete does nothing.
CONyankoPrizeList::~CONyankoPrizeList() { delete display; }

void CONyankoPrizeList::Start() {
    if (display) return;
    display = new NyankoPrizeMenu;
    display->Open();
}

void CONyankoPrizeList::End() {
    if (!display) return;
    display->Close();
    delete display;
    display = nullptr;
}

void CONyankoPrizeList::Update(float dt) {
    if (display) display->Update(dt);
}

void CONyankoPrizeList::Draw() {
    if (display) display->Draw();
}

bool CONyankoPrizeList::IsActive() const { return display && display->IsOpen(); }
}  // namespace city

// Takes ownership of `next`. It must not be the object already held, since Release deletes that
// one first.
void CallObjectHolder::Set(AbstractCallObject* next) {
    Release();
    object = next;
}

void CallObjectHolder::Release() {
    if (!object) return;
    // An object still waiting for its files is deleted without End, because its Start never ran.
    if (started) object->End();
    delete object;
    object = nullptr;
    started = 0;
}

void CallObjectHolder::Update(float dt) {
    if (!object) return;
    if (started) {
        object->Update(dt);
    } else if (GetResourceManager()->IsLoaded()) {
        // Start takes this whole call; the first Update of the object comes with the next one.
        object->Start();
        started = 1;
    }
}

void CallObjectHolder::Draw() {
    if (object && started) object->Draw();
}

bool CallObjectHolder::IsRunning() const {
    if (!object) return false;
    // An object waiting for its files counts as running, so a caller polling this does not take it
    // for finished before it has begun.
    return !started || object->IsActive();
}

AbstractCallObject* CreateCallObject(uint32_t id, ShopWindow* shop) {
    GetResourceManager()->WaitLoad();
    switch (id) {
        case CallObjectHolder::kShopEntrance:
            return new ShopEntrance(shop);
        case CallObjectHolder::kBilliken:
            return new city::COBilliken;
        case CallObjectHolder::kNyankoPrizes:
            return new city::CONyankoPrizeList;
        default:
            return nullptr;
    }
}

void PreloadCallObject(uint32_t id) {
    // An unknown id returns before SetArchive, so the resource manager's current archive stays as
    // it was.
    if (id != CallObjectHolder::kShopEntrance && id != CallObjectHolder::kBilliken &&
        id != CallObjectHolder::kNyankoPrizes)
        return;
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("shop.cpk");
    for (const char* name : {"city_shop_cse.pack", "city_shop_lst.pack", "city_shop_tex.pack"}) rm->QueueFile(name, 0);
    rm->StartLoad();
}
