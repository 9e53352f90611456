// The operating layer's test screen, which the runner shows in place of the
// visit when it asks for frames, a movie, a screen pack or the record round:
// it plays no game and hands the visit's inputs back as its results.
#include "mdlslot/src/mdlslot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/Kernel.h"
#include "mdlslot/src/mdlmanager.h"
#include "mdlslot/src/slot_main.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/osmpgmain.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"
#include "zekos/src/oswstr.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlloading.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"

namespace {

using Options = SlotScreenOptions;
using Outcome = SlotScreenOutcome;
// Both pointers belong to the caller and are not copied, so the objects must live until
// mdlSlotTestScreenMain returns.
const Options* g_options = nullptr;
Outcome* g_outcome = nullptr;

// The screen pack's first screen, played with the focus and bound to "focus".
struct Screens {
    void* pack = nullptr;
    int packSize = 0;
    Os2dGroup* group = nullptr;
    SswScreen screen{};
    int32_t focus = 0;
    // The value pointer stays null until OpenScreens aims it at this object's own focus field; the
    // object must not be moved after that.
    SswBinding binding[1] = {{"focus", 0, nullptr}};
    int framesDrawn = 0;
    std::string event;
};
// Set only between a successful OpenScreens and CloseScreens. It lets OnEvent, which takes no
// argument, find the object, and it tells the frame loop whether there is a screen to run.
Screens* g_screens = nullptr;

// Each event overwrites the text before it, so the report shows the last one seen.
void OnEvent() {
    if (SswEvent* e = utlSswEventFirst())
        g_screens->event = std::string(e->screen) + " " + e->command + " " + e->argument;
}

bool OpenScreens(const Options& o, Screens& s) {
    utlSswInit(nullptr);
    utlLoadingStart();
    int r = osFileLoadAllocDefault(o.screens.c_str(), &s.pack, &s.packSize);
    utlLoadingEnd();
    // Zero counts as a failure just as a negative result does.
    if (r <= 0) return false;
    s.group = os2dCreateGroup(30, 0);
    os2dAddGroup(s.group);
    const SswScreenRow rows[1] = {{1, 0, kSswReqFocus, 1, 0, 0, 100}};
    Os2dGroup* groups[1] = {s.group};
    if (utlSswOpenScreens(s.pack, uint32_t(s.packSize), &s.screen, 1, rows, 1, groups, 0) != 1) return false;
    s.binding[0].value = &s.focus;
    utlSswSetValueTable(&s.screen, s.binding, 1);
    // Set last, so a pack that failed to open is neither updated nor closed by TestScreen.
    g_screens = &s;
    return true;
}

// Input goes in before the update, and events are dispatched after it, so a press can be answered
// within the same frame.
void ScreenFrame(Screens& s) {
    utlSswSetInput(osPadGetTrigger());
    utlSswUpdate();
    static const SswEventRow kAll[1] = {{nullptr, nullptr, nullptr, OnEvent}};
    utlSswEventDispatch(kAll, 1, 1);
    // Counts only the frames in which the update left at least one primitive in the group's list.
    if (osListIsData(s.group->prims.head.next)) ++s.framesDrawn;
}

// The order matters: values are fetched first so that the focus is current, the report is built
// while the screen and its movie are still open, and the pack's memory is freed only after the
// screen is closed and its group deleted.
void CloseScreens(Screens& s, Outcome& out) {
    utlSswGetValues(&s.screen);
    std::string focused = "none";
    if (SswMovie* m = s.screen.player.movie) {
        // A focus of 2 looks for the child "item2"; if there is no movie or no name for it, the
        // report says "none".
        std::string item = "item" + std::to_string(s.focus);
        if (const char* name = sswObjectName(m, sswFindChild(m, nullptr, item.c_str()))) focused = name;
    }
    char line[256];
    std::snprintf(line, sizeof line, "reelsim: screen %s: focus %s, event %s, %d frames drawn\n", s.screen.name,
                  focused.c_str(), s.event.empty() ? "none" : s.event.c_str(), s.framesDrawn);
    out.screens = line;
    utlSswClose(&s.screen);
    utlSswTerm();
    os2dDeleteGroup(s.group);
    osFileFree(s.pack, 0);
    g_screens = nullptr;
}

// A checker picture made in memory: 16 x 16, 4-bit, two colours.
GimPicture* MakeChecker() {
    GimPicture* p = gimPictureCreate(nullptr);
    if (!p || !gimImageCreate(p, 4, 16, 16, 1, 1, nullptr) || !gimPaletteCreate(p, 3, 16, 1, 1, nullptr)) {
        gimPictureRelease(p);
        return nullptr;
    }
    uint8_t* pal = gimGetPaletteData(p, 0, 0);
    const uint8_t colours[2][4] = {{240, 200, 40, 255}, {40, 40, 120, 255}};
    // Copies 8 bytes, the first two of the 16 palette entries; the pixels use no index but 0 and
    // 1.
    std::memcpy(pal, colours, sizeof colours);
    uint8_t* px = gimGetImageData(p, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; x += 2) {
            // Two pixels share a byte, the left one in the low four bits. The parity of x/4 + y/4
            // makes squares of 4 pixels: in row 0, x = 0 gives byte 0x00 and x = 4 gives 0x11.
            // Rows are spaced by gimRowBytes, not by a fixed 8 bytes.
            int a = ((x / 4 + y / 4) & 1), b = (((x + 1) / 4 + y / 4) & 1);
            px[y * gimRowBytes(p->image, 16) + x / 2] = uint8_t(a | b << 4);
        }
    return p;
}

// Waits (two seconds at most) until stream 1 plays; its file.
int WaitStreamOne() {
    // The limit is 2000 vertical blanks. The state is read again after the loop, so a stream that
    // never reached state 3 gives -1.
    for (int i = 0; i < 2000 && osSndStreamInfo(1).state != 3; ++i) console::DisplayWaitVblank();
    return osSndStreamInfo(1).state == 3 ? osSndStreamInfo(1).file : -1;
}

// The background music, the movie (cross skips it), the music again; what
// happened goes into the report.
void PlayMovie(const Options& o, Outcome& out) {
    osSndPlay(153);
    int before = WaitStreamOne();
    // The logs are cleared once the first music plays, so that what they hold afterwards comes
    // from the movie.
    console::control::ClearThreadLog();
    console::control::ClearGuCalls();
    console::control::ClearGeDraws();
    int r = osMpgPlay(o.movie.c_str(), kPadCross);
    std::string threads;
    // Keeps only the entries that name the music thread or contain "Thread", joined by commas.
    // They are gathered before the music restarts, so that restart is not among them.
    for (const std::string& e : console::control::ThreadLog())
        if (e.find("ossnd bgm") != std::string::npos || e.find("Thread") != std::string::npos)
            threads += (threads.empty() ? "" : ", ") + e;
    auto shown = console::control::MpegConvertedPictures();
    uint32_t last = 0;
    // Ends with the colour of the last draw, or 0 if nothing was drawn.
    for (auto& d : console::control::GeDraws()) last = d.colour;
    osSndPlay(153);
    int after = WaitStreamOne();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "reelsim: movie %s: %zu pictures shown (%d..%d), last sprite %08X; stream 1 file %d before, %d after\n",
        r == 0 ? "played" : "failed", shown.size(), shown.empty() ? -1 : int(shown.front()),
        shown.empty() ? -1 : int(shown.back()), unsigned(last), before, after);
    out.movie = line;
    out.movie += "reelsim: threads: " + threads + "\n";
    // However many of the three parts failed, the movie adds one error at most.
    if (r != 0 || before < 0 || after < 0) ++out.errors;
}

