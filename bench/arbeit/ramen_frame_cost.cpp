// The ramen stall {101, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunRamenFrame`
// (bench/ramen-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/ramen/SceneRamen.h"

__attribute__((noinline)) void RunRamenFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{101, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneRamen()); },
        RunRamenFrame);
}
