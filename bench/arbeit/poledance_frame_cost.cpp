// The pole dance {100, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunPoleDanceFrame`
// (bench/poledance-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/poledance/ScenePoleDance.h"

__attribute__((noinline)) void RunPoleDanceFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{ScenePoleDance::kSceneId, {0, 0, 0}},
        [] { return static_cast<IScene*>(new ScenePoleDance()); }, RunPoleDanceFrame);
}
