// A fighter's option switches, set by the battle's control switches and some
// actions; 0 after construction and every set-up.
#pragma once
#include <cstdint>

class Fighter;

enum FighterOption : uint32_t {
    kOptionNoInput = 0x1,              // the pad record is cleared every frame
    kOptionKeepHealth = 0x2,           // health does not change
    kOptionKeepHeat = 0x4,             // heat does not change
    kOptionKeepStamina = 0x8,          // stamina does not change
    kOptionForcedRegionDamage = 0x10,  // region damage is booked only when forced
};

class FighterOptionWord {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        bits = 0;
    }

    Fighter* fighter = nullptr;
    uint32_t bits = 0;
};
