/*
 * Runs slow work on a second thread while the calling thread keeps drawing frames: once for
 * reading a list of files, once for a job the caller passes in. Both runs put their work on the
 * heap, loop until its done word is set and the screen part has finished, and wait for the thread
 * to end before freeing what it uses. Also here are the set-up and release of file lists and the
 * switch of the pixel format.
 */
#include "mdlutl/src/utlfile.h"

#include "mdlutl/src/mdlutlpdmodule.h"

#include <cstdio>
#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossync.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlfilecheck.h"

namespace {
constexpr int kFadeFrames = 30;

struct FileRead {
    FileEntry* entries;
    int count;
    int failed;
    int done;
};
struct FileAutoLoad {
    AutoLoadJob job;
    int done;
};

// Acquire here pairs with release in SetDone: whoever sees the word set also sees everything the
// thread wrote before it.
int Done(const int* word) { return __atomic_load_n(word, __ATOMIC_ACQUIRE); }
void SetDone(int* word) { __atomic_store_n(word, 1, __ATOMIC_RELEASE); }

int ReadThread(unsigned, void* arg) {
    // The thread's argument block holds just a pointer to the work, hence the double indirection.
    FileRead* w = *static_cast<FileRead**>(arg);
    for (int i = 0; i < w->count; ++i) {
        FileEntry& e = w->entries[i];
        int size = 0;
        // A size of 0 counts as a failed attempt. Whatever an earlier attempt left in the entry is
        // freed before the next one overwrites the pointer.
        for (int attempt = 0; attempt < kFileReadAttempts && size <= 0; ++attempt) {
            if (e.data) osFileFree(e.data, 0), e.data = nullptr;
            if (utlFileLoadChecked(e.path, &e.data, &size, 0) < 0) size = 0;
        }
        if (size <= 0) {
            if (e.data) osFileFree(e.data, 0);
            e.data = nullptr;
            e.size = 0;
            // One unreadable file does not stop the rest; its entry stays null with size 0.
            ++w->failed;
            std::printf("utlfile: cannot read %s\n", e.path ? e.path : "(null)");
        } else {
            e.size = uint32_t(size);
        }
    }
    SetDone(&w->done);
    return 0;
}

int AutoLoadThread(unsigned, void* arg) {
    FileAutoLoad* w = *static_cast<FileAutoLoad**>(arg);
    if (w->job) w->job();
    SetDone(&w->done);
    return 0;
}

int SavedataFlip(void*) { return utlSavedataUpdate(1); }

void Frame(bool savedata) {
    osGraphBeginFrame();
    os2dDraw();
    osGraphEndFrame();
    // With `savedata` set, the save-data update runs as the flip's callback.
    osGraphFlip(savedata ? SavedataFlip : nullptr, nullptr);
    osSyncWaitFrame();
}

template <typename Work>
int StartThread(const char* name, console::ThreadEntry entry, Work* w, int stack, int attribute = 0) {
    // One step less urgent than the caller (its priority number plus 1).
    int id = console::ThreadCreate(name, entry, console::ThreadGetCurrentPriority() + 1, stack, attribute);
    // The size passed is that of the pointer, not of the work. A thread that cannot start is
    // deleted here, so callers see one kind of failure, a negative id.
    if (id >= 0 && console::ThreadStart(id, sizeof w, &w) < 0) {
        console::ThreadDelete(id);
        return -1;
    }
    return id;
}

void EndThread(int id) {
    if (id < 0) return;
    int status = 0;
    // Deleting comes only after the thread has ended by itself.
    console::ThreadWaitEnd(id, &status);
    console::ThreadDelete(id);
}
}  // namespace

void utlFileListInit(FileEntry* entries, const FilePair* pairs, int count) {
    // Old contents are overwritten without being freed, so a list that holds data must go through
    // utlFileListFree first.
    for (int i = 0; i < count; ++i) entries[i] = FileEntry{pairs[i].key, pairs[i].path, nullptr, 0};
}

void utlFileListFree(FileEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        if (entries[i].data) osFileFree(entries[i].data, 0);
        entries[i].data = nullptr;
        entries[i].size = 0;
    }
}

