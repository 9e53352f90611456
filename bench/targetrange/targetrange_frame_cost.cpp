// The shooting gallery run frame by frame, outside the loader, so that
// callgrind can attribute the cost of every frame's Update to
// `RunGalleryFrame` (bench/targetrange-frame-cost runs it).
//
//   targetrange_frame_cost DISC PAD [FRAMES]
//
// Scene 140 from a new game, the player on the pad script PAD. Prints the
// frames run; stops when the scene ends itself or after FRAMES frames
// (default 3000).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/SceneManager.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/StaticInit.h"
#include "scene/targetrange/SceneTargetrange.h"

__attribute__((noinline)) void RunGalleryFrame(IScene* scene) { scene->Update(); }

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: targetrange_frame_cost DISC PAD [FRAMES]\n");
        return 2;
    }
    const long limit = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 3000;
    RunStaticInitialisers();
    StandIn::Reset();
    GameDataControl::StartNewGame();
    DiskControl::SetRoot(argv[1]);
    std::ifstream padFile(argv[2]);
    std::stringstream pad;
    pad << padFile.rdbuf();
    std::string error;
    if (!PadControl::LoadScript(pad.str(), &error)) {
        std::fprintf(stderr, "targetrange_frame_cost: %s\n", error.c_str());
        return 1;
    }
    if (!ResourceControl::LoadPack("res/targetrange.pack")) {
        std::fprintf(stderr, "targetrange_frame_cost: no res/targetrange.pack on %s\n", argv[1]);
        return 1;
    }
    SceneRequest request = {SceneTargetrange::kSceneId, {0, 0, 0}};
    SceneManager* manager = GetSceneManager();
    SceneManagerControl::OpenScene(&request);
    IScene* scene = new SceneTargetrange();
    scene->Initialize();
    long frames = 0;
    while (frames < limit && !manager->IsChanging()) {
        FrameClockControl::Advance();
        PadControl::ApplyScriptFrame(uint32_t(frames));
        RunGalleryFrame(scene);
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    std::printf("frames %ld\n", frames);
    return 0;
}
