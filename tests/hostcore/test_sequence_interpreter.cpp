// The sequence engine as an interpreter of compiled scripts: branches on
// script variables, waits, messages and choices on the shared message
// window, registered commands and their waits, and compiled data that is
// damaged refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"

namespace {
// The commands the tests take back as the scene (no handler registered).
const char* const kSceneCommands =
    "command yes\ncommand no\ncommand done\ncommand after\ncommand other\ncommand later\ncommand first\ncommand up\n";

// Compiles `body` as one sequence with the declarations given.
std::vector<uint8_t> CompileOne(const std::string& decls, const std::string& body) {
    SequenceScript::Declarations d;
    SequenceScript::DeclareEngineCommands(&d);
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
    // The declarations stand ahead of the sequence because a command has to be known before it is
    // used. They also push the body down, so a line in a compile error counts from the top of this
    // joined source, not from the body.
    const bool ok = SequenceScript::Compile(kSceneCommands + decls + "sequence test\n" + body, &d, &entries, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors[0].what);
    // Anything but exactly one entry gives an empty vector, which the caller's Start then has to
    // refuse.
    return ok && entries.size() == 1 ? entries[0].data : std::vector<uint8_t>();
}

class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        engine.Init();
    }
    bool Start(const std::vector<uint8_t>& data, const char* label = nullptr) {
        data_ = data;
        return engine.Start(0x77, data_.data(), uint32_t(data_.size()), label ? HashName(label) : 0);
    }
    // Updates until the script waits for something other than frames or
    // ends (at most `limit` updates); the names of the scene commands taken.
    std::vector<uint32_t> Run(int limit = 50) {
        std::vector<uint32_t> names;
        // A finished script ends the loop early; the limit only guards against one that never gets
        // there.
        for (int i = 0; i < limit && !engine.IsFinished(); ++i) {
            engine.Update(1.0f / 30);
            SequenceCommand c;
            while (engine.TakeCommand(&c)) {
                names.push_back(c.name);
                // No time passes in this extra update, so taking several commands in one round
                // does not shorten a timed wait.
                engine.Update(0);
            }
            // Nobody answers the window in here, so further updates would be idle. A test answers
            // it and calls Run again to go on from the same place.
            if (MessageWindowControl::IsOpen() && GetMessageWindow()->IsBusy()) break;
        }
        return names;
    }

    SequenceEngine engine;
    std::vector<uint8_t> data_;
};

struct BranchCase {
    const char* name;
    // Goes into the variable "level", which the script compares with 3.
    int32_t value;
    const char* compare;
    bool taken;
};

class BranchTest : public InterpreterTest, public ::testing::WithParamInterface<BranchCase> {};

// The scene's value steers the script; the script's own counter is read back.
TEST_P(BranchTest, TakesTheBranchOnlyWhenTheComparisonHolds) {
    const BranchCase& c = GetParam();
    ASSERT_TRUE(Start(CompileOne(
        "", std::string("add count 1\nif level ") + c.compare + " 3 yes\nno\nend\nlabel yes\nadd count 10\nyes\n")));
    // Both variables are set after Start but before the first update, so the script's first
    // statement already sees them.
    engine.SetVariable(HashName("level"), c.value);
    engine.SetVariable(HashName("count"), 5);
    const std::vector<uint32_t> names = Run();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], HashName(c.taken ? "yes" : "no"));
    // Count starts at 5 and the script adds 1, which gives 6; the taken branch adds 10 more for
    // 16. This proves that the statements before the branch ran once and only one side after it
    // did.
    EXPECT_EQ(engine.GetVariable(HashName("count")), c.taken ? 16 : 6);
    EXPECT_TRUE(engine.IsFinished());
}

