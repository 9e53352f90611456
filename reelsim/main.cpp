// reelsim: the slot simulator's program. This is the stand-in's start code:
// it takes video memory over from the program that started this one, reads
// the runner's options and calls AppMain with the program's own arguments
// (the game's four hand-over strings, or none: a direct boot).
//
//   reelsim [--disc DIR] [--frames N] [--realtime] [--movie PATH] [--pad FILE] [--screens PACK] [--records DIR]
//           [--saves DIR] [--start ID] [--keyboard TEXT] [--seed N] [--adhoc NODE:PATH] [--no-trace]
//
// --realtime keeps the vertical blanks 1/60 s apart in real time (with a pad
// script, from its first button down on). --start runs module ID first (module 1
// otherwise); each --keyboard answers one on-screen keyboard with TEXT
// (Latin-1), in the order given; --seed fixes the machine's seed (the
// clock's otherwise).
// Only the test screen keeps a record of the graphics library's calls and
// draws, which it reads back; elsewhere nothing reads it (the calls are still
// made, answered and counted), and kept over a long visit it would grow
// without bound. --no-trace (HS_NO_TRACE) is taken for the runners that pass
// it and changes nothing.
// Started by the game the options come from the environment (HS_DISC,
// HS_REELSIM_FRAMES, HS_REELSIM_PAD, HS_SEED, HS_FRAMES_LEFT). Module 1 plays the visit;
// with --frames, --movie, --screens, --records or HS_REELSIM_FRAMES it shows
// the operating layer's test screen for the frames instead (see
// mdlslottest.cpp). --frames N with --start in another module ends the run
// after N pad reads (once a frame) with "reelsim: stopped at the frame limit
// after N frames in module M (name)", or at its pad script's end if sooner.
// A pad file gives the buttons of each pad read: hexadecimal masks separated
// by blanks; "*N" after a line repeats the line's masks N times. When a pad script (--pad or HS_REELSIM_PAD) is used
// up the run ends: the program is made inactive, so the module running ends
// as at the system's exit (module 1 still writes its results back) and no
// other module starts; the line "reelsim: pad script used up in module N
// (name)" says where. Full-screen movies shown are reported as "reelsim:
// movie pictures shown: N..." (the pictures of each, in order). --saves
// keeps the save data under DIR (as --records, without the test screen).
// HS_FRAMES_LEFT is what the game's run has left of its frame limit: without
// a pad script (which ends the run where it is used up) and outside the test
// screen (which ends after its own count of frames) the program reads the
// pad at most that many times (once a frame); then it ends as at a used-up
// script, says so in "reelsim: stopped at the run's frame limit after K
// frames in module N (name)" and sets HS_FRAMES_USED_UP for the game it
// returns to.
// Without --disc (or HS_DISC) only the operating layer's own test screen runs,
// quietly: it looks for none of the disc's files (the sound banks).
// Disc files missing or damaged are counted (zekos/src/osfile.h): the summary
// counts them among its errors, a last line names the first, and the exit
// status is 1.
// --adhoc puts this console's ad hoc node in a table shared with other
// reelsim processes over the local socket PATH: node 0 holds the table,
// nodes 1..3 join it (waiting up to 20 s for node 0). With --realtime and pad
// scripts the linked consoles start their real time together: each waits at
// its script's first button for the others (30 s at most).
// A direct boot with nothing to play (no pad script, no --frames, no
// HS_FRAMES_LEFT) waits for a player as the console does: in real time, as
// with --realtime, after a line on stderr saying how to end it. In a direct
// boot SIGINT and SIGTERM end the run as a used-up script would ("reelsim:
// stopped by SIGINT after N frames in module M (name)": the module ends, the
// visit writes its results back, saves in progress finish) with exit status
// 128 + the signal's number; a second one ends it at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/execlink/ExecLinkFormat.h"
#include "console/Adhoc.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/LoadExec.h"
#include "mdlslot/src/mdlmanager.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlslotglue.h"
#include "mdlslot/src/slot_main.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ospara.h"

namespace {

uint32_t g_seed = 0;
uint32_t FixedSeed() { return g_seed; }

bool ParseSeed(const char* text) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(text, &end, 10);
    if (!end || *end || !*text || n > 0xFFFFFFFFull) return false;
    g_seed = uint32_t(n);
    mdlSlotSetSeedSource(FixedSeed);
    return true;
}

