// The poker table {114, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunPokerFrame`
// (bench/casino/poker-frame-cost runs it).
#include "bench/support/SceneFrameRun.h"
#include "scene/casino/poker/ScenePoker.h"

__attribute__((noinline)) void RunPokerFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{114, {0, 0, 0}}, [] { return static_cast<IScene*>(new ScenePoker()); },
                          RunPokerFrame);
}
