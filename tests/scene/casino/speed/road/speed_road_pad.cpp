// Works out a pad script for a Speed round on the sample disc: the Speed
// table {112, 0, 0, 0} runs here frame by frame exactly as the runner runs
// it (the same stand-in frame start, the same road controls), and each
// frame's buttons are chosen from the table as the previous frame left it.
// The script written replays the same round in hostcore.
//
//   speed_road_pad DISC SAVE SEED fast|lazy OUT.pad
//
// fast plays every card it can as soon as it can; lazy plays only when the
// opponent has no card to play, so the opponent empties its hand first.
// Outside the race CIRCLE taps through the rules, the bet and the result;
// at the continue question DOWN and CIRCLE leave. Prints the round's end.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/RoadControls.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/speed/SceneSpeed.h"
#include "scene/casino/speed/SpeedGame.h"
#include "scene/casino/speed/SpeedHand.h"
#include "scene/casino/speed/SpeedPenalty.h"
#include "scene/casino/speed/SpeedPlayer.h"
#include "scene/casino/speed/SpeedState.h"
#include "scene/casino/speed/SpeedTrumpDepth.h"
#include "host/IScene.h"
#include "scene/common/StaticInit.h"

namespace {
constexpr uint32_t kFrameLimit = 20000;

struct Chooser {
    bool lazy = false;
    bool askedToLeave = false;

    // A slot and the pile it fits, or false.
    static bool FindPlay(SpeedGame& g, bool onlyPile1, int* slot, int* pile) {
        SpeedPlayer* me = &g.players[SpeedGame::kPlayer];
        for (int p : {1, 0}) {
            if (onlyPile1 && p == 0) continue;
            for (int s = 0; s < SpeedHand::kSlots; ++s)
                if (SpeedGame::CanPlay(s, &g.piles[p], me)) {
                    *slot = s;
                    *pile = p;
                    return true;
                }
        }
        return false;
    }
    // The buttons that play `slot` onto `pile`: the cursor first.
    static uint32_t Aim(SpeedGame& g, int slot, int pile) {
        if (g.players[SpeedGame::kPlayer].hand->GetCursor() != slot) return kPadRight;
        return pile == 1 ? kPadCircle : kPadCross;
    }
    uint32_t Race(SpeedGame& g) {
        if (g.phase == SpeedGame::kChooseCard) {
            int slot, pile;
            return FindPlay(g, true, &slot, &pile) ? Aim(g, slot, pile) : 0u;
        }
        if (g.phase != SpeedGame::kPlay || g.penalty->IsOpen()) return 0;
        SpeedPlayer* cpu = &g.players[SpeedGame::kOpponent];
        if (lazy && (SpeedGame::CanPlayAny(&g.piles[0], cpu) || SpeedGame::CanPlayAny(&g.piles[1], cpu))) return 0;
        int slot, pile;
        return FindPlay(g, false, &slot, &pile) ? Aim(g, slot, pile) : 0u;
    }
    uint32_t Choose(SpeedGameState* st) {
        if (!st || !st->game) return 0;
        switch (st->state) {
            case SpeedState::kPlaying:
                // The rules guide or a message first.
                return GetMessageWindow()->IsBusy() ? uint32_t(kPadCircle) : Race(*st->game);
            case SpeedState::kAskContinue:
                if (!askedToLeave) {
                    askedToLeave = true;
                    return kPadDown;
                }
                return kPadCircle;
            case SpeedState::kFadeOut:
                return 0;
            default:
                return kPadCircle;
        }
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: speed_road_pad DISC SAVE SEED fast|lazy OUT.pad\n");
        return 2;
    }
    Chooser chooser;
    chooser.lazy = std::string(argv[4]) == "lazy";
    RunStaticInitialisers();
    StandIn::Reset();
    DiskControl::SetRoot(argv[1]);
    RoadControls::Options road;
    road.load = argv[2];
    road.haveSeed = true;
    road.seed = uint32_t(std::strtoul(argv[3], nullptr, 10));
    std::string error;
    if (!RoadControls::Prepare(road, &error)) {
        std::fprintf(stderr, "speed_road_pad: %s\n", error.c_str());
        return 1;
    }
    SceneRequest request{112, {0, 0, 0}};
    SceneManagerControl::OpenScene(&request);
    SceneSpeed* scene = new SceneSpeed();
    scene->Initialize();
    std::ofstream out(argv[5]);
    out << "# Worked out by speed_road_pad (" << argv[4] << ", seed " << argv[3] << ").\n";
    uint32_t held = 0, last = 0xFFFFFFFFu;
    uint32_t frame = 0;
    for (; frame < kFrameLimit && !GetSceneManager()->IsChanging() && Console::Errors().empty(); ++frame) {
        // A button goes up for a frame between presses, so each is new.
        held = held ? 0u : chooser.Choose(static_cast<SpeedGameState*>(scene->GetState()));
        if (!PadControl::LoadScript(std::to_string(frame) + " " + std::to_string(held), &error)) return 1;
        if (held != last) out << frame << " 0x" << std::hex << held << std::dec << "\n";
        last = held;
        StandIn::BeginFrame(frame);
        RunSceneFrame(scene);
    }
    CasinoResource* res = scene->GetResource();
    std::printf("frames %u: won %d, lost %d, returned %d, chips %d\n", frame, res->betInfo.payoutAmount,
                res->betInfo.lostAmount, res->betInfo.returnedAmount, res->betInfo.GetPlayerChips());
    scene->Finalize();
    DestroyScene(scene, 3);
    for (const std::string& e : Console::Errors()) std::fprintf(stderr, "speed_road_pad: error: %s\n", e.c_str());
    return Console::Errors().empty() && GetSceneManager()->IsChanging() ? 0 : 1;
}
