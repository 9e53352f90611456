/*
 * Runs one pop-up as a state machine that advances one step per call: the first call allocates the
 * work, and the call that frees it returns 0. The player picks one of the own halls of list 0 or
 * the new-hall item behind them. An own hall raises the overwrite-or-add question, whose answer
 * arrives as a screen event, while the new-hall item merges at once. A refused merge shows the
 * failure screen and leads back to the choices. Steps, event handlers and queries share the single
 * work pointer, which is non-null only while the pop-up runs.
 */
#include "mdlutl/src/popuphdmerge.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/oswstr.h"

namespace {

constexpr int kFileMerge = 15;
constexpr uint32_t kGroupMerge = 0x1000;
const SswSoundHandlers kPopuphdmergeSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

struct MergeWork {
    SswScreen screens[3];  // 0 the choices, 1 overwrite or add, 2 failure
    SswScreenRowBind rows[3];
    SswBinding binding;
    // Bound to the screens under the same name: 1 while list 0 has room for one more hall, else 0.
    int32_t fNew;
    // `selection` counts from 0 through the own halls; the value just past the last one is the
    // new-hall item. With 3 halls and room left, `choices` is 4 and selection 3 means a new hall.
    int32_t state, selection, choices;
    // The hall being merged in; it belongs to the store and is not freed here.
    HallEntry* current;
    uint32_t imageSize, records;
    bool screensOpen;
    // The current hall's name and date (a list-2 hall's) at the choice
    // screen's "name" and "date".
    Os2dSprite texts[2];
    TextCacheNode* textNodes[2];
    uint16_t name[kNameMaxChars + 1];
    char date[16];
    int16_t textAt[2][2];
    bool textsLaid;
};
MergeWork* g_merge = nullptr;

HallStore* Store() { return &hdModuleGet()->store; }

// The own hall at `selection`, null for the new-hall item.
HallEntry* Selected(MergeWork* w) { return utlHdataEntryAt(Store(), 0, w->selection); }

void Open(MergeWork* w, int row) {
    utlSswRequest(&w->screens[row], kSswReqPlay);
    utlSswRequest(&w->screens[row], kSswReqFocus);
}

// `own` is null for the new-hall item, which comes here only with `overwrite` true; the question
// is asked for existing halls alone.
bool Merge(MergeWork* w, bool overwrite) {
    HallEntry* own = Selected(w);
    const bool ok = overwrite ? hdListMergeOverwrite(own, w->current) : hdListMergeKeep(own, w->current);
    std::printf("hd: merge %s into %s: %s\n", overwrite ? "overwriting" : "keeping", own ? "an own hall" : "a new hall",
                ok ? "done" : "refused");
    return ok;
}

// The event handlers take no arguments, so they reach the work through the global. The state test
// lets just one answer count: after it the state has left kMergeAsk, and a second event cannot
// merge again.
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
    // A cancelled question goes back to the list state, not out of the pop-up, so the halls are
    // counted again and the selection is kept.
    g_merge->state = kMergeList;
}
// The list holding `e`, -1 when none does.
int ListOf(HallStore* s, const HallEntry* e) {
    // A null entry ends the loop before its first round and gives -1.
    for (int list = 0; list < kHallLists && e; ++list)
        for (int n = 0, halls = utlHdataCountHalls(s, list); n < halls; ++n)
            if (utlHdataEntryAt(s, list, n) == e) return list;
    return -1;
}

void PopuphdmergeTextsFree(MergeWork* w) {
    // Each node is handed back with no sprite and no text, and the reference stores the returned
    // value over the old node.
    for (TextCacheNode*& n : w->textNodes) n = pdFaceName(nullptr, n, nullptr, 0, 0, 0, 0, 0);
}

