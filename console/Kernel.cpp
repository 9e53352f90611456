/*
 * Runs console threads as host threads and keeps them in step through one mutex, g_sched, and its
 * condition variables. Threads, semaphores and event flags are looked up by id under g_tableMutex
 * and held by shared_ptr, so a waiter keeps its object alive past a delete. A waiting thread is
 * marked parked in g_live, and AllWait, OthersWait and BlankOutOfReach read those marks to tell
 * whether a vertical blank may come. Time is a counter that ThreadDelay moves. Callbacks, game
 * exit, the copy log and the user memory stand apart under locks of their own; user memory is
 * accounted per chunk while its bytes come from the host heap.
 */
#include "console/Kernel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/Schedule.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
// Without the sanitizer these only evaluate their arguments, so the callers need no condition of
// their own.
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

namespace console {
namespace {

struct Thread {
    std::string name;
    int priority = 0;
    ThreadEntry entry = nullptr;
    std::thread thread;
    std::vector<uint8_t> arg;
    int exitStatus = 0;
    bool started = false;
    // Under g_sched: ended, and what the thread waits on (parked) if it waits;
    // the threads waiting for its end; whether it waits for a blank.
    bool ended = false;
    bool parked = false;
    int joiners = 0;
    bool blankWait = false;
    // Waits for a blank in DisplayWaitVblankStart; woken by the last blank
    // and not yet waiting again.
    bool blankStart = false;
    bool woken = false;
    // Its less urgent starter waits for it to wait first.
    bool starterWaits = false;
    // ready(what) tells whether the awaited condition already holds; null marks a block outside
    // the kernel. Both are read only while parked is set.
    detail::ReadyFn ready = nullptr;
    const void* what = nullptr;
};

struct Sema {
    std::string name;
    int count = 0;
    int max = 1;
    int waiters = 0;
    bool deleted = false;
    bool byPriority = false;
    // Under g_sched: the waiters' priorities and arrival tickets.
    struct Waiter {
        int priority;
        uint64_t ticket;
    };
    std::vector<Waiter> queue;
    uint64_t nextTicket = 0;
    // The ticket served next: the earliest, or the most urgent one's.
    uint64_t Next() const {
        // A lower number is more urgent, and equal ones go by arrival. By priority, the waiters
        // (32, ticket 0), (16, ticket 1) and (16, ticket 2) give ticket 1; by arrival the same
        // queue gives 0. An empty queue gives 0 as well, but SemaWait asks only while its own
        // entry is queued.
        const Waiter* best = nullptr;
        for (const Waiter& w : queue)
            if (!best || ((byPriority && w.priority != best->priority) ? w.priority < best->priority
                                                                       : w.ticket < best->ticket))
                best = &w;
        return best ? best->ticket : 0;
    }
};

// Guards the id tables. It is let go before g_sched is taken, so the two do not nest.
std::mutex g_tableMutex;
std::map<int, std::shared_ptr<Thread>> g_threads;
std::map<int, std::shared_ptr<Sema>> g_semas;
// Shared by threads, semaphores and event flags, so an id is unique across the three tables. It is
// raised before use: the first id is 0x1001.
int g_nextId = 0x1000;
std::atomic<uint64_t> g_virtualMicros{0};
std::mutex g_logMutex;
std::vector<std::string> g_threadLog;
// Under g_sched: the console threads started and not yet ended.
std::vector<Thread*> g_live;
// Null in a host thread that ThreadStart did not start. Park and the blank marks do nothing there,
// so such a thread does not hold back a blank.
thread_local Thread* t_self = nullptr;
// Under g_tableMutex: the priority each thread name was last created with.
std::map<std::string, int> g_lastPriority;
std::map<std::string, int> g_lastAttribute;
std::map<std::string, int> g_lastSemaAttribute;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_threadLog.push_back(line);
}

template <class T>
std::shared_ptr<T> Find(std::map<int, std::shared_ptr<T>>& table, int id) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

// Under g_sched: whether every console thread waits (those bringing a blank
// wait for it), so a blank may come now.
bool AllWait() {
    // A parked thread whose condition already holds counts as running: it only has to get the lock
    // to go on, and a blank now would come before its work.
    for (const Thread* t : g_live)
        if (!t->parked || (t->ready && t->ready(t->what))) return false;
    return true;
}

// Under g_sched: wakes the blank waits that may have gone out of reach.
void WakeBlankWaits() {
    // BlankOutOfReach can be true only for a thread that another one joins, hence the joiners
    // test. One notify_all reaches all the waiters, so the first match ends the search.
    for (const Thread* t : g_live)
        if (t->blankWait && t->joiners > 0) return detail::g_vblankCv.notify_all();
}

// Waits (as a kernel wait) for the thread's end, then joins it.
void Join(Thread& t) {
    {
        std::unique_lock<std::mutex> lock(detail::g_sched);
        // A bare join() would leave the caller counted as running in AllWait. The joiner is
        // counted before the wake because BlankOutOfReach is false without one. A thread that was
        // never started skips this wait and the join below.
        if (t.started && !t.ended) {
            ++t.joiners;
            WakeBlankWaits();
            detail::WaitUntil(lock, [&] { return t.ended; });
            --t.joiners;
        }
    }
    if (t.thread.joinable()) t.thread.join();
}

}  // namespace

