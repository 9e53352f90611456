// The network mode (scene 1010) run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunNetFrame`
// (bench/net-frame-cost runs it with --pack res/net.pack). The first
// argument is the first page; with page 1 the stage page and the ranking are
// queued behind it, as the network road queues them.
#include <cstdlib>

#include "bench/support/SceneFrameRun.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/net/SceneNetMode.h"

namespace {
int g_page = 1;
}

__attribute__((noinline)) void RunNetFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    if (argc > 1) {
        g_page = std::atoi(argv[1]);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    return RunSceneFrames(argc, argv, SceneRequest{1010, {g_page, 0, 0}},
                          [] {
                              if (g_page == 1) {
                                  SceneManagerControl::Append(SceneRequest{1010, {5, 0, 0}});
                                  SceneManagerControl::Append(SceneRequest{1010, {4, 0, 0}});
                              }
                              return static_cast<IScene*>(new SceneNetMode(g_page));
                          },
                          RunNetFrame);
}
