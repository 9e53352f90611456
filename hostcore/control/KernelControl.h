// Kernel objects seen from tests: what a closed player must have given back.
#pragma once

namespace KernelControl {
int LiveThreads();
int LiveSemaphores();
// Starts (and restarts) since the last reset.
int ThreadsStarted();
}  // namespace KernelControl
