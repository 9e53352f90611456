#include "host/SystemData.h"

namespace SystemData {
int GetDifficulty(GameRecord* system) { return system->S32(kDifficulty); }
}  // namespace SystemData
