// The battle statistics record (54 16-bit slots about the player's fighter),
// filled once at the end of a won or lost fight.
#pragma once
#include <cstdint>

class Fighter;

class BattleStatistics {
public:
    static constexpr int kSlots = 54;

    BattleStatistics() { Clear(); }
    void Clear();
    void Fill();
    // The slots kept by the fighter's parts and actions (all but the clock's and the items').
    void FillFrom(const Fighter& player);

    uint16_t slots[kSlots];
    uint8_t filled;
};
