// The karaoke {104, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunKaraokeFrame`
// (bench/karaoke-frame-cost runs it with --pack res/arbeit.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/arbeit/karaoke/SceneKaraoke.h"

__attribute__((noinline)) void RunKaraokeFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{104, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneKaraoke()); },
        RunKaraokeFrame);
}
