#include "console/Display.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/Control.h"
#include "console/Schedule.h"

namespace console {
namespace detail {
void UtilitiesVblank();
}
namespace {
std::atomic<uint32_t> g_vcount{0};  // written under detail::g_sched
std::mutex g_hookMutex;
std::function<void(uint32_t)> g_hook;
std::atomic<bool> g_realTime{false};
std::atomic<const void*> g_shown{nullptr};
// A thread that polls without ever waiting in the kernel (or waits on a host
// call the kernel does not know) holds a vertical blank back this long at most.
constexpr std::chrono::seconds kWaitLimit{2};
constexpr std::chrono::microseconds kFrame{16683};
// Frames run while a thread waits for a blank or one came this recently: a
// thread waiting for the next blank then waits for it (its own pace is the
// frames'), else about a millisecond.
constexpr std::chrono::milliseconds kFramesRun{100};
// Looks (yielding between) a thread bringing or waiting for a blank takes
// before it sleeps. In real time none: the blank is a frame's wait away, and
// looking for it would keep the cores busy the whole frame.
constexpr int kSpins = 64;
std::chrono::steady_clock::time_point g_lastBlank;  // under detail::g_sched
int g_blanking = 0;                                 // threads in DisplayWaitVblankStart, likewise

// A thread woken by a blank goes on once the more urgent ones it woke wait
// again (a thread that never does holds it this long at most).
void AfterMoreUrgent(std::unique_lock<std::mutex>& lock) {
    detail::g_blankCv.wait_for(lock, kWaitLimit, [] { return !detail::MoreUrgentWoken(); });
}
}  // namespace

int DisplayWaitVblankStart() {
    uint32_t n;
    {
        std::unique_lock<std::mutex> lock(detail::g_sched);
        const uint32_t seen = g_vcount.load();
        // The blank comes once every other thread waits (and, in real time,
        // a frame after the one before); another thread waiting for the same
        // blank may bring it first.
        auto blankCame = [&] { return g_vcount.load() != seen; };
        detail::Park([](const void* p) { return (*static_cast<const decltype(blankCame)*>(p))(); }, &blankCame);
        detail::BeginBlankStart();
        ++g_blanking;
        // The others mostly park within a few microseconds of each other:
        // looking again a few times before sleeping saves a wake-up a frame.
        const int spins = g_realTime ? 0 : kSpins;
        for (int i = 0; i < spins && !blankCame() && !detail::OthersWait(); ++i) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
        detail::g_blankCv.wait_for(lock, kWaitLimit, [&] { return blankCame() || detail::OthersWait(); });
        if (g_realTime) detail::g_blankCv.wait_until(lock, g_lastBlank + kFrame, blankCame);
        --g_blanking;
        detail::Unpark();
        if (blankCame()) {
            detail::EndBlankStart();
            AfterMoreUrgent(lock);
            return 0;
        }
        n = ++g_vcount;
        g_lastBlank = std::chrono::steady_clock::now();
        detail::WakeBlankStarters();
        detail::EndBlankStart();
    }
    // After the unlock: the threads woken do not block on the lock at once.
    detail::g_blankCv.notify_all();
    detail::g_vblankCv.notify_all();
    detail::UtilitiesVblank();
    std::function<void(uint32_t)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) hook(n);
    std::unique_lock<std::mutex> lock(detail::g_sched);
    AfterMoreUrgent(lock);
    return 0;
}

uint32_t DisplayGetVcount() { return g_vcount.load(); }

bool DisplayIsRealTime() { return g_realTime.load(); }

int DisplayWaitVblank() {
    std::unique_lock<std::mutex> lock(detail::g_sched);
    const uint32_t seen = g_vcount.load();
    const bool framesRun = g_blanking > 0 || std::chrono::steady_clock::now() - g_lastBlank < kFramesRun;
    const std::chrono::microseconds limit = framesRun ? kFramesRun : std::chrono::milliseconds(1);
    auto blankCame = [&] { return g_vcount.load() != seen; };
    // The others see this thread wait for the blank. It stops waiting at once
    // when its joiner waits for it and no other thread can bring the blank (a
    // frame loop waiting for its helpers to stop): no blank can come before
    // it ends.
    auto over = [&] { return blankCame() || (g_blanking == 0 && detail::BlankOutOfReach()); };
    detail::Park([](const void* p) { return (*static_cast<const decltype(blankCame)*>(p))(); }, &blankCame);
    detail::BeginBlankWait();
    // The looks end as soon as the wait is over: on a loaded host each yield
    // may give the core away for a whole time slice. With no frames running
    // no blank is near, and a sound thread outputting once a wait would spend
    // its 64 yields on every output.
    const int spins = g_realTime || !framesRun ? 0 : kSpins;
    for (int i = 0; i < spins && !over(); ++i) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    detail::g_vblankCv.wait_for(lock, limit, over);
    detail::EndBlankWait();
    detail::Unpark();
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

void AdvanceVblanks(uint32_t count) {
    std::lock_guard<std::mutex> lock(detail::g_sched);
    g_vcount += count;
    detail::g_blankCv.notify_all();
    detail::g_vblankCv.notify_all();
}
void SetRealTimeVblank(bool on) { g_realTime = on; }
const void* ShownFrameBuffer() { return g_shown.load(); }

void ResetDisplay() {
    SetVblankHook(nullptr);
    std::lock_guard<std::mutex> lock(detail::g_sched);
    g_vcount = 0;
    g_lastBlank = {};
    g_realTime = false;
    g_shown = nullptr;
}

}  // namespace control
}  // namespace console
