// The hostcore runner as a program: its command line, its output and its
// exit status, run on the test disc.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "overlay_test_util.h"
#include "host/OverlayHeader.h"

namespace {
using overlay_test::TempDir;

using overlay_test::Lines;
using overlay_test::ReadText;
using overlay_test::RunOutput;

using overlay_test::RunHostcore;

TEST(Runner, FollowsTheScenesToTheEndAndSummarises) {
    TempDir tmp;
    // The first argument is the scene's length in frames and the others move down one place in the
    // request it queues. So 9000 (2 3 4) runs 2 frames, 9001 (3 4 0) runs 3 and 9000 (1 0 0) runs
    // 1, which makes the 6 frames and 3 scenes of the end line.
    RunOutput r = RunHostcore(
        {"--disc", overlay_test::TestDisc(), "--scene", "9000", "2", "3", "4", "--trace", tmp / "trace.jsonl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (std::vector<std::string>{"scene 9000 (testalpha) args 2 3 4", "scene 9001 (testbeta) args 3 4 0",
                                               "scene 9000 (testalpha) args 1 0 0",
                                               "end: 6 frames, 3 scenes, no scene left", "pending: none"}));
    // The trace holds every recorded call, frame by frame, as JSON lines.
    std::vector<std::string> trace = Lines(ReadText(tmp / "trace.jsonl"));
    // One update is recorded for each frame, so these lines count the frames independently of the
    // runner's own summary.
    std::vector<std::string> updates;
    for (const std::string& line : trace)
        if (line.find("\"op\":\"TestOverlay::Update\"") != std::string::npos) updates.push_back(line);
    ASSERT_EQ(updates.size(), 6u);
    // Frames are numbered from 0 across the whole run and do not start again with a scene; the
    // sixth update is therefore frame 5, although it is the first of its scene.
    EXPECT_EQ(updates[0], "{\"frame\":0,\"op\":\"TestOverlay::Update\",\"args\":[\"alpha\",1]}");
    EXPECT_EQ(updates[5], "{\"frame\":5,\"op\":\"TestOverlay::Update\",\"args\":[\"alpha\",1]}");
    // The request is recorded with all three arguments, the one the scene has no value for as 0.
    EXPECT_NE(ReadText(tmp / "trace.jsonl").find("\"op\":\"SceneManager::PushScene\",\"args\":[9001,3,4,0]"),
              std::string::npos);
}

TEST(Runner, FrameLimitStopsTheRunAndListsWhatIsPending) {
    // The scene ends by itself after 2 frames, just as the limit of 2 is reached. Its requests are
    // already queued but 9001 is not opened, so both are listed as pending. The hexadecimal 0x7 is
    // accepted and printed as 7.
    RunOutput r =
        RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "2", "0x7", "-5", "--frames", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              (std::vector<std::string>{"scene 9000 (testalpha) args 2 7 -5",
                                        "end: 2 frames, 1 scenes, stopped at the frame limit (before the next scene)",
                                        "pending: 9001 (7 -5 0), 9000 (1 0 0)"}));
    // Here the limit of 3 falls inside a scene of 5 frames. The scene has not come to queue its
    // successors, so nothing is pending. Reaching the limit is no error in either run: the status
    // stays 0.
    r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "5", "--frames", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              (std::vector<std::string>{"scene 9000 (testalpha) args 5 0 0",
                                        "end: 3 frames, 1 scenes, stopped at the frame limit (the scene had not ended)",
                                        "pending: none"}));
}

TEST(Runner, RefusedImageEndsTheRunWithAnErrorStatus) {
    TempDir disc;
    std::vector<uint8_t> image = overlay_test::TestImage("testalpha");
    ASSERT_FALSE(image.empty());
    // Only the initialiser count at byte 4 is changed; the rest of the image is as built, so the
    // refusal can come from nothing but this count.
    WriteU16LE(image.data() + 4, 1);
    // This overlay image is all the disc holds. The run is refused at the load, before a resource
    // could be asked for.
    ASSERT_TRUE(overlay_test::WriteBytes(disc / "overlay/testalpha.ovl", image));
    RunOutput r = RunHostcore({"--disc", disc.Path(), "--scene", "9000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("hostcore: stopped by an error: overlay image overlay/testalpha.ovl refused: "
                         "static-initialiser count 1"),
              std::string::npos)
        << r.err;
    // The scene line, the end line and the pending line: a refused image still gets its full
    // summary, with 0 frames run.
    ASSERT_EQ(r.out.size(), 3u);
    // rfind with position 0 finds the text only at the very start, so comparing its result with 0
    // is a prefix test. The other tests here use it in the same way.
    EXPECT_EQ(r.out[1].rfind("end: 0 frames, 1 scenes, stopped by an error: overlay image overlay/testalpha.ovl "
                             "refused: static-initialiser count 1",
                             0),
              0u)
        << r.out[1];
}

