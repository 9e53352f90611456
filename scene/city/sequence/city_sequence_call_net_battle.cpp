/*
 * Queues two scenes for a script, the battle and then the town. Before that it looks at the
 * mission's battle state and at who leads, to decide whether this side arranges a new battle or
 * joins one by its id. The script's single argument is checked for count and type, but its value
 * is not used.
 */
#include "scene/city/sequence/city_sequence_call_net_battle.h"

#include "host/Adhoc.h"
#include "host/NetMission.h"
#include "host/SceneManager.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kCallNetBattleUnit[] = "scene/city/sequence/city_sequence_call_net_battle";
constexpr int kBattleScene = 2, kTownScene = 1;

// The player controller's control flags; null while the player has none.
uint8_t* PlayerControl() {
    CityState* city = CityState::Instance();
    CharacterBase* player = city ? city->player : nullptr;
    // An ai that is null or of another class gives null here, so the caller has to test the result
    // before it touches the flags.
    auto* ctrl = player ? dynamic_cast<PlayerCtrlBase*>(player->ai) : nullptr;
    return ctrl ? &ctrl->flags : nullptr;
}
}  // namespace

void CitySequenceCallNetBattle::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
}

void CitySequenceCallNetBattle::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 1, kCallNetBattleUnit, __LINE__);
    Type(argc, args, 0, kSequenceInt, kCallNetBattleUnit, __LINE__);
    // All three arguments stay 0 on the leader's path; otherwise the first one carries the battle
    // id.
    SceneRequest battle{kBattleScene, {0, 0, 0}};
    NetMission* m = NetMission::Get();
    if (m->GetBattleState() == -1 && m->IsLeader()) {
        // The leader arranges the battle: the party answers to its number, the pad stops steering.
        GetNetSession()->SetLocalPlayer(GetNetGameState()->S32(NetGameState::kOwnPlayerWord));
        if (uint8_t* flags = PlayerControl()) {
            *flags &= uint8_t(~PlayerCtrlBase::kInputEnabled);
            *flags |= PlayerCtrlBase::kReplay;
        }
    } else {
        battle.arg[0] = m->GetBattleId();
    }
    SceneManager* scenes = GetSceneManager();
    // The order of the two appends is the order of play: battle first, then back to town.
    scenes->AppendScene(&battle);
    const SceneRequest town{kTownScene, {0, 0, 0}};
    scenes->AppendScene(&town);
}
}  // namespace city
