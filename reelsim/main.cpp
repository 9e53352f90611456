// reelsim: the slot simulator's program. Until its modules arrive it brings
// the operating layer up on the console stand-in (with its sound system),
// plays a full-screen movie when asked (the background music stops for it and
// is played again after it), shows one screen of 2D groups and a message
// dialog for a bounded number of frames, and ends. With a screen pack, its
// first screen plays through the screen controller (the loading screen shows
// while the pack loads) and takes the pad; its events and focus are reported.
// With a save directory, one round of the record services runs first: the
// record save is loaded through the save-data utility, today's day mark is
// stepped, a memo and a day record are kept, and the save is written back.
//
//   reelsim [--disc DIR] [--frames N] [--realtime] [--movie PATH] [--pad FILE] [--screens PACK] [--records DIR]
//
// A pad file gives the buttons of each pad read: hexadecimal masks separated
// by blanks; "*N" after a line repeats the line's masks N times.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/Control.h"
#include "console/Display.h"
#include "console/Kernel.h"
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

struct Options {
    int frames = 120;
    std::string disc;
    bool packed = false;
    std::string movie;
    std::string screens;
    std::string records;
};

struct Outcome {
    int pictureWidth = 0, pictureHeight = 0;
    int framesRun = 0;
    int dialogButton = -1;
    int errors = 0;
    std::string movie;    // the movie's report lines
    std::string screens;  // the screen's report line
    std::string records;  // the record round's report line
};

// The screen pack's first screen, played with the focus and bound to "focus".
struct Screens {
    void* pack = nullptr;
    int packSize = 0;
    Os2dGroup* group = nullptr;
    SswScreen screen{};
    int32_t focus = 0;
    SswBinding binding[1] = {{"focus", 0, nullptr}};
    int framesDrawn = 0;
    std::string event;
};
Screens* g_screens = nullptr;

void OnEvent() {
    if (SswEvent* e = utlSswEventFirst())
        g_screens->event = std::string(e->screen) + " " + e->command + " " + e->argument;
}

bool OpenScreens(const Options& o, Screens& s) {
    utlSswInit(nullptr);
    utlLoadingStart();
    int r = osFileLoadAllocDefault(o.screens.c_str(), &s.pack, &s.packSize);
    utlLoadingEnd();
    if (r <= 0) return false;
    s.group = os2dCreateGroup(30, 0);
    os2dAddGroup(s.group);
    const SswScreenRow rows[1] = {{1, 0, kSswReqFocus, 1, 0, 0, 100}};
    Os2dGroup* groups[1] = {s.group};
    if (utlSswOpenScreens(s.pack, uint32_t(s.packSize), &s.screen, 1, rows, 1, groups, 0) != 1) return false;
    s.binding[0].value = &s.focus;
    utlSswSetValueTable(&s.screen, s.binding, 1);
    g_screens = &s;
    return true;
}

void ScreenFrame(Screens& s) {
    utlSswSetInput(osPadGetTrigger());
    utlSswUpdate();
    static const SswEventRow kAll[1] = {{nullptr, nullptr, nullptr, OnEvent}};
    utlSswEventDispatch(kAll, 1, 1);
    if (osListIsData(s.group->prims.head.next)) ++s.framesDrawn;
}

