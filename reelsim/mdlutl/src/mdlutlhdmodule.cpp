/*
 * Runs the hall data module from start to end: it sets up the system services, reads the files,
 * loads the saved halls, then runs a table of states frame by frame. All of it shares one HdModule
 * through g_hd, which exists only between hdModuleStart and hdModuleEnd. In each frame the active
 * state updates unless a pop-up, the keyboard or the save utility is busy, the picture is drawn,
 * and only then is a requested state change carried out. Saves and loads are split into start,
 * poll and close steps, so that pop-ups can spread them over frames while the automatic load waits
 * in a loop of its own.
 */
#include "mdlutl/src/mdlutlhdmodule.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Display.h"
#include "mdlutl/src/mdlutlhdctrl.h"
#include "mdlutl/src/mdlutlhdio.h"
#include "mdlutl/src/mdlutlhdselect.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/popupdatalink.h"
#include "mdlutl/src/popuphdmerge.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osadhoc.h"
#include "zekos/src/osfont.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlpack.h"

namespace {

// Set as soon as the module's memory is cleared and reset just before it is freed. The small
// request functions below test it for null, but the pop-up, save and load functions use it
// unchecked and so need a started module.
HdModule* g_hd = nullptr;
constexpr int32_t kBack = -2;  // the module manager's "back to the previous module"

// Rows 6 and 7 take the bitmap fonts' file names at start.
const char* const kFileNames[kHdFileCount] = {
    "sd/backdelete.upc",   "sd/backload.upc", "sd/backsave.upc", "sd/ICON0.PNG",     "sd/PIC1.PNG",
    "sys/mscheck.upc",     nullptr,           nullptr,           "utl/datalink.upc", "utl/hdframe.gim",
    "utl/hdcommon.upc",    "utl/hdedit.upc",  "utl/hdlist.upc",  "utl/hdmap.upc",    "utl/hdmappos.upc",
    "utl/hdmerge.upc",     "utl/hdp.upc",     "utl/hdss.upc",    "utl/hdview.upc",   "utl/utlhdtxt.pac",
    "utl/utlvdrawtime.ssw"};

// The id is the index into kFileNames and is not range-checked. A file that could not be read is
// not fatal at start, so callers test its data pointer where they depend on it.
const FileEntry& File(int id) { return g_hd->files[id]; }

void PrintHalls(HallStore* s) {
    for (int l = 0; l < kHallLists; ++l)
        for (int i = 0; HallEntry* e = utlHdataEntryAt(s, l, i); ++i) {
            HallSettings st;
            utlHdataReadSettings(&st, e->block);
            std::printf("hd: hall list %d #%u: rate %d, islands %d, machines", l, unsigned(e->ordinal) + 1,
                        int(st.rate), int(st.islands));
            for (int k = 0; k < st.islands; ++k) std::printf(" %d", int(st.machines[k]));
            std::printf(", records %u\n", unsigned(ReadU32LE(e->block + kHbRecords)));
        }
}

// Save and load pop-ups (5, 6): start once, poll every frame, then end.
int PopSave(uint32_t, uint32_t) {
    if (g_hd->popupStep == 0) {
        // A start that fails ends the pop-up at once with popupStep still 0, so the next opening
        // begins afresh.
        if (!hdSaveStart()) return 0;
        g_hd->popupStep = 1;
        return 1;
    }
    // hdSaveFinish reads the result and frees the buffers, so it has to succeed before
    // utlSavedataClose is called. Until then the 1 returned here keeps the pop-up going.
    if (!hdSaveFinish()) return 1;
    utlSavedataClose();
    g_hd->popupStep = 0;
    hdListReload();
    return 0;
}

int PopLoad(uint32_t, uint32_t) {
    if (g_hd->popupStep == 0) {
        if (!hdLoadStart(0)) return 0;
        g_hd->popupStep = 1;
        return 1;
    }
    // The value 1 means still busy, and any other answer is final. A load answer equal to 1 would
    // therefore keep this pop-up waiting forever.
    if (hdLoadPoll() == 1) return 1;
    hdLoadClose();
    g_hd->popupStep = 0;
    hdListReload();
    return 0;
}

// Hall pop-ups 0 and 1: a confirmation screen of "utl/hdp.upc" (hall chosen
// or not); its answer stays with the screen's own commands.
constexpr uint32_t kGroupHallPopup = 0x800;
// Opens the screens on the first call, then reports 1 while the chosen one is open and 0 once it
// has closed. The row picks the screen: 0 with a hall chosen, 1 without.
int PopHall(int row) {
    HdModule* m = g_hd;
    if (!m->hallPopupOpen) {
        const FileEntry& f = File(16);
        if (!f.data) return 0;
        static const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
        // The binding and the rows are kept in the module rather than on the stack, so the
        // pointers handed to the screens outlive this call.
        SswBinding& result = m->hallPopupBinding;
        result = hdBinding("result", &m->hallPopupResult);
        for (int i = 0; i < 2; ++i)
            m->hallPopupRows[i] = {
                {kGroupHallPopup, uint8_t(i), kSswStartRegister, 1, 0, 4, 0x2400}, &result, 1, &kSound};
        // Both screens are opened together, but only the requested row is then played and given
        // the focus. Closing the group later removes both.
        if (utlSswOpenScreensBind(f.data, f.size, m->hallPopup, 2, m->hallPopupRows, 2, m->groups, 1) == 0) return 0;
        utlSswRequest(&m->hallPopup[row], kSswReqPlay);
        utlSswRequest(&m->hallPopup[row], kSswReqFocus);
        m->hallPopupOpen = 1;
        return 1;
    }
    if (utlSswIsOpen(&m->hallPopup[row])) return 1;
    utlSswCloseGroup(kGroupHallPopup);
    m->hallPopupOpen = 0;
    return 0;
}
int PopHallChosen(uint32_t, uint32_t) { return PopHall(0); }
int PopHallNone(uint32_t, uint32_t) { return PopHall(1); }

// 0, 1 hall pop-ups, 2..4 the view's, 5, 6 save and load, 7..9 the data
// link, 10..14 the editor's, 15 the merge.
const PopupRow kPopups[16] = {{0, PopHallChosen},
                              {1, PopHallNone},
                              {2, hdCtrlPopEntry},
                              {3, hdCtrlPopNumber},
                              {4, hdCtrlPopThreshold},
                              {5, PopSave},
                              {6, PopLoad},
                              {7, popDataLinkSend},
                              {8, popDataLinkSendTemp},
                              {9, popDataLinkReceive},
                              {10, hdEditPopValue},
                              {11, hdEditPopIslands},
                              {12, hdEditPopMachines},
                              {13, hdEditPopKeyboard},
                              {14, hdEditPopSelect},
                              {15, popHallMerge}};

// The automatic load on the worker thread: a bounded number of tries.
void AutoLoad() {
    for (int attempt = 1;; ++attempt) {
        // Nothing was started in this case, so there is nothing to close and no further try is
        // made.
        if (!hdLoadStart(1)) return;
        while (hdLoadPoll() == 1) console::DisplayWaitVblankStart();
        // Each try is closed before the next one starts, and the answer stays in loadAnswer for
        // pdLoadRetry to judge together with the number of tries made.
        hdLoadClose();
        if (!pdLoadRetry(g_hd->loadAnswer, attempt)) break;
        console::DisplayWaitVblankStart();
    }
    // The loop also ends on a final answer, so only a leftover kPdLoadAgain shows that the tries
    // ran out.
    if (g_hd->loadAnswer == kPdLoadAgain)
        std::printf("hd: the automatic load gave up after %d tries\n", kPdLoadAttempts);
}

// Goes to osGraphFlip from FrameEnd, which ties the updates of the keyboard and the save utility
// to the flip instead of to the states' own update.
int FlipHook(void*) {
    osKeyboardUpdate(1);
    utlSavedataUpdate(1);
    return 1;
}

// The time display and the fade must be entered before os2dDraw, which draws what the frame has
// collected. The fade uses groups[6], the draw group numbered 7, while the save utility is given
// groups[7].
void FrameEnd(HdModule* m) {
    if (m->timeShown) {
        utlValueDrawTimeUpdate(&m->time);
        utlValueDrawTimeEntry(&m->time);
    }
    pdFadeUpdate(&m->fader);
    pdFadeDraw(&m->fader, m->groups[6]);
    osGraphBeginFrame();
    os2dDraw();
    osGraphEndFrame();
    osGraphFlip(FlipHook, nullptr);
    osSyncWaitFrame();
}

// Gives null for kHdStateEnd and for any number outside the table, so callers can skip the hooks
// without a range check of their own.
const HdStateRow* Row(HdModule* m, int32_t state) {
    return state >= 0 && state < kHdStateEnd ? &m->states[state] : nullptr;
}

// The state change at the end of a frame: leave, then enter.
void StateStep(HdModule* m) {
    // Phase 0 means enter is due, 1 running and 2 a change requested. With state 0 and next 3, one
    // call runs leave of 0, sets prev to 0 and state to 3, then falls through to enter 3 and ends
    // in phase 1.
    if (m->phase == 2) {
        if (const HdStateRow* r = Row(m, m->state); r && r->leave) r->leave();
        // Tested after leave has run, so the last state is left properly. Clearing running also
        // keeps hdModuleEnd from calling that leave a second time.
        if (m->next == kHdStateEnd) {
            m->running = 0;
            return;
        }
        m->prev = m->state;
        m->state = m->next;
        m->phase = 0;
    }
    if (m->phase == 0) {
        if (const HdStateRow* r = Row(m, m->state); r && r->enter) r->enter(&m->store, m->files);
        // Set after enter returns, so a state change has to be requested from a later hook, not
        // from within enter.
        m->phase = 1;
    }
}

}  // namespace

