// The hostcore runner:
//
//   hostcore --disc DIR --scene ID [ARG1 [ARG2 [ARG3]]] [--frames N] [--pad FILE] [--trace FILE] [--save DIR]
//            [--verbose] [--adhoc OWN:PEER:PORT|OWN:PEER:@NAME] [--seed N] [--load FILE]
//            [--then ID [A1 [A2 [A3]]]]...
//            [--records-out FILE] [--records-at FRAME FILE]... [--disc-file NAME=PATH]... [--trace-limit MB]
//            [--keyboard TEXT]...
//            [--no-trace] [--trace-events FILE [--trace-calls NAME[,NAME...]]] [--town-peers FILE]
//            [--think-share STEPS] [--debug-level N] [--trace-digest FILE] [--quiet-scenes]
//   hostcore --list-scenes | --help
//
// The options are declared once (kProgram), with a line of help each; they
// take "--opt VALUE" and "--opt=VALUE" (common/cli).
//
// --adhoc joins an ad hoc duel with a second runner on this machine: peer
// ids 0 and 1 (the runner with id 0 listens on 127.0.0.1:PORT, or on the
// local socket of the link name NAME, the other connects; both prove that they
// hold the secret in HS_LINK_TOKEN, which a port link needs and a named link
// takes when given); both runners then run the battle in lockstep, which its
// start file must set up as a linked fight (one for one machine is refused
// before the link is made). Opening the
// mahjong table as host {130, 1} (peer 0) or guest {130, 2} (peer 1), or the
// parlour's network menu the same way ({138, 1}, {138, 2}), makes
// the two runners the members of one table's record exchange instead; so
// does opening the town (scene 1), whose players share their state records.
// Outside the battle the link steps the two: in each frame a runner takes in
// what the other sent in its frames before, waiting for them however long
// they take, so the runs play alike on any machine's load.
// --town-peers FILE opens the town (scene 1) with scripted peers instead:
// members 1 to 3 send the records the file gives, frame by frame
// (TownPeersControl).
//
// Opens scene ID with the request {ID, ARG1, ARG2, ARG3} and follows the
// scenes' requests until none is left or N frames have run (without
// --frames, kDefaultFrames: a run always ends). Prints one line
// per scene opened, an "error: ..." line for each fault of the run, and a
// summary:
//
//   scene <id> (<overlay>) args <a1> <a2> <a3>
//   end: <frames> frames, <scenes> scenes, <how the run ended>
//   pending: none | <id> (<a1> <a2> <a3>), ...
//   disc: <overlay>: <console line>
//
// with one "disc:" line for each console line that tells of something the
// sample disc lacks, after the overlay of the scene that printed it: a text ("MessageTable: no text for ...") or a
// resource a scene loaded incomplete ("... incomplete"), with or without --verbose (a run that hands over to the
// simulator prints its own before it goes).
//
// where the run ends with "no scene left", "stopped at the frame limit (the
// scene had not ended)", "stopped at the frame limit (before the next scene)"
// (with --frames; without it "the default frame limit of <n> frames"),
// "stopped at the request for scene <id> (not on the disc yet)" (a scene the
// table knows whose overlay is not on the disc; the run ends cleanly there),
// "stopped at the request for scene <id> (--stop-at)" (--stop-at ID: a road
// that ends at a hand-over, such as a fight queued by a menu),
// "stopped after an error: <the first error reported>" or "stopped by an
// error: <what>".
//
// Exit status:
//   0  the run came to its end: no scene left, the frame limit, or a request
//      for a scene not on the disc yet or for the --stop-at scene
//
// --verbose echoes the scenes' console messages on stderr, with a line for
// each battle decided ("battle: the player's side won by knockout (slot 0,
// fighter 101)", "battle: draw by time up"); --quiet-scenes leaves the
// scenes' messages out of it (the console still takes them).
//
// --save DIR: the save-data dialog saves to and loads from DIR/GAMEDATA.SAV
// (without it saves stay in memory for the run).
//
// The road controls (hostcore/RoadControls.cpp): --seed picks the luck of
// every random source hostcore owns; --load starts from a save image;
// --then queues a request behind the first scene (repeatable, in order);
// --records-out writes the game records as JSON at the end of the run;
// --records-at FRAME FILE (repeatable) writes them as a run cut at FRAME
// would at its end: when the first scene to end at or after FRAME has ended
// (a road reads the records at several scene changes from one run); a run
// that ends before that fails;
// --disc-file makes the disc path NAME read the host file PATH (repeatable);
// --trace-limit caps the trace file (megabytes; at the cap the run fails);
// --keyboard TEXT is what the player types the next time a scene opens the
// keyboard (repeatable, in order; with none left the keyboard is cancelled).
// --no-trace keeps no record of the host's calls (not with --trace): a run
// that costs the scenes' own work only, with the same outcome.
// --trace-events FILE writes the scenes' events alone, each line as --trace
// would write it (frame, order, object ids): a road that reads events only
// skips the host's calls, most of a full trace's size and cost (not with
// --trace or --no-trace; --trace-limit applies).
// --trace-calls NAME[,NAME...] keeps the lines of these host operations in
// the --trace-events file too, as --trace writes them and in their order
// among the events: a road that reads a few calls (a figure's motion) skips
// the rest. Each name must be a host operation.
// --trace-digest FILE (with --trace or --trace-events) writes one line, a
// digest of every record the full trace holds (each host call and event, its
// frame, name and arguments) and their count: "<32 hex digits> <count>". Two
// runs alike give the same line, whatever file they write: a road that keeps
// an events-only trace still tells whether a run repeats every host call.
// --think-share STEPS sets the mahjong table's computer thinking a frame (70
// to 1000000; the game's own pace without it): the same decisions over
// more or fewer frames, for tests of the thinking spread over frames.
// --debug-level N sets hostcore's debug switch (0 to 9; 0 in play), which
// the scenes read as they start: the editor's debug rows above 1, the town's
// fog adjuster above 0.
//
// The slot scene hands the game over to the slot simulator: the game's
// process becomes `reelsim` (the disc's loadexec.tbl names the programs),
// which starts hostcore again with the game's four hand-over strings in place
// of a command line. That return boot reads the game records back from video
// memory and opens the scene the boot block names. The runner's options go
// along in the environment: HS_DISC, HS_FRAMES, HS_SEED, HS_PAD, HS_SAVE,
// HS_PAD_PLACE (where the pad script stands among its cues),
// HS_TRACE, HS_TRACE_EVENTS, HS_TRACE_CALLS, HS_TRACE_DIGEST, HS_NO_TRACE, HS_STOP_AT, HS_THINK_SHARE,
// HS_VERBOSE (the simulator prints its dump of the hand-over only then),
// HS_QUIET_SCENES (...and not with it),
// HS_SCENES_BEFORE (the scenes opened before the hand-over, which the return
// boot's summary counts with its own), HS_NEXT_FRAME (the return boot goes on with the
// run's timeline: its first frame is the one after the hand-over's, so the
// pad script, the trace's frame numbers and --frames, which bounds the whole
// timeline, continue where the game left), HS_FRAMES_LEFT (the frames the run
// has left after the hand-over's, with or without --frames: a visit without
// a pad script of its own, which would wait for a player for good, runs at
// most that many; when it used them up it sets HS_FRAMES_USED_UP and the
// return boot takes the records back and opens no scene, "stopped at the
// frame limit in the slot simulator (the visit had not ended)") and
// HS_RECORDS_OUT and HS_TRACE_DIGEST (the next run's: the paths given with ".return" appended),
// HS_RECORDS_AT (the --records-at files not written yet, as they were given),
// HS_QUEUED_BEHIND (the requests queued behind the one the boot block carries
// back, a line each, which the return boot queues again behind it),
// and HS_RECORDS_RECEIVED (--records-out with ".received"), where the return
// boot writes the records as they came back. Before the hand-over the records
// go to --records-out and the trace is closed.
//   1  the run failed: a scene could not be loaded or unloaded, an error was
//      reported (HostError: a resource the scene needs is missing or
//      damaged...), the trace file could not be written, or the run ended
//      before a --records-at frame
//   2  a bad command line (--trace-calls naming no host operation or without
//      --trace-events among them, --trace-digest without a trace), or a
//      --pad, --trace, --trace-events, --trace-digest, --load, --records-out,
//      --records-at or --disc-file file that cannot be used (an output that
//      is empty or one of the run's inputs), a first scene not on the disc
//      yet, or no ad hoc peer connected
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/execlink/ExecLinkFormat.h"
#include "common/execlink/ProgramLoader.h"
#include "common/files/OutputFile.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "host/XmlReader.h"
#include "hostcore/IntegerText.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/ExecLinkControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/RoadControls.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/ThinkPaceControl.h"
#include "hostcore/control/TownPeersControl.h"
#include "hostcore/control/TraceControl.h"

