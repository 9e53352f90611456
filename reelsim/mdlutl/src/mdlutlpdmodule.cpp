/*
 * Runs the diary module from allocation to teardown, with its state in one zeroed heap block
 * reached through a file-level pointer. mdlUtlPdMainWith starts it, draws a fade-in during which
 * the first mode is entered, then loops frames until the switch state stops running or the
 * application is no longer active, and finally fades out and frees things. In a normal frame,
 * screen events go through a table to the mode switch, which answers with a command that may open
 * a notice or queue a pop-up. The save and load pop-ups work as start, poll and close steps
 * sharing one request, one buffer and one step counter, so only one of them can be in progress at
 * a time.
 */
#include "mdlutl/src/mdlutlpdmodule.h"

#include <cstdio>
#include <cstring>

#include "console/Display.h"
#include "mdlutl/src/mdlutlpdio.h"
#include "mdlutl/src/mdlutlpdjump.h"
#include "mdlutl/src/mdlutlpdslct.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osfont.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlpac.h"

namespace {

// Set by pdModuleStart and cleared by pdModuleEnd. The small accessors further down test it for
// null, but the event handlers, pop-ups and save or load steps use it directly and must run only
// between those two calls.
PdModule* g_pd = nullptr;
constexpr int32_t kPdmoduleBack = -2;  // the module manager's "back to the previous module"

constexpr uint32_t kEntryTag = 0x53424450;  // "PDBS"
constexpr int kEntryCapacity = 2000;

// Fader -------------------------------------------------------------------------

}  // namespace

// The state field has three values: 0 holds a steady alpha and is drawn, 1 is fully transparent
// and skipped by drawing, 2 is a fade in progress. A new fader starts in state 1.
void pdFadeInit(PdFader* f, int depth) {
    *f = PdFader{};
    f->state = 1;
    os2dInitPrim(&f->rect, 0);
    f->rect.width = 480, f->rect.height = 272;
    f->rect.z = uint16_t(depth);
    f->rect.colour.word = 0;
}

// Cancels a running fade by leaving state 2. Setting alpha 0 is allowed: the next update turns
// that into state 1.
void pdFadeSet(PdFader* f, int alpha) {
    f->state = 0;
    f->alpha = uint8_t(alpha);
}

// Starts from whatever alpha is current, so a fade begun in the middle of another continues
// without a jump. With zero frames the next update goes straight to the target.
void pdFadeStart(PdFader* f, int alpha, int frames) {
    f->state = 2;
    f->from = f->alpha;
    f->to = uint8_t(alpha);
    f->counter = 0;
    f->count = uint16_t(frames);
}

bool pdFadeIsBusy(const PdFader* f) { return f->state == 2; }

void pdFadeUpdate(PdFader* f) {
    if (f->state == 0) {
        if (f->alpha == 0) f->state = 1;
    } else if (f->state == 2) {
        // With a count of 30 the counter runs 0 to 29 over thirty eased updates, and the 31st
        // update takes the other branch and ends the fade.
        if (f->counter < f->count) {
            f->alpha = uint8_t(f->from > f->to ? utlEaseIn(f->from, f->to, f->count, f->counter)
                                               : utlEaseOut(f->from, f->to, f->count, f->counter));
            ++f->counter;
        } else {
            // Writes the exact target instead of relying on the last eased value, then picks
            // hidden for 0 or steady for anything else.
            f->alpha = f->to;
            f->state = f->alpha == 0 ? 1 : 0;
        }
    }
    // Alpha sits in the top byte and the colour bits stay zero, so 255 gives 0xFF000000, opaque
    // black.
    f->rect.colour.word = uint32_t(f->alpha) << 24;
}

void pdFadeDraw(PdFader* f, Os2dGroup* group) {
    if ((f->state == 0 || f->state == 2) && group) os2dEntryPrim(group, &f->rect);
}

