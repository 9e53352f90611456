#include "mdlutl/src/popuphdmerge.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"

namespace {

constexpr int kFileMerge = 15;
constexpr uint32_t kGroupMerge = 0x1000;
const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

struct MergeWork {
    SswScreen screens[3];  // 0 the choices, 1 overwrite or add, 2 failure
    SswScreenRowBind rows[3];
    SswBinding binding;
    int32_t fNew;
    int32_t state, selection, choices;
    HallEntry* current;
    uint32_t imageSize, records;
    bool screensOpen;
};
MergeWork* g_merge = nullptr;

HallStore* Store() { return &hdModuleGet()->store; }

// The own hall at `selection`, null for the new-hall item.
HallEntry* Selected(MergeWork* w) { return utlHdataEntryAt(Store(), 0, w->selection); }

void Open(MergeWork* w, int row) {
    utlSswRequest(&w->screens[row], kSswReqPlay);
    utlSswRequest(&w->screens[row], kSswReqFocus);
}

bool Merge(MergeWork* w, bool overwrite) {
    HallEntry* own = Selected(w);
    const bool ok = overwrite ? hdListMergeOverwrite(own, w->current) : hdListMergeKeep(own, w->current);
    std::printf("hd: merge %s into %s: %s\n", overwrite ? "overwriting" : "keeping", own ? "an own hall" : "a new hall",
                ok ? "done" : "refused");
    return ok;
}

void Decide(bool overwrite) {
    MergeWork* w = g_merge;
    if (!w || w->state != kMergeAsk) return;
    if (Merge(w, overwrite)) {
        w->state = kMergeDone;
        return;
    }
    Open(w, 2);
    w->state = kMergeFailed;
}
void Overwrite() { Decide(true); }
void Add() { Decide(false); }
void Cancel() {
    if (!g_merge || g_merge->state != kMergeAsk) return;
    utlSoundCue(2);
    g_merge->state = kMergeList;
}
const SswEventRow kEvents[] = {
    {"hdpuni", "exec", "overwrite", Overwrite}, {"hdpuni", "exec", "add", Add}, {"hdpuni", "exec", "cancel", Cancel}};

MergeWork* Start() {
    auto* w = static_cast<MergeWork*>(osMemAlloc(0, sizeof(MergeWork), "hdmerge", __LINE__));
    if (!w) return nullptr;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    HallStore* s = Store();
    hdListReload();
    w->current = s->openEntry;
    // The image only fills the current hall's size, record count and name.
    s->popupHall = w->current;
    if (uint8_t* image = w->current ? utlSavePackWriteOneHall(s, &w->imageSize) : nullptr) {
        w->records = w->current ? ReadU32LE(w->current->block + kHbRecords) : 0;
        utlSavePackFree(image);
    }
    // Least form: the current hall's name and date texts are not drawn here
    // (the merge screens carry no text positions on the disc).
    const FileEntry& f = hdModuleGet()->files[kFileMerge];
    if (f.data) {
        w->binding = hdBinding("fNew", &w->fNew);
        for (int i = 0; i < 3; ++i)
            w->rows[i] = {{kGroupMerge, uint8_t(i), uint8_t(i == 0 ? kSswReqPlay : kSswStartRegister), 1, 0, 4, 0x2800},
                          &w->binding,
                          1,
                          &kSound};
        w->screensOpen = utlSswOpenScreensBind(f.data, f.size, w->screens, 3, w->rows, 3, hdModuleGet()->groups, 1) > 0;
    }
    w->state = kMergeList;
    return w;
}

void End(MergeWork* w) {
    if (w->screensOpen) utlSswCloseGroup(kGroupMerge);
    osMemFree(0, w);
    g_merge = nullptr;
}

}  // namespace

int popHallMerge(uint32_t, uint32_t) {
    if (!g_merge) {
        g_merge = Start();
        if (!g_merge) return 0;
    }
    MergeWork* w = g_merge;
    HallStore* s = Store();
    const uint32_t trigger = osPadGetTrigger(), repeat = osPadGetRepeat();
    switch (w->state) {
        case kMergeList: {
            const int halls = utlHdataCountHalls(s, 0);
            w->choices = halls + (halls < kHallMaxOwn ? 1 : 0);
            w->fNew = halls < kHallMaxOwn ? 1 : 0;
            if (w->selection >= w->choices) w->selection = 0;
            utlSswPutValues(&w->screens[0]);
            w->state = kMergeChoose;
            break;
        }
        case kMergeChoose:
            if (w->choices > 0 && (repeat & (kPadUp | kPadDown))) {
                const int step = repeat & kPadDown ? 1 : -1;
                w->selection = (w->selection + step + w->choices) % w->choices;
                if (w->choices > 1) utlSoundCue(1);
            } else if (trigger & kPadCircle) {
                utlSswRequest(&w->screens[0], kSswReqPause);
                if (!Selected(w)) {
                    // The new-hall item merges at once, as an overwrite.
                    w->state = Merge(w, true) ? kMergeDone : kMergeFailed;
                    if (w->state == kMergeFailed) Open(w, 2);
                } else {
                    Open(w, 1);
                    utlSoundCue(0);
                    w->state = kMergeAsk;
                }
            } else if (trigger & kPadCross) {
                utlSswRequest(&w->screens[0], kSswReqPause);
                utlSoundCue(2);
                w->state = kMergeCancel;
            }
            break;
        case kMergeAsk:
            utlSswEventDispatch(kEvents, int(sizeof kEvents / sizeof kEvents[0]), 0);
            break;
        case kMergeFailed:
            if (!w->screensOpen || !utlSswIsOpen(&w->screens[2])) w->state = kMergeList;
            break;
        case kMergeCancel:
            hdListShow(s->currentList, true, false);
            End(w);
            return 0;
        default:
            End(w);
            return 0;
    }
    return 1;
}

int popHallMergeState() { return g_merge ? g_merge->state : -1; }
int popHallMergeSelection() { return g_merge ? g_merge->selection : -1; }
