// The mahjong table run frame by frame, outside the loader, so that
// callgrind can attribute the cost of every frame's Update to
// `RunTableFrame` (bench/tilehall-frame-cost runs it).
//
//   tilehall_frame_cost DISC SAVE PAD [FRAMES]
//
// A free table {130, 0, 0, 0} from the prepared game SAVE, the player on the
// pad script PAD. Prints the frames run; stops when the scene asks to leave
// or after FRAMES frames (default 3000).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/SceneRun.h"
#include "host/FrameClock.h"
#include "host/SceneManager.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/tilehall/table/SceneTilehall.h"

__attribute__((noinline)) void RunTableFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tilehall_frame_cost DISC SAVE PAD [FRAMES]\n");
        return 2;
    }
    const long limit = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 3000;
    std::string error;
    if (!PrepareSceneRun(argv[1], argv[2], argv[3], "res/tilehall.pack", &error)) {
        std::fprintf(stderr, "tilehall_frame_cost: %s\n", error.c_str());
        return 1;
    }
    SceneRequest request = {130, {0, 0, 0}};
    SceneManager* manager = GetSceneManager();
    SceneManagerControl::OpenScene(&request);
    IScene* scene = new SceneTilehall();
    scene->Initialize();
    long frames = 0;
    while (frames < limit && !manager->IsChanging()) {
        FrameClockControl::Advance();
        PadControl::ApplyScriptFrame(uint32_t(frames));
        RunTableFrame(scene);
        scene->BackgroundUpdate();
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    std::printf("frames %ld\n", frames);
    return 0;
}
