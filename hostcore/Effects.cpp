#include "host/Effects.h"

#include <deque>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
// The effect keys of the packs loaded (a pack that starts "EFCT", u32 count,
// then the keys; anything else holds none) and the effects playing.
struct EffectState {
    std::vector<uint32_t> keys;
    std::deque<EffectInstance> playing;
};
EffectState& State() {
    static EffectState state;
    return state;
}
void ResetEffects() { State() = EffectState(); }
StandIn::Module g_module("Effects", &ResetEffects, &ResetEffects);
constexpr uint32_t kEffectListMagic = 0x54434645u;  // "EFCT"
}  // namespace

EffectInstance* EffectManager::Play(uint32_t key, int flags) {
    EffectInstance* instance = nullptr;
    for (uint32_t k : State().keys)
        if (k == key) {
            State().playing.push_back(EffectInstance{key, Vector3{0, 0, 0}});
            instance = &State().playing.back();
            break;
        }
    HOST_CALL(key, flags, instance != nullptr);
    return instance;
}
void EffectManager::Update(float rate, float seconds) { HOST_CALL(rate, seconds); }
void EffectManager::Draw() { HOST_CALL(); }
void EffectManager::DrawLate() { HOST_CALL(); }
void EffectManager::Clear() {
    State().playing.clear();
    HOST_CALL();
}
EffectManager* GetEffectManager() {
    static EffectManager manager;
    return &manager;
}

namespace EffectPack {
void Load(const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p && size >= 8 && ReadU32LE(p) == kEffectListMagic) {
        uint32_t n = ReadU32LE(p + 4);
        if (n > (size - 8) / 4) n = (size - 8) / 4;
        for (uint32_t i = 0; i < n; ++i) State().keys.push_back(ReadU32LE(p + 8 + 4 * i));
    }
    HOST_CALL(data, size);
}
void Unload() {
    State().keys.clear();
    HOST_CALL();
}
}  // namespace EffectPack
