/*
 * Shows the start-up warning while a second thread loads the system sound banks, and runs the save
 * utility to delete one kind of save data. The warning's frame loop and its thread share one
 * WarningWork: the thread sets banksLoaded, and the loop lets the screen continue once it sees the
 * flag. The delete modules build an SdDeleteWork, run it and free it. Both share Frame, but
 * deletion also passes a flip hook that advances the save utility.
 */
#include "mdlslot/src/mdlwarning.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/Kernel.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlfilecheck.h"

namespace {

struct WarningWork {
    SswScreen screen;
    Os2dGroup* group;
    void* pack;
    int packSize;
    // Written once by the bank thread, polled by the frame loop.
    std::atomic<int32_t> banksLoaded;
};

const SswScreenRow kWarningRows[1] = {{1, 0, kSswReqPlay, 0, 0, 0, 0x4000}};

void LoadSystemBanks() {
    osSndLoadBankSys(0);
    osSndLoadBankSys(1);
}
// Read on the bank thread without a lock, so a replacement must be set before mdlWarningMain
// starts.
void (*g_bankLoader)() = LoadSystemBanks;

int mdlWarningBankThread(unsigned, void* arg) {
    // The argument is a block holding the work's address, not the work itself, hence the double
    // pointer.
    auto* w = *static_cast<WarningWork**>(arg);
    g_bankLoader();
    // Stored after the loader returns, so a set flag means the loader has finished.
    w->banksLoaded.store(1);
    return 1;
}

void mdlWarningOpen(WarningWork* w) {
    w->group = os2dCreateGroup(1, 0);
    os2dAddGroup(w->group);
    utlSswInit(nullptr);
    if (utlFileLoadChecked("sys/warning.upc", &w->pack, &w->packSize, 0) < 0 || !w->pack) {
        std::printf("warning: sys/warning.upc cannot be loaded\n");
        w->pack = nullptr;
        // The group and the screen library are already set up here, so mdlWarningClose still has
        // them to take down.
        return;
    }
    utlSswOpenScreens(w->pack, uint32_t(w->packSize), &w->screen, 1, kWarningRows, 1, &w->group, 0);
}

void mdlWarningClose(WarningWork* w) {
    if (w->pack) osMemFree(0, w->pack);
    w->pack = nullptr;
    utlSswCloseGroup(1);
    utlSswTerm();
    os2dRemoveGroup(w->group);
    os2dDeleteGroup(w->group);
}

void Frame(GraphFlipHook hook) {
    osGraphBeginFrame();
    utlSswUpdate();
    os2dDraw();
    osGraphEndFrame();
    osGraphFlip(hook, nullptr);
    osSyncWaitFrame();
    osPadUpdate();
}

}  // namespace

void mdlWarningSetBankLoader(void (*load)()) { g_bankLoader = load ? load : LoadSystemBanks; }

int32_t mdlWarningMain(int32_t, int32_t) {
    auto* w = static_cast<WarningWork*>(osMemAlloc(0, sizeof(WarningWork), "warning", __LINE__));
    if (!w) return 2;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    // The atomic is constructed after the memset, which would otherwise overwrite a live object.
    new (&w->banksLoaded) std::atomic<int32_t>(0);
    // One step less urgent than the calling thread.
    const int thread =
        console::ThreadCreate("sound bank read", mdlWarningBankThread, console::ThreadGetCurrentPriority() + 1, 2048);
    if (thread < 0 || console::ThreadStart(thread, sizeof w, &w) < 0) {
        // Without the thread the banks load here, before the screen waits.
        WarningWork* self = w;
        // A direct call sets banksLoaded too, so the loop below needs no separate case for a
        // missing thread.
        mdlWarningBankThread(sizeof self, &self);
    }
    mdlWarningOpen(w);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 1);
    while (osParaIsActive()) {
        Frame(nullptr);
        // A screen that is neither waiting nor open has finished. One that waits before the banks
        // are in just gets further frames; continue is requested once the flag is set.
        if (!utlSswIsWaiting(&w->screen)) {
            if (!utlSswIsOpen(&w->screen)) break;
        } else if (w->banksLoaded.load()) {
            utlSswRequest(&w->screen, kSswReqContinue);
        }
    }
    osGraphTerm();
    mdlWarningClose(w);
    // The thread writes into w, so it must have ended before w is freed, even when the loop was
    // left early.
    if (thread >= 0) {
        int status = 0;
        console::ThreadWaitEnd(thread, &status);
        console::ThreadDelete(thread);
    }
    osMemFree(0, w);
    return 2;
}

