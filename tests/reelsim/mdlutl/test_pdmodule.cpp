// The play diary as a module on the operating layer: its start, the mode
// switch driven by screen events, the fader, and save and load through the
// save-data sequencer into the stand-in's save directory.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "console/Clock.h"
#include "mdlutl/src/mdlutlpdjump.h"
#include "mdlutl/src/mdlutlpdmodule.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"
#include "zekos/src/osutility.h"
#include "zekos/src/oswstr.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlssw.h"

namespace {

std::vector<std::string> g_modeLog;
template <int N>
void ModeEnter(PdataStore*, PdView*) {
    g_modeLog.push_back("enter " + std::to_string(N));
}
template <int N>
void ModeLeave() {
    g_modeLog.push_back("leave " + std::to_string(N));
}
// Modes that only say when they are entered and left; their updates leave
// `refresh` for the test to read.
const PdModeRow kRecordingModes[kPdModeExit] = {
    {0, ModeEnter<0>, ModeLeave<0>, nullptr, nullptr}, {1, ModeEnter<1>, ModeLeave<1>, nullptr, nullptr},
    {2, ModeEnter<2>, ModeLeave<2>, nullptr, nullptr}, {3, ModeEnter<3>, ModeLeave<3>, nullptr, nullptr},
    {4, ModeEnter<4>, ModeLeave<4>, nullptr, nullptr}, {5, ModeEnter<5>, ModeLeave<5>, nullptr, nullptr},
    {6, ModeEnter<6>, ModeLeave<6>, nullptr, nullptr}, {7, ModeEnter<7>, ModeLeave<7>, nullptr, nullptr},
};

int g_pdPopupFrames = 0;
int PdCountingPopup(uint32_t, uint32_t) { return --g_pdPopupFrames > 0; }

class DiaryModuleTest : public ModuleTest {
protected:
    void SetUp() override {
        g_modeLog.clear();
        // A clock outside the diary's years: it starts on 2006-01-01.
        SetUpLayer(console::DateTime{2012, 7, 14, 10, 0, 0, 0});
    }
    void TearDown() override {
        if (m) pdModuleEnd(m);
        ModuleTest::TearDown();
    }
    void Start(const PdModeRow* modes = kRecordingModes) {
        m = pdModuleStart(modes);
        ASSERT_NE(m, nullptr);
    }
    void End() {
        pdModuleEnd(m);
        m = nullptr;
    }
    void Post(const char* command, const char* argument) { utlSswEventPost(nullptr, "pd_test", command, argument); }
    // Frames until the save or load pop-up has ended.
    void RunPopup(const char* argument) {
        m->view.popupDone = 0;
        Post("module", argument);
        for (int i = 0; i < 3000 && !m->view.popupDone; ++i) pdModuleFrame(m, true);
        ASSERT_EQ(m->view.popupDone, 1) << argument << " did not end";
    }
    void AddEntry(int day, uint32_t in, uint32_t out) {
        PdataRequest r{};
        r.record.date = utlPdataPackDate(2006, 1, day, 0);
        r.record.investment = in;
        r.record.collected = out;
        r.record.rate = 50;
        utlPdataPopAll(&m->store);
        ASSERT_NE(utlPdataAdd(&m->store, &r), nullptr);
    }
    std::filesystem::path SaveFile() {
        for (auto& e : std::filesystem::recursive_directory_iterator(dir / "save"))
            if (e.path().filename() == "DATA.BIN") return e.path();
        return {};
    }
    PdModule* m = nullptr;
};

TEST_F(DiaryModuleTest, CommandsSwitchModesOneAtATimeAndExitLeavesTheLastOnce) {
    Start();
    EXPECT_EQ(m->view.selDate.year, 2006);
    EXPECT_EQ(m->view.selDate.month, 1);
    EXPECT_EQ(m->view.selDate.day, 1);
    EXPECT_EQ(m->view.focusCalendar, 1);
    pdModuleFrame(m, true);
    EXPECT_EQ(g_modeLog, (std::vector<std::string>{"enter 0"}));

    // Two requests in one frame: the later one wins.
    Post("module", "n-year");
    Post("module", "n-month");
    pdModuleFrame(m, true);
    EXPECT_EQ(g_modeLog, (std::vector<std::string>{"enter 0", "leave 0", "enter 3"}));
    EXPECT_EQ(mdlUtlPdGetPrevMode(), kPdModeTop);

    // Graphs need entries; a data clear asks the mode to rebuild.
    Post("module", "graph");
    Post("exec", "data-clear");
    pdModuleFrame(m, true);
    EXPECT_EQ(m->sw.mode, kPdModeMonth);
    EXPECT_EQ(m->view.refresh, 1);

    Post("module", "exit");
    pdModuleFrame(m, true);
    EXPECT_EQ(m->sw.running, 0);
    EXPECT_EQ(g_modeLog.back(), "enter 3");
    End();
    EXPECT_EQ(g_modeLog, (std::vector<std::string>{"enter 0", "leave 0", "enter 3", "leave 3"}));
}

TEST_F(DiaryModuleTest, EventsWaitWhileAPopupRuns) {
    Start();
    pdModuleFrame(m, true);
    g_pdPopupFrames = 5;
    mdlUtlPdSetModePopup(2, PdCountingPopup);
    utlPopupQueue(2, 0, 0);
    Post("module", "n-sum");
    for (int i = 0; i < 4; ++i) pdModuleFrame(m, true);
    EXPECT_EQ(m->sw.mode, kPdModeTop);
    for (int i = 0; i < 3; ++i) pdModuleFrame(m, true);
    EXPECT_EQ(m->sw.mode, kPdModeSum);
    mdlUtlPdSetModePopup(2, nullptr);
}

TEST_F(DiaryModuleTest, SaveLoadAndACorruptSaveThatLeavesTheDiaryAsItWas) {
    Start();
    pdModuleFrame(m, true);
    AddEntry(1, 5000, 7000);
    m->view.modified = 1;
    RunPopup("popup-save");
    EXPECT_EQ(m->view.modified, 0);
    const std::filesystem::path file = SaveFile();
    ASSERT_FALSE(file.empty());

    // A later entry is dropped by loading the save.
    AddEntry(2, 3000, 0);
    m->view.modified = 1;
    RunPopup("popup-load");
    EXPECT_EQ(utlPdataCountAll(&m->store), 1);
    EXPECT_EQ(m->view.modified, 0);
    EXPECT_EQ(m->view.refresh, 1);

    // The same save damaged: the load fails and nothing of the diary changes.
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 64u);
    for (size_t i = 40; i < 64; ++i) bytes[i] = char(0xA5);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    AddEntry(3, 1000, 0);
    m->view.modified = 1;
    RunPopup("popup-load");
    EXPECT_EQ(utlPdataCountAll(&m->store), 2);
    EXPECT_EQ(m->view.modified, 1);
}