// A resource the scene needs and cannot open is reported on the normal
// output and fails the run, even without --verbose.
TEST(Runner, ADamagedResourceFailsTheRunAndSaysWhy) {
    // The damage is done to a private copy, as the other tests run on the shared test disc.
    TempDir disc;
    std::filesystem::copy(overlay_test::TestDisc(), disc.Path(), std::filesystem::copy_options::recursive);
    // Ten bytes of plain text, filled up with zeroes to 40. The expected complaint is about the
    // magic, so the resource should not be refused for being too short first.
    std::vector<uint8_t> nested = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'c', 'k'};
    nested.resize(40, 0);
    // The outer pack is well formed and has both entries under their hashed names. Only the inner
    // pack is bad, which shows that an error inside a resource is reported with the file that
    // holds it.
    ASSERT_TRUE(overlay_test::WriteBytes(
        disc / "res/testalpha.pack",
        PackWriter::Build({{HashName("greeting.txt"), {'h', 'i'}}, {HashName("nested.pack"), nested}})));
    RunOutput r = RunHostcore({"--disc", disc.Path(), "--scene", "9000", "5"});
    EXPECT_EQ(r.status, 1);
    const std::string error = "PackReader: corrupt pack (bad magic) in resource 0xF83ED1DD of res/testalpha.pack";
    // The same sentence must appear three times: as an error line when it happens, as the reason
    // in the end line, and on stderr below. The run stops after the first frame although the scene
    // was asked for 5.
    EXPECT_EQ(r.out,
              (std::vector<std::string>{"scene 9000 (testalpha) args 5 0 0", "error: " + error,
                                        "end: 1 frames, 1 scenes, stopped after an error: " + error, "pending: none"}));
    EXPECT_NE(r.err.find("hostcore: stopped after an error: " + error), std::string::npos) << r.err;

    // So is the pack itself, when the overlay ships one and it is gone.
    std::filesystem::remove(disc / "res/testalpha.pack");
    // With the file gone altogether the message names the overlay that needs it. No argument is
    // given, as the run must fail before the scene's length matters.
    r = RunHostcore({"--disc", disc.Path(), "--scene", "9000"});
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out[1], "error: resource pack res/testalpha.pack of overlay testalpha is missing");
}

TEST(Runner, AFailedTraceWriteFailsTheRun) {
    // On Linux /dev/full can be opened, but writing to it fails as if the disk were full. The
    // option is thus accepted, and the failure comes during the run with status 1, unlike a path
    // that cannot be opened, which is refused with status 2.
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "3", "--trace", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("hostcore: stopped by an error: a write to the trace file '/dev/full' failed"),
              std::string::npos)
        << r.err;
    ASSERT_FALSE(r.out.empty());
    // The summary is still printed after the failed write: the pending line comes last and the end
    // line, with the reason, just before it.
    EXPECT_EQ(r.out.back().rfind("pending:", 0), 0u);
    EXPECT_NE(r.out[r.out.size() - 2].find("stopped by an error: a write to the trace file '/dev/full' failed"),
              std::string::npos);
}

