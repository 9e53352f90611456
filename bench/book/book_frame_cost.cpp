// The target book {210, 0} or the profile book {211, 0, 0} (the first
// argument) run frame by frame (bench/support), so that callgrind can
// attribute each frame's Update to `RunBookFrame` (bench/book-frame-cost
// runs both with --pack res/book.pack).
#include <cstring>

#include "bench/support/SceneFrameRun.h"
#include "scene/book/hitman/SceneHitmanBook.h"
#include "scene/book/profile/SceneProfileBook.h"

__attribute__((noinline)) void RunBookFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    const bool profile = argc > 1 && std::strcmp(argv[1], "211") == 0;
    if (argc > 1) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (profile)
        return RunSceneFrames(argc, argv, SceneRequest{211, {0, 0, 0}},
                              [] { return static_cast<IScene*>(new SceneProfileBook()); }, RunBookFrame);
    return RunSceneFrames(argc, argv, SceneRequest{210, {0, 0, 0}},
                          [] { return static_cast<IScene*>(new SceneHitmanBook()); }, RunBookFrame);
}