namespace detail {
std::mutex g_sched;
std::condition_variable g_schedCv;
std::condition_variable g_blankCv;
std::condition_variable g_vblankCv;

// The caller holds g_sched, so the threads notified here test the marks only after all of them are
// set.
void Park(ReadyFn ready, const void* what) {
    if (!t_self) return;
    // A less urgent thread woken by the same blank may go on now.
    if (t_self->woken || t_self->starterWaits) {
        t_self->woken = false;
        g_blankCv.notify_all();
    }
    t_self->parked = true;
    t_self->ready = ready;
    t_self->what = what;
    // A vertical blank may have waited for this thread last, or a blank wait
    // may have only this thread left to bring its blank.
    if (AllWait()) g_blankCv.notify_all();
    WakeBlankWaits();
}

void Unpark() {
    // The old ready and what stay behind. Their readers test parked first, so a stale pointer is
    // not followed.
    if (t_self) t_self->parked = false;
}

bool OthersWait() {
    // The same test as AllWait but without the caller, so a thread that has not parked itself can
    // ask it.
    for (const Thread* t : g_live)
        if (t != t_self && (!t->parked || (t->ready && t->ready(t->what)))) return false;
    return true;
}

void BeginBlankWait() {
    if (t_self) t_self->blankWait = true;
}

void EndBlankWait() {
    if (t_self) t_self->blankWait = false;
}

void BeginBlankStart() {
    if (t_self) t_self->blankStart = true;
}

void EndBlankStart() {
    if (t_self) t_self->blankStart = false;
}

void WakeBlankStarters() {
    // The mark lasts until the thread parks again or leaves g_live at its end; until then
    // MoreUrgentWoken is true for less urgent threads.
    for (Thread* t : g_live)
        if (t->blankStart) t->woken = true;
}

bool MoreUrgentWoken() {
    if (!t_self) return false;
    for (const Thread* t : g_live)
        if (t != t_self && t->woken && t->priority < t_self->priority) return true;
    return false;
}

bool BlankOutOfReach() {
    // True when a blank wait cannot end by itself: if A waits for the end of B, and B waits for a
    // blank while no other thread can go on, nobody is left to bring that blank.
    if (!t_self || t_self->joiners == 0) return false;
    // A thread blocked outside the kernel (ready null) may come back and draw.
    for (const Thread* t : g_live)
        if (t != t_self && (!t->parked || !t->ready || t->ready(t->what))) return false;
    return true;
}

// Covers a block outside the kernel for as long as the object lives. With a null ready, AllWait
// counts the thread as waiting while BlankOutOfReach still reckons with its return. The lock is
// held only for the marking, not over the block.
ParkedOutside::ParkedOutside() {
    std::lock_guard<std::mutex> lock(g_sched);
    Park(nullptr, nullptr);
}

ParkedOutside::~ParkedOutside() {
    std::lock_guard<std::mutex> lock(g_sched);
    Unpark();
}
}  // namespace detail

int ThreadCreate(const char* name, ThreadEntry entry, int priority, int, int attribute) {
    if (!entry) return kErrorBadArgument;
    auto t = std::make_shared<Thread>();
    t->name = name ? name : "";
    t->priority = priority;
    t->entry = entry;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    int id = ++g_nextId;
    g_threads[id] = t;
    // Kept by name and not removed by ThreadDelete, so the control functions can still answer
    // after the thread is gone. A later thread of the same name replaces the values.
    g_lastPriority[t->name] = priority;
    g_lastAttribute[t->name] = attribute;
    return id;
}