HdModule* hdModuleGet() { return g_hd; }

// Loads one entry of a pack as position groups, all or nothing: the result is null if the file,
// the entry or a single position is missing. The caller owns a non-null result and frees it with
// utlSswPosFreeGroups.
int16_t (*hdLoadPositionGroups(const FileEntry& file, int entry, const SswPosGroup* groups, int count,
                               SswPosGroupOut* out))[2] {
    UtlPack* pack = file.data ? utlPackOpen(file.data, file.size) : nullptr;
    int16_t(*positions)[2] =
        pack && entry >= 0 && utlPackGetCount(pack) > entry
            ? utlSswPosLoadGroups(out, utlPackGetData(pack, entry), utlPackGetSize(pack, entry), groups, uint32_t(count))
            : nullptr;
    // The pack is closed before the positions are checked, so the loaded groups must not point
    // into it.
    if (pack) utlPackClose(pack);
    for (int g = 0; positions && g < count; ++g)
        for (uint32_t i = 0; i < out[groups[g].slot].count; ++i) {
            const int16_t* p = out[groups[g].slot].positions[i];
            // Both coordinates must hold their missing marker; one alone counts as a real
            // position. Results are looked up by the group's slot, which need not equal its index
            // g.
            if (p[0] == kSswPosMissingX && p[1] == kSswPosMissingY) {
                utlSswPosFreeGroups(positions);
                return nullptr;
            }
        }
    return positions;
}

