// The town's full-screen post effect: the ambient screen-effect mode kept
// running through the visit, the blur pass over the 3D picture, cross-fades
// between named screen filters, transitions from a captured picture and a
// swaying camera rig.
#pragma once
#include <cstdint>

#include "host/Effects.h"
#include "host/ScreenEffect.h"

class Camera;
class CameraRig;

class CCityPostEffect : public ScreenFilter {
public:
    // Filter numbers of Blend: 0 "Normal" .. 6 "Pale", 7 the effect's
    // default filter, 8 this post effect's own.
    static constexpr int kFilterCount = 9;

    CCityPostEffect();
    ~CCityPostEffect() override;

    void Init();
    void EnableAmbientEffect();
    void DisableAmbientEffect();
    void Term();
    void Blend(int from, int to, float a, float b);
    void Clear();
    void Start(int effect, uint8_t flags, float a, float b);
    void StartWithCapture(int effect, uint8_t flags, float a, float b);
    void ToggleCapture();
    void StartCameraSway(int kind, float factor, float a, float b, float rate);
    void StopCameraSway();
    void BeginBlurPass();
    void EndBlurPass();
    void RenderBlurPass();
    void Update(float dt);
    bool IsRunning() const { return flags & 1u; }

    uint8_t flags;
    CameraRig* rig;
    float swayRate;
    Camera* followTarget;

private:
    void SelectFilter(bool first, int number);
};

namespace city {
// Loads, runs and draws hostcore's particle effects, and starts one at a place.
class CityEffects {
public:
    void Load(const void* models, uint32_t modelSize, const void* textures, uint32_t textureSize);
    void Unload();
    void Update(float dt);
    void Draw();
    void DrawLate();
    // Null when no effect has that key.
    EffectInstance* Play(uint32_t key, const Vector3* position);
};
}  // namespace city
