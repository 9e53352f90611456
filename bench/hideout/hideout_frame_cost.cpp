// The hideout run frame by frame outside the loader, so that callgrind can
// attribute each frame's Update to `RunHideoutFrame`
// (bench/hideout-frame-cost runs it).
//
//   hideout_frame_cost DISC SAVE PAD [FRAMES]
//
// {7, 0, 0, 0} from the prepared game SAVE, the player on the pad script
// PAD. Prints the frames run; stops when the hideout ends or after FRAMES
// frames (default 1500).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/SceneRun.h"
#include "host/SceneManager.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/hideout/SceneHideout.h"

__attribute__((noinline)) void RunHideoutFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: hideout_frame_cost DISC SAVE PAD [FRAMES]\n");
        return 2;
    }
    const long limit = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1500;
    std::string error;
    if (!PrepareSceneRun(argv[1], argv[2], argv[3], "res/hideout.pack", &error)) {
        std::fprintf(stderr, "hideout_frame_cost: %s\n", error.c_str());
        return 1;
    }
    SceneRequest request = {7, {0, 0, 0}};
    SceneManagerControl::OpenScene(&request);
    IScene* scene = new SceneHideout();
    scene->Initialize();
    long frames = 0;
    while (frames < limit && !GetSceneManager()->IsChanging()) {
        FrameClockControl::Advance();
        PadControl::ApplyScriptFrame(uint32_t(frames));
        MessageWindowControl::FrameUpdate();
        GameMenuControl::FrameUpdate();
        SaveDataDialogControl::FrameUpdate();
        RunHideoutFrame(scene);
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    std::printf("frames %ld\n", frames);
    return 0;
}
