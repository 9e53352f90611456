// The game object's members seen together: the gauge by visit mode, the
// skip press, and the club's script commands with bad arguments.
#include <gtest/gtest.h>

#include <string>

#include "host/GuideOverlay.h"
#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/state/NightclubStateManager.h"

using namespace club_test;

namespace {

class ClubGameObjectTest : public ClubFixture {
protected:
    void Begin(int mode) {
        ClubFiles().Install();
        Visit v;
        v.mode = mode;
        v.flags = NightclubLocalParam::kNoInterlude;
        v.Write();
        game.Initialize();
    }
};

TEST_F(ClubGameObjectTest, TheGaugeShowsByVisitMode) {
    const struct {
        int mode;
        bool shown;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {5, false}, {6, false}};
    for (const auto& r : rows) {
        game.Terminate();
        GameDataControl::Reset();
        Begin(r.mode);
        EXPECT_EQ(game.states->IsGaugeVisible(), r.shown) << "mode " << r.mode;
        // hostcore's hide flag hides it in every mode.
        GetGuideOverlay()->SetHidden(1);
        EXPECT_FALSE(game.states->IsGaugeVisible()) << "mode " << r.mode;
        GetGuideOverlay()->SetHidden(0);
    }
}

TEST_F(ClubGameObjectTest, CircleSkipsTheEntranceButNotClosingTime) {
    const std::vector<uint8_t> script =
        PackWriter::Build({{HashName("enter1"), {'w', 'a', 'i', 't', ' ', '9', '9', '\n'}},
                           {HashName("terminating1"), {'w', 'a', 'i', 't', ' ', '9', '9', '\n'}}});
    ResourceControl::Add(HashName("SEQUENCE"), script.data(), uint32_t(script.size()));
    const struct {
        int state;
        size_t skips;
    } rows[] = {{400, 0}, {1, 1}};
    for (const auto& r : rows) {
        game.Terminate();
        Begin(0);
        game.states->ChangeState(r.state);
        game.Update();  // the state's first entry starts and waits
        ASSERT_FALSE(game.states->GetEngine()->IsFinished()) << "state " << r.state;
        HostTrace::Reset();
        PadControl::SetHeld(kPadCircle);
        game.Update();
        PadControl::SetHeld(0);
        EXPECT_EQ(HostTrace::EventCount("SequenceEngine::Skip"), r.skips) << "state " << r.state;
        // A skip hides the cut under black at once.
        EXPECT_EQ(game.moduleA.CurrentColor(), r.skips ? 0xFF000000u : 0u) << "state " << r.state;
    }
}

// The club registers hostcore's script modules H, A, C, D, B and the sound's
// G in its engine and steps them each frame: a script using each of them
// plays to its end on the club's own updates, and the modules end once.
// The club keeps its tables and its room music file in main-heap blocks and
// the script in a block of its own, all given back at the end; hostcore's
// script system is readied once, before the members' script commands (the
// visit parameters' first) are registered.
TEST_F(ClubGameObjectTest, TheClubsFilesLiveInHeapBlocksAndTheScriptSystemIsReadiedBeforeItsCommands) {
    const std::string enter = "wait 1\n";
    const std::vector<uint8_t> script =
        PackWriter::Build({{HashName("enter1"), std::vector<uint8_t>(enter.begin(), enter.end())}});
    ResourceControl::Add(HashName("SEQUENCE"), script.data(), uint32_t(script.size()));
    const std::vector<uint8_t> music(64, 7);
    ResourceControl::Add(HashName("BGM_00"), music.data(), uint32_t(music.size()));
    const size_t before = MainHeapControl::Blocks();
    HostTrace::Reset();
    Begin(0);
    EXPECT_EQ(MainHeapControl::Blocks(), before + 3) << "INFO, ORDER and BGM_00";
    EXPECT_EQ(HostTrace::Count("ResourceUnpackAlloc"), 1u) << "SEQUENCE";
    EXPECT_EQ(HostTrace::Count("PrepareScriptSystem"), 1u);
    size_t at = 0, prepared = 0, firstCommand = 0;
    for (const TraceRecord& r : HostTrace::Calls()) {
        ++at;
        if (r.op == "PrepareScriptSystem") prepared = at;
        if (r.op == "SequenceRegisterCommand" && r.args[0].AsInt() == int64_t(HashName("likability"))) firstCommand = at;
    }
    ASSERT_NE(firstCommand, 0u);
    EXPECT_LT(prepared, firstCommand);
    game.Terminate();
    EXPECT_EQ(MainHeapControl::Blocks(), before);
    EXPECT_EQ(HostTrace::Count("ResourceFree"), 1u);
}

TEST_F(ClubGameObjectTest, TheScriptModulesRunTheClubsScriptOnItsFrames) {
    const std::string enter =
        "wait_time 0.2\nscreen_fade 0xFF102030 0.1\nchara_motion 1 WALK 0.1\ncamera_look 1 2 3 4 5 6\n"
        "layout_show BANNER 0.1\nse_play bell\nwait 200\n";
    const std::vector<uint8_t> script =
        PackWriter::Build({{HashName("enter1"), std::vector<uint8_t>(enter.begin(), enter.end())}});
    ResourceControl::Add(HashName("SEQUENCE"), script.data(), uint32_t(script.size()));
    Begin(0);
    game.states->ChangeState(1);
    int frames = 0;
    while (!game.moduleB.IsShown(HashName("BANNER")) && frames < 60) {
        FrameClockControl::Advance();
        game.Update();
        ++frames;
    }
    // 0.2 s of wait, the fade's and the motion's 0.1 s each: at 1/30 s a frame.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
    EXPECT_EQ(game.moduleA.CurrentColor(), 0xFF102030u);
    EXPECT_EQ(game.moduleD.Motion(1), HashName("WALK"));
    EXPECT_EQ(game.moduleC.target.y, 5.0f);
    EXPECT_EQ(HostTrace::Last("SeqModuleG::PlaySe")->args[0].AsInt(), int64_t(HashName("bell")));
    game.Draw();
    EXPECT_EQ(HostTrace::Last("SeqModuleA::Draw")->args[0].AsInt(), int64_t(0xFF102030u));
    for (int n = 0; n < 5; ++n) FrameClockControl::Advance(), game.Update();
    EXPECT_FALSE(game.moduleB.IsShown(HashName("BANNER")));  // its 0.1 s ran out on the club's updates

    game.Terminate();
    game.Terminate();
    for (const char* term : {"SeqModuleH::Term", "SeqModuleA::Term", "SeqModuleC::Term", "SeqModuleD::Term",
                             "SeqModuleB::Term", "SeqModuleG::Term"})
        EXPECT_EQ(HostTrace::Count(term), 1u) << term;
}

TEST_F(ClubGameObjectTest, ScriptCommandsWithBadArgumentsReportTheirLineAndStillApply) {
    Begin(0);
    SequenceCommandTable* table = game.states->GetCommandTable();
    SequenceArgument args[2] = {{0, kSequenceFloat, 5}, {0, kSequenceInt, 9}};
    Console::Clear();
    SequenceWaitRef wait = SequenceEngine::InvokeCommand(table, HashName("likability"), 2, args);
    EXPECT_FALSE(wait);
    const std::string text = Console::Text();
    EXPECT_NE(text.find("scene/nightclub/nightclub_localparam(1318)"), std::string::npos) << text;
    EXPECT_NE(text.find("scene/nightclub/nightclub_localparam(1319)"), std::string::npos) << text;
    EXPECT_EQ(game.param->lastLikabilityChange, 5);
    EXPECT_EQ(HostessField(0, ClubHostess::kLikability), 5);

    Console::Clear();
    SequenceEngine::InvokeCommand(table, HashName("vacillate"), 0, nullptr);
    EXPECT_NE(Console::Text().find("nightclub_localparam(1332)"), std::string::npos);
    EXPECT_EQ(HostessField(0, ClubHostess::kVacillate), 0);
}

}  // namespace
