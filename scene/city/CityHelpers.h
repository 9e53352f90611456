// Small helpers many of the town's sources use, defined once so that the
// sources can compile together.
#pragma once
#include "scene/city/CityState.h"

namespace city {
// Radians to degrees.
inline constexpr float kDegrees = 57.29578f;

inline CityState* Town() { return CityState::Current(); }
}  // namespace city
