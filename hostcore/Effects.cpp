#include "host/Effects.h"

#include "host/Trace.h"

void EffectManager::Update(float rate, float seconds) { HOST_CALL(rate, seconds); }
void EffectManager::Draw() { HOST_CALL(); }
void EffectManager::DrawLate() { HOST_CALL(); }
void EffectManager::Clear() { HOST_CALL(); }
EffectManager* GetEffectManager() {
    static EffectManager manager;
    return &manager;
}

namespace EffectPack {
void Load(const void* data, uint32_t size) { HOST_CALL(data, size); }
void Unload() { HOST_CALL(); }
}  // namespace EffectPack
