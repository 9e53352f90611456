// The runner's road controls as a program: a prepared game in, the records
// out, requests queued behind the first scene, disc files read from
// elsewhere, and the limits that make every run end.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/RoadControls.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/TraceControl.h"
#include "overlay_test_util.h"

namespace {
using overlay_test::Lines;
using overlay_test::ReadText;
using overlay_test::RunOutput;
using overlay_test::TempDir;

using overlay_test::RunHostcore;

// A save image of a new game changed by `lines` (as a prepared game's source).
std::vector<uint8_t> PreparedGame(const std::vector<std::string>& lines) {
    GameDataControl::Reset();
    std::string why;
    for (const std::string& line : lines) EXPECT_TRUE(RecordFields::ApplyLine(line, &why)) << line << ": " << why;
    std::vector<uint8_t> image = SaveDataDialogControl::Image();
    GameDataControl::Reset();
    return image;
}

TEST(RunnerRoad, ThePreparedGameIsWhatTheRecordsReadBack) {
    TempDir tmp;
    ASSERT_TRUE(overlay_test::WriteBytes(
        tmp / "game.sav", PreparedGame({"PlayerData.money = 123456", "PlayerData.chips = 789",
                                        "CasinoSession.min_bet = 50", "MiniGameRecords@1092:s32 = 30000"})));
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--load", tmp / "game.sav",
                               "--records-out", tmp / "records.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string json = ReadText(tmp / "records.json");
    for (const char* field : {"\"money\": 123456", "\"chips\": 789", "\"min_bet\": 50", "\"1092\": 30000"})
        EXPECT_NE(json.find(field), std::string::npos) << field << " in\n" << json.substr(0, 2000);

    // Without --load the run starts from a new game.
    r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--records-out", tmp / "records.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadText(tmp / "records.json").find("\"money\": 0, \"chips\": 0"), std::string::npos);
}

// Writes the records to `path` under a file-size limit of 1 KB (a stand-in
// for a full disk), says the error on stderr and exits 0 when the write failed.
[[noreturn]] void WriteRecordsPastTheLimit(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    RoadControls::Options options;
    options.recordsOut = path;
    std::string error;
    const bool written = RoadControls::WriteRecords(options, &error);
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(written ? 1 : 0);
}

// The records on a disk that takes no more: the run is told why, the file
// keeps what it held, and nothing is left beside it (it used to be left empty).
TEST(RunnerRoad, RecordsThatCannotBeWrittenWholeLeaveTheFileAsItWas) {
    TempDir tmp;
    const std::string path = tmp / "records.json";
    ASSERT_TRUE(overlay_test::WriteText(path, "old records"));
    EXPECT_EXIT(WriteRecordsPastTheLimit(path), ::testing::ExitedWithCode(0),
                "^--records-out: cannot write .*/records.json: File too large\n$");
    EXPECT_EQ(ReadText(path), "old records");
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        EXPECT_EQ(e.path().filename(), "records.json") << "left beside it: " << e.path();
}

struct BadSave {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> damage;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadSave& c) { return os << c.name; }

const BadSave kBadSaves[] = {
    {"CutShort", [](std::vector<uint8_t>* image) { image->pop_back(); }, "is cut short"},
    {"ByteAfterTheEnd", [](std::vector<uint8_t>* image) { image->push_back(0); }, "bytes after the last record"},
    {"Empty", [](std::vector<uint8_t>* image) { image->clear(); }, "shorter than its header"},
    {"NotASave", [](std::vector<uint8_t>* image) { (*image)[0] ^= 0xFF; }, "not a save image"},
    {"RecordResized", [](std::vector<uint8_t>* image) { (*image)[16] ^= 0x01; }, "record 0 has"},
    {"RecordChanged", [](std::vector<uint8_t>* image) { image->back() ^= 0x01; }, "checksum does not match"},
};

class RunnerBadSave : public ::testing::TestWithParam<BadSave> {};

