// Times a fighter's stay on the ground or on a knee. Least form: it does not
// count yet.
#pragma once
#include <cstdint>

class Fighter;

class FighterRecoveryTimer {
public:
    void SetUp(Fighter* f) { fighter = f; }

    Fighter* fighter = nullptr;
};
