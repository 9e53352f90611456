// The queue of enemies that enter the fight after the first ones.
#pragma once
#include <cstdint>

class BattleEntryQueue {
public:
    BattleEntryQueue() { Reset(); }
    void Reset();
    void Update(float frameTime);
    bool IsFieldClear() const { return fieldClear != 0; }
    bool AllWavesEntered() const;
    // The entry key row of an entry kind (0 or 1; others read row 0): two
    // entry cameras, the normal entry motion, the special entry camera and motion.
    static void GetEntryKeys(int kind, uint32_t keys[5]);

    int32_t state;
    int32_t entered;
    uint8_t fieldClear;
    uint32_t queueFlags;
};
