/*
 * Owns the task and environment objects behind the two global pointers.
 */
#include "host/HostTask.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
HostTask g_hostTask;
HostEnv g_hostEnv = {{0, 0, 0, 0}};

void ResetHostTask() {
    // Assigns in place, so HostTaskPtr and HostEnvPtr remain valid across a reset.
    g_hostTask = HostTask();
    g_hostEnv = HostEnv{{0, 0, 0, 0}};
}
StandIn::Module g_hostTaskModule("HostTask", &ResetHostTask);
}  // namespace

HostTask* HostTaskPtr = &g_hostTask;
HostEnv* HostEnvPtr = &g_hostEnv;
void HostTask::Reset() {
    HOST_CALL();
    ++resets_;
}
void HostTask::Begin() { HOST_CALL(); }