// Refused before anything runs: no scene, no records written.
TEST_P(RunnerBadSave, IsRefusedWithItsPathAndNothingWritten) {
    TempDir tmp;
    std::vector<uint8_t> image = PreparedGame({"PlayerData.money = 1"});
    GetParam().damage(&image);
    ASSERT_TRUE(overlay_test::WriteBytes(tmp / "game.sav", image));
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--load", tmp / "game.sav",
                               "--records-out", tmp / "records.json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--load: '" + (tmp / "game.sav") + "' is not a usable save image: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "records.json"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerBadSave, ::testing::ValuesIn(kBadSaves),
                         [](const ::testing::TestParamInfo<BadSave>& info) { return info.param.name; });

TEST(RunnerRoad, ThenQueuesRequestsBehindTheFirstSceneInOrder) {
    // Scene 9000 {1, 4} queues 9001 in front and 9000 {1} behind; the --then
    // requests come after what the scenes queued.
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "1", "4", "--then", "9001",
                               "2", "--then", "9000", "3", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (std::vector<std::string>{"scene 9000 (testalpha) args 1 4 0", "scene 9001 (testbeta) args 4 0 0",
                                               "scene 9001 (testbeta) args 2 0 0", "scene 9000 (testalpha) args 3 0 0",
                                               "scene 9000 (testalpha) args 1 0 0",
                                               "end: 11 frames, 5 scenes, no scene left", "pending: none"}));
}

// The scene's pack is read from the mapped file: a damaged one outside the
// disc fails the run by its disc name, a good copy runs it.
TEST(RunnerRoad, DiscFileReadsTheMappedHostFile) {
    TempDir tmp;
    ASSERT_TRUE(overlay_test::WriteText(tmp / "damaged.pack", std::string(40, 'x')));
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--disc-file",
                               "res/testalpha.pack=" + (tmp / "damaged.pack")});
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out[1], "error: ResourceManager: cannot load pack \"res/testalpha.pack\": it is not a valid pack (bad magic)")
        << r.out[1];

    std::filesystem::copy_file(overlay_test::TestDisc() + "/res/testalpha.pack", tmp / "good.pack");
    r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--disc-file",
                     "./res//testalpha.pack=" + (tmp / "good.pack")});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(RunnerRoad, WithoutFramesTheRunStopsAtTheDefaultLimit) {
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "100000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (std::vector<std::string>{
                         "scene 9000 (testalpha) args 100000 0 0",
                         "end: 36000 frames, 1 scenes, stopped at the default frame limit of 36000 frames (the scene "
                         "had not ended)",
                         "pending: none"}));
}

// The file keeps whole lines up to the limit, and the run fails saying so;
// an events-only file alike (the scene's events alone pass the limit).
TEST(RunnerRoad, ATraceFileAtItsSizeLimitEndsTheRun) {
    for (const char* option : {"--trace", "--trace-events"}) {
        SCOPED_TRACE(option);
        TempDir tmp;
        RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "100000", option,
                                   tmp / "trace.jsonl", "--trace-limit", "1"});
        EXPECT_EQ(r.status, 1);
        const std::string message =
            "the trace file '" + (tmp / "trace.jsonl") + "' reached its size limit of 1048576 bytes (--trace-limit)";
        EXPECT_NE(r.err.find("hostcore: stopped by an error: " + message), std::string::npos) << r.err;
        const std::string trace = ReadText(tmp / "trace.jsonl");
        EXPECT_LE(trace.size(), 1048576u);
        EXPECT_GT(trace.size(), 1048576u - 200u);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        for (const std::string& line : Lines(trace)) ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
        ASSERT_GE(r.out.size(), 2u);
        EXPECT_LT(r.out[r.out.size() - 2].find(" frames"), r.out[r.out.size() - 2].find(message));
    }
}

// <args> and then <more>: one run's command line built on another's.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Two scenes, so that a trace runs over a scene change and an overlay's
// unload.
std::vector<std::string> TwoScenes() {
    return {"--disc", overlay_test::TestDisc(), "--scene", "9000", "3", "--then", "9001", "2", "--frames", "40"};
}

// The op name of a trace line.
std::string OpOf(const std::string& line) {
    const size_t at = line.find(",\"op\":\"") + 7;
    return line.substr(at, line.find('"', at) - at);
}

