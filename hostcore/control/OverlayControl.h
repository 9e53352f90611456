// hostcore's overlay loader and scene driver, seen from the runner and tests:
// the scene table, the one resident overlay image, and the loop that runs
// scenes until none is left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/SceneManager.h"

class IScene;
struct OverlayImage;

// Which overlay holds a scene and which exported constructor builds it
// (OverlayConstruct_<className>).
struct SceneTableEntry {
    // The values an argument of the request may take (by default any).
    struct Range {
        int32_t low = INT32_MIN, high = INT32_MAX;
    };
    int32_t sceneId;
    uint32_t overlayId;
    const char* className;
    const char* about = "";      // what the scene is, for a person choosing one
    const char* arguments = "";  // what its request's arguments select, "" when it reads none
    bool forTests = false;       // its overlay is built for the tests' discs alone (not listed)
    // The ranges `arguments` gives, for the runner to refuse a value outside them.
    Range ranges[3] = {};
    // Where the first argument takes a few values with gaps between them
    // (the title's states), those values, all inside ranges[0].
    const int32_t* firstValues = nullptr;
    size_t firstValueCount = 0;
    // The ranges bind the run's first scene alone: the scene takes any value
    // a request queued during the run gives it, as its own rule for another
    // value says, but opened first with one it would wait for a request that
    // never comes.
    bool firstOnly = false;
};

// The entry of a scene id, or null when hostcore has no such scene.
const SceneTableEntry* FindSceneEntry(int32_t sceneId);
// What a request's three arguments hold that its scene does not take (the
// ranges and values of its entry), as "argument N: V is outside L to H for
// scene S (ARGUMENTS)"; "" when the scene takes them or is not in the table.
// `first`: the request opens the run (--scene), which a firstOnly entry's
// ranges bind; every other way a request reaches a scene is checked alike
// (--then, the requests scenes queue, a save's recorded ones among them, and
// the boot block the slot simulator hands back).
std::string SceneArgumentsRefused(const SceneRequest& request, bool first);
// Every scene of the table, by id.
std::vector<SceneTableEntry> SceneTable();
// The overlay's name ("battle"), or null for an unknown overlay id. The image
// is "overlay/<name>.ovl" on the disc, its resources "res/<name>.pack".
const char* OverlayName(uint32_t overlayId);
// Whether the overlay ships a resource pack: its scenes cannot run without
// it. (Other overlays get theirs loaded when the disc has one.)
bool OverlayHasPack(uint32_t overlayId);
// Whether every disc holds the overlay's image (the others may not be built
// yet: a request for one of their scenes ends a run cleanly).
bool OverlayOnEveryDisc(uint32_t overlayId);

namespace OverlayLoader {
// The checks an image passes before any of it is mapped: its container
// (host/OverlayHeader.h, module checksum included), then its module
// as the dynamic loader will read it (a shared object of this host whose
// program headers and segments lie within it). `out` may be null.
bool CheckImage(const uint8_t* data, size_t size, OverlayImage* out, std::string* error);

// Load the image of the scene's overlay, check it, load its resource pack,
// run its static initialisers and construct the scene. Nothing of an image
// runs before its header, tables and module have been checked; a module
// whose lists disagree with the header is unloaded before any initialiser
// runs. An overlay that ships a pack is refused when the pack is missing or
// corrupt (and the run gets a HostError). Returns null and sets `error` on
// refusal; only one image is resident, so a loaded one must be unloaded first.
IScene* Load(int32_t sceneId, std::string* error);
// Destroy the scene (flags 3), run the global destructors (last record
// first), unload the module and clear the resource manager. False (with
// `error`) when the module stayed mapped.
bool Unload(std::string* error);
bool IsLoaded();
// The last Load failed only because the overlay, loaded and checked, has no
// constructor for the scene's class: the image holds no such scene.
bool SceneClassMissing();
// The resident overlay's id, or 0.
uint32_t LoadedOverlayId();
}  // namespace OverlayLoader

struct SceneRunResult {
    enum Stop {
        kNoSceneLeft,      // the last scene ended with nothing pending
        kFrameLimit,       // the limit came while a scene was running
        kFrameLimitAtEnd,  // the limit came as a scene ended, with scenes pending
        kSceneNotOpened,   // a scene could not be loaded or unloaded
        kErrorReported,    // HostError was reported (the run stopped at the end of that frame)
        kTraceNotWritten,  // a write to the trace file failed
        kSceneNotOnDisc,   // a scene requested by the last one has no image on the disc yet
        kStopScene,        // the last one requested the scene the run stops at (SetStopScene)
        kFrameLimitInSimulator,  // the slot simulator's visit used up the run's frames (no scene ran after it)
        // A request the run cannot follow: arguments its scene does not
        // take, or the runner's open check said no (stoppedAt, error).
        kRequestRefused,
    };
    Stop stop = kNoSceneLeft;
    uint32_t frames = 0;  // frames run over all scenes (the timeline's: from RunScenes' firstFrame)
    uint32_t scenes = 0;  // scenes opened
    bool frameLimitReached = false;
    bool failed = false;                      // stop is kSceneNotOpened, kErrorReported, kTraceNotWritten or kRequestRefused
    std::string error;                        // why a failed run stopped (kErrorReported: the first HostError)
    std::vector<int32_t> visited;             // scene ids in the order opened
    SceneRequest stoppedAt = {0, {0, 0, 0}};  // kSceneNotOnDisc, kStopScene, kRequestRefused: the request not followed
};