namespace {

// Resources by id; rows 6 and 7 take the bitmap fonts' file names at start.
const char* const kResourceNames[kPdResourceCount] = {
    "sd/backdelete.upc", "sd/backload.upc",  "sd/backsave.upc",   "sd/ICON0.PNG",      "sd/PIC1.PNG",
    "sys/mscheck.upc",   nullptr,            nullptr,             "utl/pdcommon.upc",  "utl/pdframen.gim",
    "utl/pdframes.gim",  "utl/pdgm.upc",     "utl/pdgy.upc",      "utl/pdjump.upc",    "utl/pdmonthn.upc",
    "utl/pdmonths.upc",  "utl/pdshop.upc",   "utl/pdss.upc",      "utl/pdsum.upc",     "utl/pdtop.upc",
    "utl/pdyearn.upc",   "utl/pdyears.upc",  "utl/utlpdtxt.pac",  "utl/utlvdrawtime.ssw"};

// The id is not range checked, and an entry's data may be null when its file could not be read.
const FileEntry& Resource(int id) { return g_pd->resources[id]; }

void PdmoduleSoundMode() { utlSoundCue(6); }
void PdmoduleSoundModal() { utlSoundCue(9); }

SswEvent* Current() { return utlSswEventCurrent(); }

void OnModule() {
    SswEvent* e = Current();
    if (!e) return;
    // The switch code applies the event's command to the mode, store and view itself; only the
    // answers that need a common screen or a pop-up are carried out here.
    switch (pdModeCommand(&g_pd->sw, &g_pd->store, &g_pd->view, e->command, e->argument)) {
        case kPdCmdNoData:
            utlSswRequest(&g_pd->screens[11], kSswReqPlay);
            utlSswRequest(&g_pd->screens[11], kSswReqFocus);
            break;
        case kPdCmdSave:
            utlPopupQueue(0, 0, 0);
            break;
        case kPdCmdLoad:
            utlPopupQueue(1, 0, 0);
            break;
        case kPdCmdAskExit:
            utlSswRequest(&g_pd->screens[5], kSswReqPlay);
            utlSswRequest(&g_pd->screens[5], kSswReqFocus);
            break;
        case kPdCmdLeave:
            utlSswRequest(&g_pd->screens[7], kSswReqPlay);
            break;
        default:
            break;
    }
}

// The dispatch call passes the row count as a plain 15, so adding or removing a row means changing
// both places.
const SswEventRow kPdmoduleEvents[15] = {
    {nullptr, "snd", "mode", PdmoduleSoundMode},          {nullptr, "snd", "modal", PdmoduleSoundModal},
    {nullptr, "module", "top", OnModule},         {nullptr, "module", "s-month", OnModule},
    {nullptr, "module", "n-month", OnModule},     {nullptr, "module", "s-year", OnModule},
    {nullptr, "module", "n-year", OnModule},      {nullptr, "module", "n-shop", OnModule},
    {nullptr, "module", "n-sum", OnModule},       {nullptr, "module", "graph", OnModule},
    {nullptr, "module", "popup-save", OnModule},  {nullptr, "module", "popup-load", OnModule},
    {nullptr, "exec", "data-clear", OnModule},    {nullptr, "module", "exit", OnModule},
    {nullptr, "module", "judge-exit", OnModule},
};

// Save and load pop-ups: start once, poll every frame, then end.
int PdmodulePopSave(uint32_t, uint32_t) {
    // The step is 0 when idle and 1 while a request is running, and it must return to 0 or the
    // next pop-up would skip its start. A return of 1 asks to be called again, 0 ends the pop-up.
    if (g_pd->saveStep == 0) {
        if (!mdlUtlPdSaveStart()) {
            // The done flag is raised on a failed start too, so a mode waiting for it is not left
            // waiting.
            mdlUtlPdSetPopupDone();
            return 0;
        }
        g_pd->saveStep = 1;
        return 1;
    }
    if (!mdlUtlPdSavePoll()) return 1;
    utlSavedataClose();
    g_pd->saveStep = 0;
    mdlUtlPdSetPopupDone();
    return 0;
}

int PdmodulePopLoad(uint32_t, uint32_t) {
    if (g_pd->saveStep == 0) {
        if (!mdlUtlPdLoadStart(0)) {
            mdlUtlPdSetPopupDone();
            return 0;
        }
        g_pd->saveStep = 1;
        return 1;
    }
    // The load poll returns 1 while pending and otherwise the answer itself, so no answer code may
    // have the value 1.
    if (mdlUtlPdLoadPoll() == 1) return 1;
    mdlUtlPdLoadClose();
    g_pd->saveStep = 0;
    // Only a completed load changes what the modes show, so other answers leave the refresh flag
    // alone.
    if (g_pd->loadAnswer == kPdLoadDone) mdlUtlPdSetRefresh();
    mdlUtlPdSetPopupDone();
    return 0;
}

// Pop-up 7: the parlour filter from the jump menu.
int PopShopSelect(uint32_t, uint32_t) {
    PdView* view = &g_pd->view;
    // The selector works on a local copy, reloaded from the view on each call, so the filter in
    // the view stays as it was until the selector ends with a change.
    NameEntry* choice = view->shop;
    int32_t changed = 0;
    const int running = pdSelectRun(Resource(17), &g_pd->store, view, 0, &choice, &changed);
    if (running) return running;
    // Picking the filter already in force counts as no change: the jump menu then gets its focus
    // back instead of closing.
    if (changed && choice != view->shop) {
        view->shop = choice;
        std::printf("pd: parlour filter %d\n", choice ? int(choice->number) + 1 : 0);
        pdJumpClose();
    } else {
        pdJumpFocus();
    }
    mdlUtlPdFade(0);
    return 0;
}

PopupFn g_modePopups[12];

// The pop-up table is constant and holds plain function pointers, so the id is baked in as a
// template argument and the slot is looked up at call time. An empty slot returns 0, which ends
// that pop-up at once.
template <int N>
int Relay(uint32_t a, uint32_t b) {
    return g_modePopups[N] ? g_modePopups[N](a, b) : 0;
}
const PopupRow kPdmodulePopups[12] = {{0, PdmodulePopSave},  {1, PdmodulePopLoad},  {2, Relay<2>},   {3, Relay<3>},
                              {4, Relay<4>}, {5, Relay<5>}, {6, Relay<6>},   {7, PopShopSelect},
                              {8, Relay<8>}, {9, Relay<9>}, {10, Relay<10>}, {11, Relay<11>}};

// The auto load on the worker thread: a bounded number of tries.
void PdmoduleAutoLoad() {
    // The loop has no limit of its own; pdLoadRetry decides from the answer and the attempt
    // number, which starts at 1.
    for (int attempt = 1;; ++attempt) {
        if (!mdlUtlPdLoadStart(1)) return;
        while (mdlUtlPdLoadPoll() == 1) console::DisplayWaitVblankStart();
        // Each finished try is closed before the next start. A start that fails returns above
        // without closing, since nothing was opened.
        utlSavedataClose();
        if (!pdLoadRetry(g_pd->loadAnswer, attempt)) break;
        console::DisplayWaitVblankStart();
    }
    if (g_pd->loadAnswer == kPdLoadAgain) std::printf("pd: the automatic load gave up after %d tries\n", kPdLoadAttempts);
}

// Called from the flip, so the keyboard and save data steps also advance during the fade loops,
// where UpdateStep does not run.
int PdmoduleFlipHook(void*) {
    osKeyboardUpdate(1);
    utlSavedataUpdate(1);
    return 1;
}

void DrawMode(PdModule* m, int32_t mode) {
    // kPdModeExit is kept out of the index, and a mode state of 0 draws nothing.
    if (m->sw.modeState != 0 && mode >= 0 && mode < kPdModeExit && m->modes[mode].draw) m->modes[mode].draw();
}

void PdmoduleFrameEnd(PdModule* m) {
    // The fade advances before it is queued, and it is queued after the mode's own drawing and
    // before os2dDraw sends out the frame.
    pdFadeUpdate(&m->fader);
    pdFadeDraw(&m->fader, m->groups[6]);
    osGraphBeginFrame();
    os2dDraw();
    osGraphEndFrame();
    osGraphFlip(PdmoduleFlipHook, nullptr);
    osSyncWaitFrame();
}

void FrameBegin(PdModule* m) {
    osClockUpdate();
    utlSswUpdate();
    if (m->timeShown) {
        utlValueDrawTimeUpdate(&m->time);
        utlValueDrawTimeEntry(&m->time);
    }
}

void UpdateStep(PdModule* m) {
    // A running pop-up takes the whole step: the mode update, the event dispatch and the screen
    // input are all skipped until it ends.
    if (utlPopupUpdate()) return;
    if (!pdModeTakesEvents(&m->sw, false, osKeyboardIsBusy())) return;
    if (m->modes[m->sw.mode].update) m->modes[m->sw.mode].update();
    utlSswEventDispatch(kPdmoduleEvents, 15, 1);
    // Directions and shoulders repeat while held; the other buttons act once a press.
    utlSswSetInput((osPadGetTrigger() & ~0x3F0u) | (osPadGetRepeat() & 0x3F0u));
}

}  // namespace

