/*
 * Paces the frame loop by the vertical blank count, follows the disc drive's state and builds
 * display lists in two alternating buffers. The disc callback writes the state word that
 * osSyncWaitVblank reads through osUmdIsReady, so a drive reported as not ready holds
 * osSyncWaitFrame and with it osGraphFlip. A frame runs osGraphBeginFrame, osGraphEndFrame and
 * osGraphFlip in that order. osGraphSetup has to come before osGraphInit, since it clears the
 * record that holds the list pointers.
 */
#include "zekos/src/ossync.h"

#include <atomic>
#include <cstring>

#include "console/Display.h"
#include "console/Graphics.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "zekos/src/gfxkernel.h"
#include "zekos/src/osmem.h"

namespace {

SyncState* g_sync = nullptr;
bool g_syncAllocated = false;

struct DiscWatch {
    int sema;
    bool registered;
    std::atomic<uint32_t> state;  // bit 0 not yet reported, bit 1 ready (the disc callback writes it)
};
DiscWatch* g_watch = nullptr;
DiscWatch g_watchRecord;

struct GraphState {
    void* lists[2];
    uint32_t listSize;
    int building;
    int mode;
};
GraphState g_graph{};

// Any drive event ends "not yet reported" (bit 0), so a first event that says
// "not ready" holds the frame loop too.
int DiscCallback(int, int state, void*) {
    if (!g_watch) return 0;
    g_watch->state &= ~1u;
    if (state & console::kUmdReady)
        g_watch->state |= 2u;
    else
        g_watch->state &= ~2u;
    return 0;
}

void RunSetupList(int pixelMode) {
    void* list = osMemAllocTmpAlign(0, 256, 64, "graph setup", __LINE__);
    console::GuStart(0, list, list ? 256 : 0);
    console::GuCall("GuPixelMode", {pixelMode});
    // Centres the 480 by 272 screen in the drawing space: 2048 - 240 = 1808 across and 2048 - 136
    // = 1912 down.
    console::GuCall("GuOffset", {2048 - 480 / 2, 2048 - 272 / 2});
    console::GuFinish();
    // The list lies in temporary memory, so the graphics unit must be done with it before it is
    // freed.
    console::GuSync(0, 0);
    if (list) osMemFree(0, list);
}

}  // namespace

// A null work takes the record from the heap and remembers that, so that osSyncResetForTests frees
// an allocated record but leaves a caller's own alone.
SyncState* osSyncInit(SyncState* work) {
    if (!work) {
        work = static_cast<SyncState*>(osMemAlloc(2, sizeof(SyncState), "sync", __LINE__));
        if (!work) return nullptr;
        g_syncAllocated = true;
    }
    *work = SyncState{1, -1, -1, 1};
    g_sync = work;
    return work;
}

void osSyncWaitVblank() {
    do {
        console::DisplayWaitVblankStart();
    } while (!osUmdIsReady());
}

int32_t osSyncWaitFrame() {
    if (!g_sync) return 0;
    // With an interval of 2 and lastCount 100, count 101 gives a frame time of 1 and waits again;
    // count 102 ends the frame. A late frame seen at 105 ends after its one blank with a frame
    // time of 5.
    for (;;) {
        osSyncWaitVblank();
        g_sync->currentCount = int32_t(console::DisplayGetVcount());
        // The first frame has no earlier count to measure from, so it ends after one wait and
        // leaves frameTime at its starting 1.
        if (g_sync->lastCount < 0) break;
        g_sync->frameTime = g_sync->currentCount - g_sync->lastCount;
        if (g_sync->frameTime >= int32_t(g_sync->interval)) break;
    }
    g_sync->lastCount = g_sync->currentCount;
    return g_sync->lastCount;
}

int32_t osSyncGetFrameTime() { return g_sync ? g_sync->frameTime : 1; }

uint32_t osSyncSetInterval(uint32_t n) {
    if (!g_sync) return 0;
    uint32_t old = g_sync->interval;
    g_sync->interval = n;
    return old;
}

void osUmdInit(bool enable) {
    if (!enable) {
        g_watch = nullptr;
        return;
    }
    g_watch = &g_watchRecord;
    // Count and maximum are both 1, so the semaphore works as a lock that starts out free.
    g_watch->sema = console::SemaCreate("osUmd", 1, 1, console::kSemaWaitersByPriority);
    g_watch->registered = false;
    g_watch->state = 1;
}

void osUmdRegisterCallback() {
    if (!g_watch) return;
    console::UmdRegisterCallback(console::CallbackCreate("umd callback", DiscCallback, nullptr));
    g_watch->registered = true;
}

