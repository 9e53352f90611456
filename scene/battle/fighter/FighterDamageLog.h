// A fighter's record of damage by body region and its injury icons. Least
// form: it books no damage yet; only the icons' shown state is kept.
#pragma once
#include <cstdint>

class Fighter;

class FighterDamageLog {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        Reset();
    }
    void Reset() { iconsShown = 0; }
    void HideIcons() { iconsShown = 0; }
    // The per-frame display of the damage taken (injury icons).
    void UpdateDisplay() {}

    Fighter* fighter = nullptr;
    uint8_t iconsShown = 0;
};
