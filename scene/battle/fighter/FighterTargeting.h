// Knock-into hits of a flung fighter and the targeting request word. Least
// form: it finds no targets and makes no hits yet.
#pragma once
#include <cstdint>

class Fighter;

class FighterTargeting {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        request = 0;
    }

    Fighter* fighter = nullptr;
    uint32_t request = 0;  // cleared by every change of action
};
