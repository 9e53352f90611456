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

Effect::Effect(uint32_t key, bool variant) : key_(key), variant_(variant) {}
void Effect::Update(float seconds) { HOST_CALL(static_cast<const void*>(this), seconds); }
void Effect::Draw() { HOST_CALL(static_cast<const void*>(this), key_, variant_); }
void Effect::SetParam(float value) { HOST_CALL(static_cast<const void*>(this), value); }
void Effect::SetInitialColor(ColorArgb colour) { HOST_CALL(static_cast<const void*>(this), colour.argb); }
void Effect::SetColor(ColorArgb colour) { HOST_CALL(static_cast<const void*>(this), colour.argb); }
void Effect::FadeColor(ColorArgb colour, float seconds) {
    HOST_CALL(static_cast<const void*>(this), colour.argb, seconds);
}
void Effect::SetNodeColor(uint32_t nodeKey, ColorArgb colour) {
    HOST_CALL(static_cast<const void*>(this), nodeKey, colour.argb);
}
void Effect::SetRenderMode(int a, int b) { HOST_CALL(a, b); }
Effect* EffectPack::Create(uint32_t key) {
    Effect* e = new Effect(key, false);
    HostTrace::ObjectCreated(e);
    HOST_CALL(key, static_cast<const void*>(e));
    return e;
}
Effect* EffectPack::CreateVariant(uint32_t key) {
    Effect* e = new Effect(key, true);
    HostTrace::ObjectCreated(e);
    HOST_CALL(key, static_cast<const void*>(e));
    return e;
}
