/*
 * Runs the development menus, logo, title and movie modules as blocking calls. The interactive
 * ones loop one frame at a time until a choice, a movie command, a frame limit or osParaIsActive
 * turning false ends them. A module names its successor either by the id it returns or by calling
 * mdlSetNext and returning kMdlStay. Movie screens go through MovieScreen::Frame and mdlScreenStep
 * to mdlTitleCommands, which turns commands found in the movie into sounds, the game-started flag
 * and the next module. The menu cursors and the demo index are file-level, so a later run resumes
 * where the last one left off.
 */
#include "mdlslot/src/mdlsystem.h"

#include <cstdio>
#include <cstring>

#include "mdlslot/src/mdlmanager.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osmem.h"
#include "zekos/src/osmpgmain.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/pspsswplayer.h"

namespace {

// Module ids in row order: cursor 2 chooses module 20.
const int32_t kRootList[] = {1, 27, 20, 23, 21, 43};
// The closing 0 is a row that can be chosen, not a terminator, because the length comes from
// sizeof: 11 rows.
const int32_t kDebugList[] = {1, 3, 4, 5, 24, 27, 30, 29, 31, 42, 0};
int32_t g_rootCursor = 0;
int32_t g_debugCursor = 0;

// Set by the movie's "gamestart" sound command and cleared whenever mdlTitleMain starts; while
// set, the title's frame limit is off.
bool g_gameStarted = false;
int32_t g_demoIndex = 0;
const char* const kDemoMovies[8] = {"movie/opening.pmf",      "movie/tuto_slot00.pmf",   "movie/tuto_slot01.pmf",
                                    "movie/tuto_diary.pmf",   "movie/tuto_analyzer.pmf", "movie/tuto_minigame.pmf",
                                    "movie/tuto_machine.pmf", "movie/tuto_history.pmf"};
// The count is raised before it is compared, so the 841st frame is still shown before the title
// leaves.
constexpr int kTitleStandFrames = 841;

// The menus draw nothing of their own: a frame is the cleared screen.
void PlainFrame() {
    osGraphBeginFrame();
    os2dDraw();
    osGraphEndFrame();
    osGraphFlip(nullptr, nullptr);
    osSyncWaitFrame();
    // The pad is sampled once a frame, after the wait, so the loop's next pass tests fresh input.
    osPadUpdate();
}

// The choice goes to the debug line (the menus show no text).
void Chose(const char* menu, int32_t id) {
    const char* name = mdlGetName(id);
    std::printf("mdl: %s chose %d (%s)\n", menu, int(id), name ? name : "?");
}

// A movie screen of a boot-chain module: its draw group, file and player.
struct MovieScreen {
    Os2dGroup* group = nullptr;
    void* data = nullptr;
    // A null player.movie is the mark of a screen without a movie; the step, the release and the
    // logo loop all test it.
    SswPlayer player{};
    // The draw buffer for the next frame, alternating 0 and 1.
    int parity = 0;

    void Open(const char* path) {
        AddGroup();
        Load(path);
    }
    void AddGroup() {
        group = os2dCreateGroup(1, 0);
        os2dAddGroup(group);
    }
    void Load(const char* path) {
        int size = 0;
        data = sswLoadFile(path, &size);
        if (!data || sswPlayerCreate(&player, data, uint32_t(size), 0, group) <= 0 || !player.movie) {
            std::printf("mdl: %s cannot be played\n", path);
            // Clearing the player leaves movie null, so later frames step nothing and return 0.
            // The file data, if it was read, stays in `data` for Release to free.
            std::memset(&player, 0, sizeof player);
        }
    }
    // One frame: the step's command result.
    int32_t Frame() {
        osGraphBeginFrame();
        const int32_t r = mdlScreenStep(&player, 1, parity);
        parity ^= 1;
        os2dDraw();
        osGraphEndFrame();
        osGraphFlip(nullptr, nullptr);
        osSyncWaitFrame();
        osPadUpdate();
        return r;
    }
    void Close() {
        Release();
        RemoveGroup();
    }
    // The player and its movie data.
    void Release() {
        // The player goes before the file data it was created from.
        if (player.movie) sswPlayerRelease(&player);
        if (data) osMemFree(0, data);
        data = nullptr;
    }
    void RemoveGroup() {
        os2dRemoveGroup(group);
        os2dDeleteGroup(group);
        group = nullptr;
    }
};

int32_t TutoMovie(const char* path) {
    osMpgPlay(path, kPadCross | kPadStart);
    return 27;
}

}  // namespace

