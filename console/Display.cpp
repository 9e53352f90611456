#include "console/Display.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/Control.h"

namespace console {
namespace detail {
void UtilitiesVblank();
}
namespace {
std::atomic<uint32_t> g_vcount{0};
std::mutex g_hookMutex;
std::function<void(uint32_t)> g_hook;
std::atomic<bool> g_realTime{false};
std::atomic<const void*> g_shown{nullptr};
std::mutex g_blankMutex;
std::condition_variable g_blank;
}  // namespace

int DisplayWaitVblankStart() {
    if (g_realTime) std::this_thread::sleep_for(std::chrono::microseconds(16683));
    uint32_t n = ++g_vcount;
    g_blank.notify_all();
    detail::UtilitiesVblank();
    std::function<void(uint32_t)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) hook(n);
    return 0;
}

uint32_t DisplayGetVcount() { return g_vcount.load(); }

bool DisplayIsRealTime() { return g_realTime.load(); }

int DisplayWaitVblank() {
    uint32_t seen = g_vcount.load();
    std::unique_lock<std::mutex> lock(g_blankMutex);
    g_blank.wait_for(lock, std::chrono::milliseconds(1), [&] { return g_vcount.load() != seen; });
    return 0;
}

// One display mode only: the frame buffer shown is the display. The mode
// asked for is neither checked nor kept.
int DisplaySetMode(int, int, int) { return 0; }

int DisplaySetFrameBuf(const void* top, int, int, int) {
    g_shown = top;
    return 0;
}

namespace control {

void SetVblankHook(std::function<void(uint32_t)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

void AdvanceVblanks(uint32_t count) { g_vcount += count; }
void SetRealTimeVblank(bool on) { g_realTime = on; }
const void* ShownFrameBuffer() { return g_shown.load(); }

void ResetDisplay() {
    SetVblankHook(nullptr);
    g_vcount = 0;
    g_realTime = false;
    g_shown = nullptr;
}

}  // namespace control
}  // namespace console
