// hostcore's character edit record.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace EditData {
constexpr size_t kNeedsEdit = 0;  // word: the player has no edited character yet
int NeedsEdit(GameRecord* edit);
}  // namespace EditData
