// hostcore's script modules run through the sequence engine: one command of
// every module from a compiled script, the timed commands holding their
// script on the module's own clock, and damaged arguments kept in bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/SeqModule.h"
#include "host/SequenceEngine.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "tests/support/ParamName.h"

namespace {
// Builds short scripts, runs them in one engine together with the script modules, and reads the
// effects back from the modules, the console or the trace. Compile declares a "done" command ahead
// of the body, and the engine hands that command out through TakeCommand rather than to a module,
// so the fixture takes it as the sign that all before it has gone on. A frame updates the engine
// first and the modules after it, and the expected frame counts rest on that order. Some tests
// call a module directly, without any script.
std::vector<uint8_t> Compile(const std::string& body) {
    SequenceScript::Declarations d;
    SequenceScript::DeclareEngineCommands(&d);
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
    const bool ok = SequenceScript::Compile("command done\nsequence test\n" + body, &d, &entries, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0].what);
    return ok && entries.size() == 1 ? entries[0].data : std::vector<uint8_t>();
}

// Every module registered in one engine, as a scene does it.
struct Modules {
    SeqModuleA a;
    SeqModuleB b;
    SeqModuleC c;
    SeqModuleD d;
    SeqModuleE e;
    SeqModuleF f;
    SeqModuleG g;
    SeqModuleH h;
    SeqModuleI i;
    SeqModuleJ j;
    SeqModuleK k;
    SeqModuleL l;
    SeqModuleM m;
    SeqModuleN n;
    SeqModuleO o;
    void Register(SequenceEngine* engine) {
        SequenceCommandTable* t = engine->GetCommandTable();
        a.Init(), a.RegisterCommands(t);
        b.Init(), b.RegisterCommandSet(t);
        c.Init(), c.RegisterCommands(t);
        d.Init(), d.RegisterCommands(t);
        e.Init(), e.RegisterCommands(t);
        g.Init(), g.RegisterCommands(t);
        h.Init(), h.RegisterCommands(t);
        i.Init(), i.RegisterCommands(t);
        j.Init(), j.RegisterCommands(t);
        k.Init(), k.RegisterCommands(t);
        l.Init(), l.RegisterCommands(t);
        m.Init(), m.RegisterCommands(t);
        n.Init(), n.RegisterCommands(t);
        o.Init(), o.RegisterCommands(t);
        // Attach takes the engine itself rather than its command table, and f gets no Init here.
        // The other modules each run Init before their commands go into the table.
        f.Attach(engine);
    }
    // Only the modules named here are given frame time. A timed command whose clock belongs to c,
    // e, f, i, k, l or n would hold its script for good until that module is added.
    void Update(float dt) {
        a.Update(dt), b.Update(dt), d.Update(dt), g.Update(dt), h.Update(dt);
        j.Update(dt), m.Update(dt), o.Update(dt);
    }
};

class SeqModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace and the console are emptied first, so the counts and errors a test reads are
        // its own.
        StandIn::Reset();
        Console::Clear();
        engine.Init();
        modules.Register(&engine);
    }
    bool Start(const std::string& body) {
        data_ = Compile(body);
        // The closing 0 asks for no label, so the script runs from its beginning.
        return engine.Start(0x51, data_.data(), uint32_t(data_.size()), 0);
    }
    // One frame: the engine, then the modules (as the club runs them).
    // True when the script handed out its closing "done".
    bool Frame(float dt = 0.1f) {
        // The engine polls a wait before the module's clock moves in the same frame, so time added
        // in one frame is first seen by the script in the next.
        engine.Update(dt);
        modules.Update(dt);
        SequenceCommand c;
        // A command other than "done" is taken here too and dropped, and the frame then counts as
        // unfinished.
        return engine.TakeCommand(&c) && c.name == HashName("done");
    }
    // Frames until "done" (or `limit`); how many it took.
    int FramesUntilDone(int limit = 100, float dt = 0.1f) {
        // Counting from 1 makes a "done" in the very first frame give 1. The -1 for a used-up
        // limit fails a check for more than 0 as well as one for an exact count.
        for (int n = 1; n <= limit; ++n)
            if (Frame(dt)) return n;
        return -1;
    }
    SequenceEngine engine;
    Modules modules;
    std::vector<uint8_t> data_;
};

struct CommandCase {
    const char* name;
    const char* script;
    // Looks for the command's effect once "done" came out; rows whose effect lies outside the
    // modules ignore the argument and read the trace or the game flags.
    std::function<bool(Modules&)> ran;
};

class SeqModuleCommand : public SeqModuleTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SeqModuleCommand, RunsFromAScript) {
    ASSERT_TRUE(Start(std::string(GetParam().script) + "\ndone\n"));
    EXPECT_GT(FramesUntilDone(), 0);
    EXPECT_TRUE(GetParam().ran(modules));
    EXPECT_TRUE(Console::Errors().empty());
}

