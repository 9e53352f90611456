/*
 * Keeps one shared fade state, steps its cover alphas on each update and paints them as
 * rectangles. Starting a fade loads the counter from the duration and puts the mode back to 0, so
 * a caller wanting bands or the checkerboard sets the mode after the start call. Drawing reads the
 * alphas whether or not a fade is running, so the cover stays up after a finished fade-out.
 */
#include "scene/common/minigame/UtilFade.h"

#include "scene/common/minigame/UtilDraw.h"

namespace {

UtilFadeState s_fade = {};
UtilFadeFill s_fill = nullptr;

void Fill(int x, int y, int w, int h, int alpha, int r, int g, int b) {
    (s_fill ? s_fill : Util_FillRect)(x, y, w, h, alpha, r, g, b);
}

int UtilFadeClamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
int EndAlpha() { return s_fade.direction ? 0 : 255; }

// Alpha of a part whose change runs over `span` frames with `left` frames
// still to go (left <= 0: done).
int PartAlpha(int span, int left) {
    if (left <= 0) return EndAlpha();
    if (span <= 0) return EndAlpha();
    // The division comes first, so alpha moves in whole steps: span 4 with left 3 gives 63, with
    // left 1 gives 189. A part not yet begun has left > span, and the clamp then holds it at its
    // starting alpha.
    const int x = (255 / span) * (span - left);
    return UtilFadeClamp255(s_fade.direction ? 255 - x : x);
}

void StepBands(int c) {
    const int b = s_fade.duration / 10;
    // Band 9 ends with the counter and each band to its left ends b frames sooner: for duration
    // 45, b is 4 and band 0 is done at c = 36.
    for (int i = 0; i < 10; ++i) s_fade.alpha[i] = PartAlpha(b, c - b * (9 - i));
}

void StepChecker(int c) {
    const int h = s_fade.duration >> 1;
    if (c > h) {
        s_fade.alpha[0] = PartAlpha(h, c - h);
    } else {
        s_fade.alpha[0] = EndAlpha();
        s_fade.alpha[1] = PartAlpha(h, c);
    }
}

void Start(int direction, int alpha0) {
    s_fade.active = 1;
    s_fade.direction = direction;
    s_fade.counter = s_fade.duration;
    s_fade.alpha[0] = alpha0;
    s_fade.mode = 0;
}

}  // namespace

void Util_ResetFade() {
    s_fade = UtilFadeState{};
    s_fade.duration = 45;
    s_fade.black = 1;
    s_fade.width = 640;
    s_fade.height = 480;
    for (int& a : s_fade.alpha) a = 255;
}

void Util_FadeIn() { Start(1, 255); }
void Util_FadeOut() { Start(0, 0); }
bool Util_IsFadeInDone() { return !s_fade.active; }
bool Util_IsFadeOutDone() { return !s_fade.active; }

void Util_UpdateFade() {
    if (!s_fade.active) return;
    if (s_fade.counter > 0) {
        const int c = --s_fade.counter;
        const int d = s_fade.duration > 0 ? s_fade.duration : 1;
        switch (s_fade.mode) {
        case 0: s_fade.alpha[0] = s_fade.direction ? c * 255 / d : 255 - c * 255 / d; break;
        case 1: StepBands(c); break;
        case 2: StepChecker(c); break;
        default: break;
        }
        return;
    }
    // Runs one update after the counter reached 0, so a 45-frame fade reports done on its 46th
    // update.
    s_fade.counter = 0;
    s_fade.active = 0;
    for (int& a : s_fade.alpha) a = EndAlpha();
}

void Util_DrawFade() {
    const int v = s_fade.black ? 0 : 255;
    const int w = s_fade.width, h = s_fade.height;
    switch (s_fade.mode) {
    case 0:
        if (s_fade.alpha[0] > 0) Fill(0, 0, w, h, s_fade.alpha[0], v, v, v);
        break;
    case 1: {
        bool any = false;
        for (int a : s_fade.alpha) any = any || a != 0;
        if (!any) break;
        for (int i = 0; i < 10; ++i) Fill(i * (w / 10), 0, w / 10, h, s_fade.alpha[i], v, v, v);
        break;
    }
    case 2:
        if (s_fade.alpha[0] == 0 && s_fade.alpha[1] == 0) break;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                Fill(j * w / 5, i * h / 5, w / 5, h / 5, (i + j) % 2 ? s_fade.alpha[0] : s_fade.alpha[1], v,
                              v, v);
        break;
    default: break;
    }
}

void Util_SetFadeFill(UtilFadeFill fill) { s_fill = fill; }

void Util_LayerHook(int) {}

UtilFadeState* Util_GetFadeState() { return &s_fade; }
