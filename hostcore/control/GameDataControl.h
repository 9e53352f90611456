// The game-data block seen from tests.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace GameDataControl {
// Size of each record in the stand-in (large enough for every offset the
// scenes use).
size_t RecordSize(GameRecordId id);
// Zero every record and point every slot back at hostcore's own record (new game).
void Reset();
// The records of a new game (the runner's start without a prepared game):
// the few words a new game does not leave at zero.
void StartNewGame();
// The next serialisation of `part` (1 or 2) fails, as when the image does
// not fit (0: none fails).
void FailSerialization(int part);
}  // namespace GameDataControl
