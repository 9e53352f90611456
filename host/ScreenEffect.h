// hostcore's screen effect: the full-screen pass that mixes two screen
// filters of the filter library, the screen ripple drawn on its render target
// (the screen fader is its own module, host/ScreenFader.h).
#pragma once
#include <cstdint>

#include "host/ScreenFader.h"
#include "host/Types.h"

// The screen transition of the screen-effects holder: a picture (the
// capture surface when a source is set) shown over the scene with an effect.
class ScreenTransition {
public:
    void SetTimes(int flags, float a, float b);
    void SetDelay(float delay);
    void SetSource(uintptr_t surface);
    void SetFlags(int flags);
    void Start();
    void Update(int mode, float dt);
    uint8_t effectNumber = 0;
    // bit 0 running (capturing), bits 1..3 the start flags
    uint8_t flags = 0;
};

// The screen shake of the holder; level 0 is still.
class ScreenShake {
public:
    void Stop();
    void Reset();
    void Update(int level);
    uint8_t level = 0;
};

// The camera side-offset of the holder. A scene attaches it to the screen
// effect it draws through and switches it on or off (recorded).
class ScreenEffect;
class CameraSide {
public:
    void Reset();
    void Update(float dt);
    void Attach(ScreenEffect* effect);
    void Detach();
    void SetEnabled(int enabled);
    // The side view drawn over the scene while enabled (recorded).
    void Draw();
    bool IsEnabled() const { return enabled_ != 0; }
    bool IsAttached() const { return attached_ != nullptr; }

private:
    ScreenEffect* attached_ = nullptr;
    int enabled_ = 0;
};

// One rendering pass of a screen filter: drawing between Begin and End is
// captured; Render draws the source again with the taps added.
class ScreenPass {
public:
    void Begin();
    void End();
    void SetSource(uintptr_t surface);
    void AddTap(float x, float y, float weight);
    void Render();
    int taps = 0;
};

// A screen filter a scene makes its own (set up from a record of floats).
class ScreenFilter {
public:
    ScreenFilter();
    virtual ~ScreenFilter();
    void Setup(const float* record, int count);
    ScreenPass* GetPass() { return &pass_; }

private:
    ScreenPass pass_;
};

class ScreenEffect {
public:
    // The surface the effect captures the 3D picture to.
    uintptr_t captureSurface = 0x88000;
    ScreenTransition transition;
    ScreenShake shake;
    CameraSide cameraSide;

    void SetParamA(float value);
    void SetParamB(float value);
    void SetParamPair(float a, float b);
    // Runs and applies the filter mix of the modes enabled.
    void Update(float dt);
    void Apply();
    // Filters, mix and parameters back to none.
    void Reset();
    // The display-buffer word (read once when the battle starts).
    int displayBuffer = 1;
    // Offset of the effect's render target from video memory.
    uintptr_t renderTarget = 0x44000;

    void SetStageFlag(int flag);
    // A loaded stage's own screen-filter setting (recorded).
    void SetStageFilter(int filter);
    void SetStageValueA(float value);
    void SetStageValueB(float value);
    void SetLevel(float level);
    float GetLevel() const { return level_; }
    // Where the effect is centred on the screen (0..1 each way) and its
    // option word (recorded).
    void SetCenter(float x, float y);
    void SetOption(int option);
    // The job games' settings of the stage pass (recorded).
    void SetFlagA(int flag);
    void SetValueA(float value);
    void SetSwitch(int on);
    void SetAmount(float amount);
    void SetStageEnabled(int enabled);
    void ResetFilters();
    void ResetMix();
    void SetFilterEnabled(int enabled);
    void EnableMode(uint32_t bits);
    // The parameters of the mode a scene enables next (recorded).
    void SetModeInt(int value);
    void SetModeFloatA(float value);
    void SetModeFloatB(float value);
    void DisableMode(uint32_t bits);
    // The view the enabled mode works in: eye, looked-at point and its depth
    // range (recorded).
    void SetView(const Vector3& eye, const Vector3& target, float range);
    // Use a filter of the library (its key is kept for the record; null
    // filter data is the effect's pass-through).
    void SetFilterA(uint32_t key, const void* filter);
    void SetFilterB(uint32_t key, const void* filter);
    void SetFilterMix(int flag, int unused, float c, float d);
    // The screen rectangle the filters apply to: left, top, right, bottom (recorded).
    void SetFilterRect(const int rect[4]);
    void SetHitEffect(int on);
    // The share of filter B in the mix (0..1).
    void SetMixFactor(float factor);
    // The picture's offsets (which 0 or 1) and their scale; each a pair.
    void SetOffset(int which, const float* pair);
    void SetOffsetScale(const float* pair);
    // The effect's own default filter back to its start.
    void ResetDefaultFilter();
    void Begin();
    bool IsBusy();
    // What is drawn between BeginMask and EndMask makes the mask the
    // effect's filters keep to (recorded).
    void BeginMask();
    void EndMask();

private:
    friend struct ScreenEffectAccess;
    int stageEnabled_ = 0;
    uint32_t modes_ = 0;
    float level_ = 0.0f;
    int filterEnabled_ = 0;
    int hitEffect_ = 0;
    float mixFactor_ = 0.0f;
    uint32_t filterKeys_[2] = {0, 0};
};
ScreenEffect* GetScreenEffect();

// The screen overlay: the picture of a surface (the screen effect's capture
// surface) drawn over the scene while enabled; Release lets the surface go
// and disables it.
class ScreenOverlay {
public:
    void SetTarget(uintptr_t surface);
    void SetEnabled(bool enabled);
    // Recorded with the target and whether the picture was drawn (enabled,
    // with a target).
    void Draw();
    void Release();
    bool IsEnabled() const { return enabled_; }
    uintptr_t Target() const { return target_; }

private:
    uintptr_t target_ = 0;
    bool enabled_ = false;
};
ScreenOverlay* GetScreenOverlay();

// The screen filters by key (the screen effect mixes two of them). The
// library keeps the caller's data, not a copy: data a scene registers must
// live as long as its overlay (hostcore forgets it when the overlay goes).
// hostcore's own filters ("Greyscale") are found in every overlay; a key
// a scene registers stands before them.
namespace ScreenFilterLibrary {
// Register filter data under a key (null data is recorded and ignored).
void Register(uint32_t key, const void* data);
// The filter data of a key, or null.
const void* Find(uint32_t key);
void Clear();
}  // namespace ScreenFilterLibrary

// The screen ripple drawn on the screen effect's render target.
namespace ScreenRipple {
void Init(uintptr_t renderTarget);
void Release();
// A ripple of `kind` centred on pixel (x, y): strength, size, speed and
// time, travelling at `angle` radians.
void Start(int kind, float x, float y, float strength, float size, float speed, float time, float angle);
void Update(float seconds);
}  // namespace ScreenRipple

// A full-screen image drawn over the scene (a texture and a strength).
class ScreenImage {
public:
    static ScreenImage* Create();
    static void Destroy(ScreenImage* image);
    void SetTexture(const void* texture);
    void SetVisible(int visible);
    // Value 2 is the image's strength (0..1).
    void SetValue(int which, float value);

    const void* texture = nullptr;
    int visible = 0;
    float values[4] = {0, 0, 0, 0};
};
