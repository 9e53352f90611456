// The burger shop {103, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunBurgerFrame`
// (bench/burger-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/burger/SceneBurger.h"

__attribute__((noinline)) void RunBurgerFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{103, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneBurger()); },
        RunBurgerFrame);
}
