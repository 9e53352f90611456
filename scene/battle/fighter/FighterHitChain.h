// Counts a fighter's chain of hits. Least form: it does not count yet.
#pragma once
#include <cstdint>

class Fighter;

class FighterHitChain {
public:
    void SetUp(Fighter* f) { fighter = f; }

    Fighter* fighter = nullptr;
};
