// The fight's elapsed time, counted from the manager's scaled frame ticks
// (1/60 s), and the battle's time limit. In an ad hoc battle the ticks come
// from the session so that every peer counts the same time.
#pragma once
#include <cstdint>

class BattleClock {
public:
    float ticks;  // ticks into the current second, 0 up to 60
    int32_t seconds;
    int32_t minutes;
    int32_t hours;  // at most 99999
    uint32_t reserved;
    int32_t limit;  // seconds; 0 = no limit

    BattleClock() { Reset(); }
    // All fields 0; the limit from the start information's time.
    void Reset();
    void Update(float frameTicks);
    int ElapsedSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
    bool IsTimeUp() const { return limit != 0 && ElapsedSeconds() >= limit; }
    void ShowTime(bool show);
};
