// The photo booth {107, 2, 1, 0} (hostess 2 in costume 1, with the player)
// run frame by frame (bench/support), so that callgrind can attribute each
// frame's Update to `RunStelboFrame` (bench/photobooth-frame-cost runs it
// with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/stelbo/StelboResource.h"

__attribute__((noinline)) void RunStelboFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{SceneStelbo::kSceneId, {2, 1, 0}},
        [] { return static_cast<IScene*>(new SceneStelbo()); }, RunStelboFrame);
}
