// hostcore's particle effects: the effect manager a scene updates and draws,
// and the effect pack it loads them from.
#pragma once
#include <cstdint>
#include "host/ModelObjects.h"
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
};
namespace EffectPack {
void Load(const void* data, uint32_t size);
void Unload();
// An effect of the loaded pack by key (HashName of its name); the stand-in
// makes one for any key. Released with ObjectManager::Release.
Effect* Create(uint32_t key);
Effect* CreateVariant(uint32_t key);
}  // namespace EffectPack

