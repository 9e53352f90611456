// Battle items: hostcore's item menu used during the fight.
#pragma once
#include <cstdint>

class BattleItemUse {
public:
    BattleItemUse() { Clear(); }
    void Register();
    void Unregister();
    void Clear();
    void ApplyPending() {}
    // Heals `percent` of body part `part`'s (0..3) damage on the player's fighter.
    void RestorePart(int part, int percent);

    int32_t fighterSlot;  // -1 none
    uint8_t used;
};