void hdValueDashes(ValueDraw* d) {
    int8_t dashes[kValueDrawCells];
    // Filling by bytes works because a cell is an int8_t; every cell gets character 10.
    std::memset(dashes, 10, sizeof dashes);
    utlValueDrawSetChars(d, dashes);
    utlValueDrawShowAll(d);
}

SswBinding hdBinding(const char* name, int32_t* value) {
    SswBinding b{};
    // The structure starts zeroed and one byte is held back, so a name that is too long is cut but
    // still terminated. The value is bound by address and must outlive the binding.
    std::strncpy(b.name, name, sizeof b.name - 1);
    b.flags = 1;  // put into the movie when the screen starts
    b.value = value;
    return b;
}

// The order matters: g_hd comes before anything that calls File or the fade functions, and the
// files and draw groups come before the automatic load, which uses both. The state table is kept
// by pointer, so it must outlive the module.
HdModule* hdModuleStart(const HdStateRow* states) {
    osMemProfileBegin();
    utlSetColourMode(true);
    osAdhocInit();
    osAdhocPrepare();
    osSndLoadBank(4);
    auto* m = static_cast<HdModule*>(osMemAlloc(0, sizeof(HdModule), "hdmodule", __LINE__));
    if (!m) return nullptr;
    // Zero is the starting value the flags rely on, such as popupStep, hallPopupOpen, unsaved and
    // timeShown.
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    g_hd = m;
    m->states = states;
    osFontInit();
    osFontOpen();
    utlSavedataInit();
    // Phase 0 makes the first frame's StateStep enter state 0; until then no update or frame hook
    // runs.
    m->state = 0, m->next = kHdStateEnd, m->prev = kHdStateEnd, m->phase = 0;
    m->running = 1;
    utlDateInit();
    // The day marks and the journal are sized from the date module's values, so utlDateInit has to
    // come first.
    utlDayMarkInit(utlDateEnd());
    utlJournalInit(utlDateSpan());
    utlPopupInit(kPopups, 16);
    utlHdataInit(&m->store, kHallBudget);
    hdSetToday(&m->date);

    FilePair pairs[kHdFileCount];
    for (int i = 0; i < kHdFileCount; ++i) pairs[i] = {uint32_t(i), kFileNames[i]};
    pairs[6].path = utlGfontGetFileName(0);
    pairs[7].path = utlGfontGetFileName(1);
    utlFileListInit(m->files, pairs, kHdFileCount);
    if (int missing = utlFileReadAll(m->files, kHdFileCount))
        std::printf("hd: %d of the hall data's files cannot be read\n", missing);
    for (int i = 0; i < kHdDrawGroups; ++i) {
        m->groups[i] = os2dCreateGroup(uint32_t(i + 1), 0);
        os2dAddGroup(m->groups[i]);
    }
    utlAutoLoadRun(AutoLoad, File(kHdFileCheck).data, File(kHdFileCheck).size, true);
    if (m->loadAnswer == kPdLoadDone) {
        std::printf("hd: loaded %d halls\n", utlHdataCountHalls(&m->store, 0) + utlHdataCountHalls(&m->store, 1) +
                                                 utlHdataCountHalls(&m->store, 2));
        PrintHalls(&m->store);
    }

    utlSswInit(nullptr);
    utlGfontInit();
    if (File(6).data) utlGfontLoad(0, File(6).data, File(6).size);
    if (File(7).data) utlGfontLoad(1, File(7).data, File(7).size);
    static const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
    static const SswScreenRowBind kCommon[1] = {{{2, 0, kSswReqPlay, 0, 0, 0, 0x800}, nullptr, 0, &kSound}};
    if (File(kHdFileCommon).data)
        utlSswOpenScreensBind(File(kHdFileCommon).data, File(kHdFileCommon).size, &m->common, 1, kCommon, 1, m->groups,
                              1);
    if (File(kHdFileTime).data)
        m->timeShown =
            utlValueDrawTimeCreate(&m->time, 0, File(kHdFileTime).data, File(kHdFileTime).size, m->groups[3], 8192);
    m->select = hdSelectCreate(&m->store);
    const DataLinkHost link{&m->store, &m->unsaved, File(8).data, File(8).size, m->groups, false};
    popDataLinkSetHost(&link);
    pdFadeInit(&m->fader, 0x2C00);
    // The fade is set to 255 first so that hdFadeIn has a level to run down from, to 0 over 30
    // steps.
    pdFadeSet(&m->fader, 255);
    hdFadeIn();
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 0);
    return m;
}

