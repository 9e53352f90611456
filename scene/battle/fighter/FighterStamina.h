// A fighter's stamina gauge: spent by attacks and dashes, refilled while
// the fighter does not attack, its maximum shrinking with losses. Every loss
// is scaled by the body's damage, the item guard, the enemy side's
// difficulty and the special conditions. The refill takes no difficulty
// factor: none of the table's thirteen is one for refilling.
#pragma once
#include <cstdint>

class Fighter;

class FighterStamina {
public:
    void SetUp(Fighter* f);
    // Every change passes here.
    float Change(float delta);
    void ChangeShare(float share) { Change(baseMaximum * share); }
    float DrainForAction(float amount);
    void DrainForDash(float frameStep);
    void RaiseToFloor();
    float ShrinkMaximum(float amount);
    // The per-frame refill (none while the fighter attacks, steps, dashes,
    // grapples or exchanges blows).
    void Refill(float frameStep);
    // The panting while the gauge is very low: a timer restarted at 66 each
    // time it runs out.
    void UpdateWarning(float frameStep);
    // Walking asks it when the fighter starts catching breath.
    void MarkTired() {
        if (!lowMark) tiredMark = 1;
    }
    bool IsAtFloor() const;
    float GetActionFactor() const;
    // Whether action `id` keeps the gauge from refilling.
    static bool BlocksRefill(int id);

    Fighter* fighter = nullptr;
    float current = 100.0f;
    float baseMaximum = 100.0f;
    float currentMaximum = 100.0f;
    float ratio = 1.0f;  // current / base maximum
    float lastActionDrain = 0.0f;
    uint8_t lowMark = 0;
    uint8_t tiredMark = 0;
    uint8_t changeMark = 0;
    uint8_t veryLowMark = 0;
    float warningTimer = 0.0f;
    uint8_t slowRefill = 0;  // set by the step action: a quarter of the refill
};