TEST_F(DiaryModuleTest, TheNextStartLoadsTheSaveByItself) {
    Start();
    pdModuleFrame(m, true);
    AddEntry(1, 5000, 7000);
    AddEntry(4, 2000, 0);
    RunPopup("popup-save");
    End();
    Start();
    EXPECT_EQ(utlPdataCountAll(&m->store), 2);
    EXPECT_EQ(m->view.modified, 0);
}

// The full month's month steps, from the month-step screen and the jump menu:
// a step past 2006-01..2009-12 does nothing, not even a sound; one inside
// moves the month, and the month-step screen's plays cue 1 (the system's
// cursor sound, id 142).
TEST_F(DiaryModuleTest, AMonthStepOutsideTheDiaryYearsIsSilent) {
    struct Case {
        const char* screen;
        const char* step;
        int year, month;
        int toYear, toMonth;
        bool sound;
    } const cases[] = {
        {"pd_n_ms", "m-dec", 2006, 1, 2006, 1, false},  {"pd_n_ms", "m-inc", 2009, 12, 2009, 12, false},
        {"pd_n_j", "p-dec", 2006, 1, 2006, 1, false},   {"pd_n_j", "p-inc", 2009, 12, 2009, 12, false},
        {"pd_n_ms", "m-inc", 2006, 1, 2006, 2, true},   {"pd_n_ms", "m-dec", 2009, 12, 2009, 11, true},
        {"pd_n_j", "p-inc", 2007, 12, 2008, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.step + " from " + std::to_string(c.year) + "-" +
                     std::to_string(c.month));
        Start(kPdModes);
        pdModuleFrame(m, true);
        m->view.selDate = {uint16_t(c.year), uint8_t(c.month), 1};
        Post("module", "n-month");
        pdModuleFrame(m, true);
        ASSERT_EQ(m->sw.mode, kPdModeMonth);
        const uint32_t plays = osSndPlaysQueued();
        utlSswEventPost(nullptr, c.screen, "exec", c.step);
        pdModuleFrame(m, true);
        EXPECT_EQ(m->view.selDate.year, c.toYear);
        EXPECT_EQ(m->view.selDate.month, c.toMonth);
        EXPECT_EQ(osSndPlaysQueued() - plays, c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(osSndLastPlayed(), 142);
        }
        End();
    }
}

