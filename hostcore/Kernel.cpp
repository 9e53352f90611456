#include "host/Kernel.h"

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/KernelControl.h"

namespace {
constexpr int kErrorUnknownId = int(0x800201CB);
constexpr int kErrorNotDormant = int(0x800201A4);

struct ThreadSlot {
    std::string name;
    ThreadEntry entry = nullptr;
    std::mutex joinLock;  // one joiner at a time
    std::thread thread;
    std::vector<uint8_t> arg;
    // Guarded by g_passLock: what the vblank wait looks at.
    bool running = false;
    bool blocked = false;
    unsigned passes = 0;
};

struct SemaSlot {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    int max = 1;
    bool deleted = false;
};

std::mutex g_kernelLock;
std::map<int, std::shared_ptr<ThreadSlot>> g_threads;
std::map<int, std::shared_ptr<SemaSlot>> g_semas;
int g_nextId = 1;
int g_threadsStarted = 0;

// The vblank wait. On the console the main thread's wait for the vertical
// blank hands most of a frame to the other threads; here frames run as fast as
// the host allows, so a reader thread starved by a busy machine would fall
// behind the frames and what a movie shows would depend on the load. The wait
// lets every running thread finish a few passes of its loop (a delay) or block
// first, bounded so that a thread spinning without delays cannot hang a frame.
std::mutex g_passLock;
std::condition_variable g_passChanged;
thread_local ThreadSlot* t_self = nullptr;
constexpr unsigned kSettlePasses = 4;
constexpr auto kSettleLimit = std::chrono::milliseconds(250);

void SetBlocked(bool blocked) {
    if (!t_self) return;
    std::lock_guard<std::mutex> guard(g_passLock);
    t_self->blocked = blocked;
    g_passChanged.notify_all();
}

std::shared_ptr<ThreadSlot> FindThread(int id) {
    std::lock_guard<std::mutex> guard(g_kernelLock);
    auto it = g_threads.find(id);
    return it == g_threads.end() ? nullptr : it->second;
}
std::shared_ptr<SemaSlot> FindSema(int id) {
    std::lock_guard<std::mutex> guard(g_kernelLock);
    auto it = g_semas.find(id);
    return it == g_semas.end() ? nullptr : it->second;
}
void Join(ThreadSlot& slot) {
    std::lock_guard<std::mutex> guard(slot.joinLock);
    if (slot.thread.joinable()) slot.thread.join();
}
}  // namespace

int CreateThread(const char* name, ThreadEntry entry, int, int, unsigned, const void*) {
    auto slot = std::make_shared<ThreadSlot>();
    slot->name = name ? name : "";
    slot->entry = entry;
    std::lock_guard<std::mutex> guard(g_kernelLock);
    const int id = g_nextId++;
    g_threads[id] = slot;
    return id;
}

int StartThread(int id, unsigned argSize, const void* arg) {
    auto slot = FindThread(id);
    if (!slot || !slot->entry) return kErrorUnknownId;
    {
        std::lock_guard<std::mutex> countGuard(g_kernelLock);
        ++g_threadsStarted;
    }
    // g_kernelLock is never taken under a join lock (DeleteThread nests them the
    // other way round).
    std::lock_guard<std::mutex> guard(slot->joinLock);
    // A restart follows the thread's own end; joining here only reaps it.
    if (slot->thread.joinable()) {
        slot->thread.join();
    }
    slot->arg.assign(argSize, 0);
    if (argSize && arg) std::memcpy(slot->arg.data(), arg, argSize);
    ThreadSlot* raw = slot.get();
    {
        std::lock_guard<std::mutex> passGuard(g_passLock);
        raw->running = true;
        raw->blocked = false;
    }
    slot->thread = std::thread([raw, argSize]() {
        t_self = raw;
        raw->entry(argSize, raw->arg.empty() ? nullptr : raw->arg.data());
        std::lock_guard<std::mutex> passGuard(g_passLock);
        raw->running = false;
        g_passChanged.notify_all();
    });
    return 0;
}

int WaitThreadEnd(int id, const void*) {
    auto slot = FindThread(id);
    if (!slot) return kErrorUnknownId;
    SetBlocked(true);
    Join(*slot);
    SetBlocked(false);
    return 0;
}

int DeleteThread(int id) {
    std::shared_ptr<ThreadSlot> slot;
    {
        std::lock_guard<std::mutex> guard(g_kernelLock);
        auto it = g_threads.find(id);
        if (it == g_threads.end()) return kErrorUnknownId;
        slot = it->second;
        {
            std::lock_guard<std::mutex> joinGuard(slot->joinLock);
            if (slot->thread.joinable()) return kErrorNotDormant;
        }
        g_threads.erase(it);
    }
    return 0;
}

