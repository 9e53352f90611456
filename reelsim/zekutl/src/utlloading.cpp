#include "zekutl/src/utlloading.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"
#include "zekos/src/gfxkernel.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossync.h"
#include "zekos/src/pspsswplayer.h"

namespace {

// The state word is the only hand-shake between the caller and the thread.
std::atomic<int> g_state{kLoadingOff};
std::atomic<int> g_frames{0};
int g_thread = -1;
SswPlayer* g_player = nullptr;
void* g_movie = nullptr;
Os2dGroup* g_group = nullptr;


void DrawFrame(uint32_t* list) {
    sswPlayerUpdate(g_player, 1, -1);
    console::GuStart(0, list, list ? 4096 : 0);
    console::GuCall("GuClearColor", {int64_t(0xFF000000u)});
    console::GuCall("GuClear", {0x7 /* colour, stencil, depth */});
    os2dDraw();
    console::GuFinish();
    console::GuSync(0, 0);
    osSyncWaitFrame();
    gfxSwapBuffers();
    ++g_frames;
}

int Thread(unsigned, void*) {
    auto* list = static_cast<uint32_t*>(osMemAllocTmpAlign(0, 4096, 64, "loading list", __LINE__));
    g_state = kLoadingRunning;
    while (g_state == kLoadingRunning) DrawFrame(list);
    osMemFree(0, list);
    g_state = kLoadingStopped;
    return 0;
}

void Release() {
    if (g_player) {
        sswPlayerRelease(g_player);
        osMemFree(0, g_player);
    }
    if (g_group) os2dDeleteGroup(g_group);
    if (g_movie) osMemFree(0, g_movie);
    g_player = nullptr;
    g_group = nullptr;
    g_movie = nullptr;
}

}  // namespace

void utlLoadingStart() {
    if (g_state == kLoadingRunning) return;
    if (!g_player) {
        int size = 0;
        g_movie = sswLoadFile("sys/loading.ssw", &size);
        g_player = static_cast<SswPlayer*>(osMemAllocTmpAlign(0, sizeof(SswPlayer), 64, "loading", __LINE__));
        if (g_player) std::memset(static_cast<void*>(g_player), 0, sizeof *g_player);
        g_group = os2dCreateGroup(0x7FFFFFFF, 0);
        if (!g_movie || !g_player || !g_group ||
            !sswPlayerCreate(g_player, g_movie, uint32_t(size), 0, g_group)) {
            std::printf("utlloading: sys/loading.ssw cannot be played\n");
            Release();
            return;
        }
        os2dAddGroup(g_group);
    }
    g_frames = 0;
    // One step more urgent than the caller; it uses the vector unit.
    g_thread = console::ThreadCreate("NowLoading", Thread, console::ThreadGetCurrentPriority() - 1, 4096,
                                     console::kThreadVectorUnit);
    if (g_thread < 0) return;
    g_state = kLoadingStarted;
    console::ThreadStart(g_thread, 0, nullptr);
}

void utlLoadingEnd() {
    if (g_thread < 0) {
        Release();
        return;
    }
    // A thread that has not entered its loop yet would overwrite the stop with "running".
    // The caller waits by vertical blanks, not frames: the frame timing is
    // one record, and the drawing thread's frame waits and the caller's would
    // race on it (lost or doubled frame times).
    while (g_state == kLoadingStarted) osSyncWaitVblank();
    g_state = kLoadingStopping;
    while (g_state != kLoadingStopped) osSyncWaitVblank();
    console::ThreadWaitEnd(g_thread, nullptr);
    console::ThreadDelete(g_thread);
    g_thread = -1;
    g_state = kLoadingOff;
    Release();
}

int utlLoadingState() { return g_state; }
int utlLoadingFrames() { return g_frames; }
const SswPlayer* utlLoadingPlayer() { return g_player; }
