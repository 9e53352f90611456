// The boss battle's script: power levels, weak points and exhaustion of the boss.
#pragma once
#include <cstdint>

class BattleBossControl {
public:
    BattleBossControl() { Start(); }
    void Start();
    void Update(float frameTime);
    int GetLevel() const { return active ? level : 0; }
    bool IsPowered() const { return active && level > 0; }
    bool IsExhausted() const { return active && exhausted; }

    uint8_t active;
    int32_t level;
    uint8_t exhausted;
    uint8_t specialPhase;
};
