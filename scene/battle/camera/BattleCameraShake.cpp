#include "scene/battle/camera/BattleCameraShake.h"

#include "host/Trace.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattleCameraShake::StartLevel(Fighter* fighter, int strength) {
    if (!fighter || strength < 0 || strength > 2) return;
    const bool concernsPlayer = fighter->IsPlayer() || (fighter->lastAttacker && fighter->lastAttacker->IsPlayer());
    if (!concernsPlayer) return;
    HostTrace::Event("BattleCameraShake::StartLevel", fighter->slot, strength);
}
