/*
 * Simulates effects without drawing them: it tracks which keys the loaded packs offer, which
 * instances are playing and when they end. EffectPack::Load fills the key list, and EffectManager
 * starts an instance only for a listed key. Update ages the instances and removes those nobody
 * holds, while held ones stay listed until Stop, Clear or their releaseWhenFinished flag lets them
 * go. Effect objects made by EffectPack::Create and CreateVariant are separate: they are in no
 * list and keep their own age.
 */
#include "host/Effects.h"

#include <algorithm>
#include <list>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/EffectsControl.h"

namespace {
// The effect keys of the packs loaded (a pack that starts "EFCT", u32 count,
// then the keys; anything else holds none) and the effects playing.
struct EffectState {
    std::vector<uint32_t> keys;
    std::list<EffectInstance> playing;  // stable addresses
    float life = 2.0f;                  // how long an effect plays (0: until ended)
};
EffectState& EffectsData() {
    static EffectState state;
    return state;
}
// This destroys the playing instances too, so pointers handed out earlier must not be used after a
// reset.
void ResetEffects() { EffectsData() = EffectState(); }
StandIn::Module g_effectsModule("Effects", &ResetEffects, &ResetEffects);
constexpr uint32_t kEffectListMagic = 0x54434645u;  // "EFCT"

// Returns null for a key no loaded pack lists. The life is copied here, so a later SetLife changes
// only effects started after it.
EffectInstance* Start(uint32_t key, int kind, bool held) {
    const std::vector<uint32_t>& keys = EffectsData().keys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) return nullptr;
    EffectsData().playing.emplace_back();
    EffectInstance& e = EffectsData().playing.back();
    e.key = key;
    e.position = Vector3{0, 0, 0};
    e.kind = kind;
    e.finished = 0;
    e.life = EffectsData().life;
    e.held = held;
    return &e;
}
// Compares addresses without reading through the pointer, so a null or already removed instance
// can be looked up and simply isn't found.
std::list<EffectInstance>::iterator FindPlaying(const EffectInstance* instance) {
    std::list<EffectInstance>& playing = EffectsData().playing;
    for (auto it = playing.begin(); it != playing.end(); ++it)
        if (&*it == instance) return it;
    return playing.end();
}
}  // namespace

EffectInstance* EffectManager::Play(uint32_t key, int flags) {
    EffectInstance* instance = Start(key, flags, false);
    HOST_CALL(key, flags, instance != nullptr);
    return instance;
}
EffectInstance* EffectManager::Create(uint32_t key, int kind) {
    EffectInstance* instance = Start(key, kind, true);
    // Zero life keeps Update from counting down, so the effect runs until it is stopped, cleared
    // or ended by key. Spawn differs only in keeping the timed life.
    if (instance) instance->life = 0.0f;
    HOST_CALL(key, kind, instance != nullptr);
    return instance;
}
EffectInstance* EffectManager::Spawn(uint32_t key, int kind) {
    EffectInstance* instance = Start(key, kind, true);
    HOST_CALL(key, kind, instance != nullptr);
    return instance;
}
void EffectManager::Stop(EffectInstance* instance) {
    const auto it = FindPlaying(instance);
    // The key is traced before the erase, which destroys the instance.
    HOST_CALL(it != EffectsData().playing.end() ? it->key : 0u);
    if (it != EffectsData().playing.end()) EffectsData().playing.erase(it);
}
bool EffectManager::IsRunning(const EffectInstance* instance) const {
    const auto it = FindPlaying(instance);
    // A held effect that has finished is still in the list but no longer counts as running.
    return it != EffectsData().playing.end() && !it->finished;
}
void EffectManager::Follow(EffectInstance* instance, const Matrix4* matrix) {
    // Copies the translation once, so the caller has to repeat the call whenever the matrix moves.
    // The matrix is read only if the instance is playing.
    if (FindPlaying(instance) != EffectsData().playing.end())
        instance->position = Vector3{matrix->m[12], matrix->m[13], matrix->m[14]};
}
void EffectInstance::ChangeColor(uint32_t argb) {
    colour = argb;
    HOST_CALL(key, argb);
}
void EffectInstance::FadeColor(uint32_t argb, float seconds) {
    colour = argb;
    HOST_CALL(key, argb, seconds);
}
void EffectManager::DrawLayer(int layer) { HOST_CALL(layer); }
void EffectManager::Update(float rate, float seconds) {
    HOST_CALL(rate, seconds);
    std::list<EffectInstance>& playing = EffectsData().playing;
    // Erasing yields the next element, so the iterator is advanced by hand only when the instance
    // stays.
    for (auto it = playing.begin(); it != playing.end();) {
        // A life of 2 with steps of 0.5 finishes in the fourth call; an effect that isn't held is
        // removed in that same call.
        if (it->life > 0.0f && !it->finished) {
            it->life -= seconds;
            if (it->life <= 0.0f) it->finished = 1;
        }
        // A played effect nobody holds is forgotten once over.
        if (it->finished && (!it->held || it->releaseWhenFinished))
            it = playing.erase(it);
        else
            ++it;
    }
}
void EffectManager::Draw() { HOST_CALL(); }
void EffectManager::DrawLate() { HOST_CALL(); }
void EffectManager::Clear() {
    EffectsData().playing.clear();
    HOST_CALL();
}
EffectManager* GetEffectManager() {
    static EffectManager manager;
    return &manager;
}