void mdlUtlPdSetModePopup(int id, PopupFn fn) {
    // Ids 0 and 1 belong to save and load and cannot be replaced; ids outside 2 to 11 are ignored.
    if (id >= 2 && id < 12) g_modePopups[id] = fn;
}

PdModule* pdModuleGet() { return g_pd; }

// The common screens' table as its three words a row: group mask; entry,
// start request, input flag and divisor a byte each; draw group and depth.
// Frame 0 plays, frame 1 and the notices wait for their request 2.
SswScreenRowBind pdCommonRow(int i) {
    // Static because each returned row keeps a pointer to it.
    static const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
    // For row 5 the second word is 0x11005: entry 5, start request 0x10, input flag 1, divisor 0.
    // The third word gives draw group 7 and depth 0x4000, or 16384.
    uint32_t words[3] = {kPdCommonMask, 0x11000u + uint32_t(i), 0x40000007};
    // Rows 0 and 1 are the frames: no input, draw group 0 and depth 0x800, or 2048. Only row 0 has
    // start request 2.
    if (i == 0) words[1] = 0x200, words[2] = 0x8000000;
    if (i == 1) words[1] = 0x1001, words[2] = 0x8000000;
    // Row 7 differs from the other notices only in its input flag, which is 0.
    if (i == 7) words[1] = 0x1007;
    SswScreenRowBind r{};
    r.row = {words[0],          uint8_t(words[1]),          uint8_t(words[1] >> 8), uint8_t(words[1] >> 16),
             uint8_t(words[1] >> 24), uint8_t(words[2]), uint16_t(words[2] >> 16)};
    r.sound = &kSound;
    return r;
}

