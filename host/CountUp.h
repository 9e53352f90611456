// The count-up of the money counters.
#pragma once
#include <cstdint>

// A number that counts from its shown value towards a target.
class CountUp {
public:
    int target = 0;
    int shown = 0;
    uint8_t counting = 0;
    uint8_t flag2 = 1;
    void Start();
    // One step towards the target; counting clears on arrival.
    void Update();
    // Stop counting; the caller then sets what is shown.
    void Reset() { counting = 0; }
    // Jump to the target.
    void Finish() {
        shown = target;
        counting = 0;
    }
};