// The ids --start takes, as the module table has them (a test keeps the two alike).
constexpr const char* kStartModules = "0-9, 11-26, 29, 32-42";

bool StartModuleExists(int32_t id) {
    for (int32_t i = 0; i < g_mdlTableRows; ++i)
        if (g_mdlTable[i].id == id) return true;
    return false;
}

std::string ModuleNameOf(int32_t id) {
    const char* name = mdlGetName(id);
    return "module " + std::to_string(id) + (name ? " (" + std::string(name) + ")" : std::string());
}

const cli::Program kProgram = {
    "reelsim",
    "reelsim [OPTION]... [CONNECT ARGS...]",
    "The slot simulator. Started alone it boots directly: module 1 (the visit) first, then the root menu.\n"
    "Started by the game (the slot scene's hand-over) it takes the game's four hand-over strings and the\n"
    "runner's options from the environment. Prints a summary line \"reelsim: picture ..., N frames, ...\".\n"
    "With nothing to play (no --pad, no --frames) it waits for a player in real time until Ctrl-C (SIGINT)\n"
    "or SIGTERM ends it (exit status 128 + the signal's number).",
    {
        {"disc", "DIR", "the disc's folder (the demo's: build/release/disc)"},
        {"pad", "FILE", "press the buttons the pad script FILE gives; the run ends when it is used up"},
        {"saves", "DIR", "keep the save data under DIR"},
        {"seed", "N", "fix the machine's seed (0 to 4294967295; the clock's otherwise)"},
        {"start", "ID",
         "run module ID first: 0-9, 11-26, 29, 32-42 (1 the visit, 3 the play diary, 4 the hall data, 20 the boot; "
         "docs/runner.md lists each)"},
        {"keyboard", "TEXT", "answer the next on-screen keyboard with TEXT (repeatable, in order)"},
        {"adhoc", "NODE:PATH", "join the ad hoc table of reelsim processes on the local socket PATH (node 0 holds it)"},
        {"realtime", nullptr,
         "keep the vertical blanks 1/60 s apart in real time (from the pad's first press; alone, without --pad "
         "or --frames, always)"},
        {"frames", "N", "end the run after N frames (1 to 1000000); alone: the operating layer's test screen"},
        {"movie", "PATH", "play the disc's full-screen movie PATH on the test screen"},
        {"screens", "PACK", "play a screen pack's first screen on the test screen"},
        {"records", "DIR", "the test screen's save data under DIR"},
        {"no-trace", nullptr, "taken for the runners that pass it; changes nothing"},
    },
    "The simulator's reference: docs/runner.md (\"reelsim\").",
};

// Says what is wrong with the environment; 2, the exit status.
int OptionError(const std::string& what) { return cli::Fail(kProgram, what); }

std::vector<uint32_t> g_padScript;
bool g_havePad = false;
bool g_realTime = false;
long g_framesLeft = -1;  // HS_FRAMES_LEFT, -1 without
bool g_framesGiven = false;  // --frames

void StopWith(const char* why) {
    const int32_t id = mdlGetCurrent();
    const char* name = mdlGetName(id);
    std::printf("reelsim: %s in module %d (%s)\n", why, int(id), name ? name : "?");
    osParaSetActive(false);
}

// How long a linked console waits at its first button for the others.
constexpr double kMeetSeconds = 30;

// A pad script ends the run where it is used up. Without one the pad stays
// released up to the run's frame limit (HS_FRAMES_LEFT). --frames outside
// module 1's test screen (which runs its own count of frames) ends the run
// after as many pad reads (once a frame), script or not.
void ArmPad(const SlotScreenOptions& o) {
    static std::string limitName;
    static bool gameLimit = false;
    size_t limit = SIZE_MAX;
    if (g_framesGiven && o.start != kMdlSlot) {
        limit = size_t(o.frames), limitName = "the frame limit";
    } else if (g_framesLeft >= 0 && !o.testScreen && !g_havePad) {
        // A script of none would never be used up: at least one read.
        limit = std::max<size_t>(size_t(g_framesLeft), 1), limitName = "the run's frame limit", gameLimit = true;
    }
    if (limit != SIZE_MAX && (!g_havePad || limit < g_padScript.size())) {
        g_padScript.resize(limit, 0);
        console::control::SetPadScript(g_padScript);
        console::control::SetPadScriptUsedUp([] {
            const std::string why =
                "stopped at " + limitName + " after " + std::to_string(g_padScript.size()) + " frames";
            StopWith(why.c_str());
            if (gameLimit) ::setenv("HS_FRAMES_USED_UP", "1", 1);
        });
    } else if (g_havePad) {
        console::control::SetPadScript(g_padScript);
        console::control::SetPadScriptUsedUp([] { StopWith("pad script used up"); });
    }
    // With a pad script, real time from its first button: the frames before
    // it are the same in number however fast they run (each vertical blank
    // waits for the program's threads), and only what the script does against
    // another console needs the clock. Consoles on one link start it together:
    // each boots at its own speed (seconds apart on a busy host), and their
    // scripts' answers to each other are timed from their first buttons.
    if (g_realTime && g_havePad)
        console::control::SetPadScriptFirstPress([] {
            if (!console::control::AdhocLinkMeet(kMeetSeconds))
                std::fprintf(stderr,
                             "reelsim: --adhoc: the other consoles were not at their first buttons within %d s; "
                             "real time starts without them\n",
                             int(kMeetSeconds));
            console::control::SetRealTimeVblank(true);
        });
    else if (g_realTime)
        console::control::SetRealTimeVblank(true);
}