void CloseScreens(Screens& s, Outcome& out) {
    utlSswGetValues(&s.screen);
    std::string focused = "none";
    if (SswMovie* m = s.screen.player.movie) {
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

struct MainArgs {
    Options* options;
    Outcome* outcome;
};

void BringUp(const Options& o) {
    osMallocWarmUp();
    osMemInitHeaps();
    osUmdInit(true);
    osUmdRegisterCallback();
    osFsInit(o.packed ? 5 : 1);
    osFileInit(nullptr);
    osSyncInit(nullptr);
    osGraphSetup();
    osPadInit(1, nullptr);
    osPadSetRepeat(0, 0xF0, 15, 3);
    osPadSetRepeat(1, 0x300, 15, 3);
    osPadSetRepeat(2, 0xF000, 15, 3);
    osPadSetRepeat(3, 0xF3F0, 15, 3);
    osVramInit(512, 272, 16);
    osParaInit(nullptr);
    osSndStartUp();
    osUtilityInit(nullptr);
    osDialogInit(nullptr);
    osKeyboardInit(nullptr);
    osSavedataInit();
    osSaveSetGameName("QTVR40817");
    gimSetAllocator(osMemAllocPicture, osMemFreePicture);
    gimSetDmaAllocator(osMemAllocPictureDma, osMemFreePicture);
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
    std::memcpy(pal, colours, sizeof colours);
    uint8_t* px = gimGetImageData(p, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; x += 2) {
            int a = ((x / 4 + y / 4) & 1), b = (((x + 1) / 4 + y / 4) & 1);
            px[y * gimRowBytes(p->image, 16) + x / 2] = uint8_t(a | b << 4);
        }
    return p;
}

// Waits (two seconds at most) until stream 1 plays; its file.
int WaitStreamOne() {
    for (int i = 0; i < 2000 && osSndStreamInfo(1).state != 3; ++i) console::DisplayWaitVblank();
    return osSndStreamInfo(1).state == 3 ? osSndStreamInfo(1).file : -1;
}

// The background music, the movie (cross skips it), the music again; what
// happened goes into the report.
void PlayMovie(const Options& o, Outcome& out) {
    osSndPlay(153);
    int before = WaitStreamOne();
    console::control::ClearThreadLog();
    console::control::ClearGuCalls();
    console::control::ClearGeDraws();
    int r = osMpgPlay(o.movie.c_str(), kPadCross);
    std::string threads;
    for (const std::string& e : console::control::ThreadLog())
        if (e.find("ossnd bgm") != std::string::npos || e.find("Thread") != std::string::npos)
            threads += (threads.empty() ? "" : ", ") + e;
    auto shown = console::control::MpegConvertedPictures();
    uint32_t last = 0;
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
    if (r != 0 || before < 0 || after < 0) ++out.errors;
}

// One save-data sequence of `kind` (2 load, 3 save) on the utility save.
int32_t RunSavedata(int kind, void* data, uint32_t size) {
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
    utlSswInit(nullptr);
    utlSavedataInit();
    utlDateInit();
    utlDayMarkInit(utlDateEnd());
    utlJournalInit(utlDateSpan());
    HallStore store{};
    utlHdataInit(&store, kHallBudget);
    std::vector<uint8_t> buffer(utlSavePackMaxSize());
    bool loaded = RunSavedata(2, buffer.data(), uint32_t(buffer.size())) == 0 &&
                  utlSavePackReadHall(&store, buffer.data(), uint32_t(buffer.size())) == 1;
    uint32_t today = utlHdataToday();
    const uint16_t year = uint16_t((today & 15) + 2005);
    const uint8_t month = uint8_t(today >> 4 & 15), day = uint8_t(today >> 8 & 31);
    utlDayMarkStep(year, month, day);
    HallEntry* hall = utlHdataEntryAt(&store, 0, 0);
    if (!hall) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = 1;
        st.machines[0] = 3;
        uint16_t name[12];
        osUtf8ToWstr(name, "Road hall", 11);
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
        games = (sum.word1 & 0x3FFF) + 100;
        CellRecord c{today | uint32_t(m->number) << 13 | 1u << 27, games, 0};
        utlHdataStoreCell(&store, m, node, &c);
        uint32_t size = 0;
        uint8_t* block = utlHdataExportAll(&store, &size);
        utlHdataClose(&store);
        if (!block || !utlHdataReplaceEntry(&store, hall, block, size)) {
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

int MainApp(unsigned, void* arg) {
    auto* a = static_cast<MainArgs*>(arg);
    const Options& o = *a->options;
    Outcome& out = *a->outcome;
    BringUp(o);
    os2dInit(0, nullptr);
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
    os2dSetPrimFlags(&panel, kPrimKeep);
    os2dEntryPrim(back, &panel);
    // The reel picture from the disc (through the packed devices when there
    // are any); without a disc, a checker made in memory.
    GimPicture* checker = nullptr;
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
    reel.texWidth = 16, reel.texHeight = 16;
    reel.texture = checker;
    reel.colour.word = 0xFFFFFFFF;

    Screens screens;
    if (!o.screens.empty() && !OpenScreens(o, screens)) ++out.errors;

    DialogRequest request{"リールシミュレーターへようこそ", 0, 1, 0};
    int dialogDone = 0;
    bool dialogOpened = false;
    for (int frame = 0; frame < o.frames && osParaIsActive(); ++frame) {
        osPadUpdate();
        osClockUpdate();
        osGraphBeginFrame();
        if (checker) os2dEntryPrim(front, &reel);
        if (g_screens) ScreenFrame(screens);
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
    for (int i = 0; dialogOpened && !dialogDone && i < 16; ++i) {
        osDialogUpdate(1);
        osSyncWaitVblank();
    }
    out.dialogButton = dialogDone ? int(request.button) : -1;
    if (g_screens) CloseScreens(screens, out);
    os2dDeleteGroup(front);
    os2dDeleteGroup(back);
    gimPictureRelease(checker);
    os2dTerm();
    osGraphTerm();
    osSndShutDown();
    return 0;
}

// One mask per pad read; a line "m1 m2 ... *N" repeats its masks N times.
bool LoadPad(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::vector<uint32_t> script;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<uint32_t> masks;
        long times = 1;
        std::string w;
        while (words >> w) {
            char* end = nullptr;
            if (w[0] == '*') {
                times = std::strtol(w.c_str() + 1, &end, 10);
                if (*end || times < 1 || times > 100000) return false;
            } else {
                unsigned long m = std::strtoul(w.c_str(), &end, 16);
                if (*end || m > 0xFFFFFFFFul) return false;
                masks.push_back(uint32_t(m));
            }
        }
        for (long i = 0; i < times && script.size() < 1000000; ++i)
            script.insert(script.end(), masks.begin(), masks.end());
    }
    console::control::SetPadScript(script);
    return true;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 1000000) return false;
            o.frames = int(n);
        } else if (a == "--disc" && i + 1 < argc) {
            o.disc = argv[++i];
        } else if (a == "--movie" && i + 1 < argc) {
            o.movie = argv[++i];
        } else if (a == "--screens" && i + 1 < argc) {
            o.screens = argv[++i];
        } else if (a == "--pad" && i + 1 < argc) {
            if (!LoadPad(argv[++i])) return false;
        } else if (a == "--records" && i + 1 < argc) {
            o.records = argv[++i];
            console::control::SetSaveDirectory(o.records);
        } else if (a == "--realtime") {
            console::control::SetRealTimeVblank(true);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: reelsim [--disc DIR] [--frames N] [--realtime] [--movie PATH] [--pad FILE] [--screens PACK] "
            "[--records DIR]\n");
        return 2;
    }
    if (!o.disc.empty()) {
        console::control::MapDevice("disc0:", o.disc);
        std::string index = o.disc + "/PSP_GAME/USRDIR/slot/ptfs.pt";
        if (std::FILE* f = std::fopen(index.c_str(), "rb")) {
            o.packed = true;
            std::fclose(f);
        }
    }
    Outcome out;
    MainArgs args{&o, &out};
    int id = console::ThreadCreate("main app", MainApp, 32, 0x10000);
    if (id < 0 || console::ThreadStart(id, sizeof args, &args) < 0) return 1;
    int status = 1;
    console::ThreadWaitEnd(id, &status);
    console::ThreadDelete(id);
    std::printf("%s", out.movie.c_str());
    std::printf("%s", out.screens.c_str());
    std::printf("%s", out.records.c_str());
    std::printf("reelsim: picture %dx%d, %d frames, dialog button %d, %d draws, %d errors\n", out.pictureWidth,
                out.pictureHeight, out.framesRun, out.dialogButton, int(console::control::GeDraws().size()),
                out.errors);
    return status == 0 && out.errors == 0 && out.framesRun == o.frames && out.dialogButton == 1 ? 0 : 1;
}
