/*
 * Hands a boot request to the program loader with video memory as the block to carry over, takes
 * that memory back at the next start, and keeps the hold mode as a plain number.
 */
#include "console/LoadExec.h"

#include <atomic>

#include "common/execlink/ProgramLoader.h"
#include "console/Control.h"
#include "console/Graphics.h"

namespace console {
namespace {
std::atomic<int> g_hold{0};
}

int KernelLoadExec(const char* path, const LoadExecParam* param) {
    // A null path or parameter block is answered as an unknown path, before param is read.
    if (!path || !param) return ProgramLoader::kErrorUnknownPath;
    return ProgramLoader::LoadExec(control::DeviceDirectory("disc0:"), path, param->argp, param->args, GeEdramGetAddr(),
                                   GeEdramGetSize());
}

int DisplaySetHoldMode(int on) {
    g_hold = on;
    return 0;
}
int DisplayHoldMode() { return g_hold; }

namespace control {
bool ReceiveVideoMemory() { return ProgramLoader::ReceiveVideoMemory(GeEdramGetAddr(), GeEdramGetSize()); }
}  // namespace control
}  // namespace console
