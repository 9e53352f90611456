#include "scene/battle/weapon/BattleWeapon.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

void BattleWeapon::Init(int weaponType) {
    type = weaponType;
    state = 0;
    motionTime = 0;
}

void BattleWeapon::Animate(float dt) {
    if (IsInUse()) motionTime += dt;
}
