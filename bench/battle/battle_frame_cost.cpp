// The battle scene run frame by frame from the sample disc's debug start
// file, outside the loader, so that callgrind can attribute the cost of
// every frame's Update to `RunBattleFrame` and the trace file's writing to
// `BeginTraceFrame` (bench/frame-cost runs it).
//
//   battle_frame_cost [--no-trace] [--start-info FILE] DISC [FRAMES [TRACE_FILE]]
//
// --start-info reads FILE as the disc's config/start_info.xml; --no-trace
// keeps no record of the host's calls (the fight's own cost).
// The run ends when the fight is over (its result shown: the flow leaves the
// result screen), when the scene asks to leave, or after FRAMES frames
// (default 100000). Prints the frames run and the phase of each frame, by
// the flow's state at the frame's start, one letter a frame in order:
// "l" loading, "i" intro, "f" fight, "d" decision (the fight's end), "r" result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/DiskFile.h"
#include "host/FrameClock.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleFlow.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/SceneBattle.h"
#include "scene/common/StaticInit.h"

__attribute__((noinline)) void RunBattleFrame(IScene* scene) { scene->Update(); }

namespace {
// The flow's states by phase: loading up to the intro, the intro and its
// start display, the fight, its end up to the result, the result screen
// (the white-out of boss 28 included). Past the result the fight is over.
enum Phase { kLoading, kIntro, kFight, kDecision, kResult, kOver };
Phase PhaseOfFrame() {
    const BattleManager* m = BattleManager::Current();
    if (!m || m->flowState < BattleFlow::kStateIntro) return kLoading;
    const int s = m->flowState;
    if (s < BattleFlow::kStateFight) return kIntro;
    if (s == BattleFlow::kStateFight) return kFight;
    if (s < BattleFlow::kStateResult) return kDecision;
    if (s < BattleFlow::kStateLeaveBranch || s == BattleFlow::kStateBoss28) return kResult;
    return kOver;
}
}  // namespace
// The trace's share of a frame outside Update: writing the last frame's records.
__attribute__((noinline)) void BeginTraceFrame(uint32_t frame) { HostTrace::BeginFrame(frame); }

int main(int argc, char** argv) {
    const char* startInfo = nullptr;
    bool noTrace = false;
    if (argc > 1 && std::string(argv[1]) == "--no-trace") {
        noTrace = true;
        --argc;
        ++argv;
    }
    if (argc > 2 && std::string(argv[1]) == "--start-info") {
        startInfo = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: battle_frame_cost [--no-trace] [--start-info FILE] DISC [FRAMES [TRACE_FILE]]\n");
        return 2;
    }
    const long limit = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
    RunStaticInitialisers();
    StandIn::Reset();
    DiskControl::SetRoot(argv[1]);
    HostTrace::SetRecording(!noTrace);
    if (noTrace && argc > 3) {
        std::fprintf(stderr, "battle_frame_cost: --no-trace and a trace file exclude each other\n");
        return 2;
    }
    std::string error;
    if (startInfo && !DiskControl::MapFile("config/start_info.xml", startInfo, &error)) {
        std::fprintf(stderr, "battle_frame_cost: --start-info: %s\n", error.c_str());
        return 2;
    }
    if (argc > 3 && !HostTrace::OpenFile(argv[3])) {
        std::fprintf(stderr, "battle_frame_cost: cannot write %s\n", argv[3]);
        return 1;
    }
    if (!ResourceControl::LoadPack("res/battle.pack")) {
        std::fprintf(stderr, "battle_frame_cost: no res/battle.pack on %s\n", argv[1]);
        return 1;
    }
    SceneRequest request = {2, {0, 0, 0}};
    SceneManager* manager = GetSceneManager();
    SceneManagerControl::OpenScene(&request);
    IScene* scene = new SceneBattle();
    scene->Initialize();
    long frames = 0;
    std::string phases;
    while (frames < limit && !manager->IsChanging()) {
        FrameClockControl::Advance();
        BeginTraceFrame(uint32_t(frames));
        const Phase phase = PhaseOfFrame();
        if (phase == kOver) break;
        phases += "lifdr"[phase];
        RunBattleFrame(scene);
        scene->BackgroundUpdate();
        ++frames;
    }
    scene->Finalize();
    DestroyScene(scene, 3);
    const bool written = HostTrace::CloseFile();
    std::printf("frames %ld\n", frames);
    std::printf("phases %s\n", phases.c_str());
    return written ? 0 : 1;
}
