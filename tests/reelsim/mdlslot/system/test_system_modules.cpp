#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MovieFile.h"
#include "OsFixture.h"
#include "PictureWriter.h"
#include "SswWriter.h"
#include "console/Control.h"
#include "console/Display.h"
#include "console/Kernel.h"
#include "mdlslot/src/mdlmanager.h"
#include "mdlslot/src/mdlsystem.h"
#include "mdlslot/src/mdlwarning.h"
#include "test_paths.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"

namespace {

namespace fs = std::filesystem;

// The operating layer as start-up leaves it, the system screens compiled from
// the sample disc's sources, and a pad script per test whose end makes the
// program inactive (so a module that misses its end cannot hang a test).
class SystemModuleTest : public OsTest {
protected:
    void SetUp() override {
        OsTest::SetUp();
        mdlSystemResetForTests();
        for (const char* m : {"videocodec", "mpegbase", "mpeg"})
            WriteFile(Slot() / "module" / (std::string(m) + ".prx"), Bytes("module"));
        WriteFile(Slot() / "sys/kalt_logo.ssw", Movie("kalt_logo"));
        WriteFile(Slot() / "mainmenu/title.ssw", Movie("title"));
        WriteFile(Slot() / "sd/backdelete.upc", Movie("backdelete"));
        std::vector<uint8_t> pack;
        std::string error;
        ASSERT_TRUE(reeltools::WriteScreenPack({{"warning", Movie("warning")}}, &pack, &error)) << error;
        WriteFile(Slot() / "sys/warning.upc", pack);
        WriteDisc();
        console::control::SetSaveDirectory((dir / "save").string());
        osUmdInit(true);
        osFsInit(mountFlags);
        ASSERT_NE(osFileInit(nullptr), nullptr);
        osSyncInit(nullptr);
        osGraphSetup();
        osVramInit(512, 272, 16);
        os2dInit(0, nullptr);
        osPadInit(1, nullptr);
        osPadSetRepeat(0, 0xF0, 15, 3);
        osSndInit();
        osParaInit(nullptr);
        osUtilityInit(nullptr);
        osDialogInit(nullptr);
        osSaveSetGameName("QTVR40817");
        osSavedataInit();
        mdlInitState(nullptr);
        g_usedUp = false;
        console::control::SetPadScriptUsedUp([] {
            g_usedUp = true;
            osParaSetActive(false);
        });
    }
    // More of the disc, written before the file layer mounts it.
    virtual void WriteDisc() {}
    uint32_t mountFlags = 1;