struct SdDeleteWork {
    UtlSavedataRequest request;
    Os2dGroup* group;
    int32_t kind;
    void* pack;
};

int32_t mdlSdDeleteSaveKind(int32_t kind) {
    // Indexed by the delete module's kind: 0 gives save kind 2, 1 gives 1 and 2 gives 0.
    static const int32_t kSaveKinds[3] = {2, 1, 0};
    return kind >= 0 && kind < 3 ? kSaveKinds[kind] : -1;
}

SdDeleteWork* mdlSdDeleteCreate(int32_t kind) {
    // An unknown kind is refused before anything is allocated, so null stands for a bad kind as
    // well as for no memory.
    if (mdlSdDeleteSaveKind(kind) < 0) return nullptr;
    auto* w = static_cast<SdDeleteWork*>(osMemAlloc(0, sizeof(SdDeleteWork), "sddelete", __LINE__));
    if (!w) return nullptr;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->kind = kind;
    return w;
}

void mdlSdDeleteFree(SdDeleteWork* w) {
    if (w) osMemFree(0, w);
}

namespace {

void mdlSdDeleteOpen(SdDeleteWork* w) {
    utlSavedataInit();
    utlSswInit(nullptr);
    w->group = os2dCreateGroup(1, 0);
    os2dAddGroup(w->group);
    int size = 0;
    // A missing background does not stop the deletion: the request then carries a null screen of
    // size 0.
    if (utlFileLoadChecked("sd/backdelete.upc", &w->pack, &size, 0) < 0) w->pack = nullptr, size = 0;
    UtlSavedataRequest& r = w->request;
    r = UtlSavedataRequest{};
    r.screens[2] = {w->pack, w->pack ? size : 0};
    r.screenParam = w->group;
    r.screenOption = 0;
    r.kind = 6;
    r.saveKind = mdlSdDeleteSaveKind(w->kind);
}

void mdlSdDeleteClose(SdDeleteWork* w) {
    if (w->pack) osMemFree(0, w->pack);
    w->pack = nullptr;
    os2dRemoveGroup(w->group);
    os2dDeleteGroup(w->group);
    utlSswTerm();
    utlSavedataTerm();
}

// Runs as the hook given to osGraphFlip, which is why the loop in mdlSdDeleteRun has no update
// call of its own.
int SavedataStep(void*) {
    utlSavedataUpdate(osSyncGetFrameTime());
    return 0;
}

int32_t DeleteModule(int32_t kind) {
    if (SdDeleteWork* w = mdlSdDeleteCreate(kind)) {
        mdlSdDeleteRun(w);
        mdlSdDeleteFree(w);
    }
    // The same value is returned whether the deletion ran, was refused or had no memory.
    return -2;
}

}  // namespace

void mdlSdDeleteRun(SdDeleteWork* w) {
    if (!w) return;
    mdlSdDeleteOpen(w);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 0);
    // A refused start never ends: the module leaves at once.
    const bool started = utlSavedataStart(&w->request) == 1;
    if (!started) std::printf("sddelete: the save utility is busy\n");
    while (started && osParaIsActive()) {
        // Both conditions are needed: the utility must be idle and must also report its end.
        if (!utlSavedataIsBusy() && utlSavedataIsEnd()) break;
        Frame(SavedataStep);
    }
    std::printf("sddelete: save kind %d, result %d\n", int(w->request.saveKind), int(utlSavedataGetResult()));
    // Reached after a refused start as well, so every run that opened the work also closes it.
    utlSavedataClose();
    osGraphTerm();
    mdlSdDeleteClose(w);
}

int32_t mdlDelUtilityMain(int32_t, int32_t) { return DeleteModule(0); }
int32_t mdlDelMiniGameMain(int32_t, int32_t) { return DeleteModule(1); }
int32_t mdlDelSimulationMain(int32_t, int32_t) { return DeleteModule(2); }