void hdModuleFrame(HdModule* m) {
    osClockUpdate();
    // Bits 4 to 9 (0x3F0) come from the repeating input and all others from the fresh presses.
    // With trigger 0x4000 and repeat 0x4010 the screens get 0x4010: 0x4000 from the trigger and
    // 0x0010 from the repeat.
    utlSswSetInput((osPadGetTrigger() & ~0x3F0u) | (osPadGetRepeat() & 0x3F0u));
    utlSswUpdate();
    const HdStateRow* r = Row(m, m->state);
    // utlPopupUpdate stands first so that it runs every frame whatever the other conditions are.
    // An active pop-up holds back only the update; the frame hook below still runs.
    if (!utlPopupUpdate() && m->phase == 1 && !osKeyboardIsBusy() && !utlSavedataIsBusy() && r && r->update)
        r->update();
    // The phase is tested again because update may have requested a change, which skips the frame
    // hook. The row r is still right, since the state itself changes only in StateStep.
    if (m->phase == 1 && r && r->frame) r->frame();
    FrameEnd(m);
    StateStep(m);
    osPadUpdate();
}

void hdModuleEnd(HdModule* m) {
    // A run cut short (the system's exit) still leaves the state it was in:
    // the states keep work the module's end would otherwise leave behind.
    if (m->running && m->phase != 0)
        if (const HdStateRow* r = Row(m, m->state); r && r->leave) r->leave();
    m->running = 0;
    utlSoundStopAll();
    utlSswCloseGroup(2);
    utlSswTerm();
    hdSelectDestroy(m->select);
    m->select = nullptr;
    popDataLinkSetHost(nullptr);
    if (m->timeShown) utlValueDrawTimeDelete(&m->time);
    utlGfontTerm();
    // The store goes only after the state's leave hook and the selection are done with it, and the
    // files are freed further down, after the screens, time display and fonts made from them.
    utlHdataTerm(&m->store);
    osGraphTerm();
    for (Os2dGroup*& g : m->groups) {
        os2dRemoveGroup(g);
        os2dDeleteGroup(g);
        g = nullptr;
    }
    utlFileListFree(m->files, kHdFileCount);
    utlPopupTerm();
    utlJournalTerm();
    utlDayMarkTerm();
    utlDateTerm();
    utlSavedataTerm();
    osFontClose();
    osFontTerm();
    g_hd = nullptr;
    osMemFree(0, m);
    osSndReleaseBank(4);
    osAdhocRelease();
    osAdhocTerm();
    utlSetColourMode(false);
    osMemProfileEnd();
}

