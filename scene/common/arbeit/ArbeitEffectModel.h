// Effects of the job games (steam, sparkles): a handle that advances its
// effect in whole 1/30-second steps, and the factory that loads the job's
// effect pack and makes effects by key.
#pragma once
#include <cstdint>

#include "host/Effects.h"
#include "host/Types.h"

class ArbeitResource;

class ArbeitEffectModel {
public:
    ArbeitEffectModel();
    ~ArbeitEffectModel();
    // Releases the effect held, keeps the new one, time 0.
    void Attach(Effect* e);
    void Release();
    void Update(float dt);
    void Draw();
    void SetPosition(const Vector3* pos);
    void SetRotation(const Vector3* angles);
    bool IsPlaying() const { return effect && !effect->ended; }
    // Percent 0..100.
    void SetParam(float value);
    // Right after creation / at once / over `seconds` / one node by key.
    void SetInitialColor(ColorArgb colour);
    void SetColor(ColorArgb colour);
    void FadeColor(ColorArgb colour, float seconds);
    void SetNodeColor(uint32_t nodeKey, ColorArgb colour);

    Effect* effect;
    float time;
    uint8_t visible;
};

class ArbeitEffectModelFactory {
public:
    ArbeitEffectModelFactory();
    virtual ~ArbeitEffectModelFactory();
    void Load(ArbeitResource* res, int dataEntry, int textureEntry);
    void Unload();
    void Create(uint32_t effectKey, bool variant, ArbeitEffectModel* out);
};