    void TearDown() override {
        mdlWarningSetBankLoader(nullptr);
        osSavedataTerm();
        osDialogTerm();
        osUtilityTerm();
        os2dTerm();
        osSndTerm();
        OsTest::TearDown();
    }
    static std::vector<uint8_t> Movie(const char* name) {
        std::ifstream in(std::string(HS_SLOT_SYS_DIR) + "/" + name + ".src");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> movie;
        std::string error;
        EXPECT_TRUE(reeltools::SswCompile(text.str(), "", &movie, &error)) << name << ": " << error;
        return movie;
    }
    // Each press is one read down and one up; CIRCLE closes the script.
    static void Presses(const std::vector<uint32_t>& buttons, bool circle = true) {
        std::vector<uint32_t> script;
        for (uint32_t b : buttons) script.insert(script.end(), {b, 0});
        if (circle) script.insert(script.end(), {kPadCircle, 0});
        console::control::SetPadScript(script);
    }
    static std::vector<uint32_t> Times(uint32_t b, int n) { return std::vector<uint32_t>(size_t(n), b); }
    // Reads left in the script (the module's own end leaves them unread);
    // the program is active again afterwards.
    static int Leftover() {
        int n = 0;
        while (!g_usedUp && n < 100000) osPadUpdate(), ++n;
        osParaSetActive(true);
        g_usedUp = false;
        return n - 1;
    }
    void Save(const std::string& name) { WriteFile(dir / "save" / ("QTVR40817" + name) / "DATA.BIN", Bytes("data")); }
    bool Saved(const std::string& name) const { return fs::exists(dir / "save" / ("QTVR40817" + name) / "DATA.BIN"); }

public:
    static inline std::atomic<bool> g_usedUp{false};
};

TEST_F(SystemModuleTest, MenusMoveWithWrapChooseWithCircleAndKeepTheirCursor) {
    struct Case {
        ModuleMain menu;
        std::vector<uint32_t> presses;
        int32_t chosen;
    } cases[] = {
        {mdlRootMain, {}, 1},
        {mdlRootMain, {kPadUp}, 43},  // up at 0 wraps to "exit"
        {mdlRootMain, {kPadDown, kPadDown}, 20},
        {mdlRootMain, Times(kPadDown, 7), 27},  // past the last back to the top
        {mdlDebugMenuMain, {kPadUp}, 0},
        {mdlDebugMenuMain, {kPadDown, kPadDown, kPadDown, kPadUp}, 4},
    };
    for (const Case& c : cases) {
        mdlSystemResetForTests();
        mdlSetNext(99);
        Presses(c.presses);
        const uint32_t plays = osSndPlaysQueued();
        EXPECT_EQ(c.menu(0, 0), kMdlStay);
        EXPECT_EQ(mdlGetCurrent(), c.chosen) << c.presses.size() << " presses";
        // System sound 1 a move (one sound), 3 the choice (two).
        EXPECT_EQ(osSndPlaysQueued() - plays, c.presses.size() + 2) << c.presses.size() << " presses";
        EXPECT_EQ(Leftover(), 0) << "CIRCLE ends the menu at once";
    }
    // The root's cursor survives its visit: CIRCLE alone chooses 20 again.
    mdlSystemResetForTests();
    Presses({kPadDown, kPadDown});
    mdlRootMain(0, 0);
    Leftover();
    Presses({});
    mdlRootMain(0, 0);
    EXPECT_EQ(mdlGetCurrent(), 20);
}

TEST_F(SystemModuleTest, TheModuleListScrollsAndChoosesOnlyIdsOfTheNameTable) {
    struct Case {
        std::vector<uint32_t> presses;
        int32_t chosen;
    } cases[] = {
        {{}, 0},
        {{kPadUp}, 0},
        {Times(kPadDown, 18), 18},
        {Times(kPadDown, 20), 20},  // rows 18 and 19 scroll the window
        {Times(kPadDown, 60), 43},
    };
    for (const Case& c : cases) {
        Presses(c.presses);
        const uint32_t plays = osSndPlaysQueued();
        EXPECT_EQ(mdlModuleListMain(0, 0), kMdlStay);
        EXPECT_EQ(mdlGetCurrent(), c.chosen) << c.presses.size() << " presses";
        EXPECT_EQ(osSndPlaysQueued(), plays) << "the list plays no sound";
        EXPECT_EQ(Leftover(), 1) << "CIRCLE ends the list at once";
    }
    // From the bottom, 19 ups: the cursor climbs to row 1, then the window scrolls.
    std::vector<uint32_t> presses = Times(kPadDown, 60);
    for (uint32_t b : Times(kPadUp, 19)) presses.push_back(b);
    Presses(presses);
    mdlModuleListMain(0, 0);
    EXPECT_EQ(mdlGetCurrent(), 24);
    Leftover();
    Presses(Times(kPadUp, 70));
    mdlModuleListMain(0, 0);
    EXPECT_EQ(mdlGetCurrent(), 0);
}

TEST_F(SystemModuleTest, TheTitleStartsTheGameOnCircleAndOtherwiseGivesWayToTheDemo) {
    // Circle on the third frame: the game starts and, three frames on, the main menu.
    std::vector<uint32_t> script = {0, 0, kPadCircle};
    script.resize(20, 0);
    console::control::SetPadScript(script);
    mdlSetNext(25);
    EXPECT_EQ(mdlTitleMain(0, 0), kMdlStay);
    EXPECT_TRUE(mdlTitleGameStarted());
    EXPECT_EQ(mdlGetCurrent(), 27);
    EXPECT_EQ(Leftover(), 20 - 6) << "circle on the third read, the main menu three frames on";

    // Untouched, the title stands exactly 841 frames, then the demo.
    console::control::SetPadScript(std::vector<uint32_t>(845, 0));
    mdlSetNext(25);
    EXPECT_EQ(mdlTitleMain(0, 0), kMdlStay);
    EXPECT_FALSE(mdlTitleGameStarted());
    EXPECT_EQ(mdlGetCurrent(), 26);
    EXPECT_EQ(Leftover(), 4);
}

TEST_F(SystemModuleTest, TheTitleDemoPlaysItsEightMoviesInTurnAndStartsAgain) {
    const char* movies[8] = {"opening",       "tuto_slot00",   "tuto_slot01",  "tuto_diary",
                             "tuto_analyzer", "tuto_minigame", "tuto_machine", "tuto_history"};
    std::vector<int> played;
    for (int visit = 0; visit < 10; ++visit) {
        std::vector<int> before;
        for (const char* m : movies) before.push_back(console::control::OpenCount(std::string("movie/") + m));
        EXPECT_EQ(mdlTitleDemoMain(0, 0), 25);
        for (int i = 0; i < 8; ++i)
            if (console::control::OpenCount(std::string("movie/") + movies[i]) > before[size_t(i)]) played.push_back(i);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

TEST_F(SystemModuleTest, TheMakerLogoLeadsToTheTitleWithOrWithoutItsScreen) {
    console::control::SetPadScript(std::vector<uint32_t>(40, 0));
    EXPECT_EQ(mdlMakerLogoMain(0, 0), 25);
    EXPECT_GT(Leftover(), 0) << "the logo's \"next\" ended it";
    fs::remove(Slot() / "sys/kalt_logo.ssw");
    console::control::SetPadScript(std::vector<uint32_t>(40, 0));
    EXPECT_EQ(mdlMakerLogoMain(0, 0), 25);
    EXPECT_GT(Leftover(), 0) << "no screen, no wait";
}

// The full-screen movies as the sample disc has them: each description of
// data/slot/movie written in the movie container and packed into the packed
// file system the player's "mov0" device reads.
class MovieDiscTest : public SystemModuleTest {
protected:
    static constexpr const char* kDemos[8] = {"opening",       "tuto_slot00",   "tuto_slot01",  "tuto_diary",
                                              "tuto_analyzer", "tuto_minigame", "tuto_machine", "tuto_history"};
    MovieDiscTest() { mountFlags = 5; }
    void WriteDisc() override {
        std::vector<reeltools::PackedFile> files;
        for (const char* m : {"mervo_logo", "opening", "tuto_slot00", "tuto_slot01", "tuto_diary", "tuto_analyzer",
                              "tuto_minigame", "tuto_machine", "tuto_history"}) {
            std::ifstream in(std::string(HS_SLOT_MOVIE_DIR) + "/" + m + ".movie");
            std::stringstream text;
            text << in.rdbuf();
            movfile::Header header;
            std::vector<movfile::Unit> units;
            std::string error;
            ASSERT_TRUE(movfile::Describe(text.str(), &header, &units, &error)) << m << ": " << error;
            pictures[m] = int(units.size());
            files.push_back({std::string("movie/") + m + ".pmf", movfile::Write(header, units)});
        }
        std::vector<uint8_t> index, body;
        reeltools::WritePtfs(files, index, body);
        WriteFile(Slot() / "ptfs.pt", index);
        WriteFile(Slot() / "ptfs.pb", body);
    }
    // The pictures each movie showed, in order; a movie's pictures count from 0.
    static std::vector<int> Shown() {
        std::vector<int> runs;
        for (uint32_t n : console::control::MpegConvertedPictures()) {
            if (n == 0 || runs.empty()) runs.push_back(0);
            EXPECT_EQ(n, uint32_t(runs.back())) << "movie " << runs.size() << " out of order";
            ++runs.back();
        }
        return runs;
    }
    std::map<std::string, int> pictures;
};

TEST_F(MovieDiscTest, TheLogoAndTheDemosPlayWholeFromThePackedDiscAndTheDemosCycle) {
    // Nothing presses a skip button; the script's end cannot stop a movie.
    console::control::SetPadScript(std::vector<uint32_t>(100000, 0));
    EXPECT_EQ(mdlMakerLogoMain(0, 0), 25);
    std::vector<int> expected = {pictures["mervo_logo"]};
    for (int visit = 0; visit < 9; ++visit) {
        EXPECT_EQ(mdlTitleDemoMain(0, 0), 25);
        expected.push_back(pictures[kDemos[visit % 8]]);
    }
    EXPECT_EQ(Shown(), expected);
    for (const auto& [name, count] : pictures) EXPECT_GT(count, 0) << name;
    EXPECT_EQ(console::control::LoadedModuleCount(), 0) << "the decoder modules are unloaded after each movie";
    EXPECT_EQ(console::control::OpenCount("/movie/"), 0) << "no movie is read from a plain file";
}

// The logo's screen is loaded once its graphics are up: when its file is
// opened, the last graphics calls are the set-up's (clear colour 0xFF600000,
// the display on), not the logo movie's last frame.
TEST_F(MovieDiscTest, TheLogoScreenIsLoadedAfterItsGraphicsAreUp) {
    console::control::SetPadScript(std::vector<uint32_t>(100000, 0));
    std::vector<std::string> tail;
    int64_t clear = 0;
    console::control::SetOpenHook([&](const std::string& path) {
        if (path.find("kalt_logo") == std::string::npos || !tail.empty()) return;
        const std::vector<console::control::GuRecord>& calls = console::control::GuCalls();
        for (size_t i = calls.size() > 4 ? calls.size() - 4 : 0; i < calls.size(); ++i) {
            tail.push_back(calls[i].name);
            if (calls[i].name == "GuClearColor" && !calls[i].args.empty()) clear = calls[i].args[0];
        }
    });
    EXPECT_EQ(mdlMakerLogoMain(0, 0), 25);
    console::control::SetOpenHook(nullptr);
    EXPECT_EQ(tail, (std::vector<std::string>{"GuClearColor", "GuFinish", "GuSync", "GuDisplay"}));
    EXPECT_EQ(uint32_t(clear), 0xFF600000u);
}

std::atomic<bool> g_released{false};

// Bank threads ended so far (the thread log is kept from test to test).
size_t WarningBankThreadEnds() {
    const std::vector<std::string> log = console::control::ThreadLog();
    return size_t(std::count(log.begin(), log.end(), std::string("end sound bank read")));
}

// The pad's reads pace the bank thread: after `reads` reads the hook lets the
// banks load (`waitForBanks`: and waits until they are in), then gives the
// warning 20000 more reads, whose end makes the program inactive.
void BanksAfter(int reads, bool waitForBanks) {
    g_released = false;
    static bool wait;
    static size_t endsBefore;
    wait = waitForBanks;
    endsBefore = WarningBankThreadEnds();
    console::control::SetPadScriptUsedUp([] {
        if (!g_released) {
            g_released = true;
            // The flag the module polls is stored after the loader returns,
            // before the bank thread ends: its end is what is waited for.
            while (wait && WarningBankThreadEnds() == endsBefore)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            console::control::SetPadScript(std::vector<uint32_t>(20000, 0));
            return;
        }
        SystemModuleTest::g_usedUp = true;
        osParaSetActive(false);
    });
    mdlWarningSetBankLoader([] {
        // A blank at a time: a vertical blank comes only once this thread waits.
        while (!g_released && !SystemModuleTest::g_usedUp) console::DisplayWaitVblank();
    });
    console::control::SetPadScript(std::vector<uint32_t>(size_t(reads), 0));
}

TEST_F(SystemModuleTest, TheWarningWaitsOnlyWhileTheBanksAreLoading) {
    // Banks in after the first frame, before the screen reaches its wait: it
    // plays on (the continue follows the wait request by one frame).
    BanksAfter(1, true);
    EXPECT_EQ(mdlWarningMain(0, 0), 2);
    const int quick = 20000 - Leftover();
    EXPECT_EQ(quick, 6);
    // The bank thread runs one step less urgent than its caller (here the
    // program's start thread).
    EXPECT_EQ(console::control::ThreadPriority("sound bank read"), console::kStartThreadPriority + 1);

    // Banks held for 200 frames: the screen stays at its wait all that time,
    // then ends by itself.
    BanksAfter(200, false);
    EXPECT_EQ(mdlWarningMain(0, 0), 2);
    EXPECT_TRUE(g_released) << "the warning ended before its banks";
    EXPECT_GT(Leftover(), 0) << "the warning ended by itself";
}

TEST_F(SystemModuleTest, EachDeleteModuleRemovesTheFirstSaveOfItsKindAndGoesBack) {
    struct Case {
        ModuleMain module;
        const char* gone;
    } cases[] = {
        {mdlDelSimulationMain, "d100"},
        {mdlDelMiniGameMain, "d200"},
        {mdlDelUtilityMain, "du00"},
    };
    for (const Case& c : cases) {
        for (const char* s : {"d100", "d103", "d200", "du00"}) Save(s);
        console::control::SetPadScript(std::vector<uint32_t>(6000, 0));
        EXPECT_EQ(c.module(0, 0), kMdlBack);
        for (const char* s : {"d100", "d103", "d200", "du00"})
            EXPECT_EQ(Saved(s), std::string(s) != c.gone) << c.gone << ": " << s;
        EXPECT_GT(Leftover(), 0) << c.gone << ": the sequence ended by itself";
    }
    // Cancelled in the list: nothing is deleted, and still back.
    Save("d100");
    console::control::SaveAnswerCancel();
    console::control::SetPadScript(std::vector<uint32_t>(6000, 0));
    EXPECT_EQ(mdlDelSimulationMain(0, 0), kMdlBack);
    EXPECT_GT(Leftover(), 0);
    EXPECT_TRUE(Saved("d100"));
    EXPECT_TRUE(Saved("d103"));
}

}  // namespace