int ExitThread(int status) { return status; }

namespace {
KernelControl::ExitHook g_exitHook = nullptr;
}  // namespace
void KernelControl::SetExitHook(ExitHook hook) { g_exitHook = hook; }
void ExitProgram(int status) {
    HOST_CALL(status);
    if (g_exitHook) g_exitHook(status);
    std::exit(status);
}

void ThreadDelay(uint32_t microseconds) {
    if (t_self) {
        std::lock_guard<std::mutex> guard(g_passLock);
        ++t_self->passes;
        g_passChanged.notify_all();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
void DelayThread(uint32_t microseconds) { ThreadDelay(microseconds); }

int CreateSemaphore(const char*, unsigned, int initial, int max, const void*) {
    auto slot = std::make_shared<SemaSlot>();
    slot->count = initial;
    slot->max = max;
    std::lock_guard<std::mutex> guard(g_kernelLock);
    const int id = g_nextId++;
    g_semas[id] = slot;
    return id;
}

int DeleteSemaphore(int id) {
    std::shared_ptr<SemaSlot> slot;
    {
        std::lock_guard<std::mutex> guard(g_kernelLock);
        auto it = g_semas.find(id);
        if (it == g_semas.end()) return kErrorUnknownId;
        slot = it->second;
        g_semas.erase(it);
    }
    std::lock_guard<std::mutex> guard(slot->lock);
    slot->deleted = true;
    slot->changed.notify_all();
    return 0;
}

int WaitSemaphore(int id, int count, const void*) {
    auto slot = FindSema(id);
    if (!slot) return kErrorUnknownId;
    std::unique_lock<std::mutex> guard(slot->lock);
    // A free semaphore is taken without blocking: a thread marked blocked for
    // it would let the vblank wait stop waiting for a thread that is only
    // slow to be scheduled.
    if (!slot->deleted && slot->count >= count) {
        slot->count -= count;
        return 0;
    }
    guard.unlock();
    SetBlocked(true);
    guard.lock();
    slot->changed.wait(guard, [&] { return slot->deleted || slot->count >= count; });
    const bool deleted = slot->deleted;
    if (!deleted) slot->count -= count;
    guard.unlock();
    SetBlocked(false);
    return deleted ? kErrorUnknownId : 0;
}

int SignalSemaphore(int id, int count) {
    auto slot = FindSema(id);
    if (!slot) return kErrorUnknownId;
    std::lock_guard<std::mutex> guard(slot->lock);
    if (slot->count + count > slot->max) return int(0x800201A8);
    slot->count += count;
    slot->changed.notify_all();
    return 0;
}

namespace KernelControl {
int LiveThreads() {
    std::lock_guard<std::mutex> guard(g_kernelLock);
    return int(g_threads.size());
}
int ThreadsStarted() {
    std::lock_guard<std::mutex> guard(g_kernelLock);
    return g_threadsStarted;
}
int LiveSemaphores() {
    std::lock_guard<std::mutex> guard(g_kernelLock);
    return int(g_semas.size());
}

void SettleThreads() { SettleThreads(kSettlePasses); }

void SettleThreads(unsigned passes) {
    std::vector<std::shared_ptr<ThreadSlot>> slots;
    {
        std::lock_guard<std::mutex> guard(g_kernelLock);
        for (auto& entry : g_threads) slots.push_back(entry.second);
    }
    std::unique_lock<std::mutex> guard(g_passLock);
    std::vector<unsigned> start;
    start.reserve(slots.size());
    for (auto& slot : slots) start.push_back(slot->passes);
    g_passChanged.wait_for(guard, kSettleLimit, [&] {
        for (size_t i = 0; i < slots.size(); ++i) {
            const ThreadSlot& t = *slots[i];
            if (t.running && !t.blocked && t.passes - start[i] < passes) return false;
        }
        return true;
    });
}
}  // namespace KernelControl

namespace {
// Threads left by a test are joined, never detached: a stray thread must not
// outlive the state it reads.
void ResetKernel() {
    std::map<int, std::shared_ptr<ThreadSlot>> threads;
    {
        std::lock_guard<std::mutex> guard(g_kernelLock);
        threads.swap(g_threads);
        g_semas.clear();
        g_threadsStarted = 0;
    }
    for (auto& entry : threads) Join(*entry.second);
}
StandIn::Module g_kernelModule("Kernel", &ResetKernel);
}  // namespace