int32_t mdlMenu(const int32_t* list, int32_t count, int32_t* cursorStore) {
    // Leaves before osGraphInit, so there is no osGraphTerm to match.
    if (!list || count < 1) return kMdlStay;
    int32_t cursor = cursorStore ? *cursorStore : 0;
    // A stored cursor may not fit this list; out of range starts at the first row.
    if (cursor < 0 || cursor >= count) cursor = 0;
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF600000, 1);
    bool chosen = false;
    while (osParaIsActive()) {
        if (osPadGetTrigger() & kPadCircle) {
            chosen = true;
            break;
        }
        const uint32_t repeat = osPadGetRepeat();
        if (repeat & kPadUp) {
            // Adding count keeps the left side of % from going negative: with 6 rows, up from 0
            // gives (0 + 6 - 1) % 6 = 5.
            cursor = (cursor + count - 1) % count;
            osSndPlaySysSe(1);
        } else if (repeat & kPadDown) {
            cursor = (cursor + 1) % count;
            osSndPlaySysSe(1);
        }
        PlainFrame();
    }
    // A program told to end leaves without a choice.
    if (chosen) {
        mdlSetNext(list[cursor]);
        osSndPlaySysSe(3);
        // The stored cursor changes only on a choice; moves made before the program is told to end
        // are dropped.
        if (cursorStore) *cursorStore = cursor;
        osSyncWaitFrame();
        // Samples the pad again, so the next module does not begin on the sample that held this
        // CIRCLE press.
        osPadUpdate();
    }
    osGraphTerm();
    return kMdlStay;
}

int32_t mdlRootMain(int32_t, int32_t) {
    const int32_t r = mdlMenu(kRootList, int32_t(sizeof kRootList / sizeof kRootList[0]), &g_rootCursor);
    // The menu loop ends by a choice or by the program ending, so a program still active means the
    // stored cursor is the chosen row.
    if (osParaIsActive()) Chose("root", kRootList[g_rootCursor]);
    return r;
}

int32_t mdlDebugMenuMain(int32_t, int32_t) {
    const int32_t r = mdlMenu(kDebugList, int32_t(sizeof kDebugList / sizeof kDebugList[0]), &g_debugCursor);
    if (osParaIsActive()) Chose("debug menu module", kDebugList[g_debugCursor]);
    return r;
}

int32_t mdlModuleListMain(int32_t, int32_t) {
    const int32_t names = mdlGetNameCount();
    constexpr int32_t kRows = 20;
    // The chosen id is top + row: top is the first id of a 20-row window and row the cursor's
    // place in it.
    int32_t top = 0, row = 0;
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF600000, 1);
    while (osParaIsActive()) {
        if (osPadGetTrigger() & kPadCircle) {
            mdlSetNext(top + row);
            Chose("module list(full)", top + row);
            break;
        }
        const uint32_t repeat = osPadGetRepeat();
        if (repeat & kPadUp) {
            // The window scrolls with the cursor held at row 1; row 0 is reached only once top is
            // 0.
            if (row >= 2)
                --row;
            else if (top > 0)
                --top;
            else if (row > 0)
                --row;
        } else if (repeat & kPadDown) {
            // The mirror of the upward case: with 50 names the cursor goes down to row 18, the
            // window scrolls until top is 30, and one more step reaches row 19, id 49.
            if (row < kRows - 2)
                ++row;
            else if (top < names - kRows)
                ++top;
            else if (row < kRows - 1)
                ++row;
        }
        PlainFrame();
    }
    osGraphTerm();
    return kMdlStay;
}

int32_t mdlDummyMain(int32_t, int32_t) { return 0; }
int32_t mdlBootMain(int32_t, int32_t) { return 5; }
int32_t mdlOpMovieMain(int32_t, int32_t) { return kMdlBack; }

int32_t mdlScreenStep(SswPlayer* player, int n, int parity) {
    // A movie that could not be loaded shows nothing and says nothing.
    if (!player || !player->movie) return 0;
    int32_t r = 0;
    // Several steps may run for one drawn frame; each step's commands are read before the next
    // update.
    for (int i = 0; i < n; ++i) {
        sswMovieUpdate(player->movie);
        // A "next" of an earlier step is not lost to a later one.
        if (const int32_t c = mdlTitleCommands(player)) r = c;
    }
    sswRender(player->movie);
    sswPlayerClearSlot(player, parity);
    sswPlayerDraw(player, parity);
    return r;
}

