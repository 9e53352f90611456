// The hideout {7, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunHideoutFrame`
// (bench/hideout-frame-cost runs it with --pack res/hideout.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/hideout/SceneHideout.h"

__attribute__((noinline)) void RunHideoutFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{7, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneHideout()); }, RunHideoutFrame);
}
