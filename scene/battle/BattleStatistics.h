// The battle statistics record (54 16-bit slots about the player's fighter),
// filled once at the end of a won or lost fight.
#pragma once
#include <cstdint>

class BattleStatistics {
public:
    static constexpr int kSlots = 54;

    BattleStatistics() { Clear(); }
    void Clear();
    void Fill();

    uint16_t slots[kSlots];
    uint8_t filled;
};