namespace EffectPack {
namespace {
void ListEffects(const void* data, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p && size >= 8 && ReadU32LE(p) == kEffectListMagic) {
        uint32_t n = ReadU32LE(p + 4);
        // The count is cut to what the data can hold: a 20-byte pack that claims 10 keys gives (20
        // - 8) / 4 = 3. The size check above keeps the subtraction from wrapping.
        if (n > (size - 8) / 4) n = (size - 8) / 4;
        // Keys are appended, so several packs add up until Unload drops them all.
        for (uint32_t i = 0; i < n; ++i) EffectsData().keys.push_back(ReadU32LE(p + 8 + 4 * i));
    }
}
}  // namespace
void Load(const void* data, uint32_t size) {
    ListEffects(data, size);
    HOST_CALL(data, size);
}
void Load(const void* models, uint32_t modelSize, const void* textures, uint32_t textureSize) {
    // Only the model data is searched for keys; the textures are just traced.
    ListEffects(models, modelSize);
    HOST_CALL(models, modelSize, textures, textureSize);
}
void Unload() {
    // Effects already playing go on, but none can be started until keys are loaded or set again.
    EffectsData().keys.clear();
    HOST_CALL();
}
}  // namespace EffectPack

Effect::Effect(uint32_t key, bool variant) : key_(key), variant_(variant) {}
// A variant (one-shot) effect of the pack ends once it has played the
// stand-in's effect life; the lasting kind plays until released.
void Effect::Update(float seconds) {
    HOST_CALL(static_cast<const void*>(this), seconds);
    // The life is read at each update, so SetLife also reaches variants already running, unlike an
    // EffectInstance. Zero life means no end.
    if (!variant_ || EffectsData().life <= 0.0f || seconds <= 0.0f) return;
    age_ += seconds;
    if (age_ >= EffectsData().life) ended = 1;
}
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
    // Any key gives an effect, loaded or not. No pointer to it is kept here, so its release is up
    // to the caller.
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

namespace EffectsControl {
int End(uint32_t key) {
    int n = 0;
    // Ending only marks the instances; the next Update removes those not held. Ones already
    // finished aren't counted again.
    for (EffectInstance& e : EffectsData().playing)
        if (e.key == key && !e.finished) e.finished = 1, ++n;
    return n;
}
int Playing(uint32_t key) {
    int n = 0;
    for (const EffectInstance& e : EffectsData().playing) n += e.key == key && !e.finished;
    return n;
}
void SetKeys(const std::vector<uint32_t>& keys) { EffectsData().keys = keys; }
void SetLife(float seconds) { EffectsData().life = seconds; }
}  // namespace EffectsControl
