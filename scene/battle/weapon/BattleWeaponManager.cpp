#include "scene/battle/weapon/BattleWeaponManager.h"

#include "common/bytes/Bytes.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleWeaponManager::BattleWeaponManager() : weapons(nullptr), packSize(0), textureSize(0) {
    weapons = SceneNewArray<BattleWeapon>(kCount);
    Reset();
}

BattleWeaponManager::~BattleWeaponManager() { Teardown(); }

void BattleWeaponManager::Reset() {
    nearest = nullptr;
    index = -1;
    active = 1;
}

void BattleWeaponManager::Setup(const void* data, uint32_t size, const void* tex, uint32_t texSize) {
    // The archives are temporary: only whether the models could be had is kept.
    packSize = (data && size) ? size : 0;
    textureSize = (tex && texSize) ? texSize : 0;
}

void BattleWeaponManager::RetryReset() {
    Reset();
    if (!weapons) return;
    for (int i = 0; i < kCount; ++i) weapons[i].Init(weapons[i].type);
}

void BattleWeaponManager::Teardown() {
    packSize = textureSize = 0;
    if (!weapons) return;
    SceneDeleteArray(weapons, kCount);
}

// The stage's weapon list is placed once the weapons can be held and thrown.
void BattleWeaponManager::PlaceStageWeapons() {}

void BattleWeaponManager::Update(float dt) {
    if (!weapons) return;
    for (int i = 0; i < kCount; ++i) weapons[i].Animate(dt);
}

void BattleWeaponManager::Draw(int i, LightSet* lights) {
    (void)lights;
    BattleWeapon* w = GetWeapon(i);
    if (w && w->IsInUse()) w->Draw();
}

void BattleWeaponManager::UpdateFade() {
    if (!weapons) return;
    const float nearAlpha = BattleParameterTable::GetFloat(708);
    const float nearDistance = BattleParameterTable::GetFloat(712);
    const float farDistance = BattleParameterTable::GetFloat(716);
    const Vector3& eye = SharedCameraState().eye;
    for (int i = 0; i < kCount; ++i) {
        BattleWeapon& w = weapons[i];
        if (w.type == 0 || !w.IsInUse() || w.IsHeld()) continue;
        const float d = DistanceXZ(&eye, &w.position);
        if (d < nearDistance)
            w.alpha = nearAlpha;
        else if (d <= farDistance && farDistance > nearDistance)
            w.alpha = (d - nearDistance) / (farDistance - nearDistance) * (1.0f - nearAlpha) + nearAlpha;
        else
            w.alpha = 1.0f;
    }
}

BattleWeapon* BattleWeaponManager::GetWeapon(int i) {
    return (weapons && i >= 0 && i < kCount) ? &weapons[i] : nullptr;
}

// Least form: the props are not claimed when the battle is built, so each
// takes the first weapon not in use at its release; with none free the prop
// stays in the group.
void BattleWeaponManager::ReleaseGroupProps(const uint8_t* props, int count) {
    if (!weapons || !props) return;
    constexpr uint32_t kPropSize = 28;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = props + uint32_t(i) * kPropSize;
        const int32_t type = ReadS32LE(p);
        if (type == 0) continue;
        for (int w = 0; w < kCount; ++w) {
            if (weapons[w].IsInUse()) continue;
            weapons[w].Init(type);
            weapons[w].ResetFlags(true);
            weapons[w].PlaceOnItem(Vector3{ReadF32LE(p + 4), ReadF32LE(p + 8), ReadF32LE(p + 12)});
            break;
        }
    }
}

void BattleWeaponManager::DropFighterWeapon(Fighter* fighter) {
    if (!fighter || !(fighter->flags & kFighterHoldsWeapon)) return;
    if (fighter->heldWeapon) fighter->heldWeapon->Release();
    fighter->heldWeapon = nullptr;
    fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
}

BattleWeapon* BattleWeaponManager::FindPickable(const Fighter* fighter) {
    constexpr float kReach = 7.5f;
    const uint32_t inPlay = kFighterPresent | kFighterReady;
    if (!weapons || !fighter || fighter->slot < 0 || fighter->slot > 3 || (fighter->flags & inPlay) != inPlay ||
        !fighter->body || !ActionWeapon::CanPickUp(fighter))
        return nullptr;
    BattleWeapon* best = nullptr;
    float bestValue = kReach;
    for (int i = 0; i < kCount; ++i) {
        BattleWeapon& w = weapons[i];
        if (!w.type || !w.IsInUse() || w.IsHeld() || !w.IsLoose()) continue;
        const float value = DistanceXZ(&w.position, &fighter->body->position) - w.radius;
        if (value < bestValue) {
            bestValue = value;
            best = &w;
        }
    }
    return best;
}