TEST(Runner, VerboseEchoesTheConsoleToStderr) {
    TempDir emptyDisc;
    // The battle's overlay is on every disc: a disc without it is damaged.
    const std::string report = "DiskFile: cannot open \"overlay/battle.ovl\"";
    // The same failing run twice, with --verbose as the only difference. Both end with status 1,
    // so the switch changes what is shown and not how the run ends.
    RunOutput quiet = RunHostcore({"--disc", emptyDisc.Path(), "--scene", "2"});
    RunOutput verbose = RunHostcore({"--disc", emptyDisc.Path(), "--scene", "2", "--verbose"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(verbose.status, 1);
    // The console's report about the file must be absent without the switch and present with it.
    EXPECT_EQ(quiet.err.find(report), std::string::npos) << quiet.err;
    EXPECT_NE(verbose.err.find(report), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("hostcore: stopped by an error: overlay image overlay/battle.ovl for scene 2 "
                               "cannot be read"),
              std::string::npos);
}

// A command line that must be refused, with the text that says why.
struct BadCommandLine {
    // Also the gtest name of the case, so it must be unique and made of letters and digits only.
    const char* name;
    // "FIFO" stands for a named pipe made for the case. A placeholder is replaced only when it is
    // the whole argument.
    std::vector<std::string> args;  // "DISC" stands for the test disc, "PAD" for a malformed pad script
    // Looked for anywhere in stderr, so it can leave out what changes from run to run, such as the
    // temporary folder in front of "/pad.txt".
    const char* message;
};

// Lets gtest show a failing case by its name.
std::ostream& operator<<(std::ostream& os, const BadCommandLine& c) { return os << c.name; }

// The number cases sit just past a limit: 4294967296 is one more than an unsigned 32-bit id can
// hold, and 2147483648 one more than a signed 32-bit argument. An argument can also be a valid
// number and still be refused, because it lies outside the range its scene takes. A new option
// needs its cases here for a missing, an empty and a repeated value, as far as they apply to it.
const BadCommandLine kBadCommandLines[] = {
    {"Nothing", {}, "--disc is required"},
    {"NoScene", {"--disc", "DISC"}, "--scene is required"},
    {"DiscMissing",
     {"--disc", "/nonexistent/disc", "--scene", "9000"},
     "--disc: '/nonexistent/disc' is not a directory"},
    {"DiscEmpty", {"--disc", "", "--scene", "9000"}, "--disc needs a value, not an empty one"},
    {"SceneNotANumber", {"--disc", "DISC", "--scene", "title"}, "--scene: 'title' is not a scene id"},
    {"SceneUnknown", {"--disc", "DISC", "--scene", "4242"}, "--scene: 4242 is not in hostcore's scene table"},
    {"StopAtUnknown",
     {"--disc", "DISC", "--scene", "9000", "--stop-at", "4242"},
     "--stop-at: 4242 is not in hostcore's scene table"},
    {"SceneTooLarge", {"--disc", "DISC", "--scene", "4294967296"}, "--scene: '4294967296' is not a scene id"},
    {"SceneMissingValue", {"--disc", "DISC", "--scene"}, "--scene needs a value"},
    {"FourArguments",
     {"--disc", "DISC", "--scene", "9000", "1", "2", "3", "4"},
     "--scene takes at most 3 arguments, '4' is one too many"},
    {"ArgumentNotANumber",
     {"--disc", "DISC", "--scene", "9000", "1", "2x"},
     "scene argument 2: '2x' is not a 32-bit number"},
    {"ArgumentOutOfRange",
     {"--disc", "DISC", "--scene", "9000", "2147483648"},
     "scene argument 1: '2147483648' is not a 32-bit number"},
    {"ArgumentBareHexPrefix",
     {"--disc", "DISC", "--scene", "9000", "0x"},
     "scene argument 1: '0x' is not a 32-bit number"},
    // A value outside what --list-scenes gives for the scene.
    {"ArgumentOutsideTheScenesRange",
     {"--disc", "DISC", "--scene", "15", "9"},
     "scene argument 1: 9 is outside 0 to 8 for scene 15 (PASSAGE: 0 to 8)"},
    {"ArgumentBelowTheScenesRange",
     {"--disc", "DISC", "--scene", "1010", "0"},
     "scene argument 1: 0 is outside 1 to 7 for scene 1010 (PAGE: the first sub-screen (1 to 7))"},
    {"SecondArgumentOutsideItsRange",
     {"--disc", "DISC", "--scene", "107", "6", "4"},
     "scene argument 2: 4 is outside 0 to 3 for scene 107 (HOSTESS COSTUME: 0 to 6, 0 to 3)"},
    // The vector game's number names its movies and sound bank: past the
    // disc's last game it would fail there, after the scene had opened.
    {"VectorGamePastTheLast",
     {"--disc", "DISC", "--scene", "10", "11"},
     "scene argument 1: 11 is outside 0 to 10 for scene 10 (GAME STAKE:"},
    {"VectorGameNegativeStake",
     {"--disc", "DISC", "--scene", "10", "8", "-100"},
     "scene argument 2: -100 is outside 0 to 2147483647 for scene 10 (GAME STAKE:"},
    // The title's states have gaps: one inside their span is refused too.
    {"TitleStateBetweenItsStates",
     {"--disc", "DISC", "--scene", "0", "3"},
     "scene argument 1: 3 is not one of the values scene 0 takes (STATE [A B]:"},
    {"TitleStatePastTheLast",
     {"--disc", "DISC", "--scene", "9000", "--then", "0", "1001"},
     "--then argument 1: 1001 is outside 0 to 1000 for scene 0 (STATE [A B]:"},
    {"DojoMenuPastTheLast",
     {"--disc", "DISC", "--scene", "8", "7"},
     "scene argument 1: 7 is outside 0 to 6 for scene 8 (MENU A B:"},
    {"TargetBookVariantPastTheLast",
     {"--disc", "DISC", "--scene", "210", "2"},
     "scene argument 1: 2 is outside 0 to 1 for scene 210 (VARIANT: the book's variant, 0 or 1)"},
    // An argument left out is 0, which a scene's range may not hold.
    {"ArgumentLeftOutOutsideTheScenesRange",
     {"--disc", "DISC", "--scene", "1010"},
     "scene argument 1: 0 is outside 1 to 7 for scene 1010 (PAGE: the first sub-screen (1 to 7)); an argument left "
     "out is 0"},
    {"ThenArgumentLeftOutOutsideTheScenesRange",
     {"--disc", "DISC", "--scene", "9000", "--then", "138"},
     "--then argument 1: 0 is outside 1 to 2 for scene 138 (KIND: 1 host, 2 guest (with --adhoc)); an argument left "
     "out is 0"},
    // The request the run would refuse from scene 9000 (Runner,
    // AQueuedRequestOutsideItsScenesRangeIsRefusedAsTheCommandLinesIs).
    {"ThenArgumentAsAScenesRequest",
     {"--disc", "DISC", "--scene", "9000", "--then", "9001", "4", "5000"},
     "--then argument 2: 5000 is outside -1000 to 1000 for scene 9001 (FRAMES X Y: X -1000 to 1000)"},
    {"ThenArgumentOutsideItsRange",
     {"--disc", "DISC", "--scene", "9000", "--then", "152", "-1"},
     "--then argument 1: -1 is outside 0 to 2 for scene 152 (LIST: 0 to 2)"},
    {"FramesZero", {"--disc", "DISC", "--scene", "9000", "--frames", "0"}, "--frames: '0' is not a frame count"},
    {"FramesNegative", {"--disc", "DISC", "--scene", "9000", "--frames", "-3"}, "--frames: '-3' is not a frame count"},
    {"FramesTooMany",
     {"--disc", "DISC", "--scene", "9000", "--frames", "100000001"},
     "--frames: '100000001' is not a frame count"},
    {"FramesMissingValue", {"--disc", "DISC", "--scene", "9000", "--frames"}, "--frames needs a value"},
    {"UnknownOption", {"--disc", "DISC", "--scene", "9000", "--fast"}, "unknown option --fast"},
    {"MisspeltOption", {"--disc", "DISC", "--scene", "9000", "--frmaes", "5"},
     "unknown option --frmaes (did you mean --frames?)"},
    {"SwitchWithAValue", {"--disc", "DISC", "--scene", "9000", "--verbose=1"}, "--verbose takes no value"},
    {"UnknownLetter", {"--disc", "DISC", "-x", "--scene", "9000"}, "unknown option -x"},
    {"StrayArgument", {"--disc", "DISC", "stray", "--scene", "9000"}, "unexpected argument 'stray'"},
    {"SceneTwice", {"--disc", "DISC", "--scene", "9000", "--scene", "9001"}, "--scene given twice"},
    {"AdhocNoLinkName", {"--disc", "DISC", "--scene", "9000", "--adhoc", "0:1:@"}, "--adhoc: '0:1:@' is not OWN:PEER"},
    {"AdhocNeitherPortNorName",
     {"--disc", "DISC", "--scene", "9000", "--adhoc", "0:1:link"},
     "--adhoc: '0:1:link' is not OWN:PEER:PORT or OWN:PEER:@NAME"},
    // Refused at once, not after the 20 s wait for a peer.
    {"AdhocLinkNameTooLong",
     {"--disc", "DISC", "--scene", "9000", "--adhoc", "0:1:@" + std::string(100000, 'n')},
     "--adhoc: the link name is 100000 characters long, at most 255"},
    // Any local process can find a port: the runners must be given a secret.
    {"AdhocPortWithoutToken",
     {"--disc", "DISC", "--scene", "9000", "--adhoc", "0:1:40123"},
     "--adhoc: a port link needs a link token: set HS_LINK_TOKEN to the same secret in both runners' environment"},
    {"PadMissing",
     {"--disc", "DISC", "--scene", "9000", "--pad", "/nonexistent/pad.txt"},
     "--pad: cannot read '/nonexistent/pad.txt'"},
    {"PadMalformed", {"--disc", "DISC", "--scene", "9000", "--pad", "PAD"}, "/pad.txt: pad script line 2"},
    {"PadIsADirectory", {"--disc", "DISC", "--scene", "9000", "--pad", "DISC"}, "' is a directory"},
    {"PadIsAPipe", {"--disc", "DISC", "--scene", "9000", "--pad", "FIFO"}, "/fifo' is a pipe or socket, not a file"},
    {"PadNeverEnds",
     {"--disc", "DISC", "--scene", "9000", "--pad", "/dev/zero"},
     "--pad: '/dev/zero' is larger than 16777216 bytes"},
    {"TraceUnwritable",
     {"--disc", "DISC", "--scene", "9000", "--trace", "/nonexistent/dir/trace.jsonl"},
     "--trace: cannot write '/nonexistent/dir/trace.jsonl'"},
    {"TraceEmpty", {"--disc", "DISC", "--scene", "9000", "--trace", ""}, "--trace needs a value, not an empty one"},
    {"TraceEventsUnwritable",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "/nonexistent/dir/events.jsonl"},
     "--trace-events: cannot write '/nonexistent/dir/events.jsonl'"},
    {"TraceEventsEmpty", {"--disc", "DISC", "--scene", "9000", "--trace-events", ""}, "--trace-events needs a value, not an empty one"},
    {"TraceEventsTwice",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-events", "b.jsonl"},
     "--trace-events given twice"},
    {"TraceEventsWithTrace",
     {"--disc", "DISC", "--scene", "9000", "--trace", "a.jsonl", "--trace-events", "b.jsonl"},
     "--trace and --trace-events exclude each other"},
    {"TraceEventsWithNoTrace",
     {"--disc", "DISC", "--scene", "9000", "--no-trace", "--trace-events", "b.jsonl"},
     "--no-trace and --trace-events exclude each other"},
    {"TraceEventsOverRecords",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "r.json", "--records-at", "5", "r.json"},
     "--records-at: 'r.json' is written by another option too"},
    {"TraceCallsWithTrace",
     {"--disc", "DISC", "--scene", "9000", "--trace", "a.jsonl", "--trace-calls", "SceneManager::EndScene"},
     "--trace-calls needs --trace-events"},
    {"TraceCallsAlone",
     {"--disc", "DISC", "--scene", "9000", "--trace-calls", "SceneManager::EndScene"},
     "--trace-calls needs --trace-events"},
    {"TraceCallsUnknown",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-calls",
      "SceneManager::EndScene,SceneManager::Vanish"},
     "--trace-calls: 'SceneManager::Vanish' is not a host operation"},
    // An event is not a host operation: its lines are in the file anyway.
    {"TraceCallsAnEvent",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-calls", "TestOverlay::Update"},
     "--trace-calls: 'TestOverlay::Update' is not a host operation"},
    {"TraceCallsEmpty",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-calls", ""},
     "--trace-calls needs a value, not an empty one"},
    {"TraceCallsEmptyName",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-calls", "SceneManager::EndScene,"},
     "--trace-calls: 'SceneManager::EndScene,' has an empty name"},
    {"TraceCallsTwice",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-calls", "SceneManager::EndScene",
      "--trace-calls", "SceneManager::EndScene"},
     "--trace-calls given twice"},
    // The digest sums the records a trace file is written from.
    {"TraceDigestAlone",
     {"--disc", "DISC", "--scene", "9000", "--trace-digest", "d.txt"},
     "--trace-digest needs --trace or --trace-events"},
    {"TraceDigestWithNoTrace",
     {"--disc", "DISC", "--scene", "9000", "--no-trace", "--trace-digest", "d.txt"},
     "--trace-digest needs --trace or --trace-events"},
    {"TraceDigestEmpty",
     {"--disc", "DISC", "--scene", "9000", "--trace-events", "a.jsonl", "--trace-digest", ""},
     "--trace-digest needs a value, not an empty one"},
    {"TraceDigestOverTheTrace",
     {"--disc", "DISC", "--scene", "9000", "--trace", "a.jsonl", "--trace-digest", "a.jsonl"},
     "--trace-digest: 'a.jsonl' is written by another option too"},
    {"TraceDigestOverRecords",
     {"--disc", "DISC", "--scene", "9000", "--trace", "a.jsonl", "--records-out", "r.json", "--trace-digest", "r.json"},
     "--trace-digest: 'r.json' is written by another option too"},
    {"TraceDigestTwice",
     {"--disc", "DISC", "--scene", "9000", "--trace", "a.jsonl", "--trace-digest", "d.txt", "--trace-digest",
      "e.txt"},
     "--trace-digest given twice"},
    {"RecordsOutEmpty", {"--disc", "DISC", "--scene", "9000", "--records-out", ""},
     "--records-out needs a value, not an empty one"},
    // The club's overlay is not on the test disc (nor one every disc holds).
    {"FirstSceneNotOnTheDisc", {"--disc", "DISC", "--scene", "3"}, "--scene 3: not on the disc yet"},
};

