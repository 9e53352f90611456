#include "scene/battle/weapon/BattleWeapon.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

void BattleWeapon::Init(int weaponType) {
    type = weaponType;
    state = 0;
}