int32_t mdlUtlHallMainWith(const HdStateRow* states) {
    HdModule* m = hdModuleStart(states);
    if (!m) return kBack;
    while (osParaIsActive() && m->running) hdModuleFrame(m);
    hdModuleEnd(m);
    return kBack;
}

int32_t mdlUtlHallMain(int32_t, int32_t) { return mdlUtlHallMainWith(hdStateTable()); }

// Only records the request, which StateStep carries out at the end of the frame. Of several
// requests in one frame the last one wins, and kHdStateEnd ends the module.
void hdSetNextState(int32_t state) {
    if (!g_hd) return;
    g_hd->next = state;
    g_hd->phase = 2;
}
void hdRequestReturn() {
    if (g_hd) g_hd->returnRequest = 1;
}
// Asking does not clear the request; it stands until hdClearReturn.
bool hdIsReturnRequested() { return g_hd && g_hd->returnRequest; }
void hdClearReturn() {
    if (g_hd) g_hd->returnRequest = 0;
}
void hdSetUnsaved() {
    if (g_hd) g_hd->unsaved = 1;
}

void hdFadeIn() {
    if (g_hd) pdFadeStart(&g_hd->fader, 0, 30);
}
void hdFadeOut() {
    if (g_hd) pdFadeStart(&g_hd->fader, 255, 30);
}
void hdHalfFade(int alpha) {
    if (g_hd) pdFadeStart(&g_hd->fader, alpha, 15);
}
bool hdFadeBusy() { return g_hd && pdFadeIsBusy(&g_hd->fader); }
void hdStopStream() { osSndStopStreamFade(int(kSndStream1), 30); }

void hdSetToday(uint32_t* date) { *date = utlHdataToday(); }
void hdSetDateFromHall(const HallEntry* entry) {
    if (g_hd) g_hd->date = hdDateFromHall(entry);
}

// Utility save ----------------------------------------------------------------------

