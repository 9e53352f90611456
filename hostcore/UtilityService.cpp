#include "host/UtilityService.h"

#include "host/Trace.h"

namespace UtilityService {
void EnterMovie() { HOST_CALL(); }
void LeaveMovie() { HOST_CALL(); }
}  // namespace UtilityService
