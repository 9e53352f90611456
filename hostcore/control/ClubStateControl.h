// The club record's stand-in services seen from tests and the runner.
#pragma once
#include "host/ClubState.h"

namespace ClubStateControl {
// Gives item `item` (0..ItemShop::kItemCount-1) this shop record instead of
// the stand-in's rule; others are ignored.
void SetItemRecord(int item, const ItemShopRecord& record);
}  // namespace ClubStateControl
