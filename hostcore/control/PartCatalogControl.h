// The parts catalogue seen from tests: a catalogue set in place of the disc's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/PartCatalog.h"

namespace PartCatalogControl {
// Replace the catalogue (the disc's is then not read).
void Set(const std::vector<uint8_t> tables[PartCatalog::kSlotCount], const std::vector<uint8_t>& colors,
         const std::u16string& names);
}  // namespace PartCatalogControl
