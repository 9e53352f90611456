// The fight-ranking board {152, LIST} run frame by frame (bench/support), so
// that callgrind can attribute each frame's Update to `RunRankingFrame`
// (bench/ranking-frame-cost runs it with --pack res/ranking.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/ranking/SceneRanking.h"

__attribute__((noinline)) void RunRankingFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{152, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneRanking()); }, RunRankingFrame);
}
