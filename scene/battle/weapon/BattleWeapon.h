// A weapon or prop of the battle (16 per battle).
#pragma once
#include <cstdint>

#include "host/Types.h"

class BattleWeapon {
public:
    static constexpr uint32_t kBroken = 0x2000000;

    BattleWeapon() : type(0), state(0), position{0, 0, 0}, radius(1.0f), alpha(1.0f), motionTime(0) {}
    void Init(int weaponType);
    void ResetFlags(bool inUse) { state = inUse ? 1u : 0u; }
    bool IsInUse() const { return (state & 0x1) != 0; }
    bool IsHeld() const { return (state & 0x2) != 0; }
    bool IsClaimed() const { return (state & 0x4) != 0; }
    // Lying, or laid down by the stage.
    bool IsLoose() const { return (state & 0x30) != 0; }
    // Its type neither pushes fighters nor is kicked by them.
    bool IsFixed() const;
    // Laid on the spot where a broken stage group leaves it.
    void PlaceOnItem(const Vector3& at) {
        position = at;
        state |= 0x10;
    }
    // Into a fighter's hands, or out of them where it is.
    void Hold() { state = (state | 0x2u) & ~0x30u; }
    // Least form: no drop motion; it lies at once where it left the hands.
    void Release() { state = (state & ~0x2u) | 0x10u; }
    // One wear step; true when the weapon broke (it then leaves the hands).
    // Least form: weapons keep no durability yet, so only a forced break
    // (`breakNow`) breaks one.
    bool Wear(bool hit, bool breakNow) {
        if (!hit || !breakNow) return false;
        state = (state & ~0x32u) | kBroken;
        return true;
    }
    void Draw() {}
    // The per-frame step of a weapon in use (its motion advances).
    void Animate(float dt);

    int32_t type;
    uint32_t state;
    Vector3 position;
    float radius;  // footprint on the ground, from the type's hit box
    float alpha;
    float motionTime;
};
