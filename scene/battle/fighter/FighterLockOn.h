// Lock-button hold and target switching. Least form: it never locks on yet.
#pragma once
#include <cstdint>

class Fighter;

class FighterLockOn {
public:
    void SetUp(Fighter* f) { fighter = f; }

    Fighter* fighter = nullptr;
};