PdModule* pdModuleStart(const PdModeRow* modes) {
    osMemProfileBegin();
    utlSetColourMode(true);
    osSndLoadBank(4);
    osFontInit();
    osFontOpen();
    osFontSetCharSpace(0);
    osFontSetBaseY(0);
    osFontSetStartX(0);
    osFontSetLineSpace(128);
    utlSavedataInit();

    auto* m = static_cast<PdModule*>(osMemAlloc(0, sizeof(PdModule), "pdmodule", __LINE__));
    if (!m) return nullptr;
    // Zeroing gives the starting values that later code counts on: save step 0, no parlour filter,
    // no buffers held and the time display off.
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    // Must be set before the resource lookups and the automatic load below, which reach the module
    // through this pointer.
    g_pd = m;
    m->modes = modes;
    pdModeInit(&m->sw);

    // The dates come first because the day marks and the journal are sized from the date range.
    utlDateInit();
    utlDayMarkInit(utlDateEnd());
    utlJournalInit(utlDateSpan());
    osClockUpdate();
    m->view.selDate = pdStartDate(osClockGetYear(), osClockGetMonth(), osClockGetDay());
    m->view.today = m->view.selDate;
    m->view.focusCalendar = 1;

    utlPopupInit(kPdmodulePopups, 12);
    utlPdataInit(&m->store, kEntryTag, kEntryCapacity);
    pdAddDefaultName(&m->store);
    utlNameTblSortByName(&m->store.names);

    static const uint32_t kPriorities[kPdDrawGroups] = {1, 2, 3, 4, 10, 11, 19, 20, 21};
    for (int i = 0; i < kPdDrawGroups; ++i) {
        m->groups[i] = os2dCreateGroup(kPriorities[i], 0);
        os2dAddGroup(m->groups[i]);
    }
    m->view.groups = m->groups;
    FilePair pairs[kPdResourceCount];
    for (int i = 0; i < kPdResourceCount; ++i) pairs[i] = {uint32_t(i), kResourceNames[i]};
    // The two null rows of the name table are filled here, before the list is built from the
    // pairs.
    pairs[6].path = utlGfontGetFileName(0);
    pairs[7].path = utlGfontGetFileName(2);
    utlFileListInit(m->resources, pairs, kPdResourceCount);
    // Missing files are reported but do not stop the start; the fonts, common screens and time
    // display are each set up only if their data is there.
    if (int missing = utlFileReadAll(m->resources, kPdResourceCount))
        std::printf("pd: %d of the diary's files cannot be read\n", missing);
    m->view.resources = m->resources;
    // Runs only now because the load fills the store and its request uses the draw groups and
    // resource images prepared above.
    utlAutoLoadRun(PdmoduleAutoLoad, Resource(5).data, Resource(5).size, true);

    utlSswInit(nullptr);
    utlGfontInit();
    if (Resource(6).data) utlGfontLoad(0, Resource(6).data, Resource(6).size);
    if (Resource(7).data) utlGfontLoad(2, Resource(7).data, Resource(7).size);
    static SswScreenRowBind rows[kPdCommonScreens];
    for (int i = 0; i < kPdCommonScreens; ++i) rows[i] = pdCommonRow(i);
    if (Resource(8).data)
        utlSswOpenScreensBind(Resource(8).data, Resource(8).size, m->screens, kPdCommonScreens, rows, kPdCommonScreens,
                              m->groups, 1);
    if (Resource(23).data)
        m->timeShown = utlValueDrawTimeCreate(&m->time, 0, Resource(23).data, Resource(23).size, m->groups[3], 8192);
    utlStrInit(42, 12, 256, 32);

    pdFadeInit(&m->fader, 12288);
    pdJumpInit();
    pdSelectInit(&m->view);
    utlSoundCue(18);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF000000, 0);
    // The fade takes its starting alpha from the current one, so the fader has to be made opaque
    // first for the picture to open from black.
    pdFadeSet(&m->fader, 255);
    pdFadeStart(&m->fader, 0, 30);
    return m;
}

