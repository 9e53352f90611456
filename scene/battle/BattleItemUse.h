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

    int32_t fighterSlot;  // -1 none
    uint8_t used;
};
