// The cat cafe {220} run frame by frame (bench/support), so that callgrind
// can attribute each frame's Update to `RunCatloungeFrame`
// (bench/catlounge-frame-cost runs it with --pack res/catlounge.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/catlounge/SceneCatlounge.h"

__attribute__((noinline)) void RunCatloungeFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{220, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneCatlounge()); }, RunCatloungeFrame);
}
