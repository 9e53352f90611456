// A fighter's computer player: its AI file ("AI_%03d") and mode machine.
#pragma once
#include <cstdint>

class FighterAi {
public:
    FighterAi() : file(nullptr), fileSize(0), mode(0) {}
    ~FighterAi() { Clear(); }
    FighterAi(const FighterAi&) = delete;
    FighterAi& operator=(const FighterAi&) = delete;

    // Frees the AI file.
    void Clear();
    // Copies the AI file out of the fighter archive (which is temporary); a
    // missing file (null or size 0) leaves the AI empty.
    void Load(const void* data, uint32_t size);
    void Reset();

    uint8_t* file;
    uint32_t fileSize;
    int32_t mode;
};
