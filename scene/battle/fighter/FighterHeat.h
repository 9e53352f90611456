// A fighter's heat gauge (the part the scene's heat light reads).
#pragma once
#include <cstdint>

class FighterHeat {
public:
    void Reset() { level = 0; }
    int GetLevel() const { return level; }
    void SetLevel(int value) { level = value; }

    int32_t level = 0;
};
