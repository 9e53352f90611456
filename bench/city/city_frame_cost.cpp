// The town {1, A1, A2, A3} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunCityFrame`
// (bench/city-frame-cost runs it with --pack res/city.pack). `--args A1 A2
// A3` gives the town request's three words (a script and its label: a
// cut-scene); without it the town opens with none.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/SceneFrameRun.h"
#include "scene/city/SceneCity.h"

__attribute__((noinline)) void RunCityFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    SceneRequest request{1, {0, 0, 0}};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--args") == 0 && i + 3 < argc) {
            for (int k = 0; k < 3; ++k) request.arg[k] = int(std::strtol(argv[i + 1 + k], nullptr, 10));
            i += 3;
            continue;
        }
        rest.push_back(argv[i]);
    }
    return RunSceneFrames(
        int(rest.size()), rest.data(), request, [] { return static_cast<IScene*>(new SceneCity()); }, RunCityFrame);
}
