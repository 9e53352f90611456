// The runner's road controls: what a road picks before its first scene (the
// luck, a prepared game, the requests queued behind the first scene, disc
// files read from elsewhere) and what it reads back after the last (the game
// records as JSON).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/SceneManager.h"

namespace RoadControls {
struct DiscFile {
    std::string name;  // the disc path a scene asks for
    std::string path;  // the host file it reads instead
};

// The records as a run cut at `frame` would leave them (--records-at).
struct RecordsAt {
    uint32_t frame;
    std::string path;
};

struct Options {
    bool haveSeed = false;
    uint32_t seed = 0;
    std::string load;                // a save image to start from ("": a new game)
    std::vector<SceneRequest> then;  // queued behind the first scene, in order
    std::string recordsOut;          // where the records go at the end ("": nowhere)
    std::vector<RecordsAt> recordsAt;  // not written yet, in the order given
    std::vector<DiscFile> discFiles;
    std::vector<std::string> keyboard;  // texts the keyboard accepts, in order (UTF-8)
    int32_t thinkShare = 0;             // the table's thinking a frame (0: the game's own)
    int32_t debugLevel = 0;             // hostcore's debug switch (0: in play)
};

// Everything before the first scene: the disc files are mapped, the prepared
// game is loaded into the records, the random sources are seeded, the
// thinking pace and the debug switch set and the requests queued; a records-out path is checked to be writable. False, with
// `error` naming the option and the path, when any of it cannot be done; a
// prepared game is then never half loaded.
bool Prepare(const Options& options, std::string* error);
// The game records as JSON into options.recordsOut (nothing without one).
bool WriteRecords(const Options& options, std::string* error);
// A scene has ended with `frames` run on the timeline: the records go to
// every --records-at file whose frame that is or was passed, which leaves
// the list. A run cut at a frame where one scene gives way to the next
// writes at its end the records written here at that frame.
bool WriteRecordsAt(Options* options, uint32_t frames, std::string* error);
}  // namespace RoadControls
