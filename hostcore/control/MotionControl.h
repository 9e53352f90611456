// A motion library seen from tests: what it was given.
#pragma once
#include <cstdint>
#include <vector>

#include "host/Motion.h"

namespace MotionControl {
// The first word of each pack loaded (tells packs apart after their
// temporary memory is gone), in load order.
const std::vector<uint32_t>& PackTags(const MotionLibrary* library);
// The keys of the entries added, in order.
const std::vector<uint32_t>& EntryKeys(const MotionLibrary* library);
}  // namespace MotionControl
