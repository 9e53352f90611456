// The object manager's model library: model packs a scene adds with the
// texture packs their models name, and shared level-of-detail models looked
// up by name key.
#pragma once
#include <cstdint>

#include "host/ModelData.h"  // LodRef

namespace ModelLibrary {
// Adds the models of a model pack (one model an entry, by the key of its
// name) and the texture pack they name; the packs stay the caller's until
// Clear. Recorded. Not a pack: nothing is added.
void AddPacks(const void* models, uint32_t modelsSize, const void* textures, uint32_t texturesSize);
// Forgets every pack added (recorded); shared models already handed out stay
// valid.
void Clear();
// The cat figures the packs hold, by their naming "QZIN<kind>_Z<pose>_NH":
// kinds counted from 001 with pose 01, poses from 01 of kind 001.
int KindCount();
int PoseCount();
// The shared model of the entry `key` (recorded with the key and whether it
// was found); empty when no pack added holds it. An entry holding a model
// file (host/ModelData.h) gives a model drawn at level 0; any other entry a
// model with no levels, which draws nothing.
LodRef FindLod(uint32_t key);
}  // namespace ModelLibrary
