// The base of every fighter and bystander action: a small step machine that
// its controller starts when it becomes current and updates once per step.
#pragma once
#include <cstdint>

class BattleActionBase {
public:
    BattleActionBase() { BattleActionBase::Start(); }
    virtual ~BattleActionBase() {}
    // One step of the action; `step` is the time-scaled update in 1/60 s ticks.
    virtual void Update(float step) = 0;
    // A constant label for diagnostics; may depend on the current action id.
    virtual const char* GetName() = 0;
    // Called every time the action is made current, also when it already was.
    virtual void Start() {
        step = 0;
        elapsed = 0.0f;
        options = 0;
    }
    // Called as the controller makes another action current, or this one
    // afresh, before that one starts: what the action leaves mid-way that
    // must outlive it. Most leave nothing.
    virtual void Leave() {}

    int32_t step;      // the action's own phase counter
    float elapsed;     // ticks since the action became current
    uint32_t options;  // bits each action class defines for itself
};

// One row of an action class's label table (action id and its label).
struct ActionLabel {
    int32_t id;
    const char* label;
};

// The label of `id` in a table of `count` rows, or `other` when it has none.
const char* FindActionLabel(const ActionLabel* table, int count, int id, const char* other);
