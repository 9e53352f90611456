// The exec-link operations seen from the runner and tests.
#pragma once

namespace ExecLinkControl {
// Only the runner lets the loader replace the process; it flushes what it
// must keep (trace, records) in `beforeExec`. Elsewhere a boot is checked
// against the disc's table and refused.
typedef void (*BeforeExecHook)();
void AllowExec(BeforeExecHook beforeExec);
// The loader's answer to the last boot (0 none).
int LastRefusal();
}  // namespace ExecLinkControl