// With update false the frame is only drawn and the mode switch stepped: no pop-ups, events or pad
// reading.
void pdModuleFrame(PdModule* m, bool update) {
    FrameBegin(m);
    if (update) UpdateStep(m);
    DrawMode(m, m->sw.mode);
    PdmoduleFrameEnd(m);
    // The mode switch is stepped after drawing, so a mode requested during this frame is first
    // drawn in the next one.
    pdModeStep(&m->sw, m->modes, &m->store, &m->view);
    if (update) osPadUpdate();
}

void pdModuleEnd(PdModule* m) {
    pdFadeStart(&m->fader, 255, 30);
    osSndStopStreamFade(int(kSndStream1), 30);
    // Once the mode is already the exit value there is nothing to draw for it, so the mode before
    // it is used for the fade-out and for the leave call.
    const int32_t last = m->sw.mode == kPdModeExit ? m->sw.prevMode : m->sw.mode;
    // The mode switch is not stepped here, so the same mode stays on screen throughout. The
    // 30-frame fade takes 31 passes, the last one setting full black.
    do {
        FrameBegin(m);
        DrawMode(m, last);
        PdmoduleFrameEnd(m);
    } while (pdFadeIsBusy(&m->fader));
    if (last >= 0 && last < kPdModeExit && m->modes[last].leave) m->modes[last].leave();

    osSndStopBgm();
    osSndStopSe();
    pdSelectTerm();
    pdJumpTerm();
    utlStrTerm();
    if (m->timeShown) utlValueDrawTimeDelete(&m->time);
    utlGfontTerm();
    utlSswCloseGroup(kPdCommonMask);
    utlSswTerm();
    // The groups go after the screens and the time display that draw into them have been closed.
    for (Os2dGroup*& g : m->groups) {
        os2dRemoveGroup(g);
        os2dDeleteGroup(g);
        g = nullptr;
    }
    utlPdataTerm(&m->store);
    utlPopupTerm();
    osGraphTerm();
    // File data is released only after the fonts and screens opened from it are shut down.
    utlFileListFree(m->resources, kPdResourceCount);
    utlJournalTerm();
    utlDayMarkTerm();
    utlDateTerm();
    utlSavedataTerm();
    osFontClose();
    osFontTerm();
    // Cleared before the block is freed, so the null-checked accessors give their defaults from
    // here on.
    g_pd = nullptr;
    osMemFree(0, m);
    osSndReleaseBank(4);
    utlSetColourMode(false);
}