// --trace-events writes the full trace's event lines byte for byte, and
// nothing else; the run and its records do not change. Two scenes, so that
// the lines run over a scene change and an overlay's unload.
TEST(RunnerRoad, AnEventsOnlyTraceIsTheFullTracesEventLines) {
    TempDir tmp;
    const std::vector<std::string> run = TwoScenes();
    RunOutput withFull = RunHostcore(With(run, {"--trace", tmp / "full.jsonl", "--records-out", tmp / "full.json"}));
    RunOutput withEvents =
        RunHostcore(With(run, {"--trace-events", tmp / "events.jsonl", "--records-out", tmp / "events.json"}));
    ASSERT_EQ(withFull.status, 0) << withFull.err;
    ASSERT_EQ(withEvents.status, 0) << withEvents.err;
    EXPECT_EQ(withEvents.out, withFull.out);
    EXPECT_EQ(ReadText(tmp / "events.json"), ReadText(tmp / "full.json"));
    std::vector<std::string> fullEvents, calls;
    for (const std::string& line : Lines(ReadText(tmp / "full.jsonl")))
        (HostTrace::IsOperation(OpOf(line)) ? calls : fullEvents).push_back(line);
    const std::vector<std::string> got = Lines(ReadText(tmp / "events.jsonl"));
    EXPECT_FALSE(calls.empty()) << "the full trace holds the host's calls";
    ASSERT_GT(fullEvents.size(), 4u);
    EXPECT_EQ(got, fullEvents);
}