// The full year's steps past 2006..2009 do nothing, not even a sound (the
// simple year's, which its screen makes, in the test below).
TEST_F(DiaryModuleTest, AYearStepOutsideTheDiaryYearsIsSilent) {
    struct Case {
        const char* mode;
        int id;
        const char* screen;
        const char* step;
        int year;
    } const cases[] = {{"n-year", kPdModeYear, "pd_n_y", "y-dec", 2006},
                       {"n-year", kPdModeYear, "pd_n_j", "p-inc", 2009}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.step);
        Start(kPdModes);
        pdModuleFrame(m, true);
        m->view.selDate = {uint16_t(c.year), 6, 1};
        Post("module", c.mode);
        pdModuleFrame(m, true);
        ASSERT_EQ(m->sw.mode, c.id);
        const uint32_t plays = osSndPlaysQueued();
        utlSswEventPost(nullptr, c.screen, "exec", c.step);
        pdModuleFrame(m, true);
        EXPECT_EQ(m->view.selDate.year, c.year);
        EXPECT_EQ(osSndPlaysQueued(), plays);
        End();
    }
}

// The year steps on the sample disc's screens. The full year asks its main
// screen, which moves "years" by the program's "move" and reports the change
// (no sound); without that screen nothing answers and the year stays. The
// simple year's screen sets "move" itself, and the program's answer plays
// cue 1 (id 142); past the diary's years nothing happens, silently.
TEST_F(DiaryModuleTest, TheYearChangesWhenItsScreenReportsIt) {
    const char* disc = std::getenv("HS_DISC_DIR");
    ASSERT_TRUE(disc && *disc) << "HS_DISC_DIR (the built sample disc; ctest sets it) is not set";
    struct Case {
        bool screens;
        const char* mode;
        int id;
        const char* screen;  // a program-side step, or null: the pad's press
        const char* step;
        uint32_t press;
        int year, toYear;
        uint32_t plays;
    } const cases[] = {
        {true, "n-year", kPdModeYear, "pd_n_y", "y-inc", 0, 2007, 2008, 0},
        {true, "n-year", kPdModeYear, "pd_n_j", "p-dec", 0, 2008, 2007, 0},
        {false, "n-year", kPdModeYear, "pd_n_y", "y-inc", 0, 2007, 2007, 0},
        {true, "s-year", kPdModeSimpleYear, nullptr, nullptr, kPadRight, 2007, 2008, 1},
        {true, "s-year", kPdModeSimpleYear, nullptr, nullptr, kPadLeft, 2007, 2006, 1},
        {true, "s-year", kPdModeSimpleYear, nullptr, nullptr, kPadLeft, 2006, 2006, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.step ? c.step : "press") + " from " + std::to_string(c.year) +
                     (c.screens ? "" : " without screens"));
        console::control::MapDevice("disc0:", c.screens ? disc : dir.string());
        Start(kPdModes);
        pdModuleFrame(m, true);
        m->view.selDate = {uint16_t(c.year), 6, 1};
        Post("module", c.mode);
        for (int i = 0; i < 120 && !(m->sw.mode == c.id && (!c.screens || utlSswAnyFocus())); ++i)
            pdModuleFrame(m, true);
        ASSERT_EQ(m->sw.mode, c.id);
        // The screens' first frames play out.
        for (int i = 0; i < 10; ++i) pdModuleFrame(m, true);
        if (!c.screen) {
            // The simple year's main screen takes the pad.
            utlSswClearFocus();
            m->view.popupDone = 1;
            for (int i = 0; i < 4; ++i) pdModuleFrame(m, true);
            ASSERT_TRUE(utlSswAnyFocus());
            // The directions reach the screens by the pad's repeat, as the
            // program sets it up at start.
            osPadSetRepeat(0, 0xF0, 15, 3);
        }
        const uint32_t plays = osSndPlaysQueued();
        if (c.screen) {
            utlSswEventPost(nullptr, c.screen, "exec", c.step);
        } else {
            console::control::SetPad(c.press);
            pdModuleFrame(m, true);
            console::control::SetPad(0);
        }
        for (int i = 0; i < 8; ++i) pdModuleFrame(m, true);
        EXPECT_EQ(m->view.selDate.year, c.toYear);
        EXPECT_EQ(osSndPlaysQueued() - plays, c.plays);
        if (c.plays) {
            EXPECT_EQ(osSndLastPlayed(), 142);
        }
        End();
    }
}