int utlFileReadAll(FileEntry* entries, int count, int* frames) {
    auto* w = static_cast<FileRead*>(osMemAlloc(0, sizeof(FileRead), "utlfile", __LINE__));
    // Without the work nothing is read, so every file counts as failed.
    if (!w) return count;
    *w = FileRead{entries, count, 0, 0};
    Os2dGroup* group = os2dCreateGroup(1, 0);
    if (group) os2dAddGroup(group);
    utlSswInit(nullptr);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 0);
    void* movie = nullptr;
    int movieSize = 0;
    SswScreen screen{};
    bool shown = utlFileLoadChecked("sys/loading.ssw", &movie, &movieSize, 0) >= 0 && movie &&
                 utlSswOpen(&screen, movie, uint32_t(movieSize), "loading.ssw", 2, 0, 0, group, 0) == 1;
    int thread = StartThread("mdlutl file read", ReadThread, w, 2048);
    // With no thread nobody else would set the word, and step 1 would wait forever.
    if (thread < 0) SetDone(&w->done);
    // The fade in, the wait for the reads, the fade out (30 frames each) by
    // the diary's full-screen fader over the loading screen.
    PdFader fader;
    pdFadeInit(&fader, 0x5000);
    pdFadeSet(&fader, 255);
    pdFadeStart(&fader, 0, kFadeFrames);
    int step = 0, n = 0;
    while (step < 3) {
        // Steps are 0 fade in, 1 wait, 2 fade out, 3 end. Reads that finish during the fade in are
        // noticed only once it is over.
        if (step == 1) {
            if (Done(&w->done)) {
                step = 2;
                pdFadeStart(&fader, 255, kFadeFrames);
            }
        } else if (!pdFadeIsBusy(&fader)) {
            step = step == 0 ? 1 : 3;
        }
        utlSswUpdate();
        pdFadeUpdate(&fader);
        pdFadeDraw(&fader, group);
        Frame(false);
        ++n;
    }
    osGraphTerm();
    // The reader uses the work and the entries until it ends, so it is waited for before the
    // failure count is read and the work freed.
    EndThread(thread);
    if (shown) utlSswClose(&screen);
    utlSswTerm();
    if (group) {
        os2dRemoveGroup(group);
        os2dDeleteGroup(group);
    }
    // The screen was opened on these bytes, so they are freed after it has closed.
    if (movie) osFileFree(movie, 0);
    int failed = w->failed;
    osMemFree(0, w);
    if (frames) *frames = n;
    return failed;
}

// `ownScreens` tells whether this call starts and ends graphics and the screen system itself or
// runs inside a caller that has them up. Returns the frames drawn, 0 when the work cannot be
// allocated.
int utlAutoLoadRun(AutoLoadJob job, const void* screenData, uint32_t screenSize, bool ownScreens) {
    auto* w = static_cast<FileAutoLoad*>(osMemAlloc(0, sizeof(FileAutoLoad), "utlautoload", __LINE__));
    if (!w) return 0;
    *w = FileAutoLoad{job, 0};
    Os2dGroup* group = os2dCreateGroup(1, 0);
    if (group) os2dAddGroup(group);
    if (ownScreens) {
        utlSswInit(nullptr);
        osSyncSetInterval(1);
        osGraphInit(0x10000, 0xFF000000, 0);
    }
    void* loaded = nullptr;
    // With no screen from the caller a default one is loaded; if that fails too, the loop depends
    // on the job alone.
    if (!screenData || screenSize == 0) {
        int size = 0;
        if (utlFileLoadChecked("sys/mscheck.upc", &loaded, &size, 0) >= 0 && loaded) {
            screenData = loaded;
            screenSize = uint32_t(size);
        }
    }
    SswScreen screen{};
    const SswScreenRow row{1, 0, 0, 0, 1, 0, 0};
    Os2dGroup* groups[1] = {group};
    bool shown = screenData && utlSswOpenScreens(screenData, screenSize, &screen, 1, &row, 1, groups, 0) > 0;
    // The vector unit attribute lets the job use that unit; the file reader's thread goes without
    // it.
    int thread = StartThread("mdlutl ms auto load", AutoLoadThread, w, 4096, console::kThreadVectorUnit);
    if (thread < 0) SetDone(&w->done);
    if (shown) utlSswRequest(&screen, 2);
    int step = 1, frames = 0;
    // A program told to end leaves once the job is done, whatever the screen
    // does (a damaged one may never reach its end).
    while (step < 3 && !(osParaEnded() && Done(&w->done))) {
        // A screen that stopped without reaching its wait would never be
        // continued: the job's end alone then ends the wait.
        if (step == 1 && Done(&w->done) && (!shown || utlSswIsWaiting(&screen) || !utlSswIsRunning(&screen))) {
            if (shown) utlSswRequest(&screen, 4);
            step = 2;
        } else if (step == 2 && (!shown || !utlSswIsRunning(&screen))) {
            // Each frame moves at most one step. With no screen and a job already done, the loop
            // takes two frames: 1 to 2, then 2 to 3.
            step = 3;
        }
        utlSswUpdate();
        Frame(true);
        ++frames;
    }
    if (ownScreens) osGraphTerm();
    EndThread(thread);
    if (loaded) osFileFree(loaded, 0);
    if (ownScreens) {
        // Closes by the group number given in the screen's row; when the caller owns the screen
        // system, only this one screen is closed.
        utlSswCloseGroup(1);
        utlSswTerm();
    } else if (shown) {
        utlSswClose(&screen);
    }
    if (group) {
        os2dRemoveGroup(group);
        os2dDeleteGroup(group);
    }
    osMemFree(0, w);
    return frames;
}

// The display stays off while the format changes and two frames are flipped in it, so the switch
// is not seen. Graphics is left ended on return.
void utlSetColourMode(bool full) {
    console::GuDisplay(0);
    osGraphSetPixelMode(full);
    osGraphInit(0x10000, 0xFF000000, 0);
    for (int i = 0; i < 2; ++i) Frame(false);
    osGraphTerm();
    console::GuDisplay(1);
    if (full)
        os2dDitherOff();
    else
        os2dDitherOn();
}