int ThreadGetCurrentPriority() { return t_self ? t_self->priority : kStartThreadPriority; }

int ThreadStart(int id, unsigned argSize, const void* arg) {
    auto t = Find(g_threads, id);
    if (!t) return kErrorNoSuchId;
    if (t->started) return kErrorBadArgument;
    // Copied, so the caller's buffer may go once this returns. With a null arg the entry gets a
    // null pointer but still the argSize given.
    if (arg && argSize) t->arg.assign(static_cast<const uint8_t*>(arg), static_cast<const uint8_t*>(arg) + argSize);
    t->started = true;
    // A raw pointer is enough for g_live and the new thread: ThreadDelete drops the table's
    // reference but keeps its own until Join returns.
    Thread* raw = t.get();
    Log("start " + t->name);
    {
        // Live from here: the next vertical blank waits for the new thread.
        std::lock_guard<std::mutex> lock(detail::g_sched);
        g_live.push_back(raw);
        // Set before the thread runs, so that its first Park already notifies the starter.
        raw->starterWaits = t_self && raw->priority < t_self->priority;
    }
    t->thread = std::thread([raw, argSize] {
        t_self = raw;
        // Stored before ended is set, so ThreadWaitEnd can read it once Join returns.
        raw->exitStatus = raw->entry(argSize, raw->arg.empty() ? nullptr : raw->arg.data());
        Log("end " + raw->name);
        std::lock_guard<std::mutex> lock(detail::g_sched);
        // The end and the removal from g_live fall under one lock, so no test counts an ended
        // thread as running. A joiner, the starter or a blank wait may be held up by this thread,
        // hence the three notifies.
        raw->ended = true;
        raw->parked = false;
        g_live.erase(std::find(g_live.begin(), g_live.end(), raw));
        detail::g_schedCv.notify_all();
        detail::g_blankCv.notify_all();
        detail::g_vblankCv.notify_all();
    });
    // A thread more urgent than its starter runs at once, until it first
    // waits or ends, as on the console (a thread polling without a kernel
    // wait holds the starter this long at most).
    if (t_self && raw->priority < t_self->priority) {
        std::unique_lock<std::mutex> lock(detail::g_sched);
        // The starter is not parked here, so AllWait stays false meanwhile. A park whose condition
        // already holds does not release the starter, since the new thread goes straight on.
        detail::g_blankCv.wait_for(lock, std::chrono::seconds(2), [raw] {
            return raw->ended || (raw->parked && !(raw->ready && raw->ready(raw->what)));
        });
        raw->starterWaits = false;
    }
    return 0;
}

int ThreadWaitEnd(int id, int* exitStatus) {
    auto t = Find(g_threads, id);
    if (!t) return kErrorNoSuchId;
    Join(*t);
    if (exitStatus) *exitStatus = t->exitStatus;
    return 0;
}

int ThreadDelete(int id) {
    std::shared_ptr<Thread> t;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        auto it = g_threads.find(id);
        if (it == g_threads.end()) return kErrorNoSuchId;
        t = it->second;
        g_threads.erase(it);
    }
    // A running thread is waited for, not stopped; its id is already unknown to other calls by
    // then.
    Join(*t);
    return 0;
}

void ThreadDelay(uint32_t microseconds) {
    // Nothing sleeps: only the shared clock moves, so two threads that each delay 1000 put
    // SystemTimeMicros 2000 ahead.
    g_virtualMicros += microseconds;
    std::this_thread::yield();
}

uint64_t SystemTimeMicros() { return g_virtualMicros.load(); }

int SemaCreate(const char* name, int initial, int max, int attribute) {
    if (max < 1 || initial < 0 || initial > max) return kErrorBadArgument;
    auto s = std::make_shared<Sema>();
    s->name = name ? name : "";
    s->count = initial;
    s->max = max;
    s->byPriority = (attribute & kSemaWaitersByPriority) != 0;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    int id = ++g_nextId;
    g_semas[id] = s;
    g_lastSemaAttribute[s->name] = attribute;
    return id;
}