int32_t mdlUtlPdMainWith(const PdModeRow* modes) {
    PdModule* m = pdModuleStart(modes);
    if (!m) return kPdmoduleBack;
    // Fade-in with the first mode entered on the first switch step.
    do {
        // Nothing here reads input, so buttons have no effect until the fade-in is over.
        FrameBegin(m);
        DrawMode(m, m->sw.mode);
        PdmoduleFrameEnd(m);
        pdModeStep(&m->sw, m->modes, &m->store, &m->view);
    } while (pdFadeIsBusy(&m->fader));
    while (osParaIsActive() && m->sw.running) pdModuleFrame(m, true);
    pdModuleEnd(m);
    return kPdmoduleBack;
}

int32_t mdlUtlPdSetMode(int32_t id) { return g_pd ? pdModeRequest(&g_pd->sw, id) : 0; }
int32_t mdlUtlPdGetPrevMode() { return g_pd ? g_pd->sw.prevMode : kPdModeExit; }
void mdlUtlPdSetRefresh() {
    // The flag stays set until mdlUtlPdClearRefresh, so repeated requests merge into one.
    if (g_pd) g_pd->view.refresh = 1;
}
int32_t mdlUtlPdGetRefresh() { return g_pd ? g_pd->view.refresh : 0; }
void mdlUtlPdClearRefresh() {
    if (g_pd) g_pd->view.refresh = 0;
}
void mdlUtlPdSetPopupDone() {
    if (g_pd) g_pd->view.popupDone = 1;
}
int32_t mdlUtlPdGetPopupDone() { return g_pd ? g_pd->view.popupDone : 0; }
void mdlUtlPdClearPopupDone() {
    if (g_pd) g_pd->view.popupDone = 0;
}

void mdlUtlPdSetFrame(PdView* view) {
    if (!g_pd) return;
    // Frame 0 is shown while a parlour filter is set and frame 1 when there is none.
    SswScreen* shown = &g_pd->screens[view->shop ? 0 : 1];
    SswScreen* hidden = &g_pd->screens[view->shop ? 1 : 0];
    utlSswRequest(hidden, kSswReqQuit);
    utlSswRequest(shown, kSswReqPlay);
}

void mdlUtlPdValueColor(ValueDraw* display, int32_t value) {
    // Zero counts as positive and is drawn blue; only values below zero are red.
    if (value >= 0)
        utlValueDrawSetColor(display, 61, 119, 253, 255);
    else
        utlValueDrawSetColor(display, 232, 58, 58, 255);
}

void mdlUtlPdFade(int which) {
    // Each row is a target alpha and a length in frames: row 1 dims to about half over 15 frames,
    // row 3 goes to black over 30. Other numbers are ignored.
    static const int kFades[4][2] = {{0, 15}, {128, 15}, {0, 30}, {255, 30}};
    if (g_pd && which >= 0 && which < 4) pdFadeStart(&g_pd->fader, kFades[which][0], kFades[which][1]);
}

SswScreen* mdlUtlPdCommonScreen(int n) { return g_pd && n >= 0 && n < kPdCommonScreens ? &g_pd->screens[n] : nullptr; }

// Save and load ----------------------------------------------------------------------

