// Turns a fighter's buttons into action requests. Least form: it reads no
// buttons yet and requests nothing.
#pragma once
#include <cstdint>

class Fighter;

class FighterCommandInput {
public:
    void SetUp(Fighter* f) { fighter = f; }

    Fighter* fighter = nullptr;
};
