// Frame, graphics and disc-state sync.
#pragma once
#include <cstdint>

// Counts are in vertical blanks. A negative lastCount means that no frame has ended yet.
struct SyncState {
    uint32_t interval;
    int32_t lastCount;
    int32_t currentCount;
    int32_t frameTime;
};

SyncState* osSyncInit(SyncState* work);
void osSyncWaitVblank();
// Blocks for at least one vertical blank and returns the count at which the frame ended, or 0 at
// once when osSyncInit has not run.
int32_t osSyncWaitFrame();
int32_t osSyncGetFrameTime();
uint32_t osSyncSetInterval(uint32_t n);

void osUmdInit(bool enable);
void osUmdRegisterCallback();
bool osUmdIsReady();
void osUmdLock();
void osUmdUnlock();
void osUmdWaitReady();
void osUmdRecover(uint32_t error);
void osUmdDelay();

void osGraphSetup();
void osGraphSetPixelMode(bool bits32);
void osGraphInit(uint32_t listSize, uint32_t clearColour, int flag);
void osGraphTerm();
void osGraphBeginFrame();
int osGraphEndFrame();
using GraphFlipHook = int (*)(void* argument);
int osGraphFlip(GraphFlipHook hook, void* argument);
void osGraphSetListMode(int mode);
