// hostcore's particle effects: the effect manager a scene updates and draws,
// and the effect pack it loads them from.
#pragma once
#include <cstdint>

class EffectManager {
public:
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