// Only state 0 holds the caller: a report came and it lacked the ready bit. Both 1 (nothing
// reported yet) and 2 (ready) pass, as does a missing watch.
bool osUmdIsReady() { return !g_watch || (g_watch->state & 3u) != 0; }

void osUmdLock() {
    if (g_watch) console::SemaWait(g_watch->sema);
}
void osUmdUnlock() {
    if (g_watch) console::SemaSignal(g_watch->sema, 1);
}

void osUmdWaitReady() {
    if (!g_watch) return;
    // A failed wait is not the end: the drive state is read again and the wait repeated until
    // either says ready.
    while (!(console::UmdGetDriveState() & console::kUmdReady))
        if (console::UmdWaitDriveState(console::kUmdReady) == 0) break;
}

void osUmdRecover(uint32_t error) {
    if (!g_watch) return;
    if (error == uint32_t(console::kUmdErrorNoDisc) || error == uint32_t(console::kUmdErrorNotReady) ||
        (console::UmdGetDriveState() & console::kUmdNoDisc)) {
        // Blocks until a disc is present, however often the wait fails; errors unrelated to the
        // disc's presence or readiness skip this unless the drive itself reports no disc.
        while (console::UmdWaitDriveState(console::kUmdPresent) != 0) {
        }
    }
}

void osUmdDelay() {
    if (g_watch) console::ThreadDelay(1000000);
}

void osGraphSetup() {
    gfxKernelInit();
    gfxBufferSetup(0);
    console::GuInit();
    RunSetupList(0);
    console::GuCall("GuMatrixStacks", {8, 8, 32, 0});
    g_graph = GraphState{};
}

void osGraphSetPixelMode(bool bits32) { RunSetupList(bits32 ? 3 : 0); }

void osGraphInit(uint32_t listSize, uint32_t clearColour, int) {
    for (int i = 0; i < 2; ++i) {
        g_graph.lists[i] = osMemAllocTmpAlign(0, listSize, 64, "graph list", __LINE__);
        if (g_graph.lists[i]) std::memset(g_graph.lists[i], 0, listSize);
    }
    g_graph.listSize = listSize;
    g_graph.building = 0;
    console::GuStart(0, g_graph.lists[0], g_graph.lists[0] ? listSize : 0);
    console::GuCall("GuScissor", {0, 0, 480, 272});
    console::GuCall("GuEnable", {0 /* scissor test */});
    console::GuCall("GuClearColor", {clearColour});
    console::GuFinish();
    console::GuSync(0, 0);
    console::GuDisplay(1);
}

void osGraphTerm() {
    for (auto& l : g_graph.lists) {
        if (l) osMemFree(0, l);
        l = nullptr;
    }
}

void osGraphBeginFrame() {
    // The graphics unit reads main memory, not the CPU's cache, so vertices and lists still in the
    // cache must be written out first.
    console::DcacheWritebackAll();
    // In modes 1 and 2 the list built last frame is submitted before the index flips, so one
    // buffer can be drawn while the other is filled.
    if (g_graph.mode == 1 || g_graph.mode == 2)
        console::GeListEnqueue(g_graph.lists[g_graph.building], g_graph.listSize);
    g_graph.building ^= 1;
    void* list = g_graph.lists[g_graph.building];
    static const int kListType[3] = {0, 2, 4};
    console::GuStart(kListType[g_graph.mode], list, list ? g_graph.listSize : 0);
    if (g_graph.mode == 1 || g_graph.mode == 2) console::GuDrawBuffer(0, gfxDisplayBuffer(), 512);
    console::GuCall("GuClear", {0x17});
}

int osGraphEndFrame() { return console::GuFinish(); }

// The hook runs once drawing has finished but before the frame wait, so its time counts towards
// the current interval. The buffers are swapped only after that wait, and the hook's result, or 0
// without one, is returned.
int osGraphFlip(GraphFlipHook hook, void* argument) {
    console::GuSync(0, 0);
    int r = hook ? hook(argument) : 0;
    osSyncWaitFrame();
    gfxSwapBuffers();
    uint8_t* vram = static_cast<uint8_t*>(console::GeEdramGetAddr());
    console::DisplaySetFrameBuf(vram + gfxDisplayBuffer(), 512, 0, 1);
    return r;
}

void osGraphSetListMode(int mode) {
    // Other values are ignored, which keeps the mode a valid index into kListType.
    if (mode >= 0 && mode <= 2) g_graph.mode = mode;
}

void osSyncResetForTests() {
    if (g_sync && g_syncAllocated) osMemFree(2, g_sync);
    g_sync = nullptr;
    g_syncAllocated = false;
    if (g_watch) console::SemaDelete(g_watch->sema);
    g_watch = nullptr;
    osGraphTerm();
    g_graph = GraphState{};
}
