// The club floor-staff game {141, 0, 0, 0} run frame by frame (bench/support),
// so that callgrind can attribute each frame's Update to `RunFloorstaffFrame`
// (bench/floorstaff-frame-cost runs it with --pack res/floorstaff.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/floorstaff/SceneFloorstaff.h"

namespace {
const SceneRequest kRequest{SceneFloorstaff::kSceneId, {0, 0, 0}};
}

__attribute__((noinline)) void RunFloorstaffFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, kRequest,
        [] {
            // As hostcore's loader: the request right after construction.
            auto* scene = new SceneFloorstaff();
            scene->SetSceneRequest(&kRequest);
            return static_cast<IScene*>(scene);
        },
        RunFloorstaffFrame);
}
