// The town's distance fog: on or off, near and far distance and colour,
// switched on for the 3D passes (Apply) and off for the 2D ones (Disable).
// While `editing` is set (hostcore's debug switch is on as the town loads)
// a pad adjuster tunes the five values live.
#pragma once
#include <cstdint>

namespace city {
class FogSettings {
public:
    static FogSettings* Instance();
    // Back to the defaults (the town's first use after loading); the
    // adjuster is on while hostcore's debug switch is.
    static void ResetDefaults();

    void SetEnabled(bool on);
    void Apply();
    void Disable();

    static uint8_t enabled;
    static uint8_t editing;
    static float fogNear;
    static float fogFar;
    static uint8_t colour[4];  // blue, green, red, alpha
    static uint32_t selected;

private:
    void HandlePad();
};
}  // namespace city