namespace {
constexpr uint32_t kMaxFrames = 100000000u;
// A run without --frames stops here: about twenty minutes of play at 30
// frames a second, so a scene waiting for a pad that never comes still ends.
constexpr uint32_t kDefaultFrames = 36000u;
// The slot hand-over scene (the town requests it with the record prepared).
constexpr int kSlotSceneId = 150;
constexpr int kTownSceneId = 1;
// --trace-limit in megabytes, at most 1 TB.
constexpr int32_t kMaxTraceLimitMb = 1 << 20;
constexpr int32_t kMaxDebugLevel = 9;
// The longest --adhoc link name (docs/runner.md).
constexpr size_t kMaxLinkName = 255;

struct Options {
    std::string disc;
    bool haveScene = false;
    SceneRequest request = {0, {0, 0, 0}};
    uint32_t frames = 0;
    std::string pad;
    std::string trace;
    std::string save;
    uint64_t traceLimit = 0;  // 0: the trace's default
    bool verbose = false;
    bool noTrace = false;
    bool traceEvents = false;             // `trace` takes the events only
    std::vector<std::string> traceCalls;  // ...and the lines of these host operations
    std::string traceDigest;
    int adhocOwn = -1, adhocPeer = -1, adhocPort = 0;
    bool adhoc = false;
    std::string adhocName;  // the link's name in place of a port
    std::string townPeers;
    uint32_t firstFrame = 0;    // a return boot's: the frame after the hand-over's
    bool framesUsedUp = false;  // a return boot's: the simulator's visit used up the run's frames
    int32_t stopAt = 0;         // --stop-at, passed on to a return boot
    bool quietScenes = false;   // --verbose without the scenes' own console lines
    uint32_t scenesBefore = 0;  // a return boot's: the scenes the run opened before the hand-over
    RoadControls::Options road;
};

const cli::Program kProgram = {
    "hostcore",
    "hostcore --disc DIR --scene ID [ARG1 [ARG2 [ARG3]]] [OPTION]...\n"
    "hostcore --list-scenes",
    "Runs the game's scenes from the disc in DIR, starting with scene ID and its up to three arguments,\n"
    "and follows the scenes' requests until none is left or the frame limit is reached. Prints a line per\n"
    "scene opened and a summary (\"end: ...\", \"pending: ...\"). Exit status: 0 the run came to its end,\n"
    "1 it failed, 2 a bad command line or an input that cannot be used.",
    {
        {"disc", "DIR", "the disc's folder (the demo's: build/release/disc); required"},
        {"scene", "ID [A1 [A2 [A3]]]", "the first scene and its arguments (--list-scenes); required"},
        {"list-scenes", nullptr,
         "print each scene id, its overlay, what it is and its arguments, and exit (not the tests' own scenes)"},
        {"frames", "N", "stop after N frames (default 36000, twenty minutes of play)"},
        {"pad", "FILE", "press the buttons the pad script FILE gives, frame by frame"},
        {"seed", "N", "seed every random source of the stand-in (0 to 4294967295)"},
        {"load", "FILE", "start from the save image FILE (as --save writes GAMEDATA.SAV)"},
        {"save", "DIR", "keep the game's save data in DIR/GAMEDATA.SAV (in memory without it)"},
        {"then", "ID [A1 [A2 [A3]]]", "queue a scene request behind the first scene (repeatable, in order)"},
        {"stop-at", "ID", "end the run cleanly at the first request for scene ID"},
        {"verbose", nullptr, "echo the scenes' console lines on stderr and say who won each battle"},
        {"quiet-scenes", nullptr,
         "with --verbose, leave the scenes' own console lines out; the results go to stdout with the scene lines"},
        {"trace", "FILE", "write every host operation and scene event to FILE as JSON lines"},
        {"trace-events", "FILE", "write the scene events alone to FILE (a cheaper trace)"},
        {"trace-calls", "NAME[,NAME...]", "with --trace-events, also keep these host operations' lines"},
        {"trace-digest", "FILE", "write one line summing every record of the full trace (with a trace)"},
        {"trace-limit", "MB", "cap the trace file at MB megabytes (default 1024; at the cap the run fails)"},
        {"no-trace", nullptr, "keep no record of the host operations (the same run, the scenes' cost only)"},
        {"records-out", "FILE", "write the game records as JSON to FILE when the run ends"},
        {"records-at", "FRAME FILE", "write them as a run cut at FRAME would end (repeatable)"},
        {"disc-file", "NAME=PATH", "read the host file PATH for the disc file NAME (repeatable, once a name)"},
        {"keyboard", "TEXT", "type TEXT the next time a scene opens the keyboard (repeatable, in order)"},
        {"adhoc", "OWN:PEER:PORT|OWN:PEER:@NAME",
         "join a two-runner ad hoc link (ids 0 and 1) on a port or a name of up to 255 characters (the token: "
         "HS_LINK_TOKEN)"},
        {"town-peers", "FILE", "open the town (--scene 1) with the scripted peers FILE gives"},
        {"think-share", "STEPS", "the mahjong computer's thinking a frame (70 to 1000000)"},
        {"debug-level", "N", "hostcore's debug switch (0 to 9; 0 in play): the editor's rows, the town's fog adjuster"},
    },
    "The runner's reference, its roads and the prepared games: docs/runner.md.",
};

int CommandLineError(const std::string& text) { return cli::Fail(kProgram, text); }

// A signed 32-bit number in decimal or 0x-hexadecimal, nothing else.
bool ParseInt32(const char* text, int32_t* out) {
    long long value;
    if (!ParseIntegerIn(text, text + std::strlen(text), INT32_MIN, INT32_MAX, &value)) return false;
    *out = int32_t(value);
    return true;
}

// --trace-calls' comma-separated host operations; "" or what is wrong.
std::string ParseTraceCalls(const std::string& value, std::vector<std::string>* out) {
    size_t from = 0;
    for (;;) {
        const size_t comma = value.find(',', from);
        const std::string name = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (name.empty()) return "--trace-calls: '" + value + "' has an empty name";
        if (!HostTrace::IsOperation(name)) return "--trace-calls: '" + name + "' is not a host operation";
        out->push_back(name);
        if (comma == std::string::npos) return "";
        from = comma + 1;
    }
}

// `value` is the scene id after option `opt`; its up to three arguments
// follow. Returns "" or what is wrong.
std::string ParseRequest(const std::string& opt, const char* value, cli::Rest& rest, SceneRequest* out) {
    *out = SceneRequest{0, {0, 0, 0}};
    if (!ParseInt32(value, &out->sceneId)) return opt + ": '" + std::string(value) + "' is not a scene id";
    const SceneTableEntry* entry = FindSceneEntry(out->sceneId);
    if (!entry) return opt + ": " + std::string(value) + " is not in hostcore's scene table";
    // A --then request is queued as a scene's would be, and checked alike.
    const bool first = opt == "--scene";
    const bool checked = first || !entry->firstOnly;
    int count = 0;
    while (const char* arg = rest.NextOperand()) {
        if (count == 3) return opt + " takes at most 3 arguments, '" + std::string(arg) + "' is one too many";
        const std::string which = (opt == "--scene" ? "scene" : opt) + " argument " + std::to_string(count + 1);
        if (!ParseInt32(arg, &out->arg[count])) return which + ": '" + arg + "' is not a 32-bit number";
        // Outside what the scene takes (--list-scenes), it would read past its tables or end at once.
        const SceneTableEntry::Range& range = entry->ranges[count];
        if (checked && (out->arg[count] < range.low || out->arg[count] > range.high))
            return which + ": " + arg + " is outside " + std::to_string(range.low) + " to " +
                   std::to_string(range.high) + " for scene " + std::to_string(out->sceneId) + " (" + entry->arguments +
                   ")";
        const int32_t* const values = entry->firstValues;
        if (checked && count == 0 && values &&
            std::find(values, values + entry->firstValueCount, out->arg[0]) == values + entry->firstValueCount)
            return which + ": " + arg + " is not one of the values scene " + std::to_string(out->sceneId) + " takes (" +
                   entry->arguments + ")";
        ++count;
    }
    // An argument left out is 0, which the scene must take as well: the same
    // request queued by a scene would be refused.
    if (const std::string wrong = SceneArgumentsRefused(*out, first); !wrong.empty())
        return (opt == "--scene" ? "scene" : opt) + " " + wrong + "; an argument left out is 0";
    return "";
}

// Every scene of the table but the tests' own: id, overlay, what it is and
// its arguments.
void ListScenes() {
    std::printf("%-5s %-12s %-44s %s\n", "id", "overlay", "what it is", "arguments");
    for (const SceneTableEntry& e : SceneTable()) {
        if (e.forTests) continue;
        const char* overlay = OverlayName(e.overlayId);
        std::printf("%-5d %-12s %-44s %s\n", int(e.sceneId), overlay ? overlay : "?", e.about,
                    *e.arguments ? e.arguments : "-");
    }
}

// Returns 0 to run, -1 after --help or --list-scenes (exit 0), or the exit status.
int ParseCommandLine(int argc, char** argv, Options* o) {
    bool havePad = false, haveTrace = false, haveSave = false, haveLoad = false, haveRecordsOut = false,
         haveTraceEvents = false, haveTraceCalls = false, haveTraceDigest = false, listScenes = false;
    // The options given once.
    std::vector<std::string> seen;
    const auto take = [&](const cli::Option& option, const char* value, cli::Rest& rest) -> std::string {
        const std::string opt = std::string("--") + option.name;
        const bool repeatable =
            opt == "--then" || opt == "--disc-file" || opt == "--records-at" || opt == "--keyboard" || !option.value;
        if (!repeatable) {
            if (std::find(seen.begin(), seen.end(), opt) != seen.end()) return opt + " given twice";
            seen.push_back(opt);
        }
        if (opt == "--verbose") {
            o->verbose = true;
        } else if (opt == "--quiet-scenes") {
            o->quietScenes = true;
        } else if (opt == "--no-trace") {
            o->noTrace = true;
        } else if (opt == "--list-scenes") {
            listScenes = true;
        } else if (opt == "--adhoc") {
            const std::string text = value;
            const size_t c1 = text.find(':'), c2 = text.find(':', c1 == std::string::npos ? c1 : c1 + 1);
            int32_t own, peer, port = 0;
            // The third field is a port, or the link's name when it starts with '@'.
            const std::string where = c2 == std::string::npos ? std::string() : text.substr(c2 + 1);
            const bool named = where.size() > 1 && where[0] == '@';
            if (c1 == std::string::npos || c2 == std::string::npos || !ParseInt32(text.substr(0, c1).c_str(), &own) ||
                !ParseInt32(text.substr(c1 + 1, c2 - c1 - 1).c_str(), &peer) ||
                (!named && !ParseInt32(where.c_str(), &port)) || own < 0 || own > 1 || peer < 0 || peer > 1 ||
                own == peer || (!named && (port < 1 || port > 65535)))
                return "--adhoc: '" + text +
                       "' is not OWN:PEER:PORT or OWN:PEER:@NAME (ids 0 and 1, a port or a link name)";
            o->adhoc = true;
            o->adhocOwn = own;
            o->adhocPeer = peer;
            o->adhocPort = port;
            // Any name fits the socket (it is hashed), but a name no one would
            // type is a mistake to say at once, not after the peer's wait.
            if (named && where.size() - 1 > kMaxLinkName)
                return "--adhoc: the link name is " + std::to_string(where.size() - 1) + " characters long, at most " +
                       std::to_string(kMaxLinkName);
            if (named) o->adhocName = where.substr(1);
        } else if (opt == "--town-peers") {
            o->townPeers = value;
            if (o->townPeers.empty()) return opt + " needs a value";
        } else if (opt == "--keyboard") {
            o->road.keyboard.push_back(value);
        } else if (opt == "--records-at") {
            int32_t n;
            const char* path = rest.Next();
            if (!path) return opt + " needs a frame and a file";
            if (!ParseInt32(value, &n) || n < 1 || uint32_t(n) > kMaxFrames)
                return "--records-at: '" + std::string(value) + "' is not a frame (1 to " + std::to_string(kMaxFrames) +
                       ")";
            o->road.recordsAt.push_back({uint32_t(n), path});
        } else if (opt == "--then") {
            SceneRequest request;
            const std::string error = ParseRequest(opt, value, rest, &request);
            if (!error.empty()) return error;
            o->road.then.push_back(request);
        } else if (opt == "--disc-file") {
            const std::string mapping = value;
            const size_t eq = mapping.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == mapping.size())
                return "--disc-file: '" + mapping + "' is not NAME=PATH";
            o->road.discFiles.push_back({mapping.substr(0, eq), mapping.substr(eq + 1)});
        } else if (opt == "--stop-at") {
            int32_t id = 0;
            if (!ParseInt32(value, &id) || id <= 0) return "--stop-at: '" + std::string(value) + "' is no scene id";
            // A scene no scene can request would never stop the run.
            if (!FindSceneEntry(id)) return "--stop-at: " + std::string(value) + " is not in hostcore's scene table";
            SetStopScene(id);
            o->stopAt = id;
        } else if (opt == "--disc") {
            o->disc = value;
        } else if (opt == "--pad") {
            o->pad = value, havePad = true;
        } else if (opt == "--trace" || opt == "--trace-events") {
            o->trace = value;
            o->traceEvents = opt == "--trace-events";
            (o->traceEvents ? haveTraceEvents : haveTrace) = true;
        } else if (opt == "--trace-digest") {
            o->traceDigest = value, haveTraceDigest = true;
        } else if (opt == "--trace-calls") {
            haveTraceCalls = true;
            return ParseTraceCalls(value, &o->traceCalls);
        } else if (opt == "--save") {
            o->save = value, haveSave = true;
        } else if (opt == "--load") {
            o->road.load = value, haveLoad = true;
        } else if (opt == "--records-out") {
            o->road.recordsOut = value, haveRecordsOut = true;
        } else if (opt == "--seed") {
            long long n;
            if (!ParseIntegerIn(value, value + std::strlen(value), 0, UINT32_MAX, &n))
                return "--seed: '" + std::string(value) + "' is not a seed (0 to " + std::to_string(UINT32_MAX) + ")";
            o->road.haveSeed = true;
            o->road.seed = uint32_t(n);
        } else if (opt == "--think-share") {
            int32_t n;
            if (!ParseInt32(value, &n) || n < ThinkPaceControl::kLeast || n > ThinkPaceControl::kMost)
                return "--think-share: '" + std::string(value) + "' is not a share of steps (" +
                       std::to_string(ThinkPaceControl::kLeast) + " to " + std::to_string(ThinkPaceControl::kMost) +
                       ")";
            o->road.thinkShare = n;
        } else if (opt == "--debug-level") {
            int32_t n;
            if (!ParseInt32(value, &n) || n < 0 || n > kMaxDebugLevel)
                return "--debug-level: '" + std::string(value) + "' is not a debug level (0 to " +
                       std::to_string(kMaxDebugLevel) + ")";
            o->road.debugLevel = n;
        } else if (opt == "--trace-limit") {
            int32_t n;
            if (!ParseInt32(value, &n) || n < 1 || n > kMaxTraceLimitMb)
                return "--trace-limit: '" + std::string(value) + "' is not a size in megabytes (1 to " +
                       std::to_string(kMaxTraceLimitMb) + ")";
            o->traceLimit = uint64_t(n) << 20;
        } else if (opt == "--frames") {
            int32_t n;
            if (!ParseInt32(value, &n) || n < 1 || uint32_t(n) > kMaxFrames)
                return "--frames: '" + std::string(value) + "' is not a frame count (1 to " +
                       std::to_string(kMaxFrames) + ")";
            o->frames = uint32_t(n);
        } else {  // --scene ID [ARG...]
            o->haveScene = true;
            return ParseRequest(opt, value, rest, &o->request);
        }
        return "";
    };
    std::vector<std::string> operands;
    const int status = cli::Parse(kProgram, argc, argv, take, &operands);
    if (status != cli::kRun) return status == 0 ? -1 : status;
    if (!operands.empty()) return CommandLineError("unexpected argument '" + operands[0] + "'");
    if (listScenes) {
        ListScenes();
        return -1;
    }
    const bool haveDisc = std::find(seen.begin(), seen.end(), "--disc") != seen.end();
    // Outputs are never empty and never one of the run's inputs (a trace
    // over the pad script would destroy it).
    std::vector<std::string> inputs;
    if (havePad) inputs.push_back(o->pad);
    if (haveLoad) inputs.push_back(o->road.load);
    for (const auto& f : o->road.discFiles) inputs.push_back(f.path);
    if (!o->townPeers.empty()) inputs.push_back(o->townPeers);
    std::string why;
    if (haveTrace && o->noTrace) return CommandLineError("--no-trace and --trace exclude each other");
    if (haveTraceEvents && o->noTrace) return CommandLineError("--no-trace and --trace-events exclude each other");
    if (haveTraceEvents && haveTrace) return CommandLineError("--trace and --trace-events exclude each other");
    if (haveTraceCalls && !haveTraceEvents) return CommandLineError("--trace-calls needs --trace-events");
    if (haveTraceDigest && !haveTrace && !haveTraceEvents)
        return CommandLineError("--trace-digest needs --trace or --trace-events");
    const std::string traceOption = haveTraceEvents ? "--trace-events" : "--trace";
    haveTrace = haveTrace || haveTraceEvents;
    if (haveTrace && !OutputFile::AllowedInPlace(o->trace, inputs, &why))
        return CommandLineError(traceOption + ": " + why);
    if (haveRecordsOut && !OutputFile::AllowedInPlace(o->road.recordsOut, inputs, &why))
        return CommandLineError("--records-out: " + why);
    // Two outputs in one file would leave only the one written last.
    std::vector<std::string> outputs;
    if (haveRecordsOut) outputs.push_back(o->road.recordsOut);
    if (haveTrace) outputs.push_back(o->trace);
    if (haveTraceDigest) {
        if (!OutputFile::AllowedInPlace(o->traceDigest, inputs, &why))
            return CommandLineError("--trace-digest: " + why);
        if (std::find(outputs.begin(), outputs.end(), o->traceDigest) != outputs.end())
            return CommandLineError("--trace-digest: '" + o->traceDigest + "' is written by another option too");
        outputs.push_back(o->traceDigest);
    }
    for (const RoadControls::RecordsAt& at : o->road.recordsAt) {
        if (!OutputFile::AllowedInPlace(at.path, inputs, &why)) return CommandLineError("--records-at: " + why);
        if (std::find(outputs.begin(), outputs.end(), at.path) != outputs.end())
            return CommandLineError("--records-at: '" + at.path + "' is written by another option too");
        outputs.push_back(at.path);
    }
    if (!o->townPeers.empty() && (o->adhoc || o->request.sceneId != 1))
        return CommandLineError("--town-peers: only a town (--scene 1) without --adhoc takes scripted peers");
    // The network's own games are played with the partner on the link:
    // alone the ranking's fight has no opponent and a mahjong table of the
    // network deals to a member that never answers.
    // (A queued ranking is the network mode's own page: a run alone may
    // go there and stop at the fight's request.)
    if (!o->adhoc) {
        for (const SceneRequest& r : {o->request}) {
            const int kind = r.arg[0];
            if (r.sceneId == 1010 && kind == 4)
                return CommandLineError(
                    "scene 1010 4 (the ranking and its fight) is played with a partner: link two runners with --adhoc");
            if ((r.sceneId == 130 || r.sceneId == 138) && (kind == 1 || kind == 2))
                return CommandLineError("scene " + std::to_string(r.sceneId) + " " + std::to_string(kind) +
                                        " (a network mahjong " + (kind == 1 ? "host" : "guest") +
                                        ") plays with a partner: link two runners with --adhoc");
        }
    }
    if (!haveDisc) return CommandLineError("--disc is required");
    if (!o->haveScene) return CommandLineError("--scene is required");
    struct stat st;
    if (o->disc.empty() || stat(o->disc.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return CommandLineError("--disc: '" + o->disc + "' is not a directory");
    if (haveSave && (o->save.empty() || stat(o->save.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return CommandLineError("--save: '" + o->save + "' is not a directory");
    return 0;
}

// The events some scene or the stand-in records, by name (sorted).
constexpr const char* kSceneEvents[] = {
#include "SceneEventNames.inc"
};

// What a pad cue may wait for: a scene event or a host operation.
bool IsRecorded(std::string_view event) {
    return HostTrace::IsOperation(event) ||
           std::binary_search(std::begin(kSceneEvents), std::end(kSceneEvents), event,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

// Reads at most PadControl::kMaxScriptSize bytes (and one more to tell that
// it is too large): --pad may name a device that never ends.
bool LoadPadScript(const std::string& path, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = "--pad: '" + path + "' is a directory";
        return false;
    }
    // Opening a pipe waits for a writer that may never come.
    if (stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        *error = "--pad: '" + path + "' is a pipe or socket, not a file";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "--pad: cannot read '" + path + "'";
        return false;
    }
    std::string text;
    char buffer[65536];
    bool failed = false;
    while (text.size() <= PadControl::kMaxScriptSize) {
        const size_t want = std::min(sizeof buffer, PadControl::kMaxScriptSize + 1 - text.size());
        const size_t got = std::fread(buffer, 1, want, f);
        text.append(buffer, got);
        if (got < want) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (failed) {
        *error = "--pad: cannot read '" + path + "'";
        return false;
    }
    if (text.size() > PadControl::kMaxScriptSize) {
        *error = "--pad: '" + path + "' is larger than " + std::to_string(PadControl::kMaxScriptSize) + " bytes";
        return false;
    }
    std::string why;
    if (!PadControl::LoadScript(text, &why, &IsRecorded)) {
        *error = "--pad: " + path + ": " + why;
        return false;
    }
    return true;
}

// The scripted peers' records: a file of lines, read whole up to a bound.
bool LoadTownPeers(const std::string& path, std::string* error) {
    constexpr size_t kMaxPeersFile = 16u << 20;
    // Opening a pipe waits for a writer that may never come.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
        *error = "--town-peers: '" + path + "' is " + (S_ISDIR(st.st_mode) ? "a directory" : "a pipe or socket") +
                 ", not a file";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while (f && text.size() <= kMaxPeersFile && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, got);
    const bool failed = !f || std::ferror(f) != 0;
    if (f) std::fclose(f);
    if (failed) {
        *error = "--town-peers: cannot read '" + path + "'";
        return false;
    }
    if (text.size() > kMaxPeersFile) {
        *error = "--town-peers: '" + path + "' is larger than " + std::to_string(kMaxPeersFile) + " bytes";
        return false;
    }
    std::string why;
    if (!TownPeersControl::Load(text, &why) || TownPeersControl::Consoles() < 2) {
        *error = "--town-peers: " + path + ": " + (why.empty() ? "names no peer" : why);
        return false;
    }
    NetExchangeControl::OpenScripted(TownPeersControl::Consoles());
    return true;
}

// `defaultLimit`: the run had no --frames.
std::string HowItEnded(const SceneRunResult& r, bool defaultLimit) {
    const std::string limit =
        defaultLimit ? "the default frame limit of " + std::to_string(kDefaultFrames) + " frames" : "the frame limit";
    switch (r.stop) {
        case SceneRunResult::kNoSceneLeft:
            return "no scene left";
        case SceneRunResult::kFrameLimit:
            return "stopped at " + limit + " (the scene had not ended)";
        case SceneRunResult::kFrameLimitAtEnd:
            return "stopped at " + limit + " (before the next scene)";
        case SceneRunResult::kStopScene:
            return "stopped at the request for scene " + std::to_string(r.stoppedAt.sceneId) + " (--stop-at)";
        case SceneRunResult::kSceneNotOnDisc:
            return "stopped at the request for scene " + std::to_string(r.stoppedAt.sceneId) + " (not on the disc yet)";
        case SceneRunResult::kFrameLimitInSimulator:
            return "stopped at " + limit + " in the slot simulator (the visit had not ended)";
        case SceneRunResult::kErrorReported:
            return "stopped after an error: " + r.error;
        case SceneRunResult::kRequestRefused:
            return "refused the request for scene " + std::to_string(r.stoppedAt.sceneId);
        default:
            return "stopped by an error: " + r.error;
    }
}

// The console lines of this process that tell of a text or resource the disc
// lacks (see the head of this file).
void PrintDiscMisses() {
    const std::string& text = Console::Text();
    static const char kText[] = "MessageTable: no text for ", kIncomplete[] = " incomplete";
    const size_t textLength = sizeof kText - 1, incompleteLength = sizeof kIncomplete - 1;
    const std::vector<SceneRunControl::SceneStart>& starts = SceneRunControl::SceneStarts();
    size_t scene = 0;
    for (size_t at = 0; at < text.size();) {
        while (scene + 1 < starts.size() && starts[scene + 1].consoleAt <= at) ++scene;
        const char* overlay =
            scene < starts.size() && starts[scene].consoleAt <= at ? starts[scene].overlay : "hostcore";
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const size_t length = end - at;
        if ((length >= textLength && text.compare(at, textLength, kText) == 0) ||
            (length >= incompleteLength && text.compare(end - incompleteLength, incompleteLength, kIncomplete) == 0))
            std::printf("disc: %s: %.*s\n", overlay, int(length), text.data() + at);
        at = end + 1;
    }
}

void PrintSummary(const SceneRunResult& r, bool defaultLimit) {
    std::printf("end: %u frames, %u scenes, %s\n", r.frames, r.scenes, HowItEnded(r, defaultLimit).c_str());
    const std::vector<SceneRequest>& pending = SceneManagerControl::Pending();
    std::printf("pending:");
    if (pending.empty()) std::printf(" none");
    for (size_t i = 0; i < pending.size(); ++i)
        std::printf("%s %d (%d %d %d)", i ? "," : "", pending[i].sceneId, pending[i].arg[0], pending[i].arg[1],
                    pending[i].arg[2]);
    std::printf("\n");
    PrintDiscMisses();
}
// A mahjong table or the parlour's network menu opened as host or guest over
// the link: the host deals, so it is member 0. The members go by their peer
// ids: the stand-in's link carries no nicknames.
bool StartMahjongSession(const Options& o, std::string* error) {
    const int kind = o.request.arg[0];
    if ((o.request.sceneId != 130 && o.request.sceneId != 138) || (kind != 1 && kind != 2)) return true;
    if (kind != o.adhocOwn + 1) {
        *error = kind == 1 ? "the mahjong host {" + std::to_string(o.request.sceneId) + ", 1} is peer 0"
                           : "a mahjong guest {" + std::to_string(o.request.sceneId) + ", 2} is peer 1";
        return false;
    }
    NetExchangeControl::OpenOverLink(o.adhocOwn);
    AdhocSocketControl::SetHostLeaveEndsLink(true);
    NetExchangeControl::SetName(0, u"PEER0");
    NetExchangeControl::SetName(1, u"PEER1");
    return true;
}

// The battle's own start file, read when the battle opens with no fight
// set up by the game (no request left in the battle set-up record).
constexpr int kBattleSceneId = 2;
constexpr const char* kBattleStartFile = "config/start_info.xml";

// A linked run opening the battle with the start file plays a fight for two
// machines only: the file's fight for one machine exchanges no input, so
// neither runner ever gets the other's word at the fight's end and both
// would wait there until their frame limit. A fight the game set up (the
// battle set-up record's request) is the game's to decide: one for two
// machines is fought together, one for this machine alone (its ad hoc byte
// clear: the town's own request when its partner did not join) without the
// partner, who plays on. The run asks this before the link is made when it
// opens the battle itself, and again before every scene it opens (a --then
// request, a scene's own). A start file the battle cannot read or parse is
// left to the battle, which reports it.
bool LinkedFightCheck(const SceneRequest& request, std::string* error) {
    if (request.sceneId != kBattleSceneId) return true;
    GameRecord* setup = BattleSetupPtr;
    if (setup && setup->U8(BattleSetup::kRequestValid) != 0) return true;
    DiskFile file;
    if (!file.Exists(kBattleStartFile)) return true;
    // The battle refuses a start file this large unread; so does this check.
    constexpr size_t kMaxStartFile = 16384;
    if (!file.ReadAll(kBattleStartFile) || file.Size() > kMaxStartFile) return true;
    XmlReader xml;
    if (!xml.Parse(reinterpret_cast<const char*>(file.Data()), file.Size()) || !xml.Find("start_info/")) return true;
    int adhoc = 0;  // a file without <adhoc> starts a fight for one machine
    do {
        int value = 0;
        if (std::strcmp(xml.GetName(), "adhoc") != 0) continue;
        if (!xml.GetInt(&value)) return true;
        adhoc = value;
    } while (xml.Next() != 0);
    if (adhoc != 0) return true;
    *error = std::string("--adhoc: the fight of the start file ") + kBattleStartFile +
             " is for one machine (no <adhoc>1</adhoc>): a linked fight needs a start file that asks for one";
    return false;
}

// The same for each scene the run opens, while the peer is on the link: once
// it has left, the game sets up its fights for this machine alone and the
// battle plays them without waiting for anyone.
bool LinkedFightOpenCheck(const SceneRequest& request, std::string* error) {
    return AdhocSocketControl::PeerGone() || LinkedFightCheck(request, error);
}

// The options a runner before the hand-over left in the environment.
void OptionsFromEnvironment(Options* o) {
    if (const char* v = std::getenv("HS_DISC")) o->disc = v;
    if (const char* v = std::getenv("HS_TRACE")) o->trace = v;
    if (const char* v = std::getenv("HS_TRACE_DIGEST"); v && !o->trace.empty()) o->traceDigest = v;
    o->noTrace = std::getenv("HS_NO_TRACE") != nullptr;
    o->verbose = std::getenv("HS_VERBOSE") != nullptr;
    o->quietScenes = std::getenv("HS_QUIET_SCENES") != nullptr;
    o->traceEvents = std::getenv("HS_TRACE_EVENTS") != nullptr;
    // Names the first run accepted; one this build does not have is left out.
    if (const char* v = std::getenv("HS_TRACE_CALLS"); v && o->traceEvents) {
        for (const char* at = v; *at;) {
            const char* comma = std::strchr(at, ',');
            const std::string name(at, comma ? size_t(comma - at) : std::strlen(at));
            if (HostTrace::IsOperation(name)) o->traceCalls.push_back(name);
            if (!comma) break;
            at = comma + 1;
        }
    }
    if (const char* v = std::getenv("HS_PAD")) o->pad = v;
    if (const char* v = std::getenv("HS_SAVE")) o->save = v;
    if (const char* v = std::getenv("HS_RECORDS_OUT")) o->road.recordsOut = v;
    int32_t n;
    // Lines of "FRAME PATH".
    if (const char* v = std::getenv("HS_RECORDS_AT")) {
        for (const char* line = v; *line;) {
            const char* end = std::strchr(line, '\n');
            const std::string text(line, end ? size_t(end - line) : std::strlen(line));
            const size_t space = text.find(' ');
            if (space != std::string::npos && ParseInt32(text.substr(0, space).c_str(), &n) && n >= 1 &&
                uint32_t(n) <= kMaxFrames && space + 1 < text.size())
                o->road.recordsAt.push_back({uint32_t(n), text.substr(space + 1)});
            if (!end) break;
            line = end + 1;
        }
    }
    if (const char* v = std::getenv("HS_FRAMES"); v && ParseInt32(v, &n) && n >= 1 && uint32_t(n) <= kMaxFrames)
        o->frames = uint32_t(n);
    if (const char* v = std::getenv("HS_STOP_AT"); v && ParseInt32(v, &n) && n > 0) {
        o->stopAt = n;
        SetStopScene(n);
    }
    if (const char* v = std::getenv("HS_THINK_SHARE");
        v && ParseInt32(v, &n) && n >= ThinkPaceControl::kLeast && n <= ThinkPaceControl::kMost)
        o->road.thinkShare = n;
    if (const char* v = std::getenv("HS_DEBUG_LEVEL"); v && ParseInt32(v, &n) && n >= 0 && n <= kMaxDebugLevel)
        o->road.debugLevel = n;
    if (const char* v = std::getenv("HS_NEXT_FRAME"); v && ParseInt32(v, &n) && n >= 0 && uint32_t(n) <= kMaxFrames)
        o->firstFrame = uint32_t(n);
    o->framesUsedUp = std::getenv("HS_FRAMES_USED_UP") != nullptr;
    if (const char* v = std::getenv("HS_SCENES_BEFORE"); v && ParseInt32(v, &n) && n >= 0)
        o->scenesBefore = uint32_t(n);
    long long seed;
    if (const char* v = std::getenv("HS_SEED"); v && ParseIntegerIn(v, v + std::strlen(v), 0, UINT32_MAX, &seed)) {
        o->road.haveSeed = true;
        o->road.seed = uint32_t(seed);
    }
}

uint32_t g_scenesEnded = 0;  // in this process
constexpr size_t kQueuedBehindMax = 256;  // requests carried across a visit

// What the next program passes on to the runner it starts again.
void OptionsToEnvironment(const Options& o) {
    ::setenv("HS_DISC", o.disc.c_str(), 1);
    if (o.frames)
        ::setenv("HS_FRAMES", std::to_string(o.frames).c_str(), 1);
    else
        ::unsetenv("HS_FRAMES");
    if (!o.trace.empty())
        ::setenv("HS_TRACE", (o.trace + ".return").c_str(), 1);
    else
        ::unsetenv("HS_TRACE");
    if (!o.traceDigest.empty())
        ::setenv("HS_TRACE_DIGEST", (o.traceDigest + ".return").c_str(), 1);
    else
        ::unsetenv("HS_TRACE_DIGEST");
    if (o.verbose)
        ::setenv("HS_VERBOSE", "1", 1);
    else
        ::unsetenv("HS_VERBOSE");
    if (o.quietScenes)
        ::setenv("HS_QUIET_SCENES", "1", 1);
    else
        ::unsetenv("HS_QUIET_SCENES");
    if (o.noTrace)
        ::setenv("HS_NO_TRACE", "1", 1);
    else
        ::unsetenv("HS_NO_TRACE");
    if (o.traceEvents)
        ::setenv("HS_TRACE_EVENTS", "1", 1);
    else
        ::unsetenv("HS_TRACE_EVENTS");
    std::string calls;
    for (const std::string& name : o.traceCalls) calls += (calls.empty() ? "" : ",") + name;
    if (!calls.empty())
        ::setenv("HS_TRACE_CALLS", calls.c_str(), 1);
    else
        ::unsetenv("HS_TRACE_CALLS");
    if (!o.road.recordsOut.empty()) {
        ::setenv("HS_RECORDS_OUT", (o.road.recordsOut + ".return").c_str(), 1);
        ::setenv("HS_RECORDS_RECEIVED", (o.road.recordsOut + ".received").c_str(), 1);
    } else {
        ::unsetenv("HS_RECORDS_OUT");
        ::unsetenv("HS_RECORDS_RECEIVED");
    }
    std::string recordsAt;
    for (const RoadControls::RecordsAt& at : o.road.recordsAt)
        recordsAt += std::to_string(at.frame) + " " + at.path + "\n";
    if (!recordsAt.empty())
        ::setenv("HS_RECORDS_AT", recordsAt.c_str(), 1);
    else
        ::unsetenv("HS_RECORDS_AT");
    if (o.stopAt > 0)
        ::setenv("HS_STOP_AT", std::to_string(o.stopAt).c_str(), 1);
    else
        ::unsetenv("HS_STOP_AT");
    if (o.road.thinkShare > 0)
        ::setenv("HS_THINK_SHARE", std::to_string(o.road.thinkShare).c_str(), 1);
    else
        ::unsetenv("HS_THINK_SHARE");
    if (o.road.debugLevel > 0)
        ::setenv("HS_DEBUG_LEVEL", std::to_string(o.road.debugLevel).c_str(), 1);
    else
        ::unsetenv("HS_DEBUG_LEVEL");
    if (o.road.haveSeed)
        ::setenv("HS_SEED", std::to_string(o.road.seed).c_str(), 1);
    else
        ::unsetenv("HS_SEED");
    // The timeline goes on after the frame of the hand-over; the pad script
    // with it. Saves go where they went.
    const uint32_t next = SceneRunControl::CurrentFrame() + 1;
    ::setenv("HS_NEXT_FRAME", std::to_string(next).c_str(), 1);
    // The simulator's visit is bounded too: a run always ends.
    const uint32_t limit = o.frames ? o.frames : kDefaultFrames;
    ::setenv("HS_FRAMES_LEFT", std::to_string(limit > next ? limit - next : 0).c_str(), 1);
    ::unsetenv("HS_FRAMES_USED_UP");
    // The run's scene count goes on too: those ended and the one handing over.
    ::setenv("HS_SCENES_BEFORE", std::to_string(o.scenesBefore + g_scenesEnded + 1).c_str(), 1);
    // The script's place among its cues goes along: the events that met
    // them are not in the return boot's trace.
    if (!o.pad.empty()) {
        ::setenv("HS_PAD", o.pad.c_str(), 1);
        ::setenv("HS_PAD_PLACE", PadControl::CuePlace(next).c_str(), 1);
    } else {
        ::unsetenv("HS_PAD");
        ::unsetenv("HS_PAD_PLACE");
    }
    if (!o.save.empty())
        ::setenv("HS_SAVE", o.save.c_str(), 1);
    else
        ::unsetenv("HS_SAVE");
    // The boot block carries back one request, the first behind the slot
    // scene; the rest of the queue (a --then chain) would be lost with this
    // process, and the game would go on at the title after the next visit.
    std::string behind;
    const std::vector<SceneRequest>& pending = SceneManagerControl::Pending();
    for (size_t i = 1; i < pending.size() && i <= kQueuedBehindMax; ++i)
        behind += std::to_string(pending[i].sceneId) + " " + std::to_string(pending[i].arg[0]) + " " +
                  std::to_string(pending[i].arg[1]) + " " + std::to_string(pending[i].arg[2]) + "\n";
    if (!behind.empty())
        ::setenv("HS_QUEUED_BEHIND", behind.c_str(), 1);
    else
        ::unsetenv("HS_QUEUED_BEHIND");
}

// The requests HS_QUEUED_BEHIND names, four numbers a line; a line that is
// not four numbers ends the list (it is this program's own, but an
// environment can be anything).
std::vector<SceneRequest> QueuedBehind() {
    std::vector<SceneRequest> out;
    const char* v = std::getenv("HS_QUEUED_BEHIND");
    if (!v) return out;
    std::istringstream lines(v);
    std::string line;
    while (out.size() < kQueuedBehindMax && std::getline(lines, line)) {
        std::istringstream words(line);
        std::string w[4], extra;
        SceneRequest r = {0, {0, 0, 0}};
        if (!(words >> w[0] >> w[1] >> w[2] >> w[3]) || (words >> extra) || !ParseInt32(w[0].c_str(), &r.sceneId) ||
            !ParseInt32(w[1].c_str(), &r.arg[0]) || !ParseInt32(w[2].c_str(), &r.arg[1]) ||
            !ParseInt32(w[3].c_str(), &r.arg[2]))
            break;
        out.push_back(r);
    }
    return out;
}

Options* g_running = nullptr;
bool g_recordsAtFailed = false;
FILE* g_digestFile = nullptr;  // opened with the trace, written when it closes

// The digest of the records so far into its file; false when it cannot be written.
bool WriteDigest() {
    if (!g_digestFile) return true;
    const std::string line = HostTrace::CurrentDigest().Line();
    bool ok = std::fwrite(line.data(), 1, line.size(), g_digestFile) == line.size();
    if (std::fclose(g_digestFile) != 0) ok = false;
    g_digestFile = nullptr;
    if (!ok) std::fprintf(stderr, "hostcore: --trace-digest: cannot write '%s'\n", g_running->traceDigest.c_str());
    return ok;
}

void SceneEnded(uint32_t frames) {
    ++g_scenesEnded;
    std::string error;
    if (!RoadControls::WriteRecordsAt(&g_running->road, frames, &error)) {
        std::fprintf(stderr, "hostcore: %s\n", error.c_str());
        g_recordsAtFailed = true;
    }
}

// Just before the process becomes the simulator: what this run leaves.
void BeforeExec() {
    OptionsToEnvironment(*g_running);
    std::string error;
    if (!RoadControls::WriteRecords(g_running->road, &error)) std::fprintf(stderr, "hostcore: %s\n", error.c_str());
    HostTrace::CloseFile();
    WriteDigest();
    PrintDiscMisses();
    std::printf("hand-over: the game starts the slot simulator\n");
    std::fflush(nullptr);
}

// The town prepares the exec-link record as it requests the slot scene (the
// game's boot program, the purse). However else the run reaches that scene
// (a --then request, one a scene queued or a save recorded, the request
// behind a visit) it stands in for that preparation, or the visit could not
// come back. As the run's first scene it keeps a record the game prepared.
int32_t g_lastOpened = -1;  // the scene opened before; -1: none yet
bool OpenCheck(const SceneRequest& request, std::string* error) {
    const bool prepared = ExecLinkRecord::BootBlock(ExecLinkPtr)[ExecLinkFormat::Param::kBootBinFilePath] != 0;
    if (request.sceneId == kSlotSceneId && (g_lastOpened < 0 ? !prepared : g_lastOpened != kTownSceneId))
        ExecLinkRecord::Prepare(ExecLinkPtr);
    g_lastOpened = request.sceneId;
    return !g_running->adhoc || LinkedFightOpenCheck(request, error);
}

// The return boot: the records from block A, block B into the exec-link
// record, the boot block's scene request. False (with `error`) when the
// blocks are not the game's: the game then starts at the title.
bool ReceiveFromSimulator(const ExecLinkState& link, SceneRequest* request, std::string* error) {
    const uint8_t* vram = reinterpret_cast<const uint8_t*>(Graphics::GetVramAddress());
    if (link.sizeA != ExecLinkFormat::kPayloadSize || link.sizeB != ExecLinkFormat::kParamSize)
        return *error = "the blocks' sizes are not the game's", false;
    const uint8_t* a = vram + ExecLinkFormat::kBlockAOffset;
    const uint32_t length1 = ReadU32LE(a + ExecLinkFormat::kPart1LengthAt);
    const uint32_t length2 = ReadU32LE(a + ExecLinkFormat::kPart2LengthAt);
    if (length1 > ExecLinkFormat::kPart1Size || length2 > ExecLinkFormat::kPart2Size)
        return *error = "the payload's part lengths are too large", false;
    if (!GameDataInstance.DeserializePart1(a + ExecLinkFormat::kPart1At, length1) ||
        !GameDataInstance.DeserializePart2(a + ExecLinkFormat::kPart2At, length2))
        return *error = "the payload holds no game records", false;
    ExecLinkControl::TakeReturnedBlock(vram + ExecLinkFormat::kBlockBOffset);
    const uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    using namespace ExecLinkFormat::Param;
    *request =
        SceneRequest{ReadS32LE(block + kBootSceneId),
                     {ReadS32LE(block + kBootParam1), ReadS32LE(block + kBootParam2), ReadS32LE(block + kBootParam3)}};
    if (!FindSceneEntry(request->sceneId))
        return *error = "the boot block's scene " + std::to_string(request->sceneId) + " is not in the table", false;
    if (const std::string wrong = SceneArgumentsRefused(*request, false); !wrong.empty())
        return *error = "the boot block's request for scene " + std::to_string(request->sceneId) + ": " + wrong, false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails with its reason,
    // which the writer reports, instead of ending the program unexplained.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    // Started again by the slot simulator: its four strings, no options.
    const bool returnBoot = argc == 5 && std::strcmp(argv[1], ExecLinkFormat::kConnect) == 0;
    ExecLinkState link;
    ExecLinkParseArgs(&link, argc - 1, argv + 1);
    // Whatever started this program, the video-memory file it left is taken (and removed).
    ProgramLoader::ReceiveVideoMemory(reinterpret_cast<void*>(Graphics::GetVramAddress()),
                                      GraphicsControl::MemorySize());
    if (returnBoot) {
        cli::CheckOutputAtExit(kProgram.name);
        OptionsFromEnvironment(&options);
        options.haveScene = true;
        options.request = SceneRequest{0, {0, 0, 0}};
        struct stat st;
        if (options.disc.empty() || stat(options.disc.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return CommandLineError("return boot: HS_DISC names no disc directory");
        if (!options.save.empty() && (stat(options.save.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return CommandLineError("return boot: HS_SAVE names no directory");
    } else {
        int status = ParseCommandLine(argc, argv, &options);
        if (status != 0) return status < 0 ? 0 : status;
    }

    Console::SetEcho(options.verbose && !options.quietScenes);
    Console::SetKept(false);
    // Who won a battle and how, and what each scene won or lost: beside the
    // scenes' own messages, or without them on stdout with the scene lines,
    // so that the run's output kept in a file holds its results.
    FILE* const resultReport = options.quietScenes ? stdout : stderr;
    if (options.verbose) SetResultReport(resultReport);
    DiskControl::SetRoot(options.disc);
    if (SceneNotBuiltYet(options.request.sceneId))
        return CommandLineError("--scene " + std::to_string(options.request.sceneId) + ": not on the disc yet");
    // The sample disc has no test overlay: say so rather than fail to load it.
    if (const SceneTableEntry* first = FindSceneEntry(options.request.sceneId);
        first && first->forTests && !SceneImageOnDisc(first->sceneId))
        return CommandLineError("--scene " + std::to_string(first->sceneId) +
                                ": a test scene, on the tests' own discs only (not on this one)");
    SaveDataDialogControl::SetDirectory(options.save);
    std::string error;
    if (!RoadControls::Prepare(options.road, &error)) return CommandLineError(error);
    // A return boot goes on from the hand-over's frame: so do the tick and the calendar.
    if (options.firstFrame) FrameClockControl::SkipFrames(options.firstFrame);
    // A damaged message file or parameter pack is the disc's fault: the run
    // does not start on it.
    const size_t errorsBeforeTexts = Console::Errors().size();
    MessageWindowControl::ReadDiscTexts();
    ParamTableControl::ReadDiscPack();
    if (Console::Errors().size() > errorsBeforeTexts) {
        std::fprintf(stderr, "hostcore: stopped by an error: %s\n", Console::Errors()[errorsBeforeTexts].c_str());
        return 1;
    }
    if (!options.pad.empty() && !LoadPadScript(options.pad, &error)) return CommandLineError(error);
    if (const char* place = std::getenv("HS_PAD_PLACE"); place && returnBoot && !options.pad.empty() &&
                                                         !PadControl::ResumeCuePlace(place))
        return CommandLineError("HS_PAD_PLACE '" + std::string(place) + "' is not a place in the pad script " +
                                options.pad);
    std::vector<SceneRequest> carried;  // a return boot's: the queue behind its request
    if (returnBoot) {
        // After the prepared game: the records that come back replace it.
        if (!ExecLinkIsConnected(&link)) {
            std::printf("return boot: the arguments are not the game's hand-over: the title\n");
        } else if (!ReceiveFromSimulator(link, &options.request, &error)) {
            std::printf("return boot: %s: the title\n", error.c_str());
            GameDataControl::Reset();
            GameDataControl::StartNewGame();
            options.request = SceneRequest{0, {0, 0, 0}};
        } else {
            std::printf("return boot: the game resumes at scene %d\n", options.request.sceneId);
            carried = QueuedBehind();
            // The records as they came back, before any scene changes them.
            RoadControls::Options received;
            if (const char* v = std::getenv("HS_RECORDS_RECEIVED")) received.recordsOut = v;
            if (!RoadControls::WriteRecords(received, &error)) std::fprintf(stderr, "hostcore: %s\n", error.c_str());
        }
    }
    g_running = &options;
    ExecLinkControl::AllowExec(&BeforeExec);
    SceneRunControl::SetSceneEnded(&SceneEnded);
    HostTrace::SetFileLimit(options.traceLimit);
    HostTrace::SetRecording(!options.noTrace);
    if (!options.trace.empty() && !HostTrace::OpenFile(options.trace, options.traceEvents, options.traceCalls))
        return CommandLineError(std::string(options.traceEvents ? "--trace-events" : "--trace") + ": cannot write '" +
                                options.trace + "'");
    if (!options.traceDigest.empty()) {
        g_digestFile = std::fopen(options.traceDigest.c_str(), "w");
        if (!g_digestFile) return CommandLineError("--trace-digest: cannot write '" + options.traceDigest + "'");
        HostTrace::StartDigest();
    }
    // The trace's memory keeps its default bound (nothing reads it back in a
    // run); the file keeps every record up to its size limit.
    if (options.adhoc && !LinkedFightCheck(options.request, &error)) return CommandLineError(error);
    // A return boot comes back from the slot scene's visit.
    if (returnBoot) g_lastOpened = kSlotSceneId;
    SceneRunControl::SetOpenCheck(&OpenCheck);
    // The link's token comes from the environment alone: a command line is
    // seen by every local process.
    const char* token = std::getenv(AdhocSocketControl::kTokenVariable);
    const std::string linkToken = token ? token : "";
    if (options.adhoc &&
        !(options.adhocName.empty() ? AdhocSocketControl::Connect(options.adhocOwn, options.adhocPeer,
                                                                  options.adhocPort, linkToken, 20.0, &error)
                                    : AdhocSocketControl::ConnectNamed(options.adhocOwn, options.adhocPeer,
                                                                       options.adhocName, linkToken, 20.0, &error)))
        return CommandLineError("--adhoc: " + error);
    // Who this runner plays with, beside the results (--verbose).
    if (options.adhoc && options.verbose)
        std::fprintf(resultReport, "link: runner %d linked with runner %d (%s%s) before frame %u\n",
                     options.adhocOwn, options.adhocPeer, options.adhocName.empty() ? "port " : "@",
                     options.adhocName.empty() ? std::to_string(options.adhocPort).c_str() : options.adhocName.c_str(),
                     options.firstFrame);
    // Every scene but the battle sees the other runner frame by frame.
    if (options.adhoc) AdhocSocketControl::SetStepped(true);
    if (options.adhoc && !StartMahjongSession(options, &error)) return CommandLineError("--adhoc: " + error);
    // The network mode's menus run on the link the lobby would have opened.
    if (options.adhoc && options.request.sceneId == 1010) GetNetLink()->inUse = 1;
    // A town entered over the link shares the players' state records.
    if (options.adhoc && options.request.sceneId == 1) NetExchangeControl::OpenOverLink(options.adhocOwn);
    if (!options.townPeers.empty() && !LoadTownPeers(options.townPeers, &error)) return CommandLineError(error);

    const bool defaultLimit = options.frames == 0;
    SceneRunResult result;
    if (options.framesUsedUp) {
        // The records came back (written above); the run's frames went to the visit.
        result.frames = defaultLimit ? kDefaultFrames : options.frames;
        result.stop = SceneRunResult::kFrameLimitInSimulator;
        result.frameLimitReached = true;
        SceneManagerControl::Append(options.request);
        for (const SceneRequest& r : carried) SceneManagerControl::Append(r);
    } else {
        for (const SceneRequest& r : carried) SceneManagerControl::Append(r);
        result = RunScenes(options.request, defaultLimit ? kDefaultFrames : options.frames, stdout, options.firstFrame);
    }
    result.scenes += options.scenesBefore;
    if (!HostTrace::CloseFile() && !result.failed) {
        result.stop = SceneRunResult::kTraceNotWritten;
        result.failed = true;
        result.error = "a write to the trace file failed";
    }
    // A digest that cannot be written fails the run as a trace would.
    const bool digestWritten = WriteDigest();
    if (result.stop == SceneRunResult::kTraceNotWritten)
        result.error = HostTrace::FileFull() ? "the trace file '" + options.trace + "' reached its size limit of " +
                                                   std::to_string(HostTrace::FileLimit()) + " bytes (--trace-limit)"
                                             : "a write to the trace file '" + options.trace + "' failed";
    // A refused request says why as the command line's refusals do.
    if (result.failed)
        std::fprintf(stderr, "hostcore: %s\n",
                     result.stop == SceneRunResult::kRequestRefused ? result.error.c_str()
                                                                    : HowItEnded(result, defaultLimit).c_str());
    PrintSummary(result, defaultLimit);
    std::fflush(stdout);
    // The records as the run left them, also after a failed run.
    if (!RoadControls::WriteRecords(options.road, &error)) {
        std::fprintf(stderr, "hostcore: %s\n", error.c_str());
        return 2;
    }
    if (g_recordsAtFailed) return 2;
    for (const RoadControls::RecordsAt& at : options.road.recordsAt) {
        std::fprintf(stderr, "hostcore: --records-at %u: the run ended at frame %u before a scene ended there\n",
                     at.frame, result.frames);
        result.failed = true;
    }
    // A request the run refused is bad input (a queued request, a save's),
    // as a refused command line is.
    if (result.stop == SceneRunResult::kRequestRefused) return 2;
    return result.failed || !digestWritten ? 1 : 0;
}
