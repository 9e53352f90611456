// The data tools' outputs: never one of the run's inputs, never an empty
// path, never a device or other special file (checked on a fifo and a
// folder of a temporary directory), and a regular file is replaced whole.
// Missing or folder inputs and entries outside the manifest's folder fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hostcore_test_util.h"
#include "test_paths.h"

using hostcore_test::ReadBytes;
using hostcore_test::TempDir;
using hostcore_test::WriteText;

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs `command` with its error output in `errors`; the exit status.
int RunTool(const TempDir& dir, const std::string& command, std::string* errors) {
    const int rc = std::system((command + " 2>" + Quoted(dir / "err.txt")).c_str());
    const std::vector<uint8_t> err = ReadBytes(dir / "err.txt");
    errors->assign(err.begin(), err.end());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Tool {
    const char* name;
    std::string source;  // the input's file name in the temp dir
    std::string text;    // its contents, or "@path" for a file of the project's tree to copy
    std::string (*command)(const TempDir&, const std::string&);  // the run writing to an output
};

// `tool` with `args`, where "SRC" stands for the source in `d` and "OUT" for `out`.
std::string Command(const char* tool, const TempDir& d, const std::string& source, const std::string& args,
                    const std::string& out) {
    std::string line = Quoted(tool), word;
    for (size_t at = 0; at <= args.size(); ++at) {
        if (at < args.size() && args[at] != ' ') {
            word += args[at];
            continue;
        }
        if (!word.empty()) line += " " + (word == "SRC" ? Quoted(d / source) : word == "OUT" ? Quoted(out) : word);
        word.clear();
    }
    return line;
}

#define HS_TOOL(tool, name, source, text, args)                                                                 \
    {                                                                                                           \
        name, source, text,                                                                                     \
            [](const TempDir& d, const std::string& out) { return Command(tool, d, source, args, out); }       \
    }

const Tool kTools[] = {
    HS_TOOL(HS_PACKTOOL, "packtool", "m.txt", "G a data.bin\n", "SRC OUT"),
    HS_TOOL(HS_SEQC, "seqc", "s.seq", "sequence a\nwait 1\nend\n", "SRC -o OUT"),
    HS_TOOL(HS_MSGC, "msgc", "m.msg", "CE0_0001 Good evening.\n", "SRC -o OUT"),
    HS_TOOL(HS_EDITTOOL, "edittool ngword", "ng.txt", "one\ntwo\n", "ngword SRC OUT"),
    HS_TOOL(HS_EDITTOOL, "edittool parts", "parts.txt", "@data/edit/pack/parts.txt", "parts SRC OUT"),
    HS_TOOL(HS_JOBCHART, "jobchart", "k.chart", "@data/arbeit/pack/karaoke.chart", "karaoke SRC OUT"),
    HS_TOOL(HS_STAGETOOL, "stagetool", "stage.txt", "@data/targetrange/stages/stage1.txt", "SRC OUT"),
    HS_TOOL(HS_SAVEGAME, "savegame", "game.txt", "# a new game\n", "SRC OUT"),
    HS_TOOL(HS_MJTABLES, "mjtables", "roster.txt", "@data/tilehall/tables/roster.txt", "cpp SRC OUT"),
    HS_TOOL(HS_PARLORTOOL, "parlortool", "board.txt", "@data/parlormenus/pack/roulette_board.txt", "board SRC OUT"),
    HS_TOOL(HS_MOVTOOL, "movtool", "m.movie", "@data/movie/video/ev_sample01.movie", "SRC OUT"),
#ifdef HS_HAS_REELPICTOOL
    HS_TOOL(HS_RECORDTOOL, "recordtool", "seed.txt", "@tests/reelsim/mdlutl/hall/diary_seed.txt", "SRC OUT -"),
    {"reelpictool", "r.bin", "RAW",
     [](const TempDir& d, const std::string& out) {
         return Quoted(HS_REELPICTOOL) + " ptfs " + Quoted(out) + " " + Quoted(d / "body.pb") + " " +
                Quoted("gfx/r.bin=" + d / "r.bin");
     }},
#endif
};

std::string SourceText(const Tool& tool) {
    if (tool.text.empty() || tool.text[0] != '@') return tool.text;
    const std::vector<uint8_t> bytes = ReadBytes(std::string(HS_SOURCE_ROOT) + "/" + tool.text.substr(1));
    return std::string(bytes.begin(), bytes.end());
}

// One case per tool, so that the shards share the tools' runs.
class ToolOutput : public ::testing::TestWithParam<Tool> {};

std::string CaseName(const ::testing::TestParamInfo<Tool>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolOutput, ::testing::ValuesIn(kTools), CaseName);

TEST_P(ToolOutput, OnlyANewPathOrARegularFileThatIsNoInputIsWritten) {
    const Tool& tool = GetParam();
    TempDir dir;
    WriteText(dir / "data.bin", "DATA");
    const std::string text = SourceText(tool);
    ASSERT_FALSE(text.empty());
    WriteText(dir / tool.source, text);
    std::string errors;

    // The source named as the output is refused and left as it was.
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / tool.source), &errors), 1);
    EXPECT_NE(errors.find("is one of the inputs"), std::string::npos) << errors;
    const std::vector<uint8_t> source = ReadBytes(dir / tool.source);
    EXPECT_EQ(std::string(source.begin(), source.end()), text);
    // Also through another name of the same file.
    std::filesystem::create_hard_link(dir / tool.source, dir / "alias");
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / "alias"), &errors), 1);

    // Special files stay what they are.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / "fifo"), &errors), 1);
    EXPECT_NE(errors.find("is not a regular file"), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / "folder"), &errors), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));

    // An empty path is no output.
    EXPECT_NE(RunTool(dir, tool.command(dir, ""), &errors), 0);

    // A regular file is replaced, a new path written, nothing left beside them.
    WriteText(dir / "old.out", "old");
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / "old.out"), &errors), 0) << errors;
    EXPECT_GT(ReadBytes(dir / "old.out").size(), 3u);
    EXPECT_EQ(RunTool(dir, tool.command(dir, dir / "sub/new.out"), &errors), 0) << errors;
    EXPECT_EQ(ReadBytes(dir / "sub/new.out"), ReadBytes(dir / "old.out"));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.path().string().find(".out.") != std::string::npos;
    EXPECT_EQ(files, 0u) << "a temporary file was left";
}

