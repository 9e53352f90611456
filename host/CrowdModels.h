// hostcore's crowd model cache: the bystander models of a battle, loaded as
// pairs of archives and drawn one bystander at a time (recorded). The models
// go with the overlay that loaded them.
#pragma once
#include <cstdint>

#include "host/Types.h"

class LightSet;

namespace CrowdModels {
// Load one model pair; a missing archive (null) is skipped.
void LoadPair(const void* a, const void* b);
void Release();
// Draw bystander `index` with its model `model` at `position`.
void Draw(int index, int model, const Vector3* position, float yaw, float alpha, LightSet* lights);
}  // namespace CrowdModels
