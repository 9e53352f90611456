// The style table seen from tests: entries of their own.
#pragma once
#include <cstdint>

#include "host/StyleTable.h"

namespace StyleTableControl {
// The seven ids of (style, level); false for an entry outside the table.
// StandIn::Reset brings back the stand-in's own table.
bool SetIds(int style, int level, const uint16_t ids[7]);
}  // namespace StyleTableControl
