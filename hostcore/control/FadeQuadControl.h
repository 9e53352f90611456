// The fade quad seen from tests: how often one was drawn and in what colour.
#pragma once
#include <cstdint>

namespace FadeQuadControl {
uint32_t Draws();
uint32_t LastColour();
}  // namespace FadeQuadControl
