#include "console/Control.h"

#include <atomic>

#include "console/Kernel.h"

namespace console {
namespace detail {
extern std::atomic<uint32_t> g_dcacheWritebacks;
}
namespace control {

void ResetIo();
void ResetDisplay();
void ResetCtrl();
void ResetClock();
void ResetAdhoc();
void ResetFont();
void ResetGraphics();
void ResetUtility();
void ResetAudio();
void ResetMpeg();
void ResetModules();
void ResetCallbacks();
void ResetKernelMemcpy();

void Reset() {
    ResetIo();
    ResetDisplay();
    ResetCtrl();
    ResetClock();
    ResetGraphics();
    ResetUtility();
    ResetAudio();
    ResetMpeg();
    ResetModules();
    ResetAdhoc();
    ResetFont();
    ResetCallbacks();
    ResetKernelMemcpy();
    ClearThreadLog();
    // User memory becomes one free chunk of 24 MiB, so sizes set by an earlier test do not carry
    // over.
    SetUserMemoryChunks({24u * 1024 * 1024});
    detail::g_dcacheWritebacks = 0;
}

uint32_t DcacheWritebacks() { return detail::g_dcacheWritebacks.load(); }

}  // namespace control
}  // namespace console
