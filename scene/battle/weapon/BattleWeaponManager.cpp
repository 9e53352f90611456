#include "scene/battle/weapon/BattleWeaponManager.h"

#include <new>

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleWeaponManager::BattleWeaponManager()
    : weapons(nullptr), pack(nullptr), packSize(0), textures(nullptr), textureSize(0) {
    void* p = OperatorNew(sizeof(BattleWeapon) * kCount);
    if (p) {
        weapons = static_cast<BattleWeapon*>(p);
        for (int i = 0; i < kCount; ++i) new (&weapons[i]) BattleWeapon();
    }
    Reset();
}

BattleWeaponManager::~BattleWeaponManager() { Teardown(); }

void BattleWeaponManager::Reset() {
    nearest = nullptr;
    index = -1;
    active = 1;
}

void BattleWeaponManager::Setup(const void* data, uint32_t size, const void* tex, uint32_t texSize) {
    pack = (data && size) ? data : nullptr;
    packSize = pack ? size : 0;
    textures = (tex && texSize) ? tex : nullptr;
    textureSize = textures ? texSize : 0;
}

void BattleWeaponManager::RetryReset() {
    Reset();
    if (!weapons) return;
    for (int i = 0; i < kCount; ++i) weapons[i].Init(weapons[i].type);
}

void BattleWeaponManager::Teardown() {
    pack = textures = nullptr;
    packSize = textureSize = 0;
    if (!weapons) return;
    for (int i = 0; i < kCount; ++i) weapons[i].~BattleWeapon();
    OperatorDelete(weapons);
    weapons = nullptr;
}

// The stage's weapon list is placed once the weapons can be held and thrown.
void BattleWeaponManager::PlaceStageWeapons() {}

void BattleWeaponManager::Update(float dt) { (void)dt; }

void BattleWeaponManager::Draw(int i, LightSet* lights) {
    (void)lights;
    BattleWeapon* w = GetWeapon(i);
    if (w && w->IsInUse()) w->Draw();
}

BattleWeapon* BattleWeaponManager::GetWeapon(int i) {
    return (weapons && i >= 0 && i < kCount) ? &weapons[i] : nullptr;
}
