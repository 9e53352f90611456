// Kernel objects seen from tests: what a closed player must have given back.
#pragma once

namespace KernelControl {
int LiveThreads();
int LiveSemaphores();
// Starts (and restarts) since the last reset.
int ThreadsStarted();
// The vblank wait's share for the other threads: returns once every running
// thread has done a few passes of its loop or is blocked (bounded).
void SettleThreads();
// The same with `passes` passes a thread: a frame's own vblank wait.
void SettleThreads(unsigned passes);
// A test's own end for ExitProgram, called after the call is recorded; it
// must not return (it throws). Null (the default) ends the process.
typedef void (*ExitHook)(int status);
void SetExitHook(ExitHook hook);
}  // namespace KernelControl
