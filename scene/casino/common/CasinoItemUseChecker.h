// What the host item window asks of a table: which items it may not use,
// and the item the player chose.
#pragma once
#include "host/ItemWindow.h"

class CasinoResource;

class CasinoItemUseChecker : public ItemUseChecker {
public:
    CasinoItemUseChecker() {}
    bool IsUnusable(int itemId) override;
    // A usable item's kind becomes the resource's item in use.
    void OnItemUsed(int itemId) override;
    void OnUse(int itemId) { OnItemUsed(itemId); }

    CasinoResource* owner = nullptr;
};
