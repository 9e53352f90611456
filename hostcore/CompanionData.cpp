#include "host/CompanionData.h"

namespace CompanionData {
int GetId(GameRecord* companion) { return companion->S32(kId); }
int GetState(GameRecord* companion) { return companion->S32(kState); }
}  // namespace CompanionData
