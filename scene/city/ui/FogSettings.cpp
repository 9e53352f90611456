/*
 * Keeps the distance fog's settings and passes them to the graphics state. The values are static,
 * so Instance serves mainly to set the defaults on its first call. Apply runs the pad adjuster if
 * editing is set, then turns the fog on or off; Disable suspends it without changing the setting.
 * The adjuster picks one of five values and reaches it through three handler tables.
 */
#include "scene/city/ui/FogSettings.h"

#include "host/Graphics.h"
#include "host/Pad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
uint8_t FogSettings::enabled = 0;
uint8_t FogSettings::editing = 0;
float FogSettings::fogNear = 64.0f;
float FogSettings::fogFar = 980.0f;
uint8_t FogSettings::colour[4] = {50, 50, 60, 255};
uint32_t FogSettings::selected = 0;

namespace {
void DistanceUp(float* v) { *v += 1.0f; }
// Distances stop at 0 but have no upper limit: 0.5 goes to 0, not to -0.5.
void DistanceDown(float* v) { *v = *v - 1.0f < 0.0f ? 0.0f : *v - 1.0f; }
void DistanceStick(float* v, float stick) {
    *v += stick * -25.0f;
    if (*v < 0.0f) *v = 0.0f;
}
void ByteUp(uint8_t* b) {
    if (*b < 255) ++*b;
}
void ByteDown(uint8_t* b) {
    if (*b > 0) --*b;
}
void ByteStick(uint8_t* b, float stick) {
    // The sum is made as int so that it can be clamped before it is narrowed: 254 with the stick
    // at -1 gives 258 and is held at 255. A deflection under 0.25 truncates to 0 and changes
    // nothing.
    const int v = int(*b) - int(stick * 4.0f);
    *b = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The adjuster's three handler tables, indexed by the selected entry.
void Up0() { DistanceUp(&FogSettings::fogNear); }
void Up1() { DistanceUp(&FogSettings::fogFar); }
void Up2() { ByteUp(&FogSettings::colour[0]); }
void Up3() { ByteUp(&FogSettings::colour[1]); }
void Up4() { ByteUp(&FogSettings::colour[2]); }
void Down0() { DistanceDown(&FogSettings::fogNear); }
void Down1() { DistanceDown(&FogSettings::fogFar); }
void Down2() { ByteDown(&FogSettings::colour[0]); }
void Down3() { ByteDown(&FogSettings::colour[1]); }
void Down4() { ByteDown(&FogSettings::colour[2]); }
void Stick0(float v) { DistanceStick(&FogSettings::fogNear, v); }
void Stick1(float v) { DistanceStick(&FogSettings::fogFar, v); }
void Stick2(float v) { ByteStick(&FogSettings::colour[0], v); }
void Stick3(float v) { ByteStick(&FogSettings::colour[1], v); }
void Stick4(float v) { ByteStick(&FogSettings::colour[2], v); }
// The three tables must keep the same order, near, far, blue, green, red, since selected indexes
// all of them. A sixth entry would also need the wrap limits in HandlePad changed; alpha has no
// handler.
void (*const kUp[5])() = {Up0, Up1, Up2, Up3, Up4};
void (*const kDown[5])() = {Down0, Down1, Down2, Down3, Down4};
void (*const kStick[5])(float) = {Stick0, Stick1, Stick2, Stick3, Stick4};

bool g_made = false;
}  // namespace

FogSettings* FogSettings::Instance() {
    static FogSettings settings;
    // Defaults are written on the first call only, so a value put into the statics before that
    // call is lost.
    if (!g_made) {
        g_made = true;
        ResetDefaults();
    }
    return &settings;
}

void FogSettings::ResetDefaults() {
    enabled = 0;
    // The town never sets the editing flag: only whoever tunes the fog does.
    editing = 0;
    fogNear = 64.0f, fogFar = 980.0f;
    colour[0] = 50, colour[1] = 50, colour[2] = 60, colour[3] = 255;
    selected = 0;
}

void FogSettings::SetEnabled(bool on) { enabled = on ? 1 : 0; }

void FogSettings::HandlePad() {
    // The wrap from 0 to 4 is spelled out because selected is unsigned, and 0 - 1 would index far
    // outside the tables.
    if (Pad::IsPressed(kPadLeft)) selected = selected == 0 ? 4 : selected - 1;
    if (Pad::IsPressed(kPadRight)) selected = (selected + 1) % 5;
    // A held direction moves the value one step per Apply call, so the tuning speed follows how
    // often Apply runs.
    if (Pad::IsHeld(kPadUp)) kUp[selected]();
    if (Pad::IsHeld(kPadDown)) kDown[selected]();
    const float v = Pad::StickY();
    if (v != 0.0f) kStick[selected](v);
}

void FogSettings::Apply() {
    // The adjuster runs before the enabled test, so the values can be tuned while the fog is off.
    if (editing) HandlePad();
    if (!enabled) {
        Graphics::DisableState(Graphics::kFog);
        return;
    }
    Graphics::EnableState(Graphics::kFog);
    // The bytes are stored from blue up to alpha, so the defaults 50, 50, 60, 255 pack to
    // 0xFF3C3232.
    const uint32_t argb =
        uint32_t(colour[3]) << 24 | uint32_t(colour[2]) << 16 | uint32_t(colour[1]) << 8 | uint32_t(colour[0]);
    Graphics::SetFog(ColorFromArgb(argb), fogNear, fogFar);
}

void FogSettings::Disable() {
    // The enabled flag stays set, so the next Apply brings the fog back.
    if (enabled) Graphics::DisableState(Graphics::kFog);
}
}  // namespace city