// Each of the six comparisons has a row that holds and all but "<=" one that fails, with 3 itself
// as the edge: "<" and ">" refuse it, "<=" and ">=" accept it. The -4 shows that values are
// compared with their sign.
const BranchCase kBranches[] = {
    {"equal holds", 3, "==", true},    {"equal fails", 2, "==", false},      {"unequal holds", 2, "!=", true},
    {"unequal fails", 3, "!=", false}, {"below at the edge", 3, "<", false}, {"below holds", -4, "<", true},
    {"at most holds", 3, "<=", true},  {"above at the edge", 3, ">", false}, {"above holds", 4, ">", true},
    {"at least holds", 3, ">=", true}, {"at least fails", 2, ">=", false},
};
INSTANTIATE_TEST_SUITE_P(Comparisons, BranchTest, ::testing::ValuesIn(kBranches),
                         test_names::By<BranchCase>([](const BranchCase& c) { return c.name; }));

TEST_F(InterpreterTest, ALoopCountsWithItsVariableAndWaitsEachRound) {
    ASSERT_TRUE(Start(CompileOne("", "set n 0\nlabel again\nwait 2\nadd n 1\nif n < 3 again\ndone\n")));
    int updates = 0;
    SequenceCommand c;
    while (!engine.TakeCommand(&c) && updates < 20) {
        // "wait" counts updates and not seconds, so it ends although no time passes.
        engine.Update(0);
        ++updates;
    }
    EXPECT_EQ(c.name, HashName("done"));
    // Updates 1 and 2 go to the first wait, 3 and 4 to the second, 5 and 6 to the third. In update
    // 7 n becomes 3, the branch fails and "done" comes out.
    EXPECT_EQ(updates, 7) << "three waits of two updates, then the command";
    EXPECT_EQ(engine.GetVariable(HashName("n")), 3);
}

TEST_F(InterpreterTest, AScriptThatNeverWaitsIsStoppedWithAnError) {
    ASSERT_TRUE(Start(CompileOne("", "label spin\nadd n 1\ngoto spin\n")));
    // This single call has to return although the script loops for ever; the engine gives up on it
    // and ends it.
    engine.Update(0);
    EXPECT_TRUE(engine.IsFinished());
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("without waiting"), std::string::npos);
}

TEST_F(InterpreterTest, AMessageHoldsTheScriptUntilDismissed) {
    ASSERT_TRUE(Start(CompileOne("", "message 2 CA0_0100\nafter\n")));
    // Run stops at the busy window, before "after" was reached.
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(engine.GetSpeaker(), 2);
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_EQ(MessageWindowControl::History()[0].text, "CA0_0100");
    EXPECT_EQ(MessageWindowControl::History()[0].id, SequenceEngine::kMessageWindowId);
    // An update with the window unanswered must not let the script past the message.
    engine.Update(0);
    SequenceCommand c;
    EXPECT_FALSE(engine.TakeCommand(&c));
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    engine.Update(0);
    ASSERT_TRUE(engine.TakeCommand(&c));
    EXPECT_EQ(c.name, HashName("after"));
    EXPECT_FALSE(MessageWindowControl::IsOpen()) << "the engine closes its own message";
}

TEST_F(InterpreterTest, AChoiceStoresThePositionPickedAndBranchesOnIt) {
    ASSERT_TRUE(Start(
        CompileOne("", "choice pick CQ0_0001 YES NO LATER\nif pick == 2 later\nother\nend\nlabel later\nlater\n")));
    Run();
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_EQ(MessageWindowControl::History()[0].choices, (std::vector<std::string>{"YES", "NO", "LATER"}));
    // A refused answer leaves the question open, so the right one can still be given next.
    EXPECT_FALSE(MessageWindowControl::Answer(3)) << "a choice the question does not have";
    ASSERT_TRUE(MessageWindowControl::Answer(2));
    const std::vector<uint32_t> names = Run();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], HashName("later"));
    // Positions count from 0, so 2 is LATER. The same number goes into "pick", which the script's
    // own branch compares.
    EXPECT_EQ(engine.GetChoice(), 2);
    EXPECT_EQ(engine.GetVariable(HashName("pick")), 2);
}