int mdlUtlPdSaveStart() {
    PdModule* m = g_pd;
    // Done before the entries are counted, the balance summed and the image packed, so all three
    // describe the same state of the store.
    utlPdataPopAll(&m->store);
    const int entries = utlPdataCountAll(&m->store);
    const int64_t balance = utlPdataSumBalance(&m->store.levels[0]);
    m->buffer = utlSavePackWriteDiary(&m->store, &m->bufferSize);
    if (!m->buffer) return 0;
    m->detail = osSavedataMakeDetail(int(utlNameTblCount(&m->store.names)), entries, balance);
    // Starts from a blank request because the same one serves loads, whose check flag and load
    // image must not carry over.
    m->saveRequest = UtlSavedataRequest{};
    m->saveRequest.screens[0] = {Resource(2).data, int32_t(Resource(2).size)};
    m->saveRequest.screens[2] = {Resource(0).data, int32_t(Resource(0).size)};
    m->saveRequest.icon0 = {Resource(3).data, Resource(3).size};
    m->saveRequest.pic1 = {Resource(4).data, Resource(4).size};
    m->saveRequest.kind = 3;
    m->saveRequest.saveKind = 2;
    m->saveRequest.screenParam = m->groups[7];
    m->saveRequest.screenOption = 0xFEFF;
    m->saveRequest.data = m->buffer;
    m->saveRequest.dataSize = m->bufferSize;
    m->saveRequest.detail = m->detail;
    m->isLoad = 0;
    // From here the request points at the buffer and the detail text, so both stay allocated until
    // the poll sees the end. If the start is refused no poll follows, and they are freed right
    // here.
    if (utlSavedataStart(&m->saveRequest) == 1) return 1;
    if (m->detail) osMemFree(0, m->detail);
    m->detail = nullptr;
    utlSavePackFree(m->buffer);
    m->buffer = nullptr;
    return 0;
}

int mdlUtlPdSavePoll() {
    PdModule* m = g_pd;
    // Returns 0 while the save runs and 1 once it has ended, whether it worked or not; this is the
    // reverse of the load poll.
    if (!utlSavedataIsEnd()) return 0;
    const int32_t result = utlSavedataGetResult();
    if (m->detail) osMemFree(0, m->detail);
    m->detail = nullptr;
    utlSavePackFree(m->buffer);
    m->buffer = nullptr;
    pdSaveFinish(&m->view, result);
    std::printf("pd: save %s (%u bytes)\n", result == 0 ? "done" : "failed", unsigned(m->bufferSize));
    return 1;
}

int mdlUtlPdLoadStart(int quiet) {
    PdModule* m = g_pd;
    // The largest image the pack reads: any save of either application fits.
    m->bufferSize = utlSavePackMaxSize();
    m->buffer = static_cast<uint8_t*>(osMemAlloc(0, m->bufferSize, "pdload", __LINE__));
    if (!m->buffer) return 0;
    m->saveRequest = UtlSavedataRequest{};
    m->saveRequest.screens[1] = {Resource(1).data, int32_t(Resource(1).size)};
    m->saveRequest.screens[2] = {Resource(0).data, int32_t(Resource(0).size)};
    // A quiet load, used by the automatic load, differs from the pop-up's load in its kind and in
    // leaving the check off.
    m->saveRequest.kind = quiet ? 0 : 2;
    m->saveRequest.saveKind = 2;
    m->saveRequest.screenParam = m->groups[7];
    m->saveRequest.screenOption = 0xFEFF;
    m->saveRequest.check = !quiet;
    m->saveRequest.data = m->buffer;
    m->saveRequest.dataSize = m->bufferSize;
    m->isLoad = 1;
    // Preset so that the answer reads as failed until the poll stores a real one.
    m->loadAnswer = kPdLoadFailed;
    if (utlSavedataStart(&m->saveRequest) == 1) return 1;
    osMemFree(0, m->buffer);
    m->buffer = nullptr;
    return 0;
}

int mdlUtlPdLoadPoll() {
    PdModule* m = g_pd;
    // The load mark is cleared when the answer is delivered, so a further poll would return 1 for
    // ever; callers must stop at the first other value.
    if (!m->isLoad || !utlSavedataIsEnd()) return 1;
    m->loadAnswer = pdLoadFinish(&m->store, &m->view, utlSavedataGetResult(), m->buffer, m->bufferSize);
    if (m->loadAnswer == kPdLoadDone) {
        uint32_t memos = 0;
        utlJournalSize(&memos);
        std::printf("pd: loaded %d entries, %u memos\n", utlPdataCountAll(&m->store), unsigned(memos));
    }
    // Freed only after pdLoadFinish has read the image. The buffer came from osMemAlloc, so it
    // goes back through osMemFree and not through the pack's own free as in a save.
    osMemFree(0, m->buffer);
    m->buffer = nullptr;
    m->isLoad = 0;
    return m->loadAnswer;
}

void mdlUtlPdLoadClose() { utlSavedataClose(); }