// On the sample disc's screens: once a save or load pop-up has ended, the
// top screen takes the pad again; in the totals the jump menu (which pages
// them) takes it; in the full month the screen that had it (here the jump
// menu, after the calendar's "up").
TEST_F(DiaryModuleTest, AfterAPopupTheModesScreenTakesThePadBack) {
    const char* disc = std::getenv("HS_DISC_DIR");
    ASSERT_TRUE(disc && *disc) << "HS_DISC_DIR (the built sample disc; ctest sets it) is not set";
    console::control::MapDevice("disc0:", disc);
    Start(kPdModes);
    struct Case {
        const char* command;
        int mode;
        const char* step;  // from the jump menu, once the mode has the pad
        bool jumpMenu;
    } const cases[] = {{nullptr, kPdModeTop, nullptr, false},
                       {"n-sum", kPdModeSum, nullptr, true},
                       {"n-month", kPdModeMonth, "up", true}};
    for (const Case& c : cases) {
        if (c.command) Post("module", c.command);
        for (int i = 0; i < 120 && !(m->sw.mode == c.mode && utlSswAnyFocus()); ++i) pdModuleFrame(m, true);
        ASSERT_EQ(m->sw.mode, c.mode);
        ASSERT_TRUE(utlSswAnyFocus()) << c.mode;
        if (c.step) {
            utlSswEventPost(nullptr, "pd_n_j", "exec", c.step);
            for (int i = 0; i < 4; ++i) pdModuleFrame(m, true);
        }
        utlSswClearFocus();
        m->view.popupDone = 1;
        for (int i = 0; i < 4; ++i) pdModuleFrame(m, true);
        EXPECT_TRUE(utlSswAnyFocus()) << c.mode;
        EXPECT_EQ(pdJumpIsSelected(), c.jumpMenu) << c.mode;
    }
}

// The statistics' answers that belong to one screen act only on that
// screen's events: the same word from another screen does nothing.
TEST_F(DiaryModuleTest, TheStatisticsAnswerEachWordFromItsOwnScreen) {
    const char* disc = std::getenv("HS_DISC_DIR");
    ASSERT_TRUE(disc && *disc) << "HS_DISC_DIR (the built sample disc; ctest sets it) is not set";
    console::control::MapDevice("disc0:", disc);
    Start(kPdModes);
    AddEntry(1, 1000, 0);
    Post("module", "n-shop");
    for (int i = 0; i < 120 && !(m->sw.mode == kPdModeShop && utlSswAnyFocus()); ++i) pdModuleFrame(m, true);
    ASSERT_EQ(m->sw.mode, kPdModeShop);
    struct Case {
        const char *screen, *word, *seen;  // null: nothing printed
    } const cases[] = {
        {"pd_h_mt", "sort", "pd: shop face:"},
        {"pd_h_mw", "sort", nullptr},
        {"pd_h_mw", "renew", "pd: shop face:"},
        {"pd_h_mt", "renew", nullptr},
        {"pd_h_p1", "edit-focus", "pd: editor: row"},
        {"pd_h_mw", "edit-focus", nullptr},
        {"pd_h_p1", "s-entry-check", "pd: screen pdp_h_entry opens"},
        {"pd_h_mw", "s-entry-check", nullptr},
        {"pd_n_j", "s-clear-check", nullptr},
        {"pd_h_m", "prof-off", "pd: shop: detail hidden"},
        {"pd_h_mw", "prof-off", nullptr},
        {"pd_h_m", "title-off", "pd: shop: parlour name hidden"},
        {"pd_h_mw", "title-off", nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        utlSswEventPost(nullptr, c.screen, "exec", c.word);
        pdModuleFrame(m, true);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.seen)
            EXPECT_NE(out.find(c.seen), std::string::npos) << c.screen << " " << c.word << ": " << out;
        else
            EXPECT_EQ(out.find("pd: "), std::string::npos) << c.screen << " " << c.word << ": " << out;
    }
    End();
}

