// Stand-in for the console's program loader and the display's hold mode. A
// boot path is looked up in the table of the disc mapped as "disc0:"; the
// process then becomes that program, video memory going with it (see
// common/execlink/ProgramLoader.h).
#pragma once
#include <cstdint>

namespace console {

struct LoadExecParam {
    uint32_t size;     // 16
    uint32_t args;     // argument length in bytes
    const void* argp;  // the argument block
    const char* key;   // none
};

// Returns only when the loader refuses (a negative code).
int KernelLoadExec(const char* path, const LoadExecParam* param);
// The display keeps its last picture while the next program starts (recorded only).
int DisplaySetHoldMode(int on);
int DisplayHoldMode();

}  // namespace console

namespace console::control {
// At the program's start: video memory as the previous program left it
// (false on a plain start).
bool ReceiveVideoMemory();
}  // namespace console::control
