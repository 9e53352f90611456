// hostcore's particle effects: the effect manager a scene updates and draws,
// and the effect pack it loads them from.
#pragma once
#include <cstdint>

#include "host/Types.h"

// One playing effect.
struct EffectInstance {
    uint32_t key;
    Vector3 position;
};

class EffectManager {
public:
    // Starts the effect `key` of the loaded packs: null when no pack holds
    // it (the stand-in's packs hold the keys of their "EFCT" list).
    EffectInstance* Play(uint32_t key, int flags);
    void Update(float rate, float seconds);
    void Draw();
    void DrawLate();
    void Clear();
};
EffectManager* GetEffectManager();

namespace EffectPack {
void Load(const void* data, uint32_t size);
void Unload();
}  // namespace EffectPack
