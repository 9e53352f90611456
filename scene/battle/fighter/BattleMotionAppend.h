// The motions' attack record lists, appended to the battle's motions.
#pragma once
#include <cstdint>

class BattleMotionAppend {
public:
    BattleMotionAppend();
    virtual ~BattleMotionAppend();
    // Copies the attack-record entry; a missing entry leaves the list empty.
    virtual void Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();

    uint8_t* records;
    uint32_t size;
};