// The scene list is the table itself but for the tests' own scenes: every
// id with its overlay's name and what the scene is, and nothing runs.
TEST(Runner, ListScenesPrintsEveryScene) {
    RunOutput r = RunHostcore({"--list-scenes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // The table is the one linked into this test, so a scene added to it is expected in the
    // program's list without a change here.
    std::vector<SceneTableEntry> table = SceneTable();
    // Taken before the test scenes are removed, so that the difference below counts them. A
    // further test scene must change the 3.
    const size_t all = table.size();
    table.erase(std::remove_if(table.begin(), table.end(), [](const SceneTableEntry& e) { return e.forTests; }),
                table.end());
    EXPECT_EQ(all - table.size(), 3u) << "the three test scenes";
    // One line for each remaining scene and one for the heading. This is an ASSERT because the
    // loop reads r.out[i + 1] without checking again.
    ASSERT_EQ(r.out.size(), table.size() + 1);
    EXPECT_EQ(r.out[0].rfind("id    overlay", 0), 0u) << r.out[0];
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string& line = r.out[i + 1];
        // The list keeps the table's order, so entry i is on line i + 1. The space after the id
        // keeps scene 10 from matching the line of scene 107.
        EXPECT_EQ(line.rfind(std::to_string(table[i].sceneId) + " ", 0), 0u) << line;
        EXPECT_NE(line.find(std::string(" ") + OverlayName(table[i].overlayId) + " "), std::string::npos) << line;
        // An empty description would be found in any line, so the next check would pass without
        // proving anything; it is ruled out first.
        EXPECT_NE(std::string(table[i].about), "") << line;
        EXPECT_NE(line.find(table[i].about), std::string::npos) << line;
    }
    EXPECT_NE(r.out[3].find("BATTLE: the battle to begin"), std::string::npos) << r.out[3];
}

// A range the runner enforces is one a person can read in the list first:
// each bounded end of it is a number in the scene's line.
TEST(Runner, ListScenesShowsTheRangesItEnforces) {
    RunOutput r = RunHostcore({"--list-scenes"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const SceneTableEntry& e : SceneTable()) {
        // Test scenes are not printed, so looking for their line would fail.
        if (e.forTests) continue;
        const std::string id = std::to_string(e.sceneId) + " ";
        // The line is found by its id and not by position, so this test does not depend on the
        // order of the list.
        const auto line = std::find_if(r.out.begin(), r.out.end(),
                                       [&](const std::string& l) { return l.rfind(id, 0) == 0; });
        ASSERT_NE(line, r.out.end()) << e.sceneId;
        // Only the text after the description is searched, as a number in the id or in the
        // description would otherwise count as a stated limit. This relies on the description
        // being in the line, which ListScenesPrintsEveryScene checks.
        const std::string arguments = line->substr(line->find(e.about) + std::strlen(e.about));
        // Starts with the single values a scene takes for its first argument, for a scene whose
        // values have gaps, and then adds the ends of its ranges. INT32_MIN and INT32_MAX mark an
        // open end and are left out: a range of 0 to 2147483647 adds only the 0.
        std::vector<int32_t> said(e.firstValues, e.firstValues + e.firstValueCount);
        for (const SceneTableEntry::Range& range : e.ranges)
            for (const int32_t end : {range.low, range.high})
                if (end != INT32_MIN && end != INT32_MAX) said.push_back(end);
        for (const int32_t value : said) {
            // The number must stand alone: 7 is not found in 17, 70 or -7. The minus sign is
            // excluded in front because 1 and -1 are different limits.
            const std::regex number("(^|[^0-9-])" + std::to_string(value) + "([^0-9]|$)");
            EXPECT_TRUE(std::regex_search(arguments, number))
                << "scene " << e.sceneId << " takes " << value << " but its line does not say so: " << *line;
        }
    }
}

// The random presses open every scene at each end of each range the runner
// enforces, so the values the runner takes are the values that were played.
// The network menu's cases need two runners and are the network roads' own.
TEST(Runner, RandomPressesPlayEachEndOfTheRanges) {
    // The list is a build script read as plain text, so this test depends on how it is written as
    // well as on what it holds.
    const std::string list = overlay_test::ReadText(HS_RANDOM_PRESSES_LIST);
    const size_t from = list.find("set(random_groups");
    ASSERT_NE(from, std::string::npos) << HS_RANDOM_PRESSES_LIST;
    // Cuts out the part from the list of groups up to the loop that goes through them, so that
    // text elsewhere in the script is not taken for a case.
    const std::string groups = list.substr(from, list.find("foreach(group", from) - from);
    // A case is SCENE[,A1[,A2[,A3]]]/SAVE/FRAMES; arguments left out are 0.
    std::vector<std::vector<int32_t>> played;
    // A case begins after a space or a |, and the first group catches its scene and arguments: "
    // 15,8/none/600" gives "15,8". The save and the frame count must follow but are not kept.
    const std::regex caseText("[ |](-?[0-9]+(,-?[0-9]+)*)/[A-Za-z0-9_-]+/[0-9]+");
    for (std::sregex_iterator it(groups.begin(), groups.end(), caseText), end; it != end; ++it) {
        // The scene id and three arguments, set to 0 beforehand: "15,8" becomes 15, 8, 0, 0.
        // Omitted arguments thus compare equal to an explicit 0, as they do in the runner.
        std::vector<int32_t> request(4, 0);
        std::stringstream fields((*it)[1].str());
        std::string field;
        for (size_t i = 0; i < 4 && std::getline(fields, field, ','); ++i) request[i] = std::stoi(field);
        played.push_back(request);
    }
    // If the script's layout changes and the pattern no longer fits, this stops the test here, in
    // place of one failure for every end of every range.
    ASSERT_GT(played.size(), 50u);
    for (const SceneTableEntry& e : SceneTable()) {
        // Scene 138 is the network menu, whose values 1 and 2 stand for host and guest.
        if (e.forTests || e.sceneId == 138) continue;
        for (size_t arg = 0; arg < 3; ++arg) {
            // Both ends are looked for separately, and the other arguments may have any value. For
            // scene 107, with 0 to 6 and 0 to 3, the cases 107,0,3 and 107,6,0 would together
            // cover all four ends.
            for (const int32_t end : {e.ranges[arg].low, e.ranges[arg].high}) {
                if (end == INT32_MIN || end == INT32_MAX) continue;
                const bool seen = std::any_of(played.begin(), played.end(), [&](const std::vector<int32_t>& r) {
                    // Element 0 is the scene id, so argument arg is at arg + 1.
                    return r[0] == e.sceneId && r[arg + 1] == end;
                });
                EXPECT_TRUE(seen) << "no random presses open scene " << e.sceneId << " with argument " << arg + 1
                                  << " at " << end;
            }
        }
    }
}

// Help goes to stdout with status 0, in either form, whatever else is given.
TEST(Runner, HelpPrintsEveryOptionToStdout) {
    // The last form also names a disc that does not exist: help must win over the error this would
    // give by itself.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--disc", "/nonexistent", "--help"}}) {
        RunOutput r = RunHostcore(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_TRUE(r.err.empty()) << r.err;
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out[0], "usage: hostcore --disc DIR --scene ID [ARG1 [ARG2 [ARG3]]] [OPTION]...");
        for (const char* option : {"--disc DIR ", "--disc-file NAME=PATH", "--keyboard TEXT ", "--town-peers FILE ",
                                   "--quiet-scenes ", "--list-scenes "}) {
            bool found = false;
            // An option may be on any line, so all of them are searched and one hit is enough.
            for (const std::string& line : r.out) found = found || line.find(option) != std::string::npos;
            EXPECT_TRUE(found) << option;
        }
    }
}

// The forms every program takes: "--opt value" and "--opt=value" alike.
TEST(Runner, AnOptionTakesItsValueEitherWay) {
    RunOutput spaced = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "3", "--frames", "2"});
    // The 3 stays a separate word after --scene=9000: the joined form holds only the scene id, and
    // the scene's arguments still follow it.
    RunOutput joined = RunHostcore({"--disc=" + overlay_test::TestDisc(), "--scene=9000", "3", "--frames=2"});
    EXPECT_EQ(spaced.status, 0) << spaced.err;
    EXPECT_EQ(joined.status, 0) << joined.err;
    // The whole output is compared, so the argument and the frame limit must have arrived as well
    // as the scene.
    EXPECT_EQ(joined.out, spaced.out);
}

