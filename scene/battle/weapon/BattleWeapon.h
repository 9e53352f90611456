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
    void Draw() {}
    // The per-frame step of a weapon in use (its motion advances).
    void Animate(float dt);

    int32_t type;
    uint32_t state;
    Vector3 position;
    float alpha;
    float motionTime;
};