// One save-data sequence of `kind` (2 load, 3 save) on the utility save.
int32_t RunSavedata(int kind, void* data, uint32_t size) {
    // Value initialisation zeroes the fields that are not set below.
    UtlSavedataRequest r{};
    r.data = data;
    r.dataSize = size;
    r.kind = kind;
    r.saveKind = 2;
    return utlSavedataRun(&r, 5000);
}

// The record services' round: load, step today's mark, keep a memo and a day
// record on the road hall, save. Today is the clock's date inside the
// accepted years, else 2006-01-01.
void RecordsRound(Outcome& out) {
    // The date service starts before the day marks and the journal because both are sized from its
    // values. The calls at the end of the function shut everything down in exactly the reverse
    // order.
    utlSswInit(nullptr);
    utlSavedataInit();
    utlDateInit();
    utlDayMarkInit(utlDateEnd());
    utlJournalInit(utlDateSpan());
    HallStore store{};
    utlHdataInit(&store, kHallBudget);
    std::vector<uint8_t> buffer(utlSavePackMaxSize());
    // The buffer is read as a hall pack only if the load returned 0. A failed load is no error
    // here: the round goes on with the empty store and reports "new".
    bool loaded = RunSavedata(2, buffer.data(), uint32_t(buffer.size())) == 0 &&
                  utlSavePackReadHall(&store, buffer.data(), uint32_t(buffer.size())) == 1;
    uint32_t today = utlHdataToday();
    // The date is packed as year minus 2005 in bits 0 to 3, month in bits 4 to 7 and day in bits 8
    // to 12. 2006-01-01 is 0x111: 1 + 2005, month 1, day 1.
    const uint16_t year = uint16_t((today & 15) + 2005);
    const uint8_t month = uint8_t(today >> 4 & 15), day = uint8_t(today >> 8 & 31);
    utlDayMarkStep(year, month, day);
    HallEntry* hall = utlHdataEntryAt(&store, 0, 0);
    // A hall is built only when the store has none at the first position; a loaded one is used
    // again, so its counts carry on.
    if (!hall) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = 1;
        st.machines[0] = 3;
        uint16_t name[12];
        // The limit of 11 is one less than the array holds.
        osUtf8ToWstr(name, "Road hall", 11);
        // The name has to be in the store's table first, since the reference is made from what
        // that call returns.
        st.nameRef = utlHdataNameRef(&store, utlNameTblAdd(&store.names, name, nullptr, 0));
        uint32_t size = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &size);
        hall = utlHdataAddEntry(0, &store, block, size, 0);
    }
    uint32_t games = 0;
    if (hall && utlHdataOpen(&store, hall->block, hall->size)) {
        MachineSlot* m = utlHdataGetMachine(&store, 0, 0);
        CellRecord sum{};
        DayNode* node = utlHdataSumMachine(m, &sum, today, 1);
        // The low 14 bits of word1 are the game count. A sum of 0 gives 100 games and the memo
        // "visit 1"; a sum of 200 gives 300 and "visit 3".
        games = (sum.word1 & 0x3FFF) + 100;
        // The first word packs the date in bits 0 to 12, the machine number from bit 13 up, and a
        // flag at bit 27.
        CellRecord c{today | uint32_t(m->number) << 13 | 1u << 27, games, 0};
        utlHdataStoreCell(&store, m, node, &c);
        uint32_t size = 0;
        // The export has to come before the close, while the hall's data is still open; the new
        // block then takes the place of the entry's old one.
        uint8_t* block = utlHdataExportAll(&store, &size);
        utlHdataClose(&store);
        if (!block || !utlHdataReplaceEntry(&store, hall, block, size)) {
            // Only a block that was not accepted is freed here; after a successful replacement
            // this function leaves it alone.
            if (block) osMemFree(0, block);
            ++out.errors;
        }
    }
    JournalEntry* memo = utlJournalGetDate(year, month, day);
    std::string text = "visit " + std::to_string(games / 100);
    uint16_t wide[64];
    osUtf8ToWstr(wide, text.c_str(), 55);
    utlJournalSetText(memo, wide);
    uint32_t size = 0, halls = 0;
    uint8_t* image = utlSavePackWriteHall(&store, &size, &halls);
    // Without an image nothing is saved, and the -1 counts as an error in the same way as a failed
    // save.
    int32_t saved = image ? RunSavedata(3, image, size) : -1;
    if (saved != 0) ++out.errors;
    char line[160];
    std::snprintf(line, sizeof line, "reelsim: records %s, %u hall, mark %d, memo \"%s\", games %u, %u bytes saved\n",
                  loaded ? "loaded" : "new", halls, utlDayMarkGet(year, month, day), text.c_str(), games,
                  saved == 0 ? size : 0);
    out.records = line;
    utlSavePackFree(image);
    utlHdataTerm(&store);
    utlJournalTerm();
    utlDayMarkTerm();
    utlDateTerm();
    utlSavedataTerm();
    utlSswTerm();
}