// SIGINT and SIGTERM: the handler only passes the signal down a pipe; a
// thread of its own ends the run at the next pad read, on the program's own
// thread, as a used-up script does. A second signal ends the process at once.
int g_signalPipe[2] = {-1, -1};
constexpr double kStopGraceSeconds = 10;
volatile sig_atomic_t g_signalsTaken = 0;
std::atomic<int> g_stopSignal{0};

void OnStopSignal(int signal) {
    if (g_signalsTaken++) _exit(128 + signal);
    const unsigned char byte = static_cast<unsigned char>(signal);
    const int saved = errno;
    (void)!::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void WatchStopSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
    std::thread([] {
        unsigned char byte = 0;
        ssize_t got;
        while ((got = ::read(g_signalPipe[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        if (got != 1) return;
        g_stopSignal = byte;
        // One released read, then the script is used up.
        console::control::SetPadScript({0});
        console::control::SetPadScriptUsedUp([] {
            const std::string why = std::string("stopped by ") + (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                                    " after " + std::to_string(console::DisplayGetVcount()) + " frames";
            StopWith(why.c_str());
        });
        // A wait that reads no pad (a screen that never ends, a stream fed
        // for ever) would outlast the signal: past the grace the process ends
        // at once. Saves are renamed into place whole, so none is lost.
        std::this_thread::sleep_for(std::chrono::duration<double>(kStopGraceSeconds));
        std::fprintf(stderr, "reelsim: %s: the run did not end within %d s; it ends at once\n",
                     g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM", int(kStopGraceSeconds));
        std::fflush(stdout);
        _exit(128 + g_stopSignal);
    }).detach();
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

// One mask per pad read (console::control::ParsePadScript); a line
// "m1 m2 ... *N" repeats its masks N times. Only a regular file is read: a
// pipe or a folder would hold the run.
// Returns "" or what is wrong.
std::string LoadPad(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "--pad " + path + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "--pad " + path + ": not a regular file";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) return "--pad " + path + ": cannot be read";
    std::vector<uint32_t> script;
    std::string error;
    if (!console::control::ParsePadScript(text.str(), &script, &error))
        return "--pad " + path + " " + error;
    g_padScript = std::move(script);
    g_havePad = true;
    return "";
}

int g_adhocNode = -1;
std::string g_adhocPath;
// Returns "" or what is wrong.
std::string ParseAdhoc(const char* text) {
    const char* colon = std::strchr(text, ':');
    if (!colon || colon == text || colon - text > 1 || text[0] < '0' || text[0] >= '0' + console::kAdhocMaxNodes ||
        !colon[1])
        return "--adhoc '" + std::string(text) + "' is not NODE:PATH (node 0.." +
               std::to_string(console::kAdhocMaxNodes - 1) + ")";
    g_adhocNode = text[0] - '0';
    g_adhocPath = colon + 1;
    return "";
}

// Runner options: from the environment (a start by the game carries none on
// its command line), then from the command line; what is left is the
// program's own argument list. Returns cli::kRun or the exit status.
int Parse(int argc, char** argv, SlotScreenOptions& o, std::vector<char*>* rest) {
    if (const char* disc = std::getenv("HS_DISC")) o.disc = disc;
    if (const char* frames = std::getenv("HS_REELSIM_FRAMES")) {
        char* end = nullptr;
        long n = std::strtol(frames, &end, 10);
        if (!end || *end || n < 1 || n > 1000000)
            return OptionError(std::string("HS_REELSIM_FRAMES '") + frames + "' is not a frame count 1..1000000");
        o.frames = int(n), o.testScreen = true;
    }
    if (const char* pad = std::getenv("HS_REELSIM_PAD")) {
        if (const std::string error = LoadPad(pad); !error.empty()) return OptionError(error);
    }
    if (const char* seed = std::getenv("HS_SEED"); seed && !ParseSeed(seed))
        return OptionError(std::string("HS_SEED '") + seed + "' is not a seed 0..4294967295");
    if (const char* left = std::getenv("HS_FRAMES_LEFT")) {
        char* end = nullptr;
        const long n = std::strtol(left, &end, 10);
        if (!*left || *end || n < 0 || n > 100000000)
            return OptionError(std::string("HS_FRAMES_LEFT '") + left + "' is not a frame count 0..100000000");
        g_framesLeft = n;
    }
    const auto take = [&o](const cli::Option& option, const char* value, cli::Rest&) -> std::string {
        const std::string a = std::string("--") + option.name;
        char* end = nullptr;
        if (a == "--frames") {
            const long n = std::strtol(value, &end, 10);
            if (!*value || *end || n < 1 || n > 1000000)
                return "--frames '" + std::string(value) + "' is not a frame count 1..1000000";
            o.frames = int(n);
            o.testScreen = true;
            g_framesGiven = true;
        } else if (a == "--seed") {
            if (!ParseSeed(value)) return "--seed '" + std::string(value) + "' is not a seed 0..4294967295";
        } else if (a == "--disc") {
            o.disc = value;
        } else if (a == "--movie") {
            o.movie = value;
            o.testScreen = true;
        } else if (a == "--screens") {
            o.screens = value;
            o.testScreen = true;
        } else if (a == "--pad") {
            return LoadPad(value);
        } else if (a == "--records") {
            o.records = value;
            o.testScreen = true;
            console::control::SetSaveDirectory(o.records);
        } else if (a == "--saves") {
            console::control::SetSaveDirectory(value);
        } else if (a == "--start") {
            const long n = std::strtol(value, &end, 10);
            if (!*value || *end || value[0] < '0' || value[0] > '9' || n < 0 || n > 43)
                return "--start '" + std::string(value) + "' is not a module id 0..43";
            // A name without a module would go back to the root menu at once.
            if (!StartModuleExists(int32_t(n)))
                return "--start " + std::string(value) + ": " + ModuleNameOf(int32_t(n)) +
                       " has no module (those with one: " + kStartModules + ")";
            o.start = int(n);
        } else if (a == "--keyboard") {
            std::u16string text;
            for (const char* p = value; *p; ++p) text += char16_t(static_cast<unsigned char>(*p));
            console::control::KeyboardAnswer(text);
        } else if (a == "--adhoc") {
            return ParseAdhoc(value);
        } else if (a == "--realtime") {
            g_realTime = true;
        }
        return "";
    };
    // The game's hand-over strings outlive the parse: AppMain reads them.
    static std::vector<std::string> operands;
    const int status = cli::Parse(kProgram, argc, argv, take, &operands);
    if (status != cli::kRun) return status;
    // Only the game passes arguments (its hand-over starts with CONNECT): a
    // stray word would be taken for a broken hand-over and run a direct boot
    // without its wait for a player or its signals.
    if (!operands.empty() && operands[0] != ExecLinkFormat::kConnect)
        return OptionError("unexpected argument '" + operands[0] +
                           "' (a direct boot takes none; only the game's hand-over passes its own)");
    for (std::string& operand : operands) rest->push_back(operand.data());
    // A disc folder that is not there would run the program on nothing.
    struct stat st;
    if (!o.disc.empty() && (::stat(o.disc.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return OptionError("--disc " + o.disc + ": not a folder");
    // Only the operating layer's own test screen runs without one (its picture is its own).
    const bool ownTestScreen = o.testScreen && o.start == kMdlSlot && o.movie.empty() && o.screens.empty();
    if (o.disc.empty() && !ownTestScreen)
        return OptionError("no disc folder: the simulator reads its data from --disc DIR (the demo's: build/release/disc)");
    return cli::kRun;
}

// The full-screen movies the run showed, from the video library's record:
// the pictures each showed (a movie's pictures are numbered from 0).
void ReportMovies() {
    std::string line;
    int run = 0;
    for (uint32_t n : console::control::MpegConvertedPictures()) {
        if (n == 0 && run > 0) line += " " + std::to_string(run), run = 0;
        ++run;
    }
    if (run > 0) line += " " + std::to_string(run);
    if (!line.empty()) std::printf("reelsim: movie pictures shown:%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails with its reason,
    // which the writer reports, instead of ending the program unexplained.
    std::signal(SIGXFSZ, SIG_IGN);
    // Line by line: a road that ends the program early still has its lines.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    console::control::ReceiveVideoMemory();
    SlotScreenOptions o;
    std::vector<char*> rest;
    if (const int status = Parse(argc, argv, o, &rest); status != cli::kRun) return status;
    // A direct boot: no hand-over strings. (Caught signals go back to their
    // default at a boot of another program.)
    if (rest.empty()) WatchStopSignals();
    if (rest.empty() && !g_havePad && !o.testScreen && !g_framesGiven && g_framesLeft < 0) {
        g_realTime = true;
        std::fprintf(stderr,
                     "reelsim: no pad script and no frame limit: waiting for a player in real time, 60 frames a "
                     "second; Ctrl-C (SIGINT) or SIGTERM ends the run\n");
    }
    ArmPad(o);
    if (g_adhocNode >= 0) {
        std::string error;
        const bool linked = g_adhocNode == 0 ? console::control::AdhocLinkHost(g_adhocPath, &error)
                                             : console::control::AdhocLinkJoin(g_adhocNode, g_adhocPath, 20.0, &error);
        if (!linked) {
            std::fprintf(stderr, "reelsim: --adhoc: %s\n", error.c_str());
            return 2;
        }
        // A console whose real time does not wait for a first button is there from the start.
        if (!(g_realTime && g_havePad)) console::control::AdhocLinkMeet(0);
    }
    if (!o.testScreen) console::control::SetGraphicsRecording(false);
    // Without a disc (only the test screen runs, its picture its own) no root
    // is mounted, and the program looks for none of the disc's files.
    AppSetFileSystemFlags(o.disc.empty() ? 0 : 1);
    if (!o.disc.empty()) {
        console::control::MapDevice("disc0:", o.disc);
        std::string index = o.disc + "/PSP_GAME/USRDIR/slot/ptfs.pt";
        if (std::FILE* f = std::fopen(index.c_str(), "rb")) {
            AppSetFileSystemFlags(5);
            std::fclose(f);
        }
    }
    SlotScreenOutcome out;
    mdlSlotSetTestScreen(&o, &out);
    AppSetStartModule(o.start);
    rest.push_back(nullptr);
    const int status = AppMain(int(rest.size()) - 1, rest.data());
    console::control::AdhocLinkClose();
    std::printf("%s", out.movie.c_str());
    std::printf("%s", out.screens.c_str());
    std::printf("%s", out.records.c_str());
    if (!o.testScreen) ReportMovies();
    // Disc files missing or damaged are errors of the run, whatever it did without them.
    const int faults = osFileFaultCount();
    // A save the host could not write was answered to the game as a failure,
    // which goes on; the run itself has failed (its line said why).
    const int unsaved = console::control::SaveWriteFailures();
    std::printf("reelsim: picture %dx%d, %d frames, dialog button %d, %d draws, %d errors\n", out.pictureWidth,
                out.pictureHeight, out.framesRun, out.dialogButton, int(console::control::GeDrawCount()),
                out.errors + faults + unsaved);
    if (faults)
        std::fprintf(stderr, "reelsim: %d disc file%s missing or damaged; the first: %s\n", faults, faults == 1 ? "" : "s",
                     osFileFirstFault().c_str());
    if (unsaved)
        std::fprintf(stderr, "reelsim: %d save%s could not be written; the old save data is kept\n", unsaved,
                     unsaved == 1 ? "" : "s");
    if (const int signal = g_stopSignal.load()) return 128 + signal;
    if (unsaved) return 1;
    // Module 1's test screen judges a run that shows it; a visit or another module only the program's end.
    if ((o.start != kMdlSlot || !o.testScreen) && out.framesRun == 0)
        return status == 0 && out.errors == 0 && faults == 0 ? 0 : 1;
    return status == 0 && out.errors == 0 && faults == 0 && out.framesRun == o.frames && out.dialogButton == 1 ? 0 : 1;
}