int SemaWait(int id) {
    auto s = Find(g_semas, id);
    if (!s) return kErrorNoSuchId;
    std::unique_lock<std::mutex> lock(detail::g_sched);
    // A thread queues even when a count is free, so it cannot pass one that already waits.
    const uint64_t ticket = s->nextTicket++;
    s->queue.push_back({t_self ? t_self->priority : kStartThreadPriority, ticket});
    ++s->waiters;
    detail::WaitUntil(lock, [&] { return s->deleted || (s->count > 0 && s->Next() == ticket); });
    --s->waiters;
    // The entry goes whether the wait succeeded or the semaphore was deleted. Left behind, it
    // could be chosen by Next for a thread that no longer waits and hold up the others.
    for (size_t i = 0; i < s->queue.size(); ++i)
        if (s->queue[i].ticket == ticket) {
            s->queue.erase(s->queue.begin() + long(i));
            break;
        }
    if (s->deleted) return kErrorDeleted;
    --s->count;
    // A count left over is the next waiter's.
    if (s->count > 0 && s->waiters > 0) detail::g_schedCv.notify_all();
    return 0;
}

int SemaPoll(int id) {
    auto s = Find(g_semas, id);
    if (!s) return kErrorNoSuchId;
    std::lock_guard<std::mutex> lock(detail::g_sched);
    if (s->count <= 0) return kErrorOverflow;
    --s->count;
    return 0;
}

int SemaSignal(int id, int count) {
    auto s = Find(g_semas, id);
    if (!s) return kErrorNoSuchId;
    std::unique_lock<std::mutex> lock(detail::g_sched);
    // A signal is taken whole or not at all: with count 1 and max 2, a signal of 2 gives
    // kErrorOverflow and the count stays 1.
    if (count < 1 || s->count + count > s->max) return kErrorOverflow;
    s->count += count;
    const bool wake = s->waiters > 0;
    // Woken after the unlock, the waiter does not block on the lock at once.
    lock.unlock();
    if (wake) detail::g_schedCv.notify_all();
    return 0;
}

int SemaDelete(int id) {
    std::shared_ptr<Sema> s;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        auto it = g_semas.find(id);
        if (it == g_semas.end()) return kErrorNoSuchId;
        s = it->second;
        g_semas.erase(it);
    }
    std::lock_guard<std::mutex> lock(detail::g_sched);
    // The waiters hold the semaphore through their own shared_ptr, so it outlives its table entry.
    // They wake, see this mark and give kErrorDeleted.
    s->deleted = true;
    detail::g_schedCv.notify_all();
    return 0;
}

namespace {
struct EventFlag {
    uint32_t bits = 0;
    bool deleted = false;
};
std::map<int, std::shared_ptr<EventFlag>> g_flags;
std::atomic<uint32_t> g_powerTicks{0};
}  // namespace

int EventFlagCreate(const char*, int, uint32_t bits) {
    auto f = std::make_shared<EventFlag>();
    f->bits = bits;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    int id = ++g_nextId;
    g_flags[id] = f;
    return id;
}

int EventFlagSet(int id, uint32_t bits) {
    auto f = Find(g_flags, id);
    if (!f) return kErrorNoSuchId;
    {
        std::lock_guard<std::mutex> lock(detail::g_sched);
        f->bits |= bits;
    }
    detail::g_schedCv.notify_all();
    return 0;
}

int EventFlagClear(int id, uint32_t bits) {
    auto f = Find(g_flags, id);
    if (!f) return kErrorNoSuchId;
    std::lock_guard<std::mutex> lock(detail::g_sched);
    // The argument is the mask of bits to keep, not of those to clear: with 0x7 set, passing 0x5
    // leaves 0x5. To drop bit 0x2 alone, pass ~0x2.
    f->bits &= bits;
    return 0;
}

int EventFlagPoll(int id, uint32_t* bits) {
    auto f = Find(g_flags, id);
    if (!f) return kErrorNoSuchId;
    std::lock_guard<std::mutex> lock(detail::g_sched);
    if (bits) *bits = f->bits;
    return 0;
}