void TextsSet(MergeWork* w) {
    HallStore* s = Store();
    w->date[0] = 0;
    if (w->current && ListOf(s, w->current) == 2) {
        // The day sits in bits 8 to 12, the month in bits 4 to 7 and the year less 2005 in bits 0
        // to 3. 0xC52 is day 12, month 5, year 2007 and gives "07/05/12 ".
        const uint32_t d = s->currentDate;
        std::snprintf(w->date, sizeof w->date, "%02d/%02d/%02d ", int((d & 15) + 2005) % 100, int(d >> 4 & 15),
                      int(d >> 8 & 31));
    }
    std::printf("hd: merge texts: \"%s\" \"%s\"\n", pdAscii(w->name, kNameMaxChars).c_str(), w->date);
    // Without positions nothing is drawn, but the date text is already built, so popHallMergeDate
    // still answers.
    if (!w->textsLaid) return;
    uint16_t date[16] = {};
    osUtf8ToWstr(date, w->date, 15);
    const uint16_t* texts[2] = {w->name, date};
    for (int i = 0; i < 2; ++i) {
        // An empty text, such as the date of a hall outside list 2, has nothing to lay out; its
        // node is given back.
        if (!texts[i][0]) {
            w->textNodes[i] = pdFaceName(nullptr, w->textNodes[i], nullptr, 0, 0, 0, 0, 0);
            continue;
        }
        // Back at the choices (after a cancel or a failure) the text was
        // already entered in this frame's group: set up anew while linked,
        // it would leave the group's list pointing at a reset node, and
        // after the work is freed at freed memory.
        os2dRemovePrim(&w->texts[i]);
        os2dInitPrim(&w->texts[i], 2);
        w->textNodes[i] =
            pdFaceName(&w->texts[i], w->textNodes[i], texts[i], 12, 12, w->textAt[i][0], w->textAt[i][1], 0x2C00);
        for (uint8_t& v : w->texts[i].colour.rgba) v = 255;
    }
}

void PopuphdmergeTextsDraw(MergeWork* w) {
    Os2dGroup* group = hdModuleGet()->groups[4];
    for (int i = 0; i < 2; ++i)
        if (group && w->textNodes[i] && utlSswIsOpen(&w->screens[0])) os2dEntryPrim(group, &w->texts[i]);
}

const SswEventRow kPopuphdmergeEvents[] = {
    {"hdpuni", "exec", "overwrite", Overwrite}, {"hdpuni", "exec", "add", Add}, {"hdpuni", "exec", "cancel", Cancel}};

MergeWork* PopuphdmergeStart() {
    auto* w = static_cast<MergeWork*>(osMemAlloc(0, sizeof(MergeWork), "hdmerge", __LINE__));
    if (!w) return nullptr;
    // Zero is a usable start for the whole work: the list state, selection 0, no text nodes and no
    // open screens, so End also works when the screen file is absent.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    HallStore* s = Store();
    hdListReload();
    w->current = s->openEntry;
    // The image only fills the current hall's size, record count and name.
    // The hall is handed to the image alone: left in the store, a later data
    // link would send it instead of the hall chosen then, or read it after
    // the editor deleted it.
    HallEntry* handed = s->popupHall;
    s->popupHall = w->current;
    // With no current hall no image is made, and the name, size and record count stay zero.
    if (uint8_t* image = w->current ? utlSavePackWriteOneHall(s, &w->imageSize) : nullptr) {
        w->records = w->current ? ReadU32LE(w->current->block + kHbRecords) : 0;
        std::memcpy(w->name, s->imageName, sizeof w->name);
        // A name that fills the array would otherwise have no terminator for the text calls.
        w->name[kNameMaxChars] = 0;
        utlSavePackFree(image);
    }
    s->popupHall = handed;
    const FileEntry& f = hdModuleGet()->files[kFileMerge];
    // Without the file the pop-up still starts, with no texts laid and no screens for End to
    // close.
    if (f.data) {
        static const char* const kTexts[] = {"name", "date"};
        const SswPosGroup g = {kTexts, 2, 0};
        SswPosGroupOut out[1] = {};
        int16_t(*p)[2] = hdLoadPositionGroups(f, 0, &g, 1, out);
        w->textsLaid = p != nullptr;
        if (p) std::memcpy(w->textAt, p, sizeof w->textAt);
        utlSswPosFreeGroups(p);
        // The binding points into the work itself, so the work must outlive the screens that use
        // it.
        w->binding = hdBinding("fNew", &w->fNew);
        // Only the choice screen plays from the start; the other two are registered and wait until
        // Open requests play and focus.
        for (int i = 0; i < 3; ++i)
            w->rows[i] = {{kGroupMerge, uint8_t(i), uint8_t(i == 0 ? kSswReqPlay : kSswStartRegister), 1, 0, 4, 0x2800},
                          &w->binding,
                          1,
                          &kPopuphdmergeSound};
        w->screensOpen = utlSswOpenScreensBind(f.data, f.size, w->screens, 3, w->rows, 3, hdModuleGet()->groups, 1) > 0;
    }
    w->state = kMergeList;
    return w;
}

