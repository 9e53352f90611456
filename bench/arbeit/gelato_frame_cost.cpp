// The gelato stand {102, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunGelatoFrame`
// (bench/gelato-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/gelato/SceneGelato.h"

__attribute__((noinline)) void RunGelatoFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{102, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneGelato()); },
        RunGelatoFrame);
}
