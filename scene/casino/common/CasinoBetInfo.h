// The bet record of a table: the stake, the table limits, the round's
// settlement and the poker amounts, with the player's chip accessors. Every
// change of the player's chips at a table goes through SetPlayerChips.
#pragma once
#include <cstdint>

class CasinoBetInfo {
public:
    static constexpr int kMaxChips = 99999999;

    int GetPlayerChips() const;
    // Stores chips within 0..99,999,999.
    void SetPlayerChips(int chips);
    // Chips + amount, held within 0..99,999,999 without overflowing; the
    // amount actually added is returned (a payment past the cap is cut).
    int AddPlayerChips(int amount);

    int32_t bet = 0;
    int32_t minBet = 0;
    int32_t maxBet = 0;
    int32_t payoutAmount = 0;
    int32_t lostAmount = 0;
    int32_t returnedAmount = 0;
    int32_t ante = 0;
    int32_t raise = 0;
    int32_t raise2 = 0;
    int32_t tableFlag = 0;
};