void End(MergeWork* w) {
    PopuphdmergeTextsFree(w);
    // The screens go before the work is freed, because their binding and rows lie inside it.
    if (w->screensOpen) utlSswCloseGroup(kGroupMerge);
    osMemFree(0, w);
    g_merge = nullptr;
}

}  // namespace

int popHallMerge(uint32_t, uint32_t) {
    if (!g_merge) {
        g_merge = PopuphdmergeStart();
        if (!g_merge) return 0;
    }
    MergeWork* w = g_merge;
    HallStore* s = Store();
    // Moving uses the repeat bits, so a held direction keeps stepping; deciding and leaving use
    // the trigger bits.
    const uint32_t trigger = osPadGetTrigger(), repeat = osPadGetRepeat();
    // Drawn only by a state that does not end the work this frame.
    if (w->state != kMergeDone && w->state != kMergeCancel) PopuphdmergeTextsDraw(w);
    switch (w->state) {
        case kMergeList: {
            const int halls = utlHdataCountHalls(s, 0);
            // The new-hall item exists only below kHallMaxOwn. With no own hall it is the sole
            // choice; with a full list there is none.
            w->choices = halls + (halls < kHallMaxOwn ? 1 : 0);
            w->fNew = halls < kHallMaxOwn ? 1 : 0;
            // The number of choices can differ from the last visit, so a selection past the end
            // returns to the first item. `fNew` is set before the values are put to the screen.
            if (w->selection >= w->choices) w->selection = 0;
            utlSswPutValues(&w->screens[0]);
            TextsSet(w);
            w->state = kMergeChoose;
            break;
        }
        case kMergeChoose:
            if (w->choices > 0 && (repeat & (kPadUp | kPadDown))) {
                const int step = repeat & kPadDown ? 1 : -1;
                // Adding `choices` keeps the left side of the modulo from going negative: up from
                // 0 with 4 choices is (0 - 1 + 4) % 4 = 3. Down wins when both directions are set.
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
            // No button is read here; the handlers behind the dispatch change the state
            // themselves.
            utlSswEventDispatch(kPopuphdmergeEvents, int(sizeof kPopuphdmergeEvents / sizeof kPopuphdmergeEvents[0]), 0);
            break;
        case kMergeFailed:
            // With no screens, or once the failure screen has closed, the choices come back, so
            // this state cannot wait on a screen that is not there.
            if (!w->screensOpen || !utlSswIsOpen(&w->screens[2])) w->state = kMergeList;
            break;
        case kMergeCancel:
            // Only a cancel shows the current list again here; a finished merge takes the default
            // case and just ends.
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
// The text lies inside the work, so the pointer is good only until the pop-up ends.
const char* popHallMergeDate() { return g_merge ? g_merge->date : ""; }
