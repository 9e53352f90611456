// hostcore's screen effect: the full-screen pass that mixes two screen
// filters of the filter library, the screen ripple drawn on its render target
// (the screen fader is its own module, host/ScreenFader.h).
#pragma once
#include <cstdint>

#include "host/ScreenFader.h"
#include "host/Types.h"

class ScreenEffect {
public:
    // The display-buffer word (read once when the battle starts).
    int displayBuffer = 1;
    // Offset of the effect's render target from video memory.
    uintptr_t renderTarget = 0x44000;

    void SetStageFlag(int flag);
    void SetStageValueA(float value);
    void SetStageValueB(float value);
    void SetLevel(float level);
    void SetStageEnabled(int enabled);
    void ResetFilters();
    void ResetMix();
    void SetFilterEnabled(int enabled);
    void EnableMode(uint32_t bits);
    void DisableMode(uint32_t bits);
    // Use a filter of the library (its key is kept for the record; null
    // filter data is the effect's pass-through).
    void SetFilterA(uint32_t key, const void* filter);
    void SetFilterB(uint32_t key, const void* filter);
    void SetFilterMix(int flag, int unused, float c, float d);
    void SetHitEffect(int on);
    void Begin();
    bool IsBusy();

private:
    friend struct ScreenEffectAccess;
    int stageEnabled_ = 0;
    uint32_t modes_ = 0;
};
ScreenEffect* GetScreenEffect();

// The screen filters by key (the screen effect mixes two of them). The
// library keeps the caller's data, not a copy: data a scene registers must
// live as long as its overlay (hostcore forgets it when the overlay goes).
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
}  // namespace ScreenRipple