TEST_F(InterpreterTest, ASelectAsksOverTheScenesBlockAndGivesTheValuePicked) {
    ASSERT_TRUE(Start(CompileOne("", "select topic CQ0_0002 TOPIC_\nafter\n")));
    engine.SetChoices(5, 9, 26, -1);
    Run();
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    // Each text is the script's prefix with a value of the block added, and the -1 ends the list
    // without becoming a choice.
    EXPECT_EQ(MessageWindowControl::History()[0].choices, (std::vector<std::string>{"TOPIC_5", "TOPIC_9", "TOPIC_26"}));
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    EXPECT_EQ(Run().size(), 1u);
    // The answer was position 1, but a select gives the value standing there, which is 9. A choice
    // would have given 1.
    EXPECT_EQ(engine.GetChoice(), 9);
    EXPECT_EQ(engine.GetVariable(HashName("topic")), 9);
}

TEST_F(InterpreterTest, ASelectOverAnEmptyBlockAsksNothing) {
    ASSERT_TRUE(Start(CompileOne("", "select topic CQ0_0002 TOPIC_\nafter\n")));
    engine.SetChoices(-1, 4, 5, 6);  // the block ends at its first negative value
    EXPECT_EQ(Run().size(), 1u);
    EXPECT_TRUE(MessageWindowControl::History().empty());
    // No question was asked, so the result is -1 and the script goes straight on to "after".
    EXPECT_EQ(engine.GetChoice(), -1);
}

// A registered command's handler: records its arguments, hands out a wait
// the test ends.
struct Gate : QSEQSequenceWait {
    bool open = false;
    std::vector<float> polls;  // the frame time of each poll
    bool Update(float dt) override {
        polls.push_back(dt);
        // True means the wait goes on and false that it is over, so an open gate answers false.
        return !open;
    }
    const char* GetName() override { return "Gate"; }
};
struct Calls {
    std::vector<std::vector<SequenceArgument>> args;
    // Shared between the test and the engine, which lets the test open the gate while the script
    // waits on it. Left empty, the command hands out no wait.
    boost::shared_ptr<Gate> gate;
};
void GateCommand(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    Calls* calls = static_cast<Calls*>(owner);
    // Copies the arguments, so that the test can look at them after the handler has returned.
    calls->args.emplace_back(args, args + count);
    if (calls->gate) *result = calls->gate;
}

TEST_F(InterpreterTest, ARegisteredCommandGetsTypedNamedArgumentsAndHoldsTheScriptWhileItsWaitLasts) {
    Calls calls;
    calls.gate.reset(new Gate);
    // The engine keeps the address of calls and passes it to each run of the handler as owner, so
    // calls must live as long as the script can still reach the command.
    ASSERT_TRUE(SequenceRegisterCommand(engine.GetCommandTable(), HashName("gate"), &GateCommand, &calls));
    ASSERT_TRUE(Start(CompileOne("command gate id:int speed:float what:name\n", "gate -3 2 PRESENT\nafter\n")));
    engine.Update(0);
    ASSERT_EQ(calls.args.size(), 1u);
    const std::vector<SequenceArgument>& a = calls.args[0];
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].name, HashName("id"));
    EXPECT_EQ(a[0].type, kSequenceInt);
    EXPECT_EQ(a[0].Int(), -3);
    EXPECT_EQ(a[1].type, kSequenceFloat) << "an integer where a float is declared is that float";
    EXPECT_FLOAT_EQ(a[1].Float(), 2.0f);
    EXPECT_EQ(a[2].type, kSequenceName);
    EXPECT_EQ(a[2].value, HashName("PRESENT"));
    SequenceCommand c;
    for (int i = 0; i < 3; ++i) {
        // Every round polls the closed gate once more, and "after" must stay back.
        engine.Update(0.5f);
        EXPECT_FALSE(engine.TakeCommand(&c));
    }
    EXPECT_EQ(calls.args.size(), 1u) << "the command runs once";
    calls.gate->open = true;
    // The poll that finds the gate open also lets the script go on, so "after" is ready in this
    // same update.
    engine.Update(0.25f);
    ASSERT_TRUE(engine.TakeCommand(&c));
    EXPECT_EQ(c.name, HashName("after"));
    // One poll an update, with that update's frame time, the first in the
    // update whose command made the wait.
    EXPECT_EQ(calls.gate->polls, (std::vector<float>{0.0f, 0.5f, 0.5f, 0.5f, 0.25f}));
}

