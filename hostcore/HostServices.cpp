/*
 * Defines two movie resume globals, which a module reset returns to -1 and 0, and two movie events
 * that are only traced.
 */
#include "host/HostServices.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

int32_t MovieResumeSegment = -1;
int32_t MovieResumeFrame = 0;

namespace {
void ResetHostServices() {
    MovieResumeSegment = -1;
    MovieResumeFrame = 0;
}
StandIn::Module g_hostServicesModule("HostServices", &ResetHostServices);
}  // namespace

namespace HostServices {
void MovieLoaded() { HOST_CALL(); }
void MovieReleased() { HOST_CALL(); }
}  // namespace HostServices
