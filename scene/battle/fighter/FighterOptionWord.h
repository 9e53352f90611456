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
    kOptionForcedTired = 0x40,         // the walk stays out of breath
    kOptionPutAway = 0x80,             // the walk puts the held weapon away once
    kOptionNoExchange = 0x100,         // no exchange of blows
    kOptionNoGrabExchange = 0x200,     // no grab exchange
    kOptionKnockoutGuard = 0x400,      // knocked out only while it carries the reaction mark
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
