// The main heap seen from tests: its live blocks.
#pragma once
#include <cstddef>

namespace MainHeapControl {
size_t Blocks();
}  // namespace MainHeapControl