bool CuePlayed(uint32_t key) {
    for (uint32_t k : SoundControl::MenuCues())
        if (k == key) return true;
    return false;
}

// Several rows also show what must stay untouched: WALK goes to slot 2 while slot 0 keeps 0, and
// of two sounds started one is stopped, which leaves a count of 1. BANNER is shown with time 0 and
// is still there after the frame's update, so 0 sets no time limit. The button row reaches "done"
// with nothing pressed, so a mask of 0 holds nothing.
INSTANTIATE_TEST_SUITE_P(
    EachModule, SeqModuleCommand,
    ::testing::Values(
        CommandCase{"A_fade", "screen_fade 0xFF000000 0.2",
                    [](Modules& m) { return m.a.CurrentColor() == 0xFF000000u; }},
        CommandCase{"B_layout", "layout_show BANNER 0\nlayout_show OTHER 0\nlayout_hide OTHER",
                    [](Modules& m) { return m.b.IsShown(HashName("BANNER")) && !m.b.IsShown(HashName("OTHER")); }},
        CommandCase{"C_camera", "camera_look 1 2.5 3 0 1 -4",
                    [](Modules& m) { return m.c.eye.y == 2.5f && m.c.target.z == -4.0f; }},
        CommandCase{"D_motion", "chara_motion 2 WALK 0.3",
                    [](Modules& m) { return m.d.Motion(2) == HashName("WALK") && m.d.Motion(0) == 0u; }},
        CommandCase{"E_light", "light_color 3 0x00FF8040", [](Modules& m) { return m.e.LightColor(3) == 0x00FF8040u; }},
        CommandCase{"G_sound", "se_play as_walk_02\nse_play bell\nse_stop bell",
                    [](Modules& m) { return CuePlayed(HashName("as_walk_02")) && m.g.PlayingCount() == 1; }},
        CommandCase{"H_wait", "wait_time 0.25", [](Modules& m) { return *m.h.Clock() == 0.0f; }},
        CommandCase{"H_flags", "flag_set 0x21E58DC8\nflag_set crime_001\nflag_clear crime_001",
                    [](Modules&) { return GameFlagTest(0x21E58DC8u) && !GameFlagTest(HashName("crime_001")); }},
        CommandCase{"I_button", "wait_button 0",
                    [](Modules&) { return HostTrace::EventCount("SeqModuleI::WaitButton") == 1; }},
        CommandCase{"J_shake", "camera_shake 2 5", [](Modules& m) { return m.j.Strength() == 2.0f; }},
        CommandCase{"K_music", "bgm_stop 60",
                    [](Modules&) { return HostTrace::Last("StreamPlayer::Stop")->args[0].AsInt() == 60; }},
        CommandCase{"L_ambient", "light_ambient 0x00202020", [](Modules& m) { return m.l.ambient == 0x00202020u; }},
        CommandCase{"M_caption", "caption CO0_0001 5", [](Modules& m) { return m.m.Caption() != nullptr; }},
        CommandCase{"N_letterbox", "letterbox 1", [](Modules& m) { return m.n.shown; }},
        CommandCase{"O_turn", "chara_turn 1 90 0", [](Modules& m) { return m.o.Facing(1) == 90.0f; }}),
    test_names::By<CommandCase>([](const CommandCase& c) { return std::string(c.name); }));

