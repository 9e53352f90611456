// The diary's mode switch and module commands.
#include <string>

#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdmode.h"

namespace {

// Steps the mode switch over a table whose enter and leave functions append +N or -N to one shared
// string, so the string shows both which calls were made and their order. A mode command only
// leaves a request, which the next pdModeStep carries out. SetUp empties the string and resets the
// switch, since the string outlives each test.
std::string g_modeLog;
// The mode number is a template argument because the enter call receives only the store and the
// view.
template <int N>
void ModeEnter(PdataStore*, PdView*) {
    g_modeLog += "+" + std::to_string(N);
}
template <int N>
void ModeLeave() {
    g_modeLog += "-" + std::to_string(N);
}

const PdModeRow kTable[8] = {
    {0, ModeEnter<0>, ModeLeave<0>, nullptr, nullptr}, {1, ModeEnter<1>, ModeLeave<1>, nullptr, nullptr},
    {2, ModeEnter<2>, ModeLeave<2>, nullptr, nullptr}, {3, ModeEnter<3>, ModeLeave<3>, nullptr, nullptr},
    {4, ModeEnter<4>, ModeLeave<4>, nullptr, nullptr}, {5, ModeEnter<5>, ModeLeave<5>, nullptr, nullptr},
    {6, ModeEnter<6>, ModeLeave<6>, nullptr, nullptr}, {7, ModeEnter<7>, ModeLeave<7>, nullptr, nullptr},
};

class ModeTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        g_modeLog.clear();
        pdModeInit(&sw);
    }
    void Step() { pdModeStep(&sw, kTable, &store, &view); }
    PdModeSwitch sw;
};

TEST_F(ModeTest, FirstStepEntersTopAndALaterRequestReplacesThePendingOne) {
    // No mode has been entered yet, so events are refused until the first step. After that, either
    // flag being true blocks them.
    EXPECT_FALSE(pdModeTakesEvents(&sw, false, false));
    Step();
    EXPECT_EQ(g_modeLog, "+0");
    EXPECT_TRUE(pdModeTakesEvents(&sw, false, false));
    EXPECT_FALSE(pdModeTakesEvents(&sw, true, false));
    EXPECT_FALSE(pdModeTakesEvents(&sw, false, true));

    pdModeCommand(&sw, &store, &view, "module", "n-month");
    // The month request is dropped unseen: the log goes from -0 straight to +2.
    pdModeCommand(&sw, &store, &view, "module", "n-year");
    Step();
    EXPECT_EQ(g_modeLog, "+0-0+2");
    EXPECT_EQ(sw.prevMode, kPdModeTop);
    // Without a new request a step neither leaves nor enters.
    Step();
    EXPECT_EQ(g_modeLog, "+0-0+2");

    sw.leaveOnly = 1;
    pdModeRequest(&sw, kPdModeShop);
    Step();
    EXPECT_EQ(g_modeLog, "+0-0+2-2+2");  // left and entered again, the request kept
}

TEST_F(ModeTest, ExitStopsWithoutLeavingAndGraphNeedsData) {
    Step();
    view.hasEntries = 0;
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "graph"), kPdCmdNoData);
    // The refused graph request has not disturbed the running mode.
    EXPECT_EQ(sw.modeState, 1);
    view.hasEntries = 1;
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "graph"), kPdCmdMode);
    Step();
    EXPECT_EQ(sw.mode, kPdModeGraph);
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "exit"), kPdCmdMode);
    Step();
    EXPECT_EQ(sw.running, 0);
    EXPECT_EQ(sw.prevMode, kPdModeGraph);
    EXPECT_EQ(g_modeLog, "+0-0+5");  // the graph is left after the fade-out
    // Once running is 0, further steps add nothing to the log.
    Step();
    EXPECT_EQ(g_modeLog, "+0-0+5");
}

TEST_F(ModeTest, CommandsForSaveLoadClearAndExitQuestion) {
    Add(2008, 2, 1, 0, 100, "North");
    view.modified = 1;
    // Unsaved changes make the exit a question; with modified at 0 the same command leaves at
    // once.
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "judge-exit"), kPdCmdAskExit);
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "popup-save"), kPdCmdSave);
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "popup-load"), kPdCmdLoad);
    // The clear happens inside the command itself, without waiting for a step, and sets refresh.
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "exec", "data-clear"), kPdCmdClear);
    EXPECT_EQ(utlPdataCountAll(&store), 0);
    EXPECT_EQ(view.refresh, 1);
    EXPECT_EQ(view.modified, 1);  // a clear is not a change to save
    view.modified = 0;
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "judge-exit"), kPdCmdLeave);
    EXPECT_EQ(pdModeCommand(&sw, &store, &view, "module", "unknown"), kPdCmdNone);
}

}  // namespace
