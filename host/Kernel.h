// hostcore's kernel services: threads and semaphores. They are real (host
// threads), so code that runs on them must order its shared data itself.
// None of them is recorded in the trace: calls from other threads would make
// it depend on scheduling.
#pragma once
#include <cstdint>

// A thread entry gets the size and address of its copied argument block.
using ThreadEntry = int (*)(unsigned argSize, void* arg);

// Makes a stopped thread; answers its id (> 0) or a negative error.
int CreateThread(const char* name, ThreadEntry entry, int priority, int stackSize, unsigned attributes,
                 const void* options);
// Runs the thread with a copy of argSize bytes of arg. A thread that has ended
// may be started again. Negative when the id is unknown or it still runs.
int StartThread(int id, unsigned argSize, const void* arg);
// Waits for the thread's end (timeout ignored: waits as long as it takes).
int WaitThreadEnd(int id, const void* timeout);
int DeleteThread(int id);
// The last call of a thread entry; the entry returns its status after it.
int ExitThread(int status);
// Ends the whole program with `status`; it does not return. Recorded (unlike
// the calls above: the program's end is one call, made once).
[[noreturn]] void ExitProgram(int status);
void ThreadDelay(uint32_t microseconds);
void DelayThread(uint32_t microseconds);

int CreateSemaphore(const char* name, unsigned attributes, int initial, int max, const void* options);
int DeleteSemaphore(int id);
// Takes `count`; negative when the id is unknown or deleted while waiting.
int WaitSemaphore(int id, int count, const void* timeout);
int SignalSemaphore(int id, int count);