int EventFlagWait(int id, uint32_t bits, int mode, uint32_t* result) {
    auto f = Find(g_flags, id);
    if (!f) return kErrorNoSuchId;
    std::unique_lock<std::mutex> lock(detail::g_sched);
    // For a wait on 0x3, a flag holding 0x1 is enough with kEventWaitOr and not enough without it.
    // A wait on no bits ends at once without kEventWaitOr; with it, only a delete ends the wait.
    auto met = [&] { return f->deleted || ((mode & kEventWaitOr) ? (f->bits & bits) != 0 : (f->bits & bits) == bits); };
    detail::WaitUntil(lock, met);
    if (f->deleted) return kErrorDeleted;
    // The result shows the bits before the clear: with 0x7 set, a clearing wait on 0x3 gives 0x7
    // and leaves 0x4. The lock is held from the test to the clear, so two waiters cannot both
    // consume the same bits.
    if (result) *result = f->bits;
    if (mode & kEventWaitClear) f->bits &= ~bits;
    return 0;
}

int EventFlagDelete(int id) {
    std::shared_ptr<EventFlag> f;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        auto it = g_flags.find(id);
        if (it == g_flags.end()) return kErrorNoSuchId;
        f = it->second;
        g_flags.erase(it);
    }
    std::lock_guard<std::mutex> lock(detail::g_sched);
    f->deleted = true;
    detail::g_schedCv.notify_all();
    return 0;
}

int PowerTick(int) {
    ++g_powerTicks;
    return 0;
}

namespace detail {
std::atomic<uint32_t> g_dcacheWritebacks{0};
}

namespace {
struct Callback {
    std::string name;
    CallbackFunction function;
    void* common;
};
std::mutex g_callbackMutex;
std::map<int, Callback> g_callbacks;
int g_nextCallback = 1;
int g_exitCallback = 0;
std::atomic<int> g_exitGameCalls{0};
std::function<void()> g_exitGameHook;
}  // namespace

int CallbackCreate(const char* name, CallbackFunction function, void* common) {
    if (!function) return kErrorBadArgument;
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    // The counter starts at 1 and is not set back by ResetCallbacks, so 0 can mean none and an old
    // id does not come to name a newer callback.
    const int id = g_nextCallback++;
    g_callbacks[id] = Callback{name ? name : "", function, common};
    return id;
}

int RegisterExitCallback(int callbackId) {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    if (!g_callbacks.count(callbackId)) return kErrorNoSuchId;
    g_exitCallback = callbackId;
    return 0;
}

void ExitGame() {
    ++g_exitGameCalls;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(g_callbackMutex);
        // Copied so that the hook runs without the lock, which is not recursive: a hook calling
        // the callback functions would block on it.
        hook = g_exitGameHook;
    }
    if (hook) return hook();
    // _Exit runs no destructors or exit handlers and may leave buffered output unwritten, so both
    // streams are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

namespace detail {
bool CallbackExists(int id) {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    return g_callbacks.count(id) != 0;
}
bool RunCallback(int id, int arg1, int arg2) {
    Callback c{};
    {
        std::lock_guard<std::mutex> lock(g_callbackMutex);
        const auto it = g_callbacks.find(id);
        if (it == g_callbacks.end()) return false;
        // With a copy the callback runs outside the lock. It may create or register callbacks
        // itself, and a reset in another thread cannot take the entry away under it.
        c = it->second;
    }
    c.function(arg1, arg2, c.common);
    return true;
}
}  // namespace detail

namespace control {
bool QuitFromSystemMenu() {
    int id;
    {
        std::lock_guard<std::mutex> lock(g_callbackMutex);
        id = g_exitCallback;
    }
    // With no exit callback registered the id is 0, which no callback has, so the answer is false.
    return detail::RunCallback(id, 0, 0);
}
std::string ExitCallbackName() {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    const auto it = g_callbacks.find(g_exitCallback);
    return it == g_callbacks.end() ? std::string() : it->second.name;
}
int ExitGameCount() { return g_exitGameCalls.load(); }
void SetExitGameHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    g_exitGameHook = std::move(hook);
}
void ResetCallbacks() {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    g_callbacks.clear();
    g_exitCallback = 0;
    g_exitGameHook = nullptr;
    g_exitGameCalls = 0;
}

int ThreadPriority(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    auto it = g_lastPriority.find(name);
    return it == g_lastPriority.end() ? -1 : it->second;
}

int ThreadAttribute(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    auto it = g_lastAttribute.find(name);
    return it == g_lastAttribute.end() ? -1 : it->second;
}