// The test screen of the operating layer: the record round, the movie, the
// reel picture, a screen pack and the welcome dialog, for the runner's frames.
void TestScreen(const Options& o, Outcome& out) {
    // The record round starts and ends the screen library itself, so it must be over before
    // OpenScreens starts that library again.
    if (!o.records.empty()) RecordsRound(out);
    if (!o.movie.empty()) PlayMovie(o, out);
    osGraphInit(0x10000, 0xFF000000, 0);
    osSyncSetInterval(1);

    Os2dGroup* back = os2dCreateGroup(10, 0);
    Os2dGroup* front = os2dCreateGroup(20, 1);
    os2dAddGroup(back);
    os2dAddGroup(front);
    Os2dRect panel{};
    os2dInitPrim(&panel, 0);
    panel.x = 40, panel.y = 30, panel.width = 400, panel.height = 212;
    panel.colour.word = 0xFF402010;
    // With the keep flag the panel is entered once, before the loop, whereas the reel sprite is
    // entered anew in every frame.
    os2dSetPrimFlags(&panel, kPrimKeep);
    os2dEntryPrim(back, &panel);
    // The reel picture from the disc (through the packed devices when there
    // are any); without a disc, a checker made in memory.
    GimPicture* checker = nullptr;
    // Only whether the disc name is empty matters here; the picture's path is fixed.
    if (!o.disc.empty()) {
        void* bytes = nullptr;
        int size = 0;
        static const char kPicture[] = "gfx/reel.bmp";
        if (osFileLoadAllocDefault(kPicture, &bytes, &size) > 0) {
            checker = gimPictureCreate(nullptr);
            if (!gimPictureLoad(checker, bytes, uint32_t(size), 0)) {
                std::printf("reelsim: picture %s refused: %s\n", kPicture, gimLastError());
                gimPictureRelease(checker);
                checker = nullptr;
            }
            osFileFree(bytes, 0);
        } else {
            std::printf("reelsim: picture %s cannot be read\n", kPicture);
        }
        // An unreadable file and a refused picture both end here with a null pointer and count as
        // one error; the frames then run without the reel.
        if (!checker) ++out.errors;
    } else {
        checker = MakeChecker();
    }
    if (checker && checker->image) {
        out.pictureWidth = gimBlockWidth(checker->image);
        out.pictureHeight = gimBlockHeight(checker->image);
    }
    Os2dSprite reel{};
    os2dInitPrim(&reel, 2);
    reel.x = 200, reel.y = 100, reel.width = 64, reel.height = 64;
    // The 16 x 16 texture area is stretched to 64 x 64, so a checker square of 4 texels comes out
    // 16 wide.
    reel.texWidth = 16, reel.texHeight = 16;
    reel.texture = checker;
    reel.colour.word = 0xFFFFFFFF;

    Screens screens;
    if (!o.screens.empty() && !OpenScreens(o, screens)) ++out.errors;

    // The dialog works on this request and on dialogDone by address, so both are declared outside
    // the loop and outlive it.
    DialogRequest request{"リールシミュレーターへようこそ", 0, 1, 0};
    int dialogDone = 0;
    bool dialogOpened = false;
    // The loop ends early when osParaIsActive turns false, so framesRun can be less than the
    // frames asked for.
    for (int frame = 0; frame < o.frames && osParaIsActive(); ++frame) {
        osPadUpdate();
        osClockUpdate();
        osGraphBeginFrame();
        if (checker) os2dEntryPrim(front, &reel);
        if (g_screens) ScreenFrame(screens);
        // With 120 frames the dialog opens at frame 30; with fewer than 4, at frame 0. The test
        // matches one frame only, so a failed open is not tried again and counts as one error.
        if (frame == o.frames / 4 && !dialogOpened) {
            dialogOpened = osDialogOpen(&request, &dialogDone) >= 0;
            if (!dialogOpened) ++out.errors;
        }
        osDialogUpdate(1);
        os2dDraw();
        osGraphEndFrame();
        osGraphFlip(nullptr, nullptr);
        ++out.framesRun;
    }
    // A dialog still open when the frames run out gets up to 16 more updates in which to finish.
    for (int i = 0; dialogOpened && !dialogDone && i < 16; ++i) {
        osDialogUpdate(1);
        osSyncWaitVblank();
    }
    // Stays -1 when the dialog never opened or did not finish in time.
    out.dialogButton = dialogDone ? int(request.button) : -1;
    if (g_screens) CloseScreens(screens, out);
    // The groups go before the picture, because the reel sprite entered in the front group points
    // to it; the graphics layer is ended last.
    os2dDeleteGroup(front);
    os2dDeleteGroup(back);
    gimPictureRelease(checker);
    osGraphTerm();
}

}  // namespace

