// Stand-in for the console's kernel services that reelsim calls: threads,
// counting semaphores, delays on a virtual clock, the data cache and the user
// memory partition. Threads and semaphores are real (std::thread, condition
// variables); delays only advance the virtual clock and yield, so that tests
// that ride out a "one second" wait do not sleep.
#pragma once
#include <cstddef>
#include <cstdint>

namespace console {

// Error results (negative, as the console's calls answer).
enum : int {
    kErrorNoSuchId = -0x7FFF0001,
    kErrorNoMemory = -0x7FFF0002,
    kErrorBadArgument = -0x7FFF0003,
    kErrorDeleted = -0x7FFF0004,
    kErrorOverflow = -0x7FFF0005,
};

using ThreadEntry = int (*)(unsigned argSize, void* arg);

// A thread is made stopped; ThreadStart copies argSize bytes of arg for it.
// The attribute (0x4000: the thread uses the vector unit) is recorded only.
enum : int { kThreadVectorUnit = 0x4000 };
int ThreadCreate(const char* name, ThreadEntry entry, int priority, int stackSize, int attribute = 0);
// The calling console thread's priority (lower is more urgent); the program's
// start thread, which is not made by ThreadCreate, has kStartThreadPriority.
constexpr int kStartThreadPriority = 0x20;
int ThreadGetCurrentPriority();
int ThreadStart(int id, unsigned argSize, const void* arg);
// Waits for the thread's end; its exit status is the entry's return value.
int ThreadWaitEnd(int id, int* exitStatus);
int ThreadDelete(int id);

// Advances the virtual clock and yields; never sleeps.
void ThreadDelay(uint32_t microseconds);
uint64_t SystemTimeMicros();

// Waiters on a semaphore are served in arrival order, or with
// kSemaWaitersByPriority the most urgent first (arrival order among equals).
enum : int { kSemaWaitersByPriority = 0x100 };
int SemaCreate(const char* name, int initial, int max, int attribute = 0);
int SemaWait(int id);
// Answers 0 when a count could be taken at once, kErrorOverflow when none is free.
int SemaPoll(int id);
int SemaSignal(int id, int count);
int SemaDelete(int id);

// Event flags: a word of bits that threads set, clear and wait on.
enum : int { kEventWaitAnd = 0, kEventWaitOr = 1, kEventWaitClear = 0x20 };
int EventFlagCreate(const char* name, int attribute, uint32_t bits);
int EventFlagSet(int id, uint32_t bits);
int EventFlagClear(int id, uint32_t bits);  // keeps the bits given
int EventFlagPoll(int id, uint32_t* bits);
// Waits until all (kEventWaitAnd) or any (kEventWaitOr) of the bits are set.
int EventFlagWait(int id, uint32_t bits, int mode, uint32_t* result);
int EventFlagDelete(int id);

// Callbacks: functions the console runs, on a thread that waits allowing
// them, when a system event comes. The exit callback is the one run when the
// user quits through the system's menu.
using CallbackFunction = int (*)(int arg1, int arg2, void* common);
int CallbackCreate(const char* name, CallbackFunction function, void* common);
int RegisterExitCallback(int callbackId);
// Ends the program at once: nothing of it runs after the call, no file is
// closed and nothing is written back.
void ExitGame();

// The user is active (keeps the console from dimming); counted.
int PowerTick(int type);

// Copies n bytes (the kernel's own copy); recorded by size.
void* KernelMemcpy(void* dst, const void* src, uint32_t n);

// The data cache: a count of write-backs, nothing else.
void DcacheWritebackAll();
void DcacheWritebackRange(const void* p, uint32_t size);

// The user partition: free chunks (24 MiB in one by default; tests set other
// layouts). A block of the given size (16-byte aligned) comes from the
// smallest chunk it fits, or null.
void* UserMemoryAlloc(uint32_t size);
void UserMemoryFree(void* p);
// Free bytes in all chunks, and the largest block one allocation can have.
uint32_t UserMemoryFreeSize();
uint32_t UserMemoryMaxFreeBlock();
// Fixed-size pools of one block in the user partition.
int UserPoolCreate(const char* name, int attribute, uint32_t blockSize);
int UserPoolAllocate(int pool, void** block);
int UserPoolFree(int pool, void* block);
int UserPoolDelete(int pool);

}  // namespace console
