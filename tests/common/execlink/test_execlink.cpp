/*
 * Checks how one program hands over to the next: the argument block, the table that maps a boot
 * path to a program, and the video memory passed in a file named by an environment variable. The
 * argument tests build a block, split it and parse it back. The loader tests work on a small disc
 * made afresh for each test, where a shell script plays the started program and records what it
 * received. A load that succeeds replaces the calling process, so that test forks and inspects the
 * script's files from the parent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/execlink/ExecLinkFormat.h"
#include "common/execlink/ProgramLoader.h"

namespace {

// The state starts out as nines, so a parse that refuses its input without clearing the fields is
// noticed.
ExecLinkState Parsed(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    ExecLinkState s{9, 9, 9};
    ExecLinkParseArgs(&s, int(argv.size()), argv.data());
    return s;
}

TEST(ExecLinkArgs, TheGamesSizesMakeA41ByteBlockOfFourStrings) {
    // The connected flag is 0 here, and the block still says CONNECT; the parse at the other end
    // sets the flag.
    ExecLinkState s{0, ExecLinkFormat::kPayloadSize, ExecLinkFormat::kParamSize};
    char block[ExecLinkFormat::kArgsCapacity];
    const uint32_t length = ExecLinkBuildArgs(&s, block);
    // "CONNECT" and its NUL take 8 bytes, and each of the three numbers takes 10 characters and a
    // NUL: 8 + 3 * 11 = 41.
    EXPECT_EQ(length, 41u);
    const std::vector<std::string> args = ExecLinkFormat::SplitArgs(block, length);
    // Asserted because the lines below index the four strings.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], "CONNECT");
    EXPECT_EQ(args[1], "0x51A7C0DE");
    EXPECT_EQ(args[2], "0x00010408");
    EXPECT_EQ(args[3], "0x00000164");
    const ExecLinkState back = Parsed(args);
    EXPECT_EQ(back.connected, 1);
    EXPECT_EQ(back.sizeA, 66568u);
    EXPECT_EQ(back.sizeB, 356u);
}

TEST(ExecLinkArgs, OnlyTheGamesFormConnects) {
    // The hand-over number in decimal, as the parser takes either base.
    const std::string number = std::to_string(ExecLinkFormat::kHandOverNumber);
    // Sizes are accepted from 0 up to the exact limits, 0x10408 (66568) and 0x164 (356); one more
    // is refused. The row with 0x151A7C0DE has the right number in its low 32 bits, so a parser
    // that let it wrap would wrongly connect.
    struct Case {
        std::vector<std::string> args;
        bool connected;
    } cases[] = {
        {{"CONNECT", "0x51A7C0DE", "0x00010408", "0x00000164"}, true},
        {{"CONNECT", "0x51a7c0de", "66568", "356"}, true},
        {{"CONNECT", number, "0x10408", "0x164"}, true},
        {{"CONNECT", "0x51A7C0DE", "0", "0"}, true},
        {{"CONNECT", "0x51A7C0DF", "0x00010408", "0x00000164"}, false},  // another number
        {{"connect", "0x51A7C0DE", "0x00010408", "0x00000164"}, false},  // exact compare
        {{"CONNECT", "0x51A7C0DE", "0x00010408"}, false},                // argc 3
        {{"CONNECT", "0x51A7C0DE", "0x00010408", "0x164", "x"}, false},  // argc 5
        {{"CONNECT", "0x51A7C0DEz", "0x00010408", "0x164"}, false},      // trailing text
        {{"CONNECT", " 0x51A7C0DE", "0x00010408", "0x164"}, false},      // blanks
        {{"CONNECT", "0x151A7C0DE", "0x00010408", "0x164"}, false},      // over 32 bits
        {{"CONNECT", "0x51A7C0DE", "0x00010409", "0x164"}, false},       // block A too large
        {{"CONNECT", "0x51A7C0DE", "0x00010408", "0x165"}, false},       // block B too large
        {{"CONNECT", "0x51A7C0DE", "-1", "0x164"}, false},               // a sign
        {{"CONNECT", "0x51A7C0DE", "0x", "0x164"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        const ExecLinkState s = Parsed(c.args);
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(ExecLinkIsConnected(&s) != 0, c.connected) << shown;
        // A refused command line must also report zero sizes, so that a caller who reads them
        // without asking first gets nothing to copy.
        if (!c.connected) {
            EXPECT_EQ(ExecLinkGetSizeA(&s) + ExecLinkGetSizeB(&s), 0u) << shown;
        }
    }
}

TEST(ExecLinkParam, BootPathMustEndWithinItsField) {
    uint8_t param[ExecLinkFormat::kParamSize] = {};
    // With 255 letters, the zero at index 255 still ends the path. The next write fills that last
    // byte and leaves the field without an end.
    std::memset(param + ExecLinkFormat::Param::kBootBinFilePath, 'a', 255);
    EXPECT_TRUE(ExecLinkFormat::BootPathTerminated(param));
    param[ExecLinkFormat::Param::kBootBinFilePath + 255] = 'a';
    EXPECT_FALSE(ExecLinkFormat::BootPathTerminated(param));
}

// A disc in a temporary directory with the loader's table and one program:
// a script that writes its arguments and the video memory it was given.
class ProgramLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char pattern[] = "/tmp/execlink-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        disc = pattern;
        std::filesystem::create_directories(disc + "/bin");
        // The script writes the argument count and then each argument in brackets to $OUT, which
        // shows empty or split arguments. It copies the video memory file to $OUT.vram and removes
        // the original, since the receiver is the one to delete it.
        Write(disc + "/bin/prog",
              "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$OUT\"\n"
              "cat \"$HS_VRAM_HANDOVER\" > \"$OUT.vram\"\nrm -f \"$HS_VRAM_HANDOVER\"\n");
        ::chmod((disc + "/bin/prog").c_str(), 0755);
        // Gets no execute bit, unlike bin/prog.
        Write(disc + "/bin/data", "not a program\n");
        // The last two rows name files outside the disc. /bin/sh can be run, so its refusal must
        // come from the absolute path.
        Write(disc + "/loadexec.tbl",
              "# boot path, program\n"
              "disc0:/GAME/prog.prx bin/prog\n"
              "disc0:/GAME/data.prx bin/data\n"
              "disc0:/GAME/out.prx ../bin/prog\n"
              "disc0:/GAME/abs.prx /bin/sh\n");
    }
    void TearDown() override { std::filesystem::remove_all(disc); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next step uses it.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // A file that cannot be opened reads as an empty string, which then fails the comparison with
    // the expected text.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string disc;
};

TEST_F(ProgramLoaderTest, RefusesWhatTheTableDoesNotMakeAProgram) {
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"disc0:/GAME/prog.prx", 0},
        {"disc0:/GAME/none.prx", ProgramLoader::kErrorUnknownPath},
        {"disc0:/GAME/data.prx", ProgramLoader::kErrorNoProgram},  // not executable
        {"disc0:/GAME/out.prx", ProgramLoader::kErrorNoProgram},   // outside the disc
        {"disc0:/GAME/abs.prx", ProgramLoader::kErrorNoProgram},
        {"", ProgramLoader::kErrorUnknownPath},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so success too has to write its 0.
        int error = 99;
        const std::string program = ProgramLoader::FindProgram(disc, c.path, &error);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(program.empty(), c.error != 0) << c.path;
    }
    int error = 0;
    // A disc without a table has its own error, apart from a table that lacks the path.
    EXPECT_EQ(ProgramLoader::FindProgram(disc + "/nowhere", "disc0:/GAME/prog.prx", &error), "");
    EXPECT_EQ(error, ProgramLoader::kErrorNoTable);
}

// A damaged table starts nothing, whichever row it names; a table given
// apart from the disc (the runner's --disc-file) is read in its place.
TEST_F(ProgramLoaderTest, ADamagedOrMissingTableIsRefusedAsSuch) {
    const std::string good = "disc0:/GAME/prog.prx bin/prog\n";
    // A table's last row must end in a newline. Without it, even the complete row
    // "disc0:/GAME/prog.prx bin/prog" counts as cut short, since a shortened name could look just
    // as whole.
    struct Case {
        const char* name;
        std::string text;
        int error;
    } cases[] = {
        {"a row of three words", good + "disc0:/GAME/x.prx bin/x extra\n", ProgramLoader::kErrorBadTable},
        {"a row of one word", "disc0:/GAME/x.prx\n" + good, ProgramLoader::kErrorBadTable},
        {"a NUL byte", good + std::string("disc0:/GAME/y.prx bi\0n/y\n", 24), ProgramLoader::kErrorBadTable},
        {"too large", good + std::string(ProgramLoader::kMaxTableSize, '#'), ProgramLoader::kErrorBadTable},
        // A table that is not whole is damaged; a whole one without the row refuses the path.
        {"empty", "", ProgramLoader::kErrorBadTable},
        {"comments alone", "# boot path, program\n\n", ProgramLoader::kErrorBadTable},
        {"cut short in its last row", good + "disc0:/GAME/x.prx bin/", ProgramLoader::kErrorBadTable},
        {"cut short in its only row", "disc0:/GAME/prog.prx bin/prog", ProgramLoader::kErrorBadTable},
        {"whole, without the row", "disc0:/GAME/x.prx bin/prog\n", ProgramLoader::kErrorUnknownPath},
        {"comments and blank rows", "# a\n\n   \n" + good + "  # b\n", 0},
    };
    // The disc's own loadexec.tbl stays intact and has the wanted row, so falling back to it would
    // show up as a success.
    const std::string table = disc + "/other.tbl";
    for (const Case& c : cases) {
        // Opening truncates, so nothing of the previous case's table remains.
        std::ofstream(table, std::ios::binary) << c.text;
        int error = 99;
        EXPECT_EQ(ProgramLoader::FindProgram(disc, "disc0:/GAME/prog.prx", &error, table).empty(), c.error != 0)
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    int error = 0;
    EXPECT_EQ(ProgramLoader::FindProgram(disc, "disc0:/GAME/prog.prx", &error, disc + "/none.tbl"), "");
    EXPECT_EQ(error, ProgramLoader::kErrorNoTable);
    // Tells a damaged disc apart from a request for a path that an intact table does not list.
    EXPECT_TRUE(ProgramLoader::IsDiscFault(ProgramLoader::kErrorBadTable));
    EXPECT_FALSE(ProgramLoader::IsDiscFault(ProgramLoader::kErrorUnknownPath));
}

TEST_F(ProgramLoaderTest, ARefusedLoadReturnsAndLeavesNoFile) {
    const uint8_t vram[64] = {1, 2, 3};
    char args[300] = "CONNECT";
    // The path is good here, so the length of 256 alone causes the refusal. The next call passes
    // 8, which is "CONNECT" with its NUL, and fails on the path.
    EXPECT_EQ(ProgramLoader::LoadExec(disc, "disc0:/GAME/prog.prx", args, 256, vram, sizeof vram),
              ProgramLoader::kErrorArgsTooLong);
    EXPECT_EQ(ProgramLoader::LoadExec(disc, "disc0:/GAME/none.prx", args, 8, vram, sizeof vram),
              ProgramLoader::kErrorUnknownPath);
    // A variable left set would be inherited by whatever this process starts next.
    EXPECT_EQ(std::getenv(ProgramLoader::kVideoMemoryVariable), nullptr);
}

TEST_F(ProgramLoaderTest, TheProgramReplacesTheProcessWithTheBlocksStringsAndVideoMemory) {
    const std::string out = disc + "/out.txt";
    std::vector<uint8_t> vram(4096);
    // Neighbouring bytes differ and zeros occur among them, so a shifted copy or one that stops at
    // a NUL is caught.
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = uint8_t(i * 7);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // OUT is set in the child alone and reaches the script through the environment. LoadExec
    // returns just when it refuses; _exit then ends the child without running the parent's test
    // cleanup a second time.
    if (pid == 0) {
        ::setenv("OUT", out.c_str(), 1);
        ExecLinkState s{0, 66568, 356};
        char block[ExecLinkFormat::kArgsCapacity];
        const uint32_t length = ExecLinkBuildArgs(&s, block);
        ProgramLoader::LoadExec(disc, "disc0:/GAME/prog.prx", block, length, vram.data(), vram.size());
        ::_exit(42);  // refused
    }
    int status = 0;
    // The script's files are complete only once the child has ended.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(out), "4\n[CONNECT]\n[0x51A7C0DE]\n[0x00010408]\n[0x00000164]\n");
    const std::string given = Read(out + ".vram");
    EXPECT_EQ(given, std::string(vram.begin(), vram.end()));
}

TEST_F(ProgramLoaderTest, VideoMemoryIsTakenOnlyFromTheLoadersOwnFile) {
    uint8_t vram[16] = {};
    // A variable naming some other file: neither read nor removed.
    const std::string other = disc + "/keep.bin";
    // Exactly as large as the buffer, so the size cannot be the reason for the refusal.
    Write(other, std::string(16, 'k'));
    ::setenv(ProgramLoader::kVideoMemoryVariable, other.c_str(), 1);
    EXPECT_FALSE(ProgramLoader::ReceiveVideoMemory(vram, sizeof vram));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(vram[0], 0);
    // The variable is cleared even when its file is refused.
    EXPECT_EQ(std::getenv(ProgramLoader::kVideoMemoryVariable), nullptr);

    const char* tmp = std::getenv("TMPDIR");
    // The file must look like one of the loader's own, in the same directory and with the same
    // prefix, to get as far as the size check. An empty TMPDIR counts as unset.
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/hs-vram-XXXXXX";
    std::vector<char> path(name.begin(), name.end());
    path.push_back(0);
    const int fd = ::mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "0123456789abcdef", 16), 16);
    ::close(fd);
    // A file of another size is not video memory: nothing copied, the file removed.
    ::setenv(ProgramLoader::kVideoMemoryVariable, path.data(), 1);
    // Half the file's 16 bytes, so the sizes disagree.
    uint8_t small[8] = {};
    EXPECT_FALSE(ProgramLoader::ReceiveVideoMemory(small, sizeof small));
    EXPECT_FALSE(std::filesystem::exists(path.data()));
    EXPECT_EQ(small[0], 0);
}

}  // namespace
