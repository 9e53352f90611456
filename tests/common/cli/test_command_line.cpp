/*
 * Runs cli::Parse on made-up command lines and checks the status, the options and operands it
 * hands out, and the text it prints. ParseArgs builds the argv, captures both output streams and
 * returns the results as one Outcome for the tests to compare. Faulty command lines sit in a table
 * that feeds a single parameterised test. The checks on unwritable output run in a child process,
 * because what they look for happens during std::exit, after the parse is long over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"

namespace {
// The rows cover a value with a letter, a value without one, a switch (null value name) and an
// option that fetches a second value itself. The help test expects them in this order.
const cli::Program kTool = {"tool",
                            "tool [OPTION]... FILE...",
                            "Does a thing to each FILE.",
                            {{"out", "FILE", "where the result goes", 'o'},
                             {"frames", "N", "how many frames"},
                             {"fast", nullptr, "go fast"},
                             {"pair", "A B", "two values"}}};

struct Outcome {
    int status;
    std::vector<std::string> taken;  // "name=value" in order
    std::vector<std::string> operands;
    std::string err, out;
};

// The arguments are taken by value because argv needs writable strings. The default for `refuse`
// refuses nothing, as no caller that omits it passes an empty value.
Outcome ParseArgs(std::vector<std::string> args, const std::string& refuse = "") {
    // Must come before the pointers are collected: inserting moves the strings and would leave
    // argv dangling.
    args.insert(args.begin(), "tool");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Outcome o;
    // Only the parse may run between here and the two Get calls, or other output would end up in
    // the results.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    o.status = cli::Parse(
        kTool, int(argv.size()), argv.data(),
        [&](const cli::Option& option, const char* value, cli::Rest& rest) -> std::string {
            // A switch arrives with a null value, which must not be turned into a std::string.
            std::string taken = std::string(option.name) + "=" + (value ? value : "(none)");
            if (std::string(option.name) == "pair") {
                // Yields null when an option follows, as in `--pair 1 --fast`. The early return
                // then keeps the half-read pair out of `taken`.
                const char* second = rest.NextOperand();
                if (!second) return "--pair needs two values";
                taken += std::string(",") + second;
            }
            o.taken.push_back(taken);
            // An empty string accepts the option; any other text becomes the error message, so
            // `--frames bad` gives "--frames: 'bad' is refused".
            return value && value == refuse ? "--" + std::string(option.name) + ": '" + refuse + "' is refused" : "";
        },
        &o.operands);
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

// Every form of a value, options and operands mixed, in the order given.
TEST(CommandLine, TakesEveryFormInOrder) {
    for (int round = 0; round < 2; ++round) {  // a second parse in one process starts over
        // `--out=--x` may carry a value that looks like an option because the equals sign binds
        // it. The last `--fast` follows `--`, so it is an operand.
        Outcome o = ParseArgs({"a.txt", "--out", "x", "--frames=5", "-o", "y", "-oz", "--fast", "b.txt", "--pair", "1", "2",
                         "--out=--x", "--", "--fast"});
        EXPECT_EQ(o.status, cli::kRun) << o.err;
        EXPECT_EQ(o.taken, (std::vector<std::string>{"out=x", "frames=5", "out=y", "out=z", "fast=(none)", "pair=1,2",
                                                     "out=--x"}));
        EXPECT_EQ(o.operands, (std::vector<std::string>{"a.txt", "b.txt", "--fast"}));
        EXPECT_TRUE(o.err.empty()) << o.err;
    }
}

// A program that reads its arguments by position finds its operands after its name.
TEST(CommandLine, InPlaceLeavesTheNameAndTheOperands) {
    std::vector<std::string> args = {"tool", "--out=x", "a", "-o", "y", "b", "--", "-c"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const cli::Program program = {"tool", "tool FILE...", nullptr, {{"out", "FILE", "where", 'o'}}};
    int argc = int(argv.size());
    char** at = argv.data();
    // Both are passed by address because the parse shrinks them: eight arguments become four. `-c`
    // survives, though no such option exists, since it stands after `--`.
    ASSERT_EQ(cli::Parse(program, &argc, &at), cli::kRun);
    EXPECT_EQ(std::vector<std::string>(at, at + argc), (std::vector<std::string>{"tool", "a", "b", "-c"}));
}

struct Bad {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

// Lets gtest print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Bad& b) { return os << b.name; }

// Errors name the option as it was typed, so a missing value after `-o` is reported for `-o`, not
// `--out`.
const Bad kBad[] = {
    {"Unknown", {"--slow"}, "unknown option --slow"},
    {"Misspelt", {"--frmaes", "5"}, "unknown option --frmaes (did you mean --frames?)"},
    {"UnknownLetter", {"-x"}, "unknown option -x"},
    {"MissingValue", {"a.txt", "--frames"}, "--frames needs a value"},
    {"MissingLetterValue", {"-o"}, "-o needs a value"},
    {"SwitchWithAValue", {"--fast=1"}, "--fast takes no value"},
    {"SecondValueMissing", {"--pair", "1", "--fast"}, "--pair needs two values"},
    {"RefusedValue", {"--frames", "bad"}, "--frames: 'bad' is refused"},
    // Options are taken in full only; the one meant is named.
    {"Abbreviated", {"--frame", "5"}, "unknown option --frame (did you mean --frames?)"},
    {"AbbreviatedWithItsValue", {"--fr=5"}, "unknown option --fr (did you mean --frames?)"},
    {"AbbreviatedSwitch", {"--fa"}, "unknown option --fa (did you mean --fast?)"},
    {"AbbreviatedHelp", {"--he"}, "unknown option --he (did you mean --help?)"},
    // The next option is no value, nor is an empty one.
    {"NextOptionForValue", {"--out", "--frames", "30"}, "--out needs a value"},
    {"NextOptionForLetterValue", {"-o", "--fast"}, "-o needs a value"},
    {"EmptyValue", {"--out", ""}, "--out needs a value, not an empty one"},
    {"EmptyValueInline", {"--out="}, "--out needs a value, not an empty one"},
    {"EmptyLetterValue", {"-o", ""}, "-o needs a value, not an empty one"},
};

class CommandLineRefuses : public ::testing::TestWithParam<Bad> {};

// One line saying what is wrong and one pointing to --help, nothing on stdout.
TEST_P(CommandLineRefuses, WithTheErrorAndAPointerToHelp) {
    Outcome o = ParseArgs(GetParam().args, "bad");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "tool: " + std::string(GetParam().error) + "\nTry 'tool --help' for the options.\n");
    EXPECT_TRUE(o.out.empty()) << o.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRefuses, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<Bad>& info) { return info.param.name; });

// Help wins wherever it stands, before any later option is taken.
TEST(CommandLine, HelpPrintsEveryOptionAndStops) {
    for (const char* form : {"--help", "-h"}) {
        Outcome o = ParseArgs({"--frames", "5", form, "--fast"});
        EXPECT_EQ(o.status, 0);
        EXPECT_TRUE(o.err.empty()) << o.err;
        EXPECT_EQ(o.taken, std::vector<std::string>{"frames=5"});
        // The `-h, --help` row is not in kTool; the parser adds it after the program's own
        // options.
        EXPECT_EQ(o.out,
                  "usage: tool [OPTION]... FILE...\n\nDoes a thing to each FILE.\n\noptions:\n"
                  "  -o, --out FILE            where the result goes\n"
                  "      --frames N            how many frames\n"
                  "      --fast                go fast\n"
                  "      --pair A B            two values\n"
                  "  -h, --help                print this help and exit\n");
    }
}

TEST(CommandLine, NearestOptionIsCloseOrNone) {
    // Swapped letters and a bare beginning both count as close, and --help is a candidate too.
    EXPECT_EQ(cli::Nearest(kTool, "--fsat"), "--fast");
    EXPECT_EQ(cli::Nearest(kTool, "--fra"), "--frames");
    EXPECT_EQ(cli::Nearest(kTool, "--hepl"), "--help");
    EXPECT_EQ(cli::Nearest(kTool, "--completely-else"), "");
}
}  // namespace

namespace {
// A program that parsed its command line, printed `text` and left with `status`.
[[noreturn]] void RunTool(const char* output, const char* text, bool flushFirst, int status) {
    // _Exit skips the exit handlers, and 98 and 99 cannot be mistaken for a status the tests
    // expect.
    if (!std::freopen(output, "w", stdout)) std::_Exit(99);
    char name[] = "tool";
    char* argv[] = {name, nullptr};
    std::vector<std::string> operands;
    if (cli::Parse(kTool, 1, argv, &operands) != cli::kRun) std::_Exit(98);
    std::fputs(text, stdout);
    // Flushing early makes the write fail here, so at exit just the stream's error flag is left
    // and the message has no reason.
    if (flushFirst) std::fflush(stdout);
    // The buffered text is first written during this call, which is why a failure can still turn
    // status 3 into 1.
    std::exit(status);
}
}  // namespace

// Output that could not be written fails the program at exit, whatever status
// it was leaving with; with the reason when the last write saw it.
TEST(CommandLineDeathTest, OutputThatCannotBeWrittenFailsTheProgram) {
    EXPECT_EXIT(RunTool("/dev/full", "result\n", false, 0), testing::ExitedWithCode(1),
                "^tool: cannot write the standard output: No space left on device\n$");
    EXPECT_EXIT(RunTool("/dev/full", "result\n", false, 3), testing::ExitedWithCode(1),
                "^tool: cannot write the standard output: No space left on device\n$");
    EXPECT_EXIT(RunTool("/dev/full", "result\n", true, 0), testing::ExitedWithCode(1),
                "^tool: cannot write the standard output\n$");
    // Written, or nothing to write: the program's own status.
    EXPECT_EXIT(RunTool("/dev/null", "result\n", false, 0), testing::ExitedWithCode(0), "^$");
    // With no text nothing is written, so even a full device causes no failure and 3 stands.
    EXPECT_EXIT(RunTool("/dev/full", "", false, 3), testing::ExitedWithCode(3), "^$");
}
