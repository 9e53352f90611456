// The Speed table {112, 0, 0, 0} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunSpeedFrame`
// (bench/casino/speed-frame-cost runs it).
#include "bench/support/SceneFrameRun.h"
#include "scene/casino/speed/SceneSpeed.h"

__attribute__((noinline)) void RunSpeedFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(argc, argv, SceneRequest{112, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneSpeed()); },
                          RunSpeedFrame);
}