TEST_F(InterpreterTest, ACommandWithAnEmptyWaitGoesOnInTheSameUpdate) {
    Calls calls;
    SequenceRegisterCommand(engine.GetCommandTable(), HashName("gate"), &GateCommand, &calls);
    ASSERT_TRUE(Start(CompileOne("command gate\n", "gate\ngate\nafter\n")));
    engine.Update(0);
    // Both gates and "after" were reached in a single update, as neither command left a wait
    // behind.
    EXPECT_EQ(calls.args.size(), 2u);
    SequenceCommand c;
    EXPECT_TRUE(engine.TakeCommand(&c));
}

TEST_F(InterpreterTest, TheEnginesFadeWaitsItsTimeAndDelay) {
    // Built by hand as a script would pass them: a float argument travels as its bits in the
    // integer value.
    const SequenceArgument args[] = {{HashName("fade"), kSequenceInt, 4},
                                     {HashName("fade_time"), kSequenceFloat, BitsFromFloat(0.5f)},
                                     {HashName("fade_delay"), kSequenceFloat, BitsFromFloat(0.25f)}};
    // The command runs with no script started, and its wait goes to the caller, who has to poll
    // it.
    SequenceWaitRef wait = SequenceEngine::InvokeCommand(engine.GetCommandTable(), HashName("fade"), 3, args);
    ASSERT_TRUE(wait);
    int updates = 0;
    while (wait->Update(0.125f) && updates < 100) {
        engine.Update(0.125f);
        ++updates;
    }
    // Each round polls first and then gives the engine 0.125 s. Time and delay add up to 0.75 s,
    // which is six rounds, and the seventh poll ends the loop. These fractions are exact in
    // binary, so no rounding can shift the count.
    EXPECT_EQ(updates, 6);
    EXPECT_FALSE(SequenceEngine::InvokeCommand(engine.GetCommandTable(), HashName("nothing"), 0, nullptr));
}

TEST_F(InterpreterTest, SkipEndsTheEntryAndClosesItsMessage) {
    ASSERT_TRUE(Start(CompileOne("", "message 0 CA0_0001\nafter\n")));
    Run();
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    // The window must be gone as soon as Skip returns; no update follows before the checks.
    engine.Skip();
    EXPECT_TRUE(engine.IsFinished());
    EXPECT_FALSE(MessageWindowControl::IsOpen());
}

// A command named by its key, with an argument named by a key and a string
// from the script's texts; a label stored in the result slot is where the
// script goes on.
struct Seen {
    uint32_t name = 0;
    std::string text;
    // The key of the label to go on at, or 0 to store none.
    int32_t jump = 0;
};
void KeyedCommand(SequenceWaitRef*, int count, const SequenceArgument* args, int* resultSlot, void* owner) {
    Seen* seen = static_cast<Seen*>(owner);
    // A failed assert leaves only this handler, not the test; the checks on seen then fail there.
    ASSERT_EQ(count, 2);
    seen->name = args[0].name;
    seen->text = args[1].Text();
    EXPECT_STREQ(args[0].Text(), "");  // no text for an integer
    *resultSlot = seen->jump;
}

TEST_F(InterpreterTest, KeyNamedCommandsTakeStringsAndJumpToTheLabelTheyStore) {
    // The three rounds store no label, a label the script has, and a key it lacks.
    for (int32_t jump : {0, int32_t(HashName("there")), 0x1234}) {
        Seen seen;
        seen.jump = jump;
        // Registering the same key again must replace the earlier handler's owner, because the
        // seen of the round before no longer exists.
        ASSERT_TRUE(SequenceRegisterCommand(engine.GetCommandTable(), 0xEDE478FDu, &KeyedCommand, &seen));
        ASSERT_TRUE(Start(CompileOne("command 0xEDE478FD 0xEDE478FD:int string\ncommand here\ncommand there\n",
                                     "0xEDE478FD 2 \"amb_street\"\nhere\nend\nlabel there\nthere\n")));
        const std::vector<uint32_t> names = Run();
        EXPECT_EQ(seen.name, 0xEDE478FDu);
        EXPECT_EQ(seen.text, "amb_street");
        // A key the script lacks is reported and the script goes on.
        ASSERT_EQ(names.size(), 1u) << jump;
        // Only the known label leads past "here" and its "end". With 0 or the unknown key the
        // script simply goes on with the next statement.
        EXPECT_EQ(names[0], HashName(jump == int32_t(HashName("there")) ? "there" : "here")) << jump;
    }
}

