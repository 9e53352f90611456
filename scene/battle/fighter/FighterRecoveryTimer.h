// Times a fighter's stay on the ground, on a knee, dizzy, leaning or pinned;
// button mashing shortens it.
#pragma once
#include <cstdint>

class Fighter;

class FighterRecoveryTimer {
public:
    void SetUp(Fighter* f) { Bind(f); }
    void Bind(Fighter* f) {
        fighter = f;
        kind = 0;
        time = 0.0f;
    }
    void Set(int k, float t) {
        kind = k;
        time = t;
    }
    // From the health worn and the damage taken, times the skills' recovery
    // factor.
    void SetByHealth(int k);
    float Add(int k, float delta);
    // Once per update of the reaction that owns it: true once the time ran out.
    // Kind 3 mashing takes the escape speed x 12 ticks off a press, or all of
    // it with the instant-escape skill.
    bool Update();

    Fighter* fighter = nullptr;
    int32_t kind = 0;
    float time = 0.0f;  // ticks left
};