// The rate row of the editor runs the editor's own input for every parlour
// (the default parlour's cells are dashes that do not turn): the cursor
// screen stands on the first cell, CROSS ends the edit with the rate as it was
// and the cursor screen closed.
TEST_F(DiaryModuleTest, TheRateEditPutsTheCursorOnTheInputsFirstCell) {
    const char* disc = std::getenv("HS_DISC_DIR");
    ASSERT_TRUE(disc && *disc) << "HS_DISC_DIR (the built sample disc; ctest sets it) is not set";
    console::control::MapDevice("disc0:", disc);
    Start(kPdModes);
    AddEntry(1, 1000, 0);
    Post("module", "n-shop");
    for (int i = 0; i < 120 && !(m->sw.mode == kPdModeShop && utlSswAnyFocus()); ++i) pdModuleFrame(m, true);
    ASSERT_EQ(m->sw.mode, kPdModeShop);
    utlSswEventPost(nullptr, "pd_h_mw", "exec", "call-edit");
    for (int i = 0; i < 4; ++i) pdModuleFrame(m, true);
    const SswScreen* cursor = utlSswFind("pdp_h_cursor");
    ASSERT_NE(cursor, nullptr);
    auto press = [&](uint32_t button) {
        console::control::SetPad(button);
        pdModuleFrame(m, true);
        console::control::SetPad(0);
        for (int i = 0; i < 3; ++i) pdModuleFrame(m, true);
    };
    // The editor's cursor on the rate row (the movie's "focus"; made by the first set).
    SswScreen* editor = utlSswFind("pd_h_p1");
    ASSERT_NE(editor, nullptr);
    sswSetVariableInt(editor->player.movie, "focus", 1);
    sswSetVariableInt(editor->player.movie, "focus", 1);
    testing::internal::CaptureStdout();
    utlSswEventPost(nullptr, "pd_h_p1", "exec", "edit-open");
    for (int i = 0; i < 3; ++i) pdModuleFrame(m, true);
    EXPECT_TRUE(utlSswIsOpen(cursor));
    EXPECT_EQ(cursor->x, 184);
    EXPECT_EQ(cursor->y, 124);
    press(kPadCross);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pd: editor: rate --, cursor at 184,124\npd: editor: name \"?????\", rate --"),
              std::string::npos)
        << out;
    EXPECT_FALSE(utlPopupUpdate()) << "the edit has ended";
    EXPECT_FALSE(utlSswIsOpen(cursor));
    End();
}

// The common screens: frame 0 plays at once, frame 1 and the notices wait
// for their request 2; the notices take the pad (but notice 7) in draw
// group 7 at depth 0x4000, the frames sit in group 0 at 0x800.
TEST(DiaryCommonScreens, RowsAsTheTableGivesThem) {
    struct Case {
        int row, entry, start, input, group, depth;
    } const cases[] = {
        {0, 0, 2, 0, 0, 0x800},  {1, 1, 16, 0, 0, 0x800},   {2, 2, 16, 1, 7, 0x4000},
        {7, 7, 16, 0, 7, 0x4000}, {11, 11, 16, 1, 7, 0x4000},
    };
    for (const Case& c : cases) {
        const SswScreenRow r = pdCommonRow(c.row).row;
        EXPECT_EQ(r.groups, 2u) << c.row;
        EXPECT_EQ(r.entry, c.entry) << c.row;
        EXPECT_EQ(r.start, c.start) << c.row;
        EXPECT_EQ(r.input, c.input) << c.row;
        EXPECT_EQ(r.rateDivisor, 0) << c.row;
        EXPECT_EQ(r.drawGroup, c.group) << c.row;
        EXPECT_EQ(r.depth, c.depth) << c.row;
        EXPECT_NE(pdCommonRow(c.row).sound, nullptr) << c.row;
    }
}

TEST(DiaryFader, FadesEaseToTheirTargetAndGoIdleAtZero) {
    struct Case {
        int from, to, frames;
        int finalState;
    } const cases[] = {{255, 0, 30, 1}, {0, 128, 15, 0}, {128, 0, 15, 1}, {0, 255, 30, 0}};
    for (const Case& c : cases) {
        PdFader f;
        pdFadeInit(&f, 12288);
        EXPECT_EQ(f.state, 1);
        pdFadeSet(&f, c.from);
        pdFadeStart(&f, c.to, c.frames);
        int updates = 0, last = c.from;
        bool monotone = true;
        while (pdFadeIsBusy(&f) && updates < 100) {
            pdFadeUpdate(&f);
            ++updates;
            monotone &= c.to > c.from ? f.alpha >= last : f.alpha <= last;
            last = f.alpha;
        }
        EXPECT_EQ(updates, c.frames + 1) << c.from << " to " << c.to;
        EXPECT_TRUE(monotone) << c.from << " to " << c.to;
        EXPECT_EQ(f.alpha, c.to);
        EXPECT_EQ(f.state, c.finalState);
        EXPECT_EQ(f.rect.colour.word >> 24, uint32_t(c.to));
    }
    // A fixed alpha of 0 shows nothing from the next update on.
    PdFader f;
    pdFadeInit(&f, 0);
    pdFadeSet(&f, 0);
    pdFadeUpdate(&f);
    EXPECT_EQ(f.state, 1);
}

}  // namespace