TEST_F(InterpreterTest, StepRunsOneStatementAndWaitsHoldNothing) {
    Calls calls;
    calls.gate.reset(new Gate);
    SequenceRegisterCommand(engine.GetCommandTable(), HashName("gate"), &GateCommand, &calls);
    ASSERT_TRUE(Start(CompileOne("command gate\ncommand loose\n", "gate\nwait 100\ngate\nloose\n")));
    // The gate is never opened in this test, and still the next Step goes on.
    engine.Step();
    EXPECT_EQ(calls.args.size(), 1u);
    engine.Step();  // the wait
    engine.Step();
    EXPECT_EQ(calls.args.size(), 2u);
    EXPECT_FALSE(engine.IsFinished());
    // A run through Update would hand this command to the scene; Step has nobody to give it to,
    // and the script ends here.
    engine.Step();  // a command no one registered is dropped
    EXPECT_TRUE(engine.IsFinished());
    EXPECT_FALSE(engine.TakeCommand(nullptr));
}

TEST_F(InterpreterTest, TheSkipFlagLastsUntilFinishSkipOrTheNextStart) {
    const std::vector<uint8_t> script = CompileOne("", "wait 10\nend\n");
    ASSERT_TRUE(Start(script));
    EXPECT_FALSE(engine.IsSkipRequested(true));
    engine.Skip();
    // A hard skip is seen whichever argument is given, while the soft one below is seen only by a
    // caller that passes true.
    EXPECT_TRUE(engine.IsSkipRequested(false));
    engine.FinishSkip();
    EXPECT_FALSE(engine.IsSkipRequested(true));
    engine.RequestSoftSkip();
    EXPECT_FALSE(engine.IsSkipRequested(false));
    EXPECT_TRUE(engine.IsSkipRequested(true));
    ASSERT_TRUE(Start(script));
    EXPECT_FALSE(engine.IsSkipRequested(true));
}

// Data given with its size is the engine's own copy; data checked when it
// was taken in runs where it lies.
TEST_F(InterpreterTest, CheckedDataRunsInPlaceAndSizedDataIsCopied) {
    std::vector<uint8_t> script = CompileOne("", "label UP\nup\nfirst\n");
    ASSERT_TRUE(engine.Start(1, script.data(), uint32_t(script.size()), HashName("UP")));
    std::vector<uint8_t> original = script;
    // The caller's bytes are wiped before the first update, so the run can succeed only from the
    // engine's own copy.
    std::fill(script.begin(), script.end(), 0);
    std::vector<uint32_t> names = Run();
    EXPECT_EQ(names, (std::vector<uint32_t>{HashName("up"), HashName("first")}));
    ASSERT_TRUE(SequenceEngine::CheckScript(original.data(), uint32_t(original.size())));
    // This form takes no size and cannot tell where the data ends, so CheckScript has to pass
    // first and the bytes must stay in place until the script is over.
    ASSERT_TRUE(engine.Start(2, original.data(), HashName("UP")));
    names = Run();
    EXPECT_EQ(names, (std::vector<uint32_t>{HashName("up"), HashName("first")}));
    EXPECT_FALSE(engine.Start(3, script.data(), 0));  // no compiled header
    // The data is good but has no such label, so nothing starts.
    EXPECT_FALSE(engine.Start(4, original.data(), HashName("DOWN")));
    EXPECT_TRUE(engine.IsFinished());
}