// A write that fails (a file-size limit stands in for a full disk): exit 1
// with a message naming the output, the old output kept, no temporary left.
TEST_P(ToolOutput, AFailedWriteExitsNonZeroAndKeepsTheOldOutput) {
    const Tool& tool = GetParam();
    TempDir dir;
    WriteText(dir / "data.bin", std::string(4096, 'D'));
    WriteText(dir / tool.source, SourceText(tool));
    WriteText(dir / "old.out", "old");
    // The limit holds only the tool's own writes; its messages go to a pipe.
    const std::string run = "sh -c \"trap '' XFSZ; ulimit -f 0; exec " + tool.command(dir, dir / "old.out") +
                            "\" 2>&1";
    FILE* p = ::popen(run.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) said.append(buffer, n);
    const int rc = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc << " " << said;
    EXPECT_NE(said.find("cannot write " + (dir / "old.out")), std::string::npos) << said;
    const std::vector<uint8_t> old = ReadBytes(dir / "old.out");
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find("old.out."), std::string::npos) << e.path();
}

#ifdef HS_HAS_REELPICTOOL
// A source word recordtool does not know is shown escaped: a terminal must
// not get the input's control bytes (here a screen clear) through the error.
TEST(ToolOutputs, RecordtoolShowsTheBytesOfABadWordEscaped) {
    TempDir dir;
    WriteText(dir / "seed.txt", "hall 0 Hall 1 1\n\x1b[2J\xff\\'x 1\n");
    WriteText(dir / "long.txt", std::string(5000, 'w') + "\n");
    const struct {
        const char* source;
        std::string said;
    } cases[] = {{"seed.txt", "recordtool: line 2: unknown word '\\x1B[2J\\xFF\\x5C\\x27x'\n"},
                 {"long.txt", "recordtool: line 1: unknown word '" + std::string(40, 'w') + "' (5000 bytes)\n"}};
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(RunTool(dir, Quoted(HS_RECORDTOOL) + " " + Quoted(dir / c.source) + " " + Quoted(dir / "out") + " -",
                          &errors),
                  1);
        EXPECT_EQ(errors, c.said);
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}
#endif

TEST(ToolOutputs, MissingOrFolderInputsFail) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    std::string errors;
    for (const std::string& input : {dir / "missing", dir / "folder"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(RunTool(dir, Quoted(HS_PACKTOOL) + " " + Quoted(input) + " " + Quoted(dir / "p.out"), &errors), 1);
        EXPECT_EQ(RunTool(dir, Quoted(HS_SEQC) + " " + Quoted(input) + " -o " + Quoted(dir / "s.out"), &errors), 1);
#ifdef HS_HAS_REELPICTOOL
        EXPECT_EQ(RunTool(dir,
                          Quoted(HS_REELPICTOOL) + " ptfs " + Quoted(dir / "r.out") + " " + Quoted(dir / "r.pb") +
                              " " + Quoted("x=" + input),
                          &errors),
                  1);
#endif
        EXPECT_FALSE(std::filesystem::exists(dir / "p.out") || std::filesystem::exists(dir / "s.out") ||
                     std::filesystem::exists(dir / "r.out"));
    }
}

