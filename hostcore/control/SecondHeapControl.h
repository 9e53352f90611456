// The second heap seen from tests: its live blocks.
#pragma once
#include <cstddef>

namespace SecondHeapControl {
size_t Blocks();
}  // namespace SecondHeapControl
