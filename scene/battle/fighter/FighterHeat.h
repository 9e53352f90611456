// A fighter's heat gauge (the part the scene's heat light reads). Least
// form: no gains, upkeep or aura yet; the level is what it was set to.
#pragma once
#include <cstdint>

class Fighter;

class FighterHeat {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        Reset();
    }
    void Reset() { level = 0; }
    int GetLevel() const { return level; }
    void SetLevel(int value) { level = value; }

    Fighter* fighter = nullptr;
    int32_t level = 0;
};
