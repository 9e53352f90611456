// The stand-in's threads on the emulated display clock (inside the console
// library only). A vertical blank comes once every other console thread
// waits: on a semaphore, an event flag, a thread's end or a vertical blank in
// the kernel, or outside it (a link to another console). So what threads do
// between two blanks takes no emulated time, as drawing does not, and the
// frames a loop draws while another thread works (a loading screen over a
// reader) do not depend on the host's speed or load.
#pragma once
#include <condition_variable>
#include <mutex>

namespace console::detail {

// Guards every kernel wait condition (semaphores, event flags, thread ends,
// the vertical-blank count). Each kind of waiter has its own condition
// variable, so that the threads stepping once a frame do not wake one another
// at every wait: g_schedCv for kernel objects and thread ends, g_blankCv for
// the threads bringing a blank (they wait for the others to wait), g_vblankCv
// for the threads waiting for one.
extern std::mutex g_sched;
extern std::condition_variable g_schedCv;
extern std::condition_variable g_blankCv;
extern std::condition_variable g_vblankCv;

using ReadyFn = bool (*)(const void*);
// Under g_sched: the calling console thread waits from now until `ready`
// (null: something outside the kernel, counted as waiting throughout).
void Park(ReadyFn ready, const void* what);
void Unpark();

// Under `lock` (of g_sched): waits until ready().
template <class Pred>
void WaitUntil(std::unique_lock<std::mutex>& lock, const Pred& ready) {
    Park([](const void* p) { return (*static_cast<const Pred*>(p))(); }, &ready);
    g_schedCv.wait(lock, ready);
    Unpark();
}
template <class Pred, class Duration>
bool WaitUntilFor(std::unique_lock<std::mutex>& lock, Duration limit, const Pred& ready) {
    Park([](const void* p) { return (*static_cast<const Pred*>(p))(); }, &ready);
    const bool met = g_schedCv.wait_for(lock, limit, ready);
    Unpark();
    return met;
}

// A console thread blocked outside the kernel for the guard's life.
class ParkedOutside {
public:
    ParkedOutside();
    ~ParkedOutside();
    ParkedOutside(const ParkedOutside&) = delete;
    ParkedOutside& operator=(const ParkedOutside&) = delete;
};

// Under g_sched: whether every console thread but the caller waits.
bool OthersWait();
// Under g_sched, around a wait for the next blank by the calling thread.
void BeginBlankWait();
void EndBlankWait();
// Under g_sched. The threads a blank wakes from DisplayWaitVblankStart go on
// in priority order, as on the console: a less urgent one returns only once
// every more urgent one has waited again or ended. So what they hand each
// other after a blank (a loading screen's state word) does not race.
void BeginBlankStart();
void EndBlankStart();
void WakeBlankStarters();
bool MoreUrgentWoken();
// Under g_sched: whether the calling console thread's end is waited for and
// every other console thread waits in the kernel for something not yet come:
// then only the caller can move, and none of them brings a blank before it
// ends (the caller checks that no thread is bringing one already).
bool BlankOutOfReach();
// Under `lock` (of g_sched): waits until they all do, or `limit` of real time
// has passed (a thread polling without a kernel wait); false then.
template <class Duration>
bool WaitForOthers(std::unique_lock<std::mutex>& lock, Duration limit) {
    return g_blankCv.wait_for(lock, limit, [] { return OthersWait(); });
}

}  // namespace console::detail