// Returns 1 when a "next" command asks to leave. Sounds take effect at once, and unknown commands
// or arguments are ignored.
int32_t mdlTitleCommands(SswPlayer* player) {
    if (!player || !player->movie) return 0;
    int32_t r = 0;
    for (int i = 0; i < sswGetCommandCount(player->movie); ++i) {
        const char *command = nullptr, *argument = nullptr;
        // Both strings must be present before strcmp reads them.
        if (!sswGetCommand(player->movie, i, &command, &argument) || !command || !argument) continue;
        if (!std::strcmp(command, "snd")) {
            if (!std::strcmp(argument, "gamestart")) {
                osSndPlay(163);
                g_gameStarted = true;
            } else if (!std::strcmp(argument, "bgmtitle")) {
                osSndPlay(162);
            } else if (!std::strcmp(argument, "bgmstop")) {
                osSndStopStreamFade(0x20001, 30);
            }
        } else if (!std::strcmp(command, "next")) {
            if (!std::strcmp(argument, "title")) {
                // No module is set here: the caller's own return value decides, as when
                // mdlMakerLogoMain returns 25.
                r = 1;
            } else if (!std::strcmp(argument, "mainmenu")) {
                mdlSetNext(27);
                r = 1;
            }
        }
    }
    return r;
}

int32_t mdlMakerLogoMain(int32_t, int32_t) {
    osMpgPlay("movie/mervo_logo.pmf", 0);
    MovieScreen screen;
    screen.AddGroup();
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF600000, 1);
    screen.Load("sys/kalt_logo.ssw");
    // A logo that cannot be played has no command to end it.
    while (osParaIsActive() && screen.player.movie)
        if (screen.Frame() == 1) break;
    // The player and its data are released before osGraphTerm, while the draw group is kept until
    // after it.
    screen.Release();
    osGraphTerm();
    screen.RemoveGroup();
    return 25;
}

int32_t mdlTitleMain(int32_t, int32_t) {
    g_gameStarted = false;
    osMemProfileBegin();
    MovieScreen screen;
    screen.Open("mainmenu/title.ssw");
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF600000, 1);
    int frames = 0;
    while (osParaIsActive()) {
        // The key is handed over before the step, so a press can act in the same frame.
        sswPlayerSetKey(&screen.player, osPadToSswKey(osPadGetTrigger(), 0));
        const int32_t r = screen.Frame();
        ++frames;
        // This count also ends a title whose movie failed to load, since such a screen never
        // reports a command.
        if (!g_gameStarted && frames >= kTitleStandFrames) {
            mdlSetNext(26);
            break;
        }
        if (r == 1) break;
    }
    screen.Close();
    osGraphTerm();
    osMemProfileEnd();
    return kMdlStay;
}

int32_t mdlTitleDemoMain(int32_t, int32_t) {
    osMpgPlay(kDemoMovies[g_demoIndex], kPadCross | kPadStart);
    // Advances after playing and wraps from 7 to 0, so mdlTitleDemoNext reports the movie of the
    // coming run.
    g_demoIndex = (g_demoIndex + 1) % 8;
    return 25;
}

void mdlSystemResetForTests() {
    g_rootCursor = g_debugCursor = 0;
    g_gameStarted = false;
    g_demoIndex = 0;
}

bool mdlTitleGameStarted() { return g_gameStarted; }
int32_t mdlTitleDemoNext() { return g_demoIndex; }

int32_t mdlTutoSlot00Main(int32_t, int32_t) { return TutoMovie("movie/tuto_slot00.pmf"); }
int32_t mdlTutoSlot01Main(int32_t, int32_t) { return TutoMovie("movie/tuto_slot01.pmf"); }
int32_t mdlTutoDiaryMain(int32_t, int32_t) { return TutoMovie("movie/tuto_diary.pmf"); }
int32_t mdlTutoAnalyzerMain(int32_t, int32_t) { return TutoMovie("movie/tuto_analyzer.pmf"); }
int32_t mdlTutoMiniGameMain(int32_t, int32_t) { return TutoMovie("movie/tuto_minigame.pmf"); }
int32_t mdlTutoMachineMain(int32_t, int32_t) { return TutoMovie("movie/tuto_machine.pmf"); }
int32_t mdlTutoHistoryMain(int32_t, int32_t) { return TutoMovie("movie/tuto_history.pmf"); }
