// The club {3, 0, 0, 0} run frame by frame (bench/support), so that callgrind
// can attribute each frame's Update to `RunClubFrame`
// (bench/nightclub-frame-cost runs it with --pack res/nightclub.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/nightclub/SceneNightclub.h"

__attribute__((noinline)) void RunClubFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{3, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneNightclub()); }, RunClubFrame);
}
