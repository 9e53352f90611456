#include "bench/support/SceneFrameRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ParamTableControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "host/IScene.h"
#include "scene/common/StaticInit.h"

namespace {
// Accepts a whole decimal number up to `max` and leaves `out` untouched on failure. errno is
// cleared first because strtoull sets it on overflow but does not reset it on success. The minus
// sign needs its own test: strtoull negates in unsigned arithmetic, so "-18446744073709551615"
// would come out as 1 and pass the limit.
bool ReadNumber(const char* text, unsigned long long max, unsigned long long* out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!*text || *end || errno || v > max || text[0] == '-') return false;
    *out = v;
    return true;
}
}  // namespace

// The disc folder has to come first; the options may follow in any order, and a repeated
// single-value option keeps its last value. On failure `run` may already hold the options read so
// far, so callers should use it only after true.
bool ParseSceneFrameRun(int argc, char** argv, SceneFrameRun* run, std::string* error) {
    if (argc < 2) {
        *error = "no disc folder";
        return false;
    }
    run->disc = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-trace") {
            run->noTrace = true;
            continue;
        }
        // Every option other than --no-trace takes a value, and this is checked before the name
        // is: an unknown option at the very end is reported as lacking a value.
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        unsigned long long n = 0;
        if (option == "--load") {
            run->road.load = value;
        } else if (option == "--seed") {
            if (!ReadNumber(value, 0xFFFFFFFFull, &n)) {
                *error = std::string("--seed ") + value + " is not a number from 0 to 4294967295";
                return false;
            }
            run->road.haveSeed = true;
            run->road.seed = uint32_t(n);
        } else if (option == "--disc-file") {
            // Splits at the first '=', so the path may contain more of them: "a=b=c" maps "a" to
            // "b=c". An empty name or an empty path is refused.
            const char* eq = std::strchr(value, '=');
            if (!eq || eq == value || !eq[1]) {
                *error = std::string("--disc-file ") + value + " is not NAME=PATH";
                return false;
            }
            run->road.discFiles.push_back({std::string(value, eq), std::string(eq + 1)});
        } else if (option == "--pad") {
            run->pad = value;
        } else if (option == "--trace") {
            run->trace = value;
        } else if (option == "--pack") {
            run->pack = value;
        } else if (option == "--frames") {
            if (!ReadNumber(value, 100000000ull, &n) || n == 0) {
                *error = std::string("--frames ") + value + " is not a number from 1 to 100000000";
                return false;
            }
            run->frames = long(n);
        } else {
            *error = "unknown option " + option;
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (run->noTrace && !run->trace.empty()) {
        *error = "--no-trace and --trace exclude each other";
        return false;
    }
    return true;
}

// `make` and `frame` are plain function pointers, so a lambda passed here cannot capture; callers
// keep such state in globals or constants. `setUp` may be null.
int RunSceneFrames(int argc, char** argv, SceneRequest request, IScene* (*make)(), void (*frame)(IScene*),
                   bool (*setUp)(std::string* error)) {
    const char* name = argc > 0 ? argv[0] : "frame_cost";
    SceneFrameRun run;
    std::string error;
    if (!ParseSceneFrameRun(argc, argv, &run, &error)) {
        std::fprintf(stderr,
                     "%s: %s\nusage: %s DISC [--load SAVE] [--seed N] [--disc-file NAME=PATH]... [--pad FILE] "
                     "[--pack RES] [--frames N] [--trace FILE | --no-trace]\n",
                     name, error.c_str(), name);
        return 2;
    }
    RunStaticInitialisers();
    StandIn::Reset();
    Console::SetKept(false);  // as the runner: the scenes' lines are not read
    // The root is set before the steps below that read from the disc, such as the resource pack.
    DiskControl::SetRoot(run.disc.c_str());
    HostTrace::SetRecording(!run.noTrace);
    if (!run.trace.empty() && !HostTrace::OpenFile(run.trace)) {
        std::fprintf(stderr, "%s: cannot write %s\n", name, run.trace.c_str());
        return 1;
    }
    if (!RoadControls::Prepare(run.road, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    MessageWindowControl::ReadDiscTexts();
    ParamTableControl::ReadDiscPack();
    if (!run.pad.empty()) {
        std::ifstream file(run.pad);
        std::stringstream text;
        text << file.rdbuf();
        // A file that did not open leaves `error` empty, hence the fallback text; a script that
        // fails to load can supply its own reason.
        if (!file || !PadControl::LoadScript(text.str(), &error)) {
            std::fprintf(stderr, "%s: %s: %s\n", name, run.pad.c_str(), error.empty() ? "cannot be read" : error.c_str());
            return 1;
        }
    }
    if (!run.pack.empty() && !ResourceControl::LoadPack(run.pack.c_str())) {
        std::fprintf(stderr, "%s: no %s on %s\n", name, run.pack.c_str(), run.disc.c_str());
        return 1;
    }
    // The caller's hook comes last in the setup, when game, pad and pack are in place but no scene
    // exists yet.
    if (setUp && !setUp(&error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    SceneManager* manager = GetSceneManager();
    // The request is opened before `make` runs, because a factory may queue further requests
    // behind it, as the network mode's does.
    SceneManagerControl::OpenScene(&request);
    IScene* scene = make();
    scene->Initialize();
    long frames = 0;
    // A run that reported a fault measures the wrong thing: it stops there.
    while (frames < run.frames && !manager->IsChanging() && Console::Errors().empty()) {
        // Frames are numbered from 0, and each number is announced before that frame's update.
        StandIn::BeginFrame(uint32_t(frames));
        // The runner's plain run: the scene's update alone (the background
        // update stands in for it only while a scene is held behind another).
        frame(scene);
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    std::printf("frames %ld\n", frames);
    if (!run.trace.empty() && !HostTrace::CloseFile()) std::fprintf(stderr, "%s: %s not written whole\n", name, run.trace.c_str());
    // The errors are read after the scene is gone, so those reported while it was finalised or
    // destroyed also make the run fail.
    for (const std::string& e : Console::Errors()) std::fprintf(stderr, "%s: error: %s\n", name, e.c_str());
    return Console::Errors().empty() ? 0 : 1;
}
