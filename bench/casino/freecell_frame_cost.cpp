// The Freecell table {113, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunFreecellFrame`
// (bench/casino/freecell-frame-cost runs it).
#include "bench/support/SceneFrameRun.h"
#include "scene/casino/freecell/SceneFreecell.h"

__attribute__((noinline)) void RunFreecellFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{113, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneFreecell()); },
                          RunFreecellFrame);
}
