// hostcore's cat-lounge record (CatLoungePtr): the cats the player has
// brought to the lounge. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace CatLounge {
constexpr size_t kCount = 0;      // word: cats in the lounge
constexpr size_t kRareCount = 4;  // word: how many of them are rare

// Counts below 0 in a damaged record read as 0; a null record reads 0.
int GetCount(GameRecord* lounge);
int GetRareCount(GameRecord* lounge);
}  // namespace CatLounge
