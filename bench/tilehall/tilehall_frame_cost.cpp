// A free mahjong table {130, 0, 0, 0} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunTableFrame`
// (bench/tilehall-frame-cost runs it with --pack res/tilehall.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/tilehall/table/SceneTilehall.h"

__attribute__((noinline)) void RunTableFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{130, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneTilehall()); }, RunTableFrame);
}
