// The object manager seen from tests: the objects a scene has not given back.
#pragma once
#include <cstddef>
#include <vector>

#include "host/ObjectManager.h"

namespace ObjectManagerControl {
// Objects made and not yet released (an unloaded overlay's leftovers are
// released with it).
size_t LiveObjects();
// The figures among them, oldest first.
std::vector<Figure*> LiveFigures();
// The town's non-player sets loaded: bit 0 W, 1 S, 2 E.
int NpcSetsLoaded();
// Model data blocks registered and not yet released.
int ModelBlocks();
// The model id a CreateObject figure was made of (-1: not such a figure).
int ObjectModel(const Figure* figure);
// The loaded model pack: whether one is, and how many models it holds.
bool ModelPackLoaded();
size_t ModelPackKeys();
// Stands the stage's object named `nameKey` at `position`.
void PlaceStageObject(StageObject* stage, uint32_t nameKey, Vector3 position);
}  // namespace ObjectManagerControl