// A folder, a pipe nobody writes to and a device that never ends, given as
// the source: refused at once by what they are, and no output is written.
TEST(ToolOutputs, AFolderPipeOrDeviceSourceIsRefusedByWhatItIs) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        const char* tool;
        const char* args;  // SRC: the source, OUT: the output
    } tools[] = {{HS_MSGC, "SRC -o OUT"}, {HS_STAGETOOL, "SRC OUT"}, {HS_SAVEGAME, "SRC OUT"}};
    const struct {
        std::string source;
        std::string redirect;
        const char* said;
    } sources[] = {{dir / "folder", "", "is a directory, not a file"},
                   {dir / "fifo", "", "is not a regular file (a pipe, socket or device)"},
                   {"/dev/stdin", " </dev/zero", "is not a regular file (a pipe, socket or device)"}};
    for (const auto& t : tools) {
        for (const auto& s : sources) {
            SCOPED_TRACE(std::string(t.tool) + " " + s.source);
            std::string line = "timeout 20 " + Quoted(t.tool) + " " + t.args;
            line.replace(line.find("SRC"), 3, Quoted(s.source));
            line.replace(line.find("OUT"), 3, Quoted(dir / "out"));
            std::string errors;
            EXPECT_EQ(RunTool(dir, line + s.redirect, &errors), 1);
            EXPECT_NE(errors.find(s.source + " " + s.said), std::string::npos) << errors;
            EXPECT_FALSE(std::filesystem::exists(dir / "out"));
        }
    }
}

TEST(ToolOutputs, PacktoolEntriesStayInsideTheManifestsFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "m/sub");
    WriteText(dir / "outside.bin", "SECRET");
    WriteText(dir / "m/sub/in.bin", "IN");
    struct Case {
        const char* entry;
        bool ok;
    } cases[] = {
        {"../outside.bin", false},
        {"sub/../../outside.bin", false},
        {"file:/etc/hostname", false},
        {"sub/in.bin", true},
        {"sub/../sub/in.bin", true},
        // Links inside the folder: to a file or a folder outside it, or within it.
        {"out.bin", false},
        {"outdir/outside.bin", false},
        {"inlink.bin", true},
    };
    std::filesystem::create_symlink(dir / "outside.bin", dir / "m/out.bin");
    std::filesystem::create_directory_symlink(dir.Path(), dir / "m/outdir");
    std::filesystem::create_symlink("sub/in.bin", dir / "m/inlink.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteText(dir / "m/m.txt", std::string("G a ") + c.entry + "\n");
        std::string errors;
        const int rc =
            RunTool(dir, Quoted(HS_PACKTOOL) + " " + Quoted(dir / "m/m.txt") + " " + Quoted(dir / "out.pack"), &errors);
        EXPECT_EQ(rc, c.ok ? 0 : 1) << errors;
        if (!c.ok) {
            EXPECT_NE(errors.find("outside the manifest's folder"), std::string::npos) << errors;
        }
    }
}

TEST(ToolOutputs, SeqcRefusesAnUnterminatedQuote) {
    TempDir dir;
    WriteText(dir / "q.seq", "sequence a\nmessage 1 \"CH0_0001\nend\n");
    std::string errors;
    EXPECT_EQ(RunTool(dir, Quoted(HS_SEQC) + " --check " + Quoted(dir / "q.seq"), &errors), 1);
    EXPECT_NE(errors.find("q.seq:2: an unterminated quote"), std::string::npos) << errors;
}

// Several games in one savegame run: each is made from reset records, as
// by a run of its own, and a bad one stops the run with its line.
TEST(ToolOutputs, SavegameMakesEachGameOfARunAsItsOwnRunWould) {
    TempDir dir;
    WriteText(dir / "hurt.txt", "PlayerData.health = 30\n");
    WriteText(dir / "new.txt", "# a new game\n");
    WriteText(dir / "bad.txt", "PlayerData.no_such_field = 1\n");
    std::string errors;
    ASSERT_EQ(RunTool(dir, Quoted(HS_SAVEGAME) + " " + Quoted(dir / "new.txt") + " " + Quoted(dir / "alone.sav"), &errors),
              0)
        << errors;
    ASSERT_EQ(RunTool(dir,
                      Quoted(HS_SAVEGAME) + " " + Quoted(dir / "hurt.txt") + " " + Quoted(dir / "hurt.sav") + " " +
                          Quoted(dir / "new.txt") + " " + Quoted(dir / "new.sav"),
                      &errors),
              0)
        << errors;
    EXPECT_EQ(ReadBytes(dir / "new.sav"), ReadBytes(dir / "alone.sav"));
    EXPECT_NE(ReadBytes(dir / "hurt.sav"), ReadBytes(dir / "alone.sav"));
    EXPECT_EQ(RunTool(dir,
                      Quoted(HS_SAVEGAME) + " " + Quoted(dir / "bad.txt") + " " + Quoted(dir / "bad.sav") + " " +
                          Quoted(dir / "new.txt") + " " + Quoted(dir / "after.sav"),
                      &errors),
              1);
    EXPECT_NE(errors.find("bad.txt:1:"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "after.sav"));
    EXPECT_EQ(RunTool(dir, Quoted(HS_SAVEGAME) + " " + Quoted(dir / "new.txt") + " " + Quoted(dir / "x.sav") + " " +
                               Quoted(dir / "new.txt"),
                      &errors),
              2);
}

}  // namespace
