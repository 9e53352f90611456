/*
 * Drives one save-data operation as a state machine that takes at most one step per call.
 * utlSavedataStart copies the request, opens its screen sets and puts the machine at kBegin;
 * utlSavedataUpdate then advances the utility, the dialog and RunStep until the end flag is set. A
 * finished operation goes either to kPlain, which just takes the raw result, or to kCheck, whose
 * recovery steps ask the user, delete data and start over from kBegin. All state sits in the one
 * work behind g, so utlSavedataInit comes first and one sequence runs at a time.
 */
#include "zekutl/src/utlsavedata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/Display.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlssw.h"

namespace {

enum Step {
    kNone,
    kBegin,
    kSettle,
    kPrepare,
    kRun,
    kWait,
    kPlain,
    kCheck,
    kBrokenMessage,
    kBrokenAnswer,
    kDeleteBroken,
    kSizeCheck,
    kAfterSizes,
    kNoSpaceMessage,
    kNoSpaceAnswer,
    kDeleteAny,
    kAfterDelete,
    kSleepMessage,
    kSleepAnswer,
    kRetryDelay,
    kEnd,
    kClosing,
    kWaitScreen,
};

// Decides what Start adds to the save kind and operation: a load adds the data buffer and detail,
// a save adds the four files as well, and kFillKind, like kFillNone, adds nothing.
enum Fill { kFillNone, kFillLoad, kFillSave, kFillKind };

struct KindRow {
    int kind;
    Fill fill;
    uint32_t operation;
    int set;  // screen set shown, -1 none
    bool screens;
};
// Indexed directly by the request's kind, so row n must describe kind n; row 1 only holds the
// place of a kind that is refused. Kind 3, for instance, starts operation 3 and shows set 0.
const KindRow kKinds[9] = {
    {0, kFillLoad, 0, -1, true}, {1, kFillNone, 9, -1, false}, {2, kFillLoad, 2, 1, true},
    {3, kFillSave, 3, 0, true},  {4, kFillLoad, 4, 1, true},   {5, kFillSave, 5, 0, true},
    {6, kFillKind, 6, 2, true},  {7, kFillKind, 7, 2, true},   {8, kFillSave, 8, -1, false},
};

struct UtlSavedataWork {
    SavedataRequest save;
    DialogRequest dialog;
    char text[512];
    int dialogDone;
    int saveDone;
    bool end;
    bool withScreens;
    bool check;
    // The operation the sequence was started for. Check compares it with running to tell it from a
    // delete started during recovery.
    uint32_t own;
    uint32_t running;  // the operation started last
    int32_t result;
    int counter;
    SswScreen slots[3];
    bool slotOpen[3];
    SswScreen* current;
    Step step;
    UtlSavedataRequest request;
};
UtlSavedataWork* g = nullptr;

// Pauses the open sets before playing the wanted one from frame 0. For -1, or a set that did not
// open, the pause still happens and current keeps its old value.
void Show(int set) {
    for (int i = 0; i < 3; ++i)
        if (g->slotOpen[i] && utlSswIsOpen(&g->slots[i])) utlSswRequest(&g->slots[i], kSswReqPause);
    if (set < 0 || set > 2 || !g->slotOpen[set]) return;
    SswScreen* s = &g->slots[set];
    utlSswGotoFrame(s, 0);
    utlSswRequest(s, kSswReqPlay);
    g->current = s;
}

void FillFile(SavedataFileRecord& r, const UtlSavedataFile& f) {
    r.buffer = f.buffer;
    r.bufferSize = f.size;
    r.size = f.size;
}

// Fills the request for the operation and starts it; false while the utility is busy.
bool Start(Fill fill, uint32_t operation) {
    // rawResult is read from this record long after Start returns, so the record lives in the
    // work. Zeroing it each time keeps a save's buffers out of the delete that may follow.
    SavedataRequest& r = g->save;
    const UtlSavedataRequest& q = g->request;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.kind = uint32_t(q.saveKind);
    r.saveNumber = 0;
    if (fill == kFillSave || fill == kFillLoad) {
        r.dataBuffer = q.data;
        r.dataBufferSize = q.dataSize;
        r.dataSize = q.dataSize;
        r.detail = q.detail;
    }
    if (fill == kFillSave) {
        FillFile(r.icon0, q.icon0), FillFile(r.icon1, q.icon1), FillFile(r.pic1, q.pic1), FillFile(r.snd0, q.snd0);
    }
    r.operation = operation;
    if (!osSavedataStart(&r, &g->saveDone)) return false;
    g->running = operation;
    return true;
}

bool OpenDialog(const char* text, uint32_t flags) {
    g->dialog = DialogRequest{g->text, 0, flags, 0};
    // strncpy leaves the last byte alone, which utlSavedataInit zeroed. Text already built in
    // g->text is not copied onto itself.
    if (text != g->text) std::strncpy(g->text, text ? text : "", sizeof g->text - 1);
    return osDialogOpen(&g->dialog, &g->dialogDone) >= 0;
}

void Go(Step s, int counter = -1) {
    g->step = s;
    if (counter >= 0) g->counter = counter;
}

// Sorts a finished operation by its raw result. Only the sequence's own operation stores a result,
// so a recovery delete cannot overwrite it. For kind 3, operation 3 ending in 0 goes to kEnd,
// while delete 6 ending in 0 goes to kBegin, which runs operation 3 again.
void Check() {
    const int32_t raw = g->save.rawResult;
    const bool own = g->running == g->own;
    if (own) g->result = raw;
    if (raw == 0 || raw == 1)
        Go(own ? kEnd : kBegin);
    else if (raw == 2)
        Go(kSleepMessage);
    else if (raw == kSavedataBroken && own)
        Go(kBrokenMessage);
    else if (raw == kSavedataNoSpace && own)
        Go(kSizeCheck);
    else if (raw != kSavedataBroken && raw != kSavedataNoSpace)
        Go(kEnd);
    // A broken-data or no-space answer to a delete leaves the step as it is.
}

void RunStep() {
    const KindRow& row = kKinds[g->request.kind];
    switch (g->step) {
    case kNone: break;
    case kBegin:
        if (row.kind == g->request.kind && g->withScreens) Show(row.set);
        // A count of 2 spends two updates in kSettle, and the 5 set in kPrepare spends five in
        // kRun, so the operation starts on the ninth update at the earliest.
        Go(kSettle, 2);
        break;
    case kSettle:
        if (--g->counter < 1) Go(kPrepare);
        break;
    case kPrepare: Go(kRun, 5); break;
    case kRun:
        // The counter stays below 1 once it gets there, so a refused Start is tried again on each
        // update.
        if (--g->counter < 1 && Start(row.fill, row.operation)) Go(kWait);
        break;
    case kWait:
        if (g->saveDone) Go(g->check ? kCheck : kPlain);
        break;
    case kPlain:
        g->result = g->save.rawResult;
        Go(g->save.rawResult == 2 ? kSleepMessage : kEnd);
        break;
    case kCheck: Check(); break;
    case kBrokenMessage:
        if (OpenDialog(osSavedataMsgBroken(g->text), 2)) Go(kBrokenAnswer);
        break;
    case kBrokenAnswer:
        if (g->dialogDone) Go(g->dialog.button == 0 ? kSleepMessage : g->dialog.button == 1 ? kDeleteBroken : kEnd);
        break;
    case kDeleteBroken:
        if (Start(kFillKind, 6)) {
            if (g->withScreens) Show(2);
            Go(kAfterDelete);
        }
        break;
    case kSizeCheck:
        // The answer to this operation is read in kAfterSizes straight from rawResult and does not
        // reach g->result, which still holds kSavedataNoSpace if the user then declines.
        if (Start(kFillSave, 8)) {
            if (g->withScreens) Show(2);
            Go(kAfterSizes);
        }
        break;
    case kAfterSizes:
        if (g->saveDone) {
            int32_t raw = g->save.rawResult;
            Go(raw == 0 || raw == kSavedataSizesNoSpace ? kNoSpaceMessage
               : raw == 1 || raw == 2                   ? kSleepMessage
                                                        : kEnd);
        }
        break;
    case kNoSpaceMessage:
        if (OpenDialog(osSavedataMsgNoSpace(g->text, g->request.saveKind, osSavedataGetUsedKB()), 2))
            Go(kNoSpaceAnswer);
        break;
    case kNoSpaceAnswer:
        if (g->dialogDone) Go(g->dialog.button == 0 ? kSleepMessage : g->dialog.button == 1 ? kDeleteAny : kEnd);
        break;
    case kDeleteAny:
        if (Start(kFillKind, 7)) {
            if (g->withScreens) Show(2);
            Go(kAfterDelete);
        }
        break;
    case kAfterDelete:
        if (g->saveDone) Go(kCheck);
        break;
    case kSleepMessage:
        if (OpenDialog(osSavedataMsgSleep(g->text), 0)) Go(kSleepAnswer);
        break;
    case kSleepAnswer:
        // A count of 0 drops to -1 on the next update, so the delay lasts one update before the
        // sequence restarts from kBegin.
        if (g->dialogDone) Go(kRetryDelay, 0);
        break;
    case kRetryDelay:
        if (--g->counter < 1) Go(kBegin);
        break;
    case kEnd: Go(kClosing, 0); break;
    case kClosing:
        if (--g->counter < 1) {
            if (g->current) utlSswRequest(g->current, kSswReqContinue);
            Go(kWaitScreen);
        }
        break;
    case kWaitScreen:
        // Without a shown set the sequence ends here at once. Otherwise it waits for the set to
        // close or get kSswEnded, so utlSswUpdate has to keep running meanwhile.
        if (!g->current || !utlSswIsOpen(g->current) || !utlSswIsRunning(g->current)) {
            g->end = true;
            Go(kNone);
        }
        break;
    }
}

}  // namespace

