// hostcore's screen fader: one full-screen colour that fades from one colour
// to another over a time. A fade runs in frame time (the frame clock), so a
// scene that waits for IsFading waits as many frames as the fade lasts.
#pragma once
#include <cstdint>

#include "host/Types.h"

class ScreenFader {
public:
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
};
ScreenFader* GetScreenFader();