void mdlSlotSetTestScreen(const SlotScreenOptions* options, SlotScreenOutcome* outcome) {
    g_options = options;
    g_outcome = outcome;
}

// The visit's results as a visit without a game leaves them: what came in.
void mdlSlotResultsEqualInputs(uint8_t* param) {
    using namespace ExecLinkFormat::Param;
    // Each pair is the offset of an input field followed by that of the result field it is copied
    // to.
    const uint32_t pairs[][2] = {{kMoney1, kMoney2},       {kMedal1, kMedal2},   {kGameCount1, kGameCount2},
                                 {kBBCount1, kBBCount2}, {kRBCount1, kRBCount2}, {kVTCount1, kVTCount2}};
    for (const auto& p : pairs) WriteU32LE(param + p[1], ReadU32LE(param + p[0]));
    // No medals won: the net gain is below 2000.
    WriteU32LE(param + kFlags, 0);
}

int32_t mdlSlotTestScreenMain() {
    static const SlotScreenOptions kDefaults;
    static SlotScreenOutcome unused;
    // Without an installed outcome the counts go to a static object, so the screen can run with no
    // caller listening.
    SlotScreenOutcome& out = g_outcome ? *g_outcome : unused;
    TestScreen(g_options ? *g_options : kDefaults, out);
    // Done after the screen has finished, whatever errors it counted; errors do not change the
    // return value either.
    mdlSlotResultsEqualInputs(AppParam());
    std::printf("slot simulator: no game played in %d frames, the results are the inputs\n", out.framesRun);
    return AppIsConnected() ? kMdlExit : kMdlBack;
}

// False until options are installed, so the ordinary visit is the default.
bool mdlSlotTestScreenWanted() { return g_options && g_options->testScreen; }
