// hostcore's particle effects: the effect manager a scene updates and draws,
// and the effect pack it loads them from.
#pragma once
#include <cstdint>
#include "host/Graphics.h"
#include "host/ModelObjects.h"
#include "host/Types.h"

// One playing effect (hostcore's: a scene keeps the pointer, never frees it).
struct EffectInstance {
    uint32_t key;
    Vector3 position;
    int kind;
    // Set by hostcore once the effect has played out.
    uint8_t finished;
    // Seconds left to play (the stand-in's effects play for a fixed time;
    // held ones until stopped).
    float life;
    bool held;
    // What a scene places and reads each frame (the stand-in keeps them).
    Vector3 scale{1, 1, 1};
    Vector3 rotation{0, 0, 0};  // radians
    uint8_t visible = 1;
    uint8_t fading = 0;
    // The host releases the effect once it has played out (the pointer is
    // not valid afterwards).
    uint8_t releaseWhenFinished = 0;
    // Placed in the space of this matrix (screen-space effects), or null.
    const Matrix4* parent = nullptr;
    float alpha = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    // The effect's colour at once, or faded to over `seconds`.
    void ChangeColor(uint32_t argb);
    void FadeColor(uint32_t argb, float seconds);
};

class EffectManager {
public:
    // Starts the effect `key` of the loaded packs: null when no pack holds
    // it (the stand-in's packs hold the keys of their "EFCT" list).
    EffectInstance* Play(uint32_t key, int flags);
    // An effect the caller holds on to and stops itself (Create), or one
    // that plays out on its own but stays known until stopped (Spawn); null
    // like Play. A played effect is forgotten once it has played out.
    EffectInstance* Create(uint32_t key, int kind);
    EffectInstance* Spawn(uint32_t key, int kind);
    // Ends an effect at once; the pointer is not valid afterwards. Accepts null.
    void Stop(EffectInstance* instance);
    // The effect is still playing (not finished, stopped or cleared).
    bool IsRunning(const EffectInstance* instance) const;
    // Places an effect at the translation of `matrix` (an effect held on a bone).
    void Follow(EffectInstance* instance, const Matrix4* matrix);
    void Update(float rate, float seconds);
    void Draw();
    void DrawLate();
    // The effects of one screen layer (drawn under the scene's own view).
    void DrawLayer(int layer);
    void Clear();
};
EffectManager* GetEffectManager();

// An effect of the effect pack, advanced by the scene in steps of seconds.
class Effect : public JobObject {
public:
    Effect(uint32_t key, bool variant);
    uint32_t Key() const { return key_; }
    void Update(float seconds);
    void Draw() override;
    void SetParam(float value);
    void SetInitialColor(ColorArgb colour);
    void SetColor(ColorArgb colour);
    void FadeColor(ColorArgb colour, float seconds);
    void SetNodeColor(uint32_t nodeKey, ColorArgb colour);
    uint8_t ended = 0;
    static void SetRenderMode(int a, int b);

private:
    uint32_t key_;
    bool variant_;
    float age_ = 0.0f;
};
namespace EffectPack {
void Load(const void* data, uint32_t size);
// The effects' models and their textures at once (the textures may be
// null); the stand-in lists the effects of the models' data.
void Load(const void* models, uint32_t modelSize, const void* textures, uint32_t textureSize);
void Unload();
// An effect of the loaded pack by key (HashName of its name); the stand-in
// makes one for any key. Released with ObjectManager::Release.
Effect* Create(uint32_t key);
Effect* CreateVariant(uint32_t key);
}  // namespace EffectPack

