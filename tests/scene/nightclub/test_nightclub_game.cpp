// The game object's members seen together: the gauge by visit mode, the
// skip press, and the club's script commands with bad arguments.
#include <gtest/gtest.h>

#include <string>

#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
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
    }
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
