// The stage light one character is drawn under: the town's characters and
// the cat cafe's bracket each character's draw with Begin and End.
#pragma once
#include "host/Types.h"

namespace city {
struct CharacterLight {
    // Lighting and the first light on; the stage light placed at a copy of
    // `position` and begun.
    static void Begin(const Vector3* position);
    static void End();
};
}  // namespace city
