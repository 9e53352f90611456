// A fighter's computer player: its AI file ("AI_%03d") and mode machine.
#pragma once
#include <cstdint>

class FighterAi {
public:
    FighterAi() { Clear(); }
    void Clear();
    // Takes the AI file from the fighter archive; a missing file (null or
    // size 0) leaves the AI empty.
    void Load(const void* data, uint32_t size);
    void Reset();

    const uint8_t* file;
    uint32_t fileSize;
    int32_t mode;
};