// Timed commands hold the script on their module's clock, not the engine's.
TEST_F(SeqModuleTest, TimedCommandsHoldTheScriptUntilTheirModuleRanTheTime) {
    struct Row {
        const char* script;
        // For "wait_time 0.5" the module's clock reaches 0.5 at the end of frame 5 and the engine
        // sees that in frame 6. The others follow the same sum: 3 + 1 and 2 + 1.
        int frames;  // at 0.1 s a frame: the command's frame, its time, then "done"
    } rows[] = {{"wait_time 0.5", 6}, {"screen_fade 0xFF000000 0.3", 4}, {"chara_motion 0 SIT 0.2", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        ASSERT_TRUE(Start(std::string(r.script) + "\ndone\n"));
        EXPECT_EQ(FramesUntilDone(), r.frames);
    }
    // Without its module's updates the script never goes on.
    ASSERT_TRUE(Start("wait_time 0.1\ndone\n"));
    // Two seconds pass for the engine, twenty times the wait, yet the module's clock stands still.
    for (int n = 0; n < 20; ++n) engine.Update(0.1f);
    EXPECT_FALSE(engine.IsFinished());
}

TEST_F(SeqModuleTest, FadeMixesTheColoursOnTheWayAndDrawsOnlyAVisibleColour) {
    modules.a.Draw();
    EXPECT_EQ(HostTrace::Count("SeqModuleA::Draw"), 0u);
    modules.a.FadeOut(ColorFromArgb(0xFF0000FFu), 1.0f);
    modules.a.Update(0.5f);
    // Halfway from 0 to 0xFF is 127.5, which comes out as 0x80 in both the alpha and the blue
    // channel.
    EXPECT_EQ(modules.a.CurrentColor(), 0x80000080u);
    modules.a.Draw();
    EXPECT_EQ(HostTrace::Last("SeqModuleA::Draw")->args[0].AsInt(), 0x80000080);
    // The total is now 1.1 s for a fade of 1 s; the colour must stop at its target and not run
    // past it.
    modules.a.Update(0.6f);
    EXPECT_EQ(modules.a.CurrentColor(), 0xFF0000FFu);
    // A fade back starts from where the screen is.
    modules.a.FadeOut(ColorFromArgb(0x00000000u), 0.0f);
    // A fade of 0 seconds takes effect in the call itself, with no Update between.
    EXPECT_EQ(modules.a.CurrentColor(), 0u);
}

TEST_F(SeqModuleTest, WaitButtonGoesOnWhenOneOfItsButtonsIsPressed) {
    ASSERT_TRUE(Start("wait_button 0x2000\ndone\n"));
    PadControl::SetHeld(kPadCross);
    EXPECT_FALSE(Frame());
    // Letting go of the wrong button must not end the wait either.
    PadControl::SetHeld(0);
    EXPECT_FALSE(Frame());
    PadControl::SetHeld(kPadCircle);
    engine.Update(0.1f);  // the wait ends on this update
    EXPECT_TRUE(Frame());
}

TEST_F(SeqModuleTest, TimedCaptionsAndLayoutsGoAwayByThemselves) {
    ASSERT_TRUE(Start("caption CO0_0001 0.3\nlayout_show BANNER 0.2\ndone\n"));
    // That first frame already took 0.1 s off both times, so the caption is still there to be
    // drawn below. Three more frames bring the total to 0.4 s, past both limits.
    EXPECT_EQ(FramesUntilDone(), 1);  // neither holds the script
    modules.m.Draw();
    EXPECT_EQ(HostTrace::Count("SeqModuleM::Draw"), 1u);
    for (int n = 0; n < 3; ++n) Frame();
    EXPECT_EQ(modules.m.Caption(), nullptr);
    EXPECT_FALSE(modules.b.IsShown(HashName("BANNER")));
}

TEST_F(SeqModuleTest, TurnsSpreadOverTheirTime) {
    modules.o.Turn(0, 90.0f, 1.0f);
    modules.o.Update(0.5f);
    EXPECT_FLOAT_EQ(modules.o.Facing(0), 45.0f);
    modules.o.Update(2.0f);  // a long frame ends the turn where it should
    EXPECT_FLOAT_EQ(modules.o.Facing(0), 90.0f);
}

// Script data is outside input: times, slots and counts out of range are
// taken as none, never as a wait without end or a write out of bounds.
TEST_F(SeqModuleTest, DamagedArgumentsStayInBounds) {
    ASSERT_TRUE(
        Start("wait_time -3\nwait_time 1000000.0\nchara_motion 9 RUN 1\nchara_motion -1 RUN 1\n"
              "light_color 4 0xFFFFFFFF\nchara_turn 7 90 1\ndone\n"));
    // Everything in the script ran in one update, so neither bad wait held it, not even the one of
    // a million seconds.
    EXPECT_EQ(FramesUntilDone(), 1);
    // A bad slot must not be turned into a good one: after slots 9 and -1, no slot in range may
    // have a motion.
    for (int slot = 0; slot < SeqModuleD::kSlots; ++slot) EXPECT_EQ(modules.d.Motion(slot), 0u);
    EXPECT_EQ(modules.e.LightColor(4), 0u);
    // Fills the table with distinct names at time 0, so that none runs out and the next Show has
    // no room left.
    for (int k = 0; k < SeqModuleB::kMaxShown; ++k)
        EXPECT_TRUE(modules.b.Show(HashName(("L" + std::to_string(k)).c_str()), 0.0f));
    EXPECT_FALSE(modules.b.Show(HashName("ONE_TOO_MANY"), 0.0f));
}

// A module ended and gone while its script still waits leaves the wait safe.
TEST_F(SeqModuleTest, AWaitOutlivesItsModule) {
    SequenceEngine other;
    other.Init();
    {
        SeqModuleH h;
        h.Init();
        h.RegisterCommands(other.GetCommandTable());
        data_ = Compile("wait_time 0.5\ndone\n");
        ASSERT_TRUE(other.Start(1, data_.data(), uint32_t(data_.size()), 0));
        // This update starts the wait inside the engine, which keeps hold of it after h is gone.
        other.Update(0.1f);
        h.Term();
    }
    // Far less than 0.5 s has passed, so "done" can come out only because the module's end also
    // ended the wait.
    other.Update(0.1f);
    SequenceCommand c;
    EXPECT_TRUE(other.TakeCommand(&c));
    other.Term();
}
}  // namespace
