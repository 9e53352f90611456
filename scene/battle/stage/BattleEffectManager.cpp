#include "scene/battle/stage/BattleEffectManager.h"

#include "host/Effects.h"
#include "host/Graphics.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kSwitchNoEffects = 0x2000;

bool Suppressed() {
    BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kSwitchNoEffects);
}
}  // namespace

BattleEffectManager::BattleEffectManager() : loaded(0), sharedEffect(0), markersEnabled(0), lastTarget(-1) {}

void BattleEffectManager::LoadPack(const void* a, uint32_t sizeA, const void* b, uint32_t sizeB) {
    if (a && sizeA) EffectPack::Load(a, sizeA);
    if (b && sizeB) EffectPack::Load(b, sizeB);
    loaded = 1;
}

void BattleEffectManager::Reset() {
    sharedEffect = 0;
    lastTarget = -1;
}

void BattleEffectManager::Unload() {
    GetEffectManager()->Clear();
    if (loaded) EffectPack::Unload();
    loaded = 0;
}

void BattleEffectManager::Update(float frames) {
    if (Suppressed()) return;
    GetEffectManager()->Update(60.0f, frames / 60.0f);
}

void BattleEffectManager::Draw() {
    if (Suppressed()) return;
    Graphics::SetTextureWrap(0, 0);
    GetEffectManager()->Draw();
}

void BattleEffectManager::DrawLate() {
    if (Suppressed()) return;
    Graphics::SetTextureWrap(0, 0);
    GetEffectManager()->DrawLate();
}

void BattleEffectManager::ClearAllFighterEffects() {}

void BattleEffectManager::AttachFighterEffect(Fighter* fighter, int index, bool immediate) {
    HostTrace::Event("BattleEffectManager::AttachFighterEffect", fighter ? fighter->slot : -1, index, immediate ? 1 : 0);
}

void BattleEffectManager::ClearFighterEffects(Fighter* fighter) {
    HostTrace::Event("BattleEffectManager::ClearFighterEffects", fighter ? fighter->slot : -1);
}

void BattleEffectManager::StartSharedEffect() { sharedEffect = 1; }
void BattleEffectManager::StopSharedEffect() { sharedEffect = 0; }

void BattleEffectManager::SpawnOneShot(int kind, const Vector3* position, const Vector3* rotation) {
    const Vector3 at = position ? *position : Vector3{0, 0, 0};
    const Vector3 turn = rotation ? *rotation : Vector3{0, 0, 0};
    HostTrace::Event("BattleEffectManager::SpawnOneShot", kind, at.x, at.y, at.z, turn.x, turn.y, turn.z,
                     rotation ? 1 : 0);
}

void BattleEffectManager::StartHitFlash(Fighter* fighter, int strength) {
    HostTrace::Event("BattleEffectManager::StartHitFlash", fighter ? fighter->slot : -1, strength);
}

void BattleEffectManager::StartTrail(Fighter* fighter, int letter, int bodyPoint) {
    HostTrace::Event("BattleEffectManager::StartTrail", fighter ? fighter->slot : -1, letter, bodyPoint);
}