// --trace-calls keeps the named host operations' lines in the events-only
// file: it is then the full trace's lines of the events and those operations,
// byte for byte and in order; the other calls stay out.
TEST(RunnerRoad, KeptCallsAreTheFullTracesLinesOfThoseCalls) {
    TempDir tmp;
    const std::vector<std::string> run = TwoScenes();
    RunOutput withFull = RunHostcore(With(run, {"--trace", tmp / "full.jsonl"}));
    ASSERT_EQ(withFull.status, 0) << withFull.err;
    const std::vector<std::string> fullLines = Lines(ReadText(tmp / "full.jsonl"));
    struct Kept {
        const char* list;                // --trace-calls
        std::vector<std::string> calls;  // what it keeps
        size_t least;                    // kept lines at least
    };
    // The scenes end twice and the runner clears the scene draw twice; no
    // graphics flag is ever set.
    const Kept kKept[] = {
        {"SceneManager::EndScene", {"SceneManager::EndScene"}, 2},
        {"RewardSystem::SetSceneDraw,SceneManager::EndScene", {"RewardSystem::SetSceneDraw", "SceneManager::EndScene"},
         4},
        {"SceneManager::EndScene,SceneManager::EndScene", {"SceneManager::EndScene"}, 2},
        {"Graphics::SetFlag", {}, 0},
    };
    for (const Kept& k : kKept) {
        SCOPED_TRACE(k.list);
        RunOutput r = RunHostcore(With(run, {"--trace-events", tmp / "kept.jsonl", "--trace-calls", k.list}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, withFull.out);
        std::vector<std::string> want;
        size_t calls = 0;
        for (const std::string& line : fullLines) {
            const std::string op = OpOf(line);
            const bool kept = std::find(k.calls.begin(), k.calls.end(), op) != k.calls.end();
            if (kept) ++calls;
            if (kept || !HostTrace::IsOperation(op)) want.push_back(line);
        }
        EXPECT_GE(calls, k.least);
        EXPECT_EQ(Lines(ReadText(tmp / "kept.jsonl")), want);
    }
}

// --trace-digest writes one line for the whole trace, whatever file the run
// keeps: runs alike give the same line, a run that plays otherwise another.
TEST(RunnerRoad, ATraceDigestSumsTheWholeTraceWhateverTheFileKeeps) {
    TempDir tmp;
    const std::vector<std::string> run = TwoScenes();
    auto digest = [&tmp](const std::vector<std::string>& args, const std::vector<std::string>& trace,
                         RunOutput* out = nullptr) {
        RunOutput r = RunHostcore(With(With(args, trace), {"--trace-digest", tmp / "digest.txt"}));
        EXPECT_EQ(r.status, 0) << r.err;
        if (out) *out = r;
        return ReadText(tmp / "digest.txt");
    };
    RunOutput withDigest;
    const std::string full = digest(run, {"--trace", tmp / "full.jsonl"}, &withDigest);
    RunOutput plain = RunHostcore(run);
    EXPECT_EQ(withDigest.out, plain.out);
    const std::string count = std::to_string(Lines(ReadText(tmp / "full.jsonl")).size());
    EXPECT_TRUE(std::regex_match(full, std::regex("[0-9a-f]{32} " + count + "\n"))) << full << " for " << count;
    struct Same {
        const char* name;
        std::vector<std::string> trace;
    };
    const Same kSame[] = {
        {"Again", {"--trace", tmp / "again.jsonl"}},
        {"EventsOnly", {"--trace-events", tmp / "events.jsonl"}},
        {"EventsAndACall", {"--trace-events", tmp / "kept.jsonl", "--trace-calls", "SceneManager::EndScene"}},
    };
    for (const Same& c : kSame) EXPECT_EQ(digest(run, c.trace), full) << c.name;

    // One frame more in the first scene; the pad held in the second.
    ASSERT_TRUE(overlay_test::WriteText(tmp / "pad.txt", "0 0x10\n"));
    const std::vector<std::string> longer = {"--disc", overlay_test::TestDisc(), "--scene", "9000", "4", "--then",
                                             "9001", "2", "--frames", "40"};
    const std::vector<std::string> padded = With(run, {"--pad", tmp / "pad.txt"});
    for (const auto& other : {longer, padded}) {
        EXPECT_NE(digest(other, {"--trace-events", tmp / "other.jsonl"}), full);
        EXPECT_NE(ReadText(tmp / "other.jsonl"), ReadText(tmp / "events.jsonl"));
    }

    // A digest that cannot be written fails the run, before it starts or at its end.
    RunOutput r =
        RunHostcore(With(run, {"--trace-events", tmp / "events.jsonl", "--trace-digest", tmp / "none/digest.txt"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("hostcore: --trace-digest: cannot write '" + (tmp / "none/digest.txt") + "'"),
              std::string::npos)
        << r.err;
    r = RunHostcore(With(run, {"--trace-events", tmp / "events.jsonl", "--trace-digest", "/dev/full"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("hostcore: --trace-digest: cannot write '/dev/full'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, plain.out);
}

// --records-at writes, from one run, what runs cut at those frames write
// with --records-out: at a scene change, and (a frame inside a scene) at
// the end of that scene. (The test scenes leave the records alone: the
// whole game's road reads a purse and a shift's records this way.)
TEST(RunnerRoad, RecordsAtAreTheRecordsOfRunsCutThere) {
    TempDir tmp;
    const std::vector<std::string> road = {"--disc", overlay_test::TestDisc(), "--scene", "9000", "2", "3", "4"};
    RunOutput r = RunHostcore(With(road, {"--records-at", "2", tmp / "at2.json", "--records-at", "3", tmp / "at3.json",
                                          "--records-at", "6", tmp / "at6.json", "--records-out", tmp / "end.json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [frames, file] : {std::pair<const char*, const char*>{"2", "at2.json"}, {"5", "at3.json"},
                                       {"6", "at6.json"}}) {
        SCOPED_TRACE(file);
        RunOutput cut = RunHostcore(With(road, {"--frames", frames, "--records-out", tmp / "cut.json"}));
        ASSERT_EQ(cut.status, 0) << cut.err;
        EXPECT_EQ(ReadText(tmp / file), ReadText(tmp / "cut.json"));
    }
    EXPECT_EQ(ReadText(tmp / "at6.json"), ReadText(tmp / "end.json"));

    // A frame the run never reaches fails it, the earlier files written.
    r = RunHostcore(With(road, {"--records-at", "1", tmp / "early.json", "--records-at", "7", tmp / "late.json"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("hostcore: --records-at 7: the run ended at frame 6 before a scene ended there"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadText(tmp / "early.json"), ReadText(tmp / "at2.json"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "late.json"));
}

struct BadRoadOption {
    const char* name;
    std::vector<std::string> args;  // "DISC" the test disc, "TMP" a scratch directory
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadRoadOption& c) { return os << c.name; }

const BadRoadOption kBadRoadOptions[] = {
    {"SeedNotANumber", {"--seed", "seven"}, "--seed: 'seven' is not a seed"},
    {"SeedNegative", {"--seed", "-1"}, "--seed: '-1' is not a seed"},
    {"SeedTwice", {"--seed", "1", "--seed", "2"}, "--seed given twice"},
    {"LoadMissing", {"--load", "/nonexistent/game.sav"}, "--load: '/nonexistent/game.sav' cannot be read"},
    {"LoadDirectory", {"--load", "TMP"}, "' is a directory"},
    {"ThenUnknownScene", {"--then", "4242"}, "--then: 4242 is not in hostcore's scene table"},
    {"ThenFourArguments", {"--then", "9001", "1", "2", "3", "4"}, "--then takes at most 3 arguments"},
    {"ThenBadArgument", {"--then", "9001", "x"}, "--then argument 1: 'x' is not a 32-bit number"},
    {"RecordsOutDirectory", {"--records-out", "TMP"}, "' is a directory"},
    {"RecordsOutNoDirectory",
     {"--records-out", "/nonexistent/dir/records.json"},
     "--records-out: '/nonexistent/dir/records.json' cannot be written"},
    {"RecordsAtFrameZero", {"--records-at", "0", "TMP/r.json"}, "--records-at: '0' is not a frame"},
    {"RecordsAtNoFile", {"--records-at", "5"}, "--records-at needs a frame and a file"},
    {"RecordsAtDirectory", {"--records-at", "5", "TMP"}, "' is a directory"},
    {"RecordsAtSameFileTwice",
     {"--records-out", "TMP/r.json", "--records-at", "5", "TMP/r.json"},
     "--records-at: '"},
    {"DiscFileNoEquals", {"--disc-file", "config/start_info.xml"}, "is not NAME=PATH"},
    {"DiscFileLeavesTheDisc", {"--disc-file", "../start_info.xml=TMP/f"}, "'../start_info.xml' is not a path on the disc"},
    {"DiscFileAbsoluteName", {"--disc-file", "/etc/hosts=TMP/f"}, "'/etc/hosts' is not a path on the disc"},
    {"DiscFileDirectory", {"--disc-file", "res/testalpha.pack=TMP"}, "' is a directory"},
    {"DiscFileMissing", {"--disc-file", "res/testalpha.pack=TMP/none"}, "--disc-file: cannot read '"},
    // A name the disc lacks would never be read: the mapping would silently do nothing.
    {"DiscFileNotOnTheDisc",
     {"--disc-file", "config/start_info.xml=TMP/f"},
     "--disc-file: 'config/start_info.xml' is not a file on the disc"},
    {"DiscFileNamesADiscFolder", {"--disc-file", "res=TMP/f"}, "--disc-file: 'res' is not a file on the disc"},
    // However it is spelt, a second mapping of one name would hide the first.
    {"DiscFileTwice",
     {"--disc-file", "res/testalpha.pack=TMP/f", "--disc-file", "./res//testalpha.pack=TMP/f"},
     "--disc-file: './res//testalpha.pack' is given twice"},
    {"TraceLimitZero", {"--trace-limit", "0"}, "--trace-limit: '0' is not a size in megabytes"},
    {"ThinkShareBelowAPiece", {"--think-share", "69"}, "--think-share: '69' is not a share of steps (70 to 1000000)"},
    {"ThinkShareTooBig", {"--think-share", "1000001"}, "--think-share: '1000001' is not a share of steps"},
    {"DebugLevelAboveNine", {"--debug-level", "10"}, "--debug-level: '10' is not a debug level (0 to 9)"},
    {"ThinkShareTwice", {"--think-share", "6000", "--think-share", "70"}, "--think-share given twice"},
};

class RunnerRoadOptions : public ::testing::TestWithParam<BadRoadOption> {};

TEST_P(RunnerRoadOptions, AreRefusedWithStatus2BeforeAnySceneRuns) {
    TempDir tmp;
    ASSERT_TRUE(overlay_test::WriteText(tmp / "f", "file"));
    std::vector<std::string> args = {"--disc", overlay_test::TestDisc(), "--scene", "9000"};
    for (std::string a : GetParam().args) {
        if (a.find("TMP") != std::string::npos) a.replace(a.find("TMP"), 3, tmp.Path());
        args.push_back(a);
    }
    RunOutput r = RunHostcore(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("hostcore: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerRoadOptions, ::testing::ValuesIn(kBadRoadOptions),
                         [](const ::testing::TestParamInfo<BadRoadOption>& info) { return info.param.name; });
}  // namespace