void utlSavedataInit() {
    if (g) return;
    g = static_cast<UtlSavedataWork*>(osMemAlloc(0, sizeof(UtlSavedataWork), "utlsave", __LINE__));
    if (g) std::memset(static_cast<void*>(g), 0, sizeof *g);
}

void utlSavedataTerm() {
    if (!g) return;
    // The listed screens are slots inside g, so they must leave the list before g is freed.
    utlSswCloseGroup(kSavedataScreenGroup);
    osMemFree(0, g);
    g = nullptr;
}

int utlSavedataStart(const UtlSavedataRequest* request) {
    // Kind 1 has no operation and 9 is no sequence: both are refused.
    if (!g || !request || request->kind < 0 || request->kind > 8 || request->kind == 1) return 0;
    if (osSavedataIsBusy()) return 0;
    // Only the structure is copied: the movie, data and file buffers it points to must stay valid
    // until the sequence is closed.
    g->request = *request;
    const KindRow& row = kKinds[request->kind];
    g->step = kBegin;
    g->withScreens = row.screens;
    g->own = row.operation;
    g->running = 0xFFFFFFFF;
    g->saveDone = g->dialogDone = 0;
    g->end = false;
    g->check = request->check == 1;
    g->result = 1;
    g->current = nullptr;
    if (g->withScreens) {
        for (int i = 0; i < 3; ++i) {
            const UtlSavedataScreenSet& set = request->screens[i];
            g->slotOpen[i] = false;
            if (!set.movie || set.size <= 0) continue;
            static const char* const kNames[3] = {"sdsave", "sdload", "sddelete"};
            g->slotOpen[i] = utlSswOpen(&g->slots[i], set.movie, uint32_t(set.size), kNames[i], kSswStartNone, 0, 0,
                                        request->screenParam, request->screenOption) != 0;
            // Added after the open because utlSswOpen clears groups; without this bit
            // utlSswCloseGroup would pass the slot by.
            if (g->slotOpen[i]) g->slots[i].groups |= kSavedataScreenGroup;
        }
        Show(row.set);
    }
    return 1;
}

int utlSavedataUpdate(int speed) {
    // The utility and the dialog go first, so a completion flag they raise is seen by RunStep in
    // the same call.
    osSavedataUpdate(speed);
    osDialogUpdate(speed);
    if (g) RunStep();
    return 1;
}

bool utlSavedataIsEnd() { return g && g->end; }
bool utlSavedataIsBusy() { return osSavedataIsBusy() || osDialogIsBusy(); }
int32_t utlSavedataGetResult() { return g ? g->result : 1; }

void utlSavedataClose() {
    if (g) {
        g->end = false;
        for (bool& open : g->slotOpen) open = false;
        g->current = nullptr;
    }
    utlSswCloseGroup(kSavedataScreenGroup);
}

int32_t utlSavedataRun(const UtlSavedataRequest* request, int maxFrames) {
    if (utlSavedataStart(request) != 1) return -1;
    int frames = 0;
    for (; !utlSavedataIsEnd() && frames < maxFrames; ++frames) {
        utlSavedataUpdate(1);
        console::DisplayWaitVblankStart();
    }
    int32_t result = frames < maxFrames ? utlSavedataGetResult() : -1;
    utlSavedataClose();
    return result;
}
