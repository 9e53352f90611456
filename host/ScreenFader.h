// hostcore's screen fader: one full-screen colour that fades from one colour
// to another over a time. A fade runs in frame time (the frame clock), so a
// scene that waits for IsFading waits as many frames as the fade lasts.
// hostcore keeps one shared fader (GetScreenFader); a screen may own more.
#pragma once
#include <cstdint>

#include "host/Types.h"

class ScreenFader {
public:
    ScreenFader();
    ~ScreenFader();
    ScreenFader(const ScreenFader&) = delete;
    ScreenFader& operator=(const ScreenFader&) = delete;
    // Clear: transparent, no fade.
    void Init();
    // The per-frame step (recorded); the stand-in's fade follows the frame
    // clock, so it advances nothing.
    void Update();
    void Release() {}
    // Fade from the current colour to `colour` over `seconds` after `delay`.
    void FadeTo(ColorArgb colour, float seconds, float delay = 0.0f);
    // Fade from `from` to `to` over `seconds`.
    void FadeFromTo(ColorArgb from, ColorArgb to, float seconds);
    // A fade is running (its delay included).
    bool IsFading();
    // The colour on screen now (0xAARRGGBB).
    uint32_t CurrentColor();
    // Draw the current colour over the screen (recorded with that colour).
    void Draw();

private:
    friend struct ScreenFaderAccess;
    void Start(uint32_t from, uint32_t to, float seconds, float delay);
    uint32_t from_ = 0;
    uint32_t to_ = 0;
    float seconds_ = 0.0f;  // delay plus length
    float delay_ = 0.0f;
    uint32_t startFrame_ = 0;
    int fades_ = 0;
};
ScreenFader* GetScreenFader();
