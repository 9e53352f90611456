// The town {1, 0, 0, 0} run frame by frame (bench/support), so that callgrind
// can attribute each frame's Update to `RunCityFrame`
// (bench/city-frame-cost runs it with --pack res/city.pack).
#include "bench/support/SceneFrameRun.h"
#include "scene/city/SceneCity.h"

__attribute__((noinline)) void RunCityFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    return RunSceneFrames(
        argc, argv, SceneRequest{1, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneCity()); }, RunCityFrame);
}
