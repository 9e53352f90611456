// The roulette table run frame by frame from a prepared game, outside the
// loader, so that callgrind can attribute each frame's Update to
// `RunRouletteFrame` (bench/casino/roulette-frame-cost runs it).
//
//   roulette_frame_cost DISC SAVE PAD SEED [FRAMES]
//
// Prints the frames run; the table ends (and the program stops) when the
// scene asks to leave, or after FRAMES frames (default 100000).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/FrameClock.h"
#include "host/SceneManager.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/RoadControls.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/parlormenus/roulette/SceneRoulette.h"
#include "scene/common/StaticInit.h"

__attribute__((noinline)) void RunRouletteFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: roulette_frame_cost DISC SAVE PAD SEED [FRAMES]\n");
        return 2;
    }
    const long limit = argc > 5 ? std::strtol(argv[5], nullptr, 10) : 100000;
    RunStaticInitialisers();
    StandIn::Reset();
    DiskControl::SetRoot(argv[1]);
    RoadControls::Options road;
    road.load = argv[2];
    road.haveSeed = true;
    road.seed = uint32_t(std::strtoul(argv[4], nullptr, 10));
    std::string error;
    if (!RoadControls::Prepare(road, &error)) {
        std::fprintf(stderr, "roulette_frame_cost: %s\n", error.c_str());
        return 1;
    }
    std::ifstream padFile(argv[3]);
    std::stringstream pad;
    pad << padFile.rdbuf();
    if (!padFile || !PadControl::LoadScript(pad.str(), &error)) {
        std::fprintf(stderr, "roulette_frame_cost: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    SceneRequest request = {115, {0, 0, 0}};
    SceneManager* manager = GetSceneManager();
    SceneManagerControl::OpenScene(&request);
    IScene* scene = new SceneRoulette();
    scene->Initialize();
    long frames = 0;
    while (frames < limit && !manager->IsChanging()) {
        FrameClockControl::Advance();
        PadControl::ApplyScriptFrame(uint32_t(frames));
        MessageWindowControl::FrameUpdate();
        HostTrace::BeginFrame(uint32_t(frames));
        RunRouletteFrame(scene);
        scene->BackgroundUpdate();
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    std::printf("frames %ld\n", frames);
    return 0;
}
