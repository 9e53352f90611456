// A weapon or prop of the battle (16 per battle).
#pragma once
#include <cstdint>

#include "host/Types.h"

class BattleWeapon {
public:
    BattleWeapon() : type(0), state(0), position{0, 0, 0}, alpha(1.0f), motionTime(0) {}
    void Init(int weaponType);
    void ResetFlags(bool inUse) { state = inUse ? 1u : 0u; }
    bool IsInUse() const { return (state & 0x1) != 0; }
    bool IsHeld() const { return (state & 0x2) != 0; }
    bool IsClaimed() const { return (state & 0x4) != 0; }
    // Into a fighter's hands, or out of them where it is.
    void Hold() { state |= 0x2; }
    void Release() { state &= ~0x2u; }
    // One wear step; true when the weapon broke (it then leaves the hands).
    // Least form: weapons keep no durability yet, so only a forced break
    // (`breakNow`) breaks one.
    bool Wear(bool hit, bool breakNow) {
        if (!hit || !breakNow) return false;
        Release();
        return true;
    }
    void Draw() {}
    // The per-frame step of a weapon in use (its motion advances).
    void Animate(float dt);

    int32_t type;
    uint32_t state;
    Vector3 position;
    float alpha;
    float motionTime;
};
