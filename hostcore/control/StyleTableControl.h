// The style table seen from tests: entries of their own.
#pragma once
#include <cstdint>
#include <vector>

#include "host/StyleTable.h"

namespace StyleTableControl {
// The seven ids of (style, level); false for an entry outside the table.
// StandIn::Reset brings back the stand-in's own table.
bool SetIds(int style, int level, const uint16_t ids[7]);
// The three skill ids of (style, level); false outside the table.
bool SetSkills(int style, int level, const uint8_t ids[3]);
// The value of skill `id` (0..255); false outside the table.
bool SetSkillValue(int id, float value);
// The seven ability bases of (style, level), kept over the disc's; false
// outside the table.
bool SetAbilityBases(int style, int level, const uint8_t bases[StyleTable::kAbilityCount]);
// The styles the next CollectUnlocks (network: CollectNetworkUnlocks) finds.
void SetUnlocks(const std::vector<int>& entries, bool network = false);
// The list the next CollectUnlocks leaves as it stands (a count that may be
// negative, and entries).
void SetUnlockList(int count, const std::vector<int>& entries);
}  // namespace StyleTableControl
