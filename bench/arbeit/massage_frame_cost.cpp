// The massage {105, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunMassageFrame`
// (bench/massage-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/massage/SceneMassage.h"

__attribute__((noinline)) void RunMassageFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{105, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneMassage()); },
        RunMassageFrame);
}