std::vector<std::string> ThreadLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_threadLog;
}
void ClearThreadLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_threadLog.clear();
}
uint32_t PowerTicks() { return g_powerTicks.load(); }
int SemaAttribute(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    auto it = g_lastSemaAttribute.find(name);
    return it == g_lastSemaAttribute.end() ? -1 : it->second;
}

int SemaWaiterCount(int id) {
    auto s = Find(g_semas, id);
    if (!s) return -1;
    std::lock_guard<std::mutex> lock(detail::g_sched);
    return s->waiters;
}
}  // namespace control

namespace {
std::mutex g_memcpyMutex;
std::vector<uint32_t> g_memcpySizes;
}  // namespace

void* KernelMemcpy(void* dst, const void* src, uint32_t n) {
    // memcpy needs valid pointers even for no bytes, so an empty copy skips it; its size of 0 is
    // still logged.
    if (n) std::memcpy(dst, src, n);
    std::lock_guard<std::mutex> lock(g_memcpyMutex);
    // The log stops at 4096 entries, so later copies are made but not recorded until
    // ResetKernelMemcpy.
    if (g_memcpySizes.size() < 4096) g_memcpySizes.push_back(n);
    return dst;
}

namespace control {
std::vector<uint32_t> KernelMemcpySizes() {
    std::lock_guard<std::mutex> lock(g_memcpyMutex);
    return g_memcpySizes;
}
void ResetKernelMemcpy() {
    std::lock_guard<std::mutex> lock(g_memcpyMutex);
    g_memcpySizes.clear();
}
}  // namespace control

void DcacheWritebackAll() { ++detail::g_dcacheWritebacks; }
// One call counts as one whatever its range; no cache is touched.
void DcacheWritebackRange(const void*, uint32_t) { ++detail::g_dcacheWritebacks; }

namespace {
constexpr uint32_t kUserMemorySize = 24 * 1024 * 1024;
// chunk is the index in g_chunkFree that the block was charged to, and size the bytes asked for,
// before padding.
struct UserBlock {
    size_t chunk;
    uint32_t size;
};
// A pool owns exactly one block, so a second UserPoolAllocate fails until that block is freed.
struct Pool {
    void* block;
    bool taken;
    std::string name;
};
std::mutex g_userMutex;
// The braces make a list of one chunk with this many bytes free, not a list of that length.
std::vector<uint32_t> g_chunkFree{kUserMemorySize};
std::map<void*, UserBlock> g_userBlocks;
std::map<int, Pool> g_pools;
int g_nextPool = 1;

// The partition is one fixed region on the console: its memory stays mapped
// from one block to the next. Large blocks given back are kept (up to
// kSpareBytes) and handed out again at the same size, so that a program that
// takes the whole partition at each start (every test does) neither faults in
// nor clears fresh pages each time. A kept block is poisoned for the address
// sanitizer until it is handed out again, so a use after free is still caught.
constexpr size_t kSpareMin = 1u << 20, kSpareBytes = 64u << 20;
// Padded size -> block; never destroyed, so the blocks stay reachable for the
// leak check that runs after static destructors.
std::multimap<size_t, void*>& g_spare = *new std::multimap<size_t, void*>;
size_t g_spareBytes = 0;

// aligned_alloc wants a multiple of its alignment, so sizes go up to the next 64: 1 gives 64, 64
// stays and 65 gives 128. Widening first keeps a size near the 32-bit limit from wrapping.
size_t Padded(uint32_t size) { return (size_t(size) + 63) & ~size_t(63); }

void* TakeBlock(size_t padded) {
    // Only the very same padded size matches, and a reused block still has its old contents.
    auto it = g_spare.find(padded);
    if (it == g_spare.end()) return std::aligned_alloc(64, padded);
    void* p = it->second;
    g_spare.erase(it);
    g_spareBytes -= padded;
    ASAN_UNPOISON_MEMORY_REGION(p, padded);
    return p;
}

void GiveBlock(void* p, uint32_t size) {
    const size_t padded = Padded(size);
    // Blocks under 1 MiB go back to the heap, and so does one that would pass the limit: with 48
    // MiB kept, a block of 24 MiB would make 72 and is freed.
    if (padded < kSpareMin || g_spareBytes + padded > kSpareBytes) return std::free(p);
    ASAN_POISON_MEMORY_REGION(p, padded);
    g_spare.emplace(padded, p);
    g_spareBytes += padded;
}

void* AllocLocked(uint32_t size) {
    // Takes the chunk with the least room that still fits; the caller holds g_userMutex. With
    // {100, 40, 60} free, a request for 50 goes to the third and leaves {100, 40, 10}. A chunk is
    // only a byte count, so frees in any order leave no gaps.
    size_t best = g_chunkFree.size();
    for (size_t i = 0; i < g_chunkFree.size(); ++i)
        if (g_chunkFree[i] >= size && (best == g_chunkFree.size() || g_chunkFree[i] < g_chunkFree[best])) best = i;
    if (size == 0 || best == g_chunkFree.size()) return nullptr;
    void* p = TakeBlock(Padded(size));
    if (!p) return nullptr;
    g_userBlocks[p] = UserBlock{best, size};
    g_chunkFree[best] -= size;
    return p;
}

void FreeLocked(void* p) {
    auto it = g_userBlocks.find(p);
    // Null and pointers not handed out by AllocLocked are ignored.
    if (it == g_userBlocks.end()) return;
    g_chunkFree[it->second.chunk] += it->second.size;
    // Read before the erase, which ends the iterator's use; GiveBlock needs the original size to
    // get the same padded key.
    const uint32_t size = it->second.size;
    g_userBlocks.erase(it);
    GiveBlock(p, size);
}
}  // namespace