// Two runners meet on a port when both are given the token in their
// environment; it is said nowhere in what they print.
TEST(Runner, TwoRunnersMeetOnAPortWithTheTokenOfTheirEnvironment) {
    // Finds a free port: binding with port 0 lets the system choose one, getsockname reads it
    // back, and the socket is closed so that a runner can use the port.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    const std::string port = std::to_string(ntohs(a.sin_port));
    const std::string token = "the token of this test's two runners";
    // Set before the thread starts, because both runners take the token from this process's
    // environment and changing the environment while another thread reads it is not safe in C.
    ASSERT_EQ(::setenv("HS_LINK_TOKEN", token.c_str(), 1), 0);
    RunOutput runs[2];
    // RunHostcore returns only when its program has ended, and each runner needs the other to be
    // there, so one of them runs in a thread. Their ids mirror each other: 1:0 here and 0:1 below.
    std::thread peer([&] {
        runs[1] = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--frames", "4", "--verbose",
                               "--adhoc", "1:0:" + port});
    });
    runs[0] = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "--frames", "4", "--verbose",
                           "--adhoc", "0:1:" + port});
    // The thread writes runs[1], so it must be joined before the results are read.
    peer.join();
    ::unsetenv("HS_LINK_TOKEN");
    for (const RunOutput& r : runs) {
        EXPECT_EQ(r.status, 0) << r.err;
        // Both runs use --verbose, so the search for the token covers the echoed console output
        // too.
        EXPECT_EQ(r.err.find(token), std::string::npos) << r.err;
        for (const std::string& line : r.out) EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

// A request a scene queues with a value its scene does not take is refused
// as the command line refuses it: the run ends there with status 2 and says
// which argument and what the scene takes.
TEST(Runner, AQueuedRequestOutsideItsScenesRangeIsRefusedAsTheCommandLinesIs) {
    // Scene 9000 {1, 4, 5000} queues 9001 {4, 5000} in front of 9000 {1}.
    RunOutput r = RunHostcore({"--disc", overlay_test::TestDisc(), "--scene", "9000", "1", "4", "5000"});
    EXPECT_EQ(r.status, 2) << r.err;
    // All of stderr is compared: unlike a bad command line, a refused request is not followed by
    // the line that points to the help.
    EXPECT_EQ(r.err,
              "hostcore: the request for scene 9001: argument 2: 5000 is outside -1000 to 1000 for scene 9001 (FRAMES "
              "X Y: X -1000 to 1000)\n");
    // Scene 9000 runs its single frame, then 9001 is refused. The refused scene is not counted and
    // is no longer pending, while the request behind it, 9000 (1 0 0), is still listed.
    EXPECT_EQ(r.out, (std::vector<std::string>{
                         "scene 9000 (testalpha) args 1 4 5000", "scene 9001 args 4 5000 0: refused",
                         "end: 1 frames, 1 scenes, refused the request for scene 9001", "pending: 9000 (1 0 0)"}));
}

class RunnerCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

// The token is removed from the environment first; if one were set, the case of a port link
// without a token would not be refused for that reason.
TEST_P(RunnerCommandLine, IsRefusedWithStatus2BeforeAnySceneRuns) {
    ::unsetenv("HS_LINK_TOKEN");
    TempDir tmp;
    ASSERT_TRUE(overlay_test::WriteText(tmp / "pad.txt", "0 0x10\nten 0x20\n"));
    // A copy, as the parameter is const and the placeholders are replaced in place.
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args) {
        if (a == "DISC") a = overlay_test::TestDisc();
        if (a == "PAD") a = tmp / "pad.txt";
        if (a == "FIFO") {
            a = tmp / "fifo";
            // Nothing ever writes to this pipe. A runner that opened it for plain reading would
            // wait forever, so the refusal has to come before that.
            ASSERT_EQ(::mkfifo(a.c_str(), 0600), 0);
        }
    }
    RunOutput r = RunHostcore(args);
    EXPECT_EQ(r.status, 2);
    // The error must be the first thing on stderr, with the program's name in front.
    EXPECT_EQ(r.err.rfind("hostcore: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The error and one line pointing to the help, not the help itself.
    EXPECT_NE(r.err.find("\nTry 'hostcore --help' for the options.\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    // No scene line and no summary may appear. The message reads r.out[0] only when the check
    // fails, and then there is a line to read.
    EXPECT_TRUE(r.out.empty()) << r.out[0];
}

// The name of each case becomes part of its test's name, so a single command line can be selected
// with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Cases, RunnerCommandLine, ::testing::ValuesIn(kBadCommandLines),
                         [](const ::testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; });
// An output naming one of the run's inputs is refused before anything is
// written: the input keeps its bytes.
TEST(Runner, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    TempDir tmp;
    const std::string pad = tmp / "pad.txt";
    const std::string script = "0 0x10\n";
    ASSERT_TRUE(overlay_test::WriteText(pad, script));
    // Each option that writes a file is given the pad script as its target.
    for (const char* output : {"--trace", "--trace-events", "--records-out", "--trace-digest"}) {
        std::vector<std::string> args = {"--disc", overlay_test::TestDisc(), "--scene", "9000", "--pad", pad, output, pad};
        // --trace-digest is refused when no trace is written. Without this second option the run
        // would fail for that reason and not for the input it names.
        if (std::string(output) == "--trace-digest") args.insert(args.end(), {"--trace-events", tmp / "events.jsonl"});
        RunOutput r = RunHostcore(args);
        EXPECT_EQ(r.status, 2) << output;
        EXPECT_NE(r.err.find(std::string(output) + ": " + pad + " is one of the inputs"), std::string::npos) << r.err;
        // Read again after each run, so a runner that emptied the file before refusing it would be
        // caught with the option that did it.
        EXPECT_EQ(ReadText(pad), script) << output;
    }
}
}  // namespace

namespace {
// A damaged or empty message file in the disc's place stops the run before
// any scene, whatever the console's echo, naming the file and what is wrong.
TEST(Runner, ADamagedMessageFileStopsTheRunBeforeAnyScene) {
    TempDir tmp;
    const std::string disc = tmp / "disc";
    std::filesystem::copy(overlay_test::TestDisc(), disc, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(disc + "/message");
    // One file with no bytes and one with only five. The second pass overwrites the file of the
    // first, so the disc always holds exactly one damaged file.
    for (const std::string& bytes : {std::string(), std::string("HMSG\x01")}) {
        const std::string file = disc + "/message/common.msg";
        ASSERT_TRUE(overlay_test::WriteText(file, bytes));
        RunOutput r = RunHostcore({"--disc", disc, "--scene", "9000"});
        // Status 1, as for other faults of the disc; 2 is kept for refused command lines and
        // requests.
        EXPECT_EQ(r.status, 1) << file;
        // The expected text ends at the colon because the reason after it may differ between the
        // two files.
        EXPECT_NE(r.err.find("hostcore: stopped by an error: MessageTable: message/common.msg is damaged: "),
                  std::string::npos)
            << r.err;
        // The scene line is printed when a scene opens, so its absence shows that the message file
        // was checked before that.
        for (const std::string& line : r.out) EXPECT_EQ(line.find("scene 9000"), std::string::npos) << line;
    }
}
}  // namespace
