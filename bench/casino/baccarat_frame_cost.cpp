// The baccarat table {111, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunBaccaratFrame`
// (bench/casino/baccarat-frame-cost runs it).
#include "bench/support/SceneFrameRun.h"
#include "scene/casino/baccarat/SceneBaccarat.h"

__attribute__((noinline)) void RunBaccaratFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{111, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneBaccarat()); }, RunBaccaratFrame);
}
