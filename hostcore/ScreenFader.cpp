#include "host/ScreenFader.h"

#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ScreenFaderControl.h"

namespace {
struct FaderState {
    uint32_t from = 0;
    uint32_t to = 0;
    float seconds = 0.0f;  // delay plus length
    float delay = 0.0f;
    uint32_t startFrame = 0;
    int fades = 0;
};

FaderState& State() {
    static FaderState state;
    return state;
}

void ResetFader() { State() = FaderState(); }
StandIn::Module g_module("ScreenFader", &ResetFader);

// Seconds since the fade started, counted in frames of the frame clock.
float Elapsed(const FaderState& s) {
    return float(FrameClockPtr->frameCount - s.startFrame) * FrameClockPtr->frameSeconds;
}

uint8_t Mix(uint32_t a, uint32_t b, int shift, float t) {
    const float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
    return uint8_t(x + (y - x) * t + 0.5f);
}

void Start(uint32_t from, uint32_t to, float seconds, float delay) {
    FaderState& s = State();
    s.from = from;
    s.to = to;
    s.delay = delay > 0.0f ? delay : 0.0f;
    s.seconds = s.delay + (seconds > 0.0f ? seconds : 0.0f);
    s.startFrame = FrameClockPtr->frameCount;
    ++s.fades;
}
}  // namespace

void ScreenFader::FadeTo(ColorArgb colour, float seconds, float delay) {
    HOST_CALL(colour.argb, seconds, delay);
    Start(CurrentColor(), colour.argb, seconds, delay);
}

void ScreenFader::FadeFromTo(ColorArgb from, ColorArgb to, float seconds) {
    HOST_CALL(from.argb, to.argb, seconds);
    Start(from.argb, to.argb, seconds, 0.0f);
}

bool ScreenFader::IsFading() {
    const FaderState& s = State();
    return HOST_RETURN(s.fades > 0 && Elapsed(s) < s.seconds);
}

uint32_t ScreenFader::CurrentColor() {
    const FaderState& s = State();
    const float run = s.seconds - s.delay, t = Elapsed(s) - s.delay;
    if (s.fades == 0 || t >= run) return s.to;
    if (t <= 0.0f) return s.from;
    const float k = t / run;
    return uint32_t(Mix(s.from, s.to, 24, k)) << 24 | uint32_t(Mix(s.from, s.to, 16, k)) << 16 |
           uint32_t(Mix(s.from, s.to, 8, k)) << 8 | Mix(s.from, s.to, 0, k);
}

void ScreenFader::Draw() { HOST_CALL(CurrentColor()); }

ScreenFader* GetScreenFader() {
    static ScreenFader fader;
    return &fader;
}

namespace ScreenFaderControl {
uint32_t Target() { return State().to; }
int FadeCount() { return State().fades; }
}  // namespace ScreenFaderControl
