// The roulette table {115, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunRouletteFrame`
// (bench/casino/roulette-frame-cost runs it).
#include "bench/support/SceneFrameRun.h"
#include "scene/parlormenus/roulette/SceneRoulette.h"

__attribute__((noinline)) void RunRouletteFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{115, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneRoulette()); }, RunRouletteFrame);
}
