// The stand-in's sequence engine: labels, waits, the commands it hands to
// the scene, its end, and damaged scripts refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"

namespace {
// Runs scripts given to the engine as plain text, with no compiler and no declared commands. Start
// keeps the text in the fixture and turns a label into its key; Run then updates the engine and
// collects what it hands out. A command stays pending and holds the script until TakeCommand
// fetches it, and it takes a further Update to reach the next one. The remaining tests cover the
// ways a script ends or is refused: its last line, Stop, a missing label, and damage anywhere in
// the text.
class SequenceEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
    }
    bool Start(const std::string& text, const char* label = nullptr) {
        script_ = text;
        // Key 0 stands for no label and starts at the top.
        return engine.Start(0x1234, script_.data(), uint32_t(script_.size()), label ? HashName(label) : 0);
    }
    // Updates until the script ends (at most `limit` updates), taking every
    // command; returns the commands with the update each came in.
    std::vector<std::pair<int, SequenceCommand>> Run(int limit = 100) {
        std::vector<std::pair<int, SequenceCommand>> out;
        for (int frame = 0; frame < limit && !engine.IsFinished(); ++frame) {
            engine.Update();
            SequenceCommand c;
            while (engine.TakeCommand(&c)) {
                // The number is the zero-based frame of the outer loop. The Update after each
                // taken command lets the script go on within the same frame and is not counted.
                out.push_back({frame, c});
                engine.Update();
            }
        }
        return out;
    }

    SequenceEngine engine;
    std::string script_;
};

TEST_F(SequenceEngineTest, StartsAtTheLabelWaitsAndHandsOutCommandsInOrder) {
    ASSERT_TRUE(Start("first 1\nlabel go   # from here\nwait 3\nscene 2 -1 0x10\nnext\nend\nafter 9\n", "go"));
    EXPECT_FALSE(engine.IsFinished());
    const auto commands = Run();
    ASSERT_EQ(commands.size(), 2u);
    // "wait 3" uses up updates 0, 1 and 2, so the scene command arrives in update 3. The lines
    // before the label and after "end" give nothing.
    EXPECT_EQ(commands[0].first, 3);
    EXPECT_EQ(commands[0].second.name, HashName("scene"));
    ASSERT_EQ(commands[0].second.argCount, 3);
    EXPECT_EQ(commands[0].second.args[0], 2);
    EXPECT_EQ(commands[0].second.args[1], -1);
    EXPECT_EQ(commands[0].second.args[2], 16);
    EXPECT_EQ(commands[1].second.name, HashName("next"));
    EXPECT_EQ(commands[1].second.argCount, 0);
    EXPECT_TRUE(engine.IsFinished());
}

TEST_F(SequenceEngineTest, ACommandHoldsTheScriptUntilTaken) {
    ASSERT_TRUE(Start("a\nb\n"));
    engine.Update();
    // A second update changes nothing while "a" is still pending; "b" must not take its place.
    engine.Update();
    SequenceCommand c;
    ASSERT_TRUE(engine.TakeCommand(&c));
    EXPECT_EQ(c.name, HashName("a"));
    // Taking a command empties the place but does not move the script.
    EXPECT_FALSE(engine.TakeCommand(&c));
    engine.Update();
    ASSERT_TRUE(engine.TakeCommand(&c));
    EXPECT_EQ(c.name, HashName("b"));
    engine.Update();
    EXPECT_TRUE(engine.IsFinished());
}

// The current value tells a running script's place from no script at all.
TEST_F(SequenceEngineTest, TheCurrentValueFollowsTheScriptAndIsNoneWhenNoneRuns) {
    EXPECT_EQ(engine.GetCurrentValue(), SequenceEngine::kNoValue);
    ASSERT_TRUE(Start("a\nb\n"));
    // A value is there straight after Start, before any Update.
    const uint32_t first = engine.GetCurrentValue();
    EXPECT_NE(first, SequenceEngine::kNoValue);
    engine.Update();
    SequenceCommand c;
    ASSERT_TRUE(engine.TakeCommand(&c));
    engine.Update();
    EXPECT_NE(engine.GetCurrentValue(), first);
    EXPECT_NE(engine.GetCurrentValue(), SequenceEngine::kNoValue);
    ASSERT_TRUE(engine.TakeCommand(&c));
    engine.Update();
    ASSERT_TRUE(engine.IsFinished());
    EXPECT_EQ(engine.GetCurrentValue(), SequenceEngine::kNoValue);
    ASSERT_TRUE(Start("wait 9\n"));
    engine.Stop();
    EXPECT_EQ(engine.GetCurrentValue(), SequenceEngine::kNoValue);
}

