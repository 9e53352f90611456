// The battle's effects: hit flashes, trails, auras, markers and stage
// effects, all played through hostcore's effect manager.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class BattleEffectManager {
public:
    BattleEffectManager();
    // The two effect archives of the battle resources (missing ones are skipped).
    void LoadPack(const void* a, uint32_t sizeA, const void* b, uint32_t sizeB);
    void Reset();
    void Unload();
    void Update(float frames);
    void Draw();
    void DrawLate();
    void ClearAllFighterEffects();
    // The heat aura of colour `index` around the fighter, and its release.
    // Least form: recorded as events; no aura pieces are placed yet.
    void AttachFighterEffect(Fighter* fighter, int index, bool immediate);
    void ClearFighterEffects(Fighter* fighter);
    void StartSharedEffect();
    void StopSharedEffect();
    void StartStageEffect() {}
    // Least form: the effect kinds' keys are not known yet, so these only
    // record the request ("BattleEffectManager::..." events) and start no effect.
    void SpawnOneShot(int kind, const Vector3* position, const Vector3* rotation);
    void StartHitFlash(Fighter* fighter, int strength);
    void StartTrail(Fighter* fighter, int letter, int bodyPoint);

    uint8_t loaded;
    uint8_t sharedEffect;
    uint8_t markersEnabled;
    int32_t lastTarget;
};