int hdSaveStart() {
    HdModule* m = g_hd;
    uint32_t halls = 0;
    // The image belongs to the module from here on. It is freed below if the start fails,
    // otherwise by hdSaveFinish once the utility has ended.
    m->image = utlSavePackWriteHall(&m->store, &m->imageSize, &halls);
    if (!m->image) return 0;
    const uint8_t* d = m->store.detail;
    m->detail = osSavedataMakeDetail(int(ReadU32LE(d)), int(ReadU32LE(d + 4)), int32_t(ReadU32LE(d + 8)));
    m->request = UtlSavedataRequest{};
    m->request.screens[0] = {File(kHdFileBackSave).data, int32_t(File(kHdFileBackSave).size)};
    m->request.screens[2] = {File(kHdFileBackDelete).data, int32_t(File(kHdFileBackDelete).size)};
    m->request.icon0 = {File(kHdFileIcon0).data, File(kHdFileIcon0).size};
    m->request.pic1 = {File(kHdFilePic1).data, File(kHdFilePic1).size};
    m->request.data = m->image;
    m->request.dataSize = m->imageSize;
    // The request and the buffers it points to stay in the module because the utility works on
    // them over many frames.
    m->request.screenParam = m->groups[7];  // draw group 8 of 1..9
    m->request.screenOption = 0xFEFF;
    m->request.kind = 3;
    m->request.saveKind = 2;
    m->request.detail = m->detail;
    m->request.check = 1;
    m->isLoad = 0;
    if (utlSavedataStart(&m->request) == 1) return 1;
    if (m->detail) osMemFree(0, m->detail);
    m->detail = nullptr;
    utlSavePackFree(m->image);
    m->image = nullptr;
    return 0;
}

int hdSaveFinish() {
    HdModule* m = g_hd;
    // Returns 0 while the save is still running and also when the current request is a load, so
    // the two kinds of request cannot finish each other.
    if (m->isLoad || !utlSavedataIsEnd()) return 0;
    const int32_t result = utlSavedataGetResult();
    if (m->detail) osMemFree(0, m->detail);
    m->detail = nullptr;
    utlSavePackFree(m->image);
    m->image = nullptr;
    // This is the overload that takes the unsaved flag and the result, not a recursive call.
    hdSaveFinish(&m->unsaved, result);
    std::printf("hd: save %s (%u bytes)\n", result == 0 ? "done" : "failed", unsigned(m->imageSize));
    return 1;
}

int hdLoadStart(int automatic) {
    HdModule* m = g_hd;
    // The image size is not known before loading, so the buffer takes the largest pack plus 32768
    // bytes.
    m->imageSize = utlSavePackMaxSize() + 32768;
    m->image = static_cast<uint8_t*>(osMemAlloc(0, m->imageSize, "hdload", __LINE__));
    if (!m->image) return 0;
    m->request = UtlSavedataRequest{};
    m->request.screens[1] = {File(kHdFileBackLoad).data, int32_t(File(kHdFileBackLoad).size)};
    m->request.screens[2] = {File(kHdFileBackDelete).data, int32_t(File(kHdFileBackDelete).size)};
    m->request.data = m->image;
    m->request.dataSize = m->imageSize;
    m->request.screenParam = m->groups[7];  // draw group 8 of 1..9
    m->request.screenOption = 0xFEFF;
    m->request.kind = automatic ? 0 : 2;
    m->request.saveKind = 2;
    m->request.check = 1;
    m->isLoad = 1;
    // Set before the start so that a refused start already reads as a failed load; hdLoadPoll
    // replaces it with the real answer.
    m->loadAnswer = kPdLoadFailed;
    if (utlSavedataStart(&m->request) == 1) return 1;
    osMemFree(0, m->image);
    m->image = nullptr;
    return 0;
}

int hdLoadPoll() {
    HdModule* m = g_hd;
    if (!m->isLoad || !utlSavedataIsEnd()) return 1;
    m->loadAnswer = hdLoadFinish(&m->store, &m->unsaved, utlSavedataGetResult(), m->image, m->imageSize);
    // The image is freed right after hdLoadFinish, so the store must not keep pointers into it.
    // Clearing isLoad then makes further polls return 1, so callers stop at the first other
    // answer.
    osMemFree(0, m->image);
    m->image = nullptr;
    m->isLoad = 0;
    return m->loadAnswer;
}

void hdLoadClose() { utlSavedataClose(); }