// A label written as 0x and eight hex digits is that key; anything else is hashed.
TEST_F(SequenceEngineTest, ALabelByItsKeyIsFoundByThatKey) {
    // The second label has too few digits and the third ends in a G, so both are hashed as words.
    // A run from an early label goes on through the later ones, which is why only the first
    // command is compared.
    script_ = "label 0x373B2A39\nwait 1\nfirst\nlabel 0x12345\nsecond\nlabel 0xB70f699G\nthird\n";
    struct Case {
        uint32_t label;
        uint32_t command;
    };
    for (const Case& c : {Case{0x373B2A39u, HashName("first")}, Case{HashName("0x12345"), HashName("second")},
                          Case{HashName("0xB70f699G"), HashName("third")}}) {
        ASSERT_TRUE(engine.Start(0x1234, script_.data(), uint32_t(script_.size()), c.label)) << std::hex << c.label;
        const auto commands = Run();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0].second.name, c.command);
    }
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(SequenceEngineTest, AMissingLabelStartsNothingAndIsNoError) {
    EXPECT_FALSE(Start("label here\nend\n", "elsewhere"));
    EXPECT_TRUE(engine.IsFinished());
    // Starting at a label the script lacks is an ordinary answer of false, unlike the damaged
    // scripts below, which each leave an error in the console.
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(SequenceEngineTest, StopEndsTheScriptAndDropsItsCommand) {
    ASSERT_TRUE(Start("a\nb\n"));
    engine.Update();
    engine.Stop();
    SequenceCommand c;
    EXPECT_FALSE(engine.TakeCommand(&c));
    EXPECT_TRUE(engine.IsFinished());
}

struct DamagedCase {
    const char* name;
    std::string text;
    // Counted from 1, with blank lines included.
    int line;
};

class SequenceEngineDamaged : public SequenceEngineTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SequenceEngineDamaged, IsRefusedWholeNamingTheLine) {
    // A script that ran before stays stopped: nothing of the damaged one runs.
    ASSERT_TRUE(Start("wait 5\n"));
    EXPECT_FALSE(Start(GetParam().text));
    EXPECT_TRUE(engine.IsFinished());
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("line " + std::to_string(GetParam().line)), std::string::npos)
        << Console::Errors()[0];
    engine.Update();
    // With nothing pending the answer is false, and no place to store a command is needed.
    EXPECT_FALSE(engine.TakeCommand(nullptr));
}

// Some rows put a good line before the bad one, and that line must not run either. The first has
// 25 arguments, and 0x100000000 needs a 33rd bit. The zero byte row gives its length of 5 because
// a string built from the literal alone would end at the zero.
const DamagedCase kDamaged[] = {
    {"too many arguments",
     "ok\nscene 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25\n", 2},
    {"a word that is no number", "scene 2 2x\n", 1},
    {"a number past 32 bits", "scene 0x100000000\n", 1},
    {"a negative wait", "\n\nwait -1\n", 3},
    {"a wait without a count", "wait\n", 1},
    {"a label without a name", "label\n", 1},
    {"end with words", "end now\n", 1},
    {"a zero byte", std::string("a\n\0b\n", 5), 2},
    {"an overlong word", "a\n" + std::string(64, 'x') + "\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Scripts, SequenceEngineDamaged, ::testing::ValuesIn(kDamaged),
                         test_names::By<DamagedCase>([](const DamagedCase& c) { return c.name; }));

TEST_F(SequenceEngineTest, ATruncatedScriptRunsWhatItHolds) {
    const std::string text = "a 1\nb 2\n";
    // The engine has to keep to the size given: the memory goes on after the fifth byte with the
    // rest of "b 2".
    ASSERT_TRUE(engine.Start(1, text.data(), 5, 0));  // "a 1\nb": b without its argument
    const auto commands = Run();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].second.name, HashName("b"));
    EXPECT_EQ(commands[1].second.argCount, 0);
}
}  // namespace
