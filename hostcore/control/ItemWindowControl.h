// The item window seen from tests: item kinds, the player's choice and the
// checker the window holds.
#pragma once
#include "host/ItemWindow.h"

namespace ItemWindowControl {
// The kind GetItemDefinition gives item `item`.
void SetItemKind(int item, int kind);
// The player chooses `item` in the waiting window, as CIRCLE on its slot
// would; false when no window waits or the checker refuses the item.
bool ChooseItem(int item);
ItemUseChecker* Checker();
// An item record of the item system: its type, data block (kItemDataSize
// bytes) and four region-healing values (either may be null: zeros).
void SetItemRecord(int item, int type, const uint8_t* data, const int* recovery);
// A scene registered both item hooks.
bool HasItemHooks();
}  // namespace ItemWindowControl
