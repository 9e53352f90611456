// The mini-game kit's one full-screen fader: a black cover whose opacity
// runs down (fade-in) or up (fade-out) over `duration` frames, drawn last.
#pragma once

struct UtilFadeState {
    int active;
    int counter;  // frames left in the running fade
    int alpha[16];
    int duration;
    int black;      // 1 black cover, 0 white
    int direction;  // 1 fade-in, 0 fade-out
    int mode;       // 0 one rectangle, 1 ten bands, 2 a 5 x 5 checkerboard
    int width, height;
};

void Util_ResetFade();
void Util_FadeIn();
void Util_FadeOut();
bool Util_IsFadeInDone();
bool Util_IsFadeOutDone();
void Util_UpdateFade();
void Util_DrawFade();
// The fader's rectangle call: an overlay with its own rectangle drawer routes
// the fader's rectangles through it; null gives back the kit's Util_FillRect.
using UtilFadeFill = void (*)(int x, int y, int w, int h, int alpha, int r, int g, int b);
void Util_SetFadeFill(UtilFadeFill fill);
// Called with 0 and then 1 each frame before Util_UpdateFade; nothing to do.
void Util_LayerHook(int layer);
// The fader's state (the band and checkerboard modes are set through it).
UtilFadeState* Util_GetFadeState();