TEST_F(InterpreterTest, StartsAtAnInnerLabel) {
    ASSERT_TRUE(Start(CompileOne("", "first\nend\nlabel UP\nup\n"), "UP"));
    const std::vector<uint32_t> names = Run();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], HashName("up"));
}

// Damaged compiled data: each case changes one word of a good script.
struct DamagedData {
    const char* name;
    size_t offset;  // of the word changed; SIZE_MAX: cut the data to `value` bytes
    // The word written there, or the new length when the data is cut.
    uint32_t value;
};

class DamagedDataTest : public InterpreterTest, public ::testing::WithParamInterface<DamagedData> {};

// The good script: 2 labels, 6 statements (goto, if, message, choice,
// command, wait), 4 arguments and its texts.
const char* const kGoodBody =
    "label a\ngoto b\nlabel b\nif v == 1 a\nmessage 1 T1\nchoice - T2 C1 C2\ncmd 1 2.5\nwait 1\n";
// The tables follow the 32-byte header in order: labels of 8 bytes, statements of 20, then
// arguments of 12. With two labels the statements start at 48, and with six statements the
// arguments start at 168. Any change to kGoodBody moves these offsets and the rows below.
constexpr size_t kLabels = 32, kOps = 32 + 2 * 8, kArgs = kOps + 6 * 20;

TEST_P(DamagedDataTest, IsRefusedWholeWithOneError) {
    std::vector<uint8_t> data = CompileOne("command cmd int float\n", kGoodBody);
    // Word 16 of the header counts the statements. Should the compiler give another number, the
    // offsets would hit the wrong words, so the test stops here.
    ASSERT_EQ(ReadU32LE(&data[16]), 6u);
    // Also leaves a script running, which the refused Start further down must end.
    ASSERT_TRUE(Start(data)) << "the good script runs";
    const DamagedData& c = GetParam();
    if (c.offset == SIZE_MAX)
        data.resize(c.value);
    else
        WriteU32LE(&data[c.offset], c.value);
    EXPECT_FALSE(Start(data));
    EXPECT_TRUE(engine.IsFinished());
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("damaged"), std::string::npos) << Console::Errors()[0];
    engine.Update(0);
    EXPECT_FALSE(engine.TakeCommand(nullptr));
}

// In the overflow row 0x20000000 labels of 8 bytes make 2 to the power 32, which is 0 in 32-bit
// arithmetic and would look as if it fitted. The choice and the command each own two of the four
// arguments, so a first argument of 3 reaches one past the end. A cut to 60 bytes ends inside the
// first statement.
const DamagedData kDamagedData[] = {
    {"shorter than the header", SIZE_MAX, 20},
    {"cut inside its tables", SIZE_MAX, 60},
    {"another version", 4, 2},
    {"a size past the data", 8, 100000},
    {"counts that overflow", 12, 0x20000000},
    {"a statement count past the data", 16, 7},
    {"an argument count past the data", 20, 5},
    {"a label past the statements", kLabels + 4, 7},
    {"an unknown statement", kOps, 99},
    {"a jump past the statements", kOps + 4, 7},
    {"an unknown comparison", kOps + 20 + 8, 6},
    {"a branch past the statements", kOps + 20 + 16, 9},
    {"a message text past the texts", kOps + 40 + 8, 1000},
    {"a choice of five", kOps + 60 + 16, 5},
    {"a choice past the arguments", kOps + 60 + 12, 3},
    {"a choice text that is no text", kArgs + 4, 0},
    {"a command past the arguments", kOps + 80 + 8, 3},
    {"more than 24 arguments", kOps + 80 + 12, 25},
    {"an unknown argument type", kArgs + 24 + 4, 4},
    {"a wait past 31 bits", kOps + 100 + 4, 0x80000000u},
};
INSTANTIATE_TEST_SUITE_P(Data, DamagedDataTest, ::testing::ValuesIn(kDamagedData),
                         test_names::By<DamagedData>([](const DamagedData& c) { return c.name; }));

}  // namespace
