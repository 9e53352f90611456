// A fighter's record of damage by body region and its injury icons.
#pragma once
#include <cstdint>

class FighterDamageLog {
public:
    void Reset() { iconsShown = 0; }
    void HideIcons() { iconsShown = 0; }
    // The per-frame display of the damage taken (injury icons).
    void UpdateDisplay() {}

    uint8_t iconsShown = 0;
};
