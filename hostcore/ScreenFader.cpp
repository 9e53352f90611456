/*
 * Works out the colour of a screen fade from the frame clock whenever it is asked for. A fade is
 * stored as two colours, a start frame, a delay and an end time, so nothing has to be stepped:
 * Update only leaves a trace. GetScreenFader hands out one shared fader, and the control functions
 * can also read a fader that is passed in.
 */
#include "host/ScreenFader.h"

#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ScreenFaderControl.h"

namespace {
ScreenFader& Shared() {
    static ScreenFader fader;
    return fader;
}

void ResetFader() { Shared().Init(); }
StandIn::Module g_screenFaderModule("ScreenFader", &ResetFader);

// Blends one eight-bit channel. Adding 0.5 makes the cut to a whole number round to the nearest: 0
// to 255 at t 0.5 gives 128.
uint8_t Mix(uint32_t a, uint32_t b, int shift, float t) {
    const float x = float((a >> shift) & 0xFF), y = float((b >> shift) & 0xFF);
    return uint8_t(x + (y - x) * t + 0.5f);
}
}  // namespace

struct ScreenFaderAccess {
    static uint32_t Target(const ScreenFader& f) { return f.to_; }
    static int Fades(const ScreenFader& f) { return f.fades_; }
};

ScreenFader::ScreenFader() = default;
ScreenFader::~ScreenFader() = default;

void ScreenFader::Init() {
    from_ = to_ = 0;
    seconds_ = delay_ = 0.0f;
    startFrame_ = 0;
    fades_ = 0;
}

// seconds_ holds the end of the fade counted from its start, delay included: 2 seconds after a
// delay of 1 store 3. Negative times count as 0.
void ScreenFader::Start(uint32_t from, uint32_t to, float seconds, float delay) {
    from_ = from;
    to_ = to;
    delay_ = delay > 0.0f ? delay : 0.0f;
    seconds_ = delay_ + (seconds > 0.0f ? seconds : 0.0f);
    startFrame_ = FrameClockPtr->frameCount;
    ++fades_;
}

// The colour on show is worked out before Start overwrites the old fade, so interrupting a fade
// causes no jump.
void ScreenFader::FadeTo(ColorArgb colour, float seconds, float delay) {
    HOST_CALL(colour.argb, seconds, delay);
    Start(CurrentColor(), colour.argb, seconds, delay);
}

void ScreenFader::FadeFromTo(ColorArgb from, ColorArgb to, float seconds) {
    HOST_CALL(from.argb, to.argb, seconds);
    Start(from.argb, to.argb, seconds, 0.0f);
}

namespace {
// Seconds since the fade started, counted in frames of the frame clock.
float Elapsed(uint32_t startFrame) { return float(FrameClockPtr->frameCount - startFrame) * FrameClockPtr->frameSeconds; }
}  // namespace

// Also true during the delay, since seconds_ includes it.
bool ScreenFader::IsFading() { return HOST_RETURN(fades_ > 0 && Elapsed(startFrame_) < seconds_); }

// With a delay of 1 and a run of 2, two seconds after the start t is 1 and the mix is half. A run
// of 0 never reaches the division, because t is then either at the end or not above 0.
uint32_t ScreenFader::CurrentColor() {
    const float run = seconds_ - delay_, t = Elapsed(startFrame_) - delay_;
    if (fades_ == 0 || t >= run) return to_;
    if (t <= 0.0f) return from_;
    const float k = t / run;
    return uint32_t(Mix(from_, to_, 24, k)) << 24 | uint32_t(Mix(from_, to_, 16, k)) << 16 |
           uint32_t(Mix(from_, to_, 8, k)) << 8 | Mix(from_, to_, 0, k);
}

void ScreenFader::Update() { HOST_CALL(static_cast<const void*>(this)); }
void ScreenFader::Draw() { HOST_CALL(CurrentColor()); }

ScreenFader* GetScreenFader() { return &Shared(); }

namespace ScreenFaderControl {
uint32_t Target() { return ScreenFaderAccess::Target(Shared()); }
int FadeCount() { return ScreenFaderAccess::Fades(Shared()); }
uint32_t Target(const ScreenFader& fader) { return ScreenFaderAccess::Target(fader); }
int FadeCount(const ScreenFader& fader) { return ScreenFaderAccess::Fades(fader); }
}  // namespace ScreenFaderControl
