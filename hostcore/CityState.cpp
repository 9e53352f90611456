#include "host/CityState.h"

#include "host/Trace.h"

namespace CityState {
int GetCostume(GameRecord* city) { return city->S32(kCostume); }

void PrepareReturn(GameRecord* city) {
    HOST_CALL();
    city->SetU8(kReturnPending, 1);
}
}  // namespace CityState
