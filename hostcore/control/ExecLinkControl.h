// The exec-link operations seen from the runner and tests.
#pragma once
#include <cstdint>

namespace ExecLinkControl {
// Only the runner lets the loader replace the process; it flushes what it
// must keep (trace, records) in `beforeExec`. Elsewhere a boot is checked
// against the disc's table and refused.
typedef void (*BeforeExecHook)();
void AllowExec(BeforeExecHook beforeExec);
// The loader's answer to the last boot (0 none).
int LastRefusal();
// The return boot's block B, as the simulator left it: into the exec-link
// record, and the purse settled by the visit's spend (Money2 - Money1, so a
// visit that rented nothing changes nothing).
void TakeReturnedBlock(const uint8_t* blockB);
}  // namespace ExecLinkControl