// A run stops at a request for scene `sceneId` (0: at none) as at a scene not
// on the disc: the request is the run's outcome (the runner's --stop-at).
void SetStopScene(int32_t sceneId);

// hostcore's call into the running scene for one frame: its Update, or its
// BackgroundUpdate instead while hostcore holds the scene in the background
// (a network session's scene behind hostcore's own screen).
void RunSceneFrame(IScene* scene);
namespace SceneRunControl {
// Hold the running scene in the background from the next frame on (false:
// back in front). A plain run never holds it.
void SetBackground(bool background);
bool InBackground();
// The frame RunScenes is running (its number on the run's timeline).
uint32_t CurrentFrame();
// Called each time a scene has ended (finalised and unloaded, the run going
// on or not) with the frames run so far on the timeline; null: nothing.
void SetSceneEnded(void (*ended)(uint32_t frames));
// Asked before each scene of the run is opened (the first too; not for a
// request the run stops at): false (with `error`) refuses the request and
// ends the run there (kRequestRefused); null: every request is followed.
void SetOpenCheck(bool (*check)(const SceneRequest& request, std::string* error));
// Where each scene's console lines begin, in the order the scenes opened:
// the console's length then, and the scene's overlay ("unknown" for none).
struct SceneStart {
    size_t consoleAt;
    const char* overlay;
};
const std::vector<SceneStart>& SceneStarts();
}  // namespace SceneRunControl

// Open `first` and drive scenes until one ends with nothing pending,
// `maxFrames` frames have run (0: no limit), or the run fails. Each frame:
// frame clock, pad script, trace frame, then RunSceneFrame. A HostError reported during the run (from the scene's
// Initialize on) ends the run at the end of that frame, the scene finalised
// and unloaded. Writes one line per scene opened to `out` (may be null):
//     scene <id> (<overlay>) args <a1> <a2> <a3>
// `firstFrame` continues a timeline begun before (the game booted again by
// the slot simulator): frames are numbered from it, the pad script and the
// trace go on from it, and `maxFrames` bounds the whole timeline.
SceneRunResult RunScenes(const SceneRequest& first, uint32_t maxFrames, FILE* out, uint32_t firstFrame = 0);

// A scene of hostcore's table whose overlay is not on this disc: not one every
// disc holds, and its image absent from the disc. A run requesting one stops
// there ("not on the disc yet"); a run cannot start at one.
bool SceneNotBuiltYet(int32_t sceneId);
// Whether the disc holds the image of scene `sceneId`'s overlay.
bool SceneImageOnDisc(int32_t sceneId);

// Battle results as they come: once set, RunScenes writes one line to `out`
// at the end of each frame in which a battle was decided (the judge's
// "BattleJudge::Result" event: result, how, winner's side, slot, fighter id):
//     battle: the player's side won by knockout (slot 0, fighter 101)
//     battle: the enemy side won by time up (slot 1, fighter 2001)
//     battle: draw by time up
// The runner sets it with --verbose: on the console's echo stream (stderr),
// or with --quiet-scenes on stdout beside the scene lines. Null: none.
// The same stream also takes, when a scene ends, what it won or lost: the
// money, chips, mahjong points and experience it changed, before and after
// ("casino: chips 1,000 -> 800 (-200)"); nothing when it changed none.
void SetResultReport(FILE* out);
std::string BattleResultLine(int result, std::string_view how, std::string_view side, int slot, int fighter);
// The battle result events counted so far; ReportBattleResults writes the
// lines of those recorded since and moves the counts on. A linked fight whose
// partner forced its end (a "BattleFlow::Result" of a "peer ended" draw, no
// judge's event) has its own line:
//     battle: draw forced by the partner, whose fight had ended
struct BattleResultsSeen {
    size_t judged;
    size_t flow;
};
BattleResultsSeen BattleResultsSeenNow();
void ReportBattleResults(BattleResultsSeen* seen);
constexpr size_t kOutcomeValues = 4;
struct OutcomeValues {
    int32_t value[kOutcomeValues];
};
// The values the outcome line compares, as the records hold them now.
OutcomeValues ReadOutcomeValues();
// The outcome line of a scene of `overlay`, or "" when no value changed.
std::string SceneOutcomeLine(std::string_view overlay, const OutcomeValues& before, const OutcomeValues& after);