void* UserMemoryAlloc(uint32_t size) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    return AllocLocked(size);
}

void UserMemoryFree(void* p) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    FreeLocked(p);
}

uint32_t UserMemoryFreeSize() {
    std::lock_guard<std::mutex> lock(g_userMutex);
    uint32_t n = 0;
    for (uint32_t c : g_chunkFree) n += c;
    return n;
}

uint32_t UserMemoryMaxFreeBlock() {
    std::lock_guard<std::mutex> lock(g_userMutex);
    uint32_t n = 0;
    // The largest single request that the accounting allows: {100, 40, 10} gives 100 here and 150
    // in UserMemoryFreeSize.
    for (uint32_t c : g_chunkFree) n = c > n ? c : n;
    return n;
}

int UserPoolCreate(const char* name, int, uint32_t blockSize) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    // UserMemoryAlloc would lock g_userMutex a second time, and it is not recursive.
    void* p = AllocLocked(blockSize);
    if (!p) return kErrorNoMemory;
    int id = g_nextPool++;
    g_pools[id] = Pool{p, false, name ? name : ""};
    return id;
}

int UserPoolAllocate(int pool, void** block) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    auto it = g_pools.find(pool);
    if (it == g_pools.end()) return kErrorNoSuchId;
    if (it->second.taken || !block) return kErrorNoMemory;
    it->second.taken = true;
    *block = it->second.block;
    return 0;
}

int UserPoolFree(int pool, void* block) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    auto it = g_pools.find(pool);
    if (it == g_pools.end()) return kErrorNoSuchId;
    if (!it->second.taken || block != it->second.block) return kErrorBadArgument;
    // The block returns to the pool only; its bytes stay charged to the partition until
    // UserPoolDelete.
    it->second.taken = false;
    return 0;
}

int UserPoolDelete(int pool) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    auto it = g_pools.find(pool);
    if (it == g_pools.end()) return kErrorNoSuchId;
    FreeLocked(it->second.block);
    g_pools.erase(it);
    return 0;
}

namespace control {
std::vector<std::string> UserPoolNames() {
    std::lock_guard<std::mutex> lock(g_userMutex);
    std::vector<std::string> names;
    for (const auto& p : g_pools) names.push_back(p.second.name);
    return names;
}

void SetUserMemoryChunks(const std::vector<uint32_t>& sizes) {
    std::lock_guard<std::mutex> lock(g_userMutex);
    // All blocks go before the list is replaced, because each names its chunk by index and would
    // later credit a chunk of the new list. The blocks outside pools need no credit, as the counts
    // are overwritten. Pointers and pool ids handed out earlier end here.
    for (auto& p : g_pools) FreeLocked(p.second.block);
    g_pools.clear();
    for (auto& b : g_userBlocks) GiveBlock(b.first, b.second.size);
    g_userBlocks.clear();
    g_chunkFree = sizes;
}
}  // namespace control

}  // namespace console
