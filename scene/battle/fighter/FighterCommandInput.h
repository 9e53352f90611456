// Turns a free fighter's pad record into action requests: grab, strikes,
// guard, step and dash, the appeal and the stick rotation of the vanish move.
// Hold times count in ticks of the step the walk passes in.
#pragma once
#include <cstdint>

class Fighter;

class FighterCommandInput {
public:
    // Pad bits the commands read.
    static constexpr uint32_t kPunch = 0x8000;
    static constexpr uint32_t kKick = 0x1000;
    static constexpr uint32_t kGrab = 0x2000;
    static constexpr uint32_t kStep = 0x4000;
    static constexpr uint32_t kGuard = 0x100;
    static constexpr uint32_t kDirections = 0xF0;
    // ClassifyDirection's answers.
    enum Direction { kSide = 0, kBack = 1, kForward = 2 };

    void SetUp(Fighter* f) {
        fighter = f;
        Reset();
    }
    void Reset();
    // The stick rotation detector; called first each walk step.
    void TrackRotation(float step);
    void ClearRotation();
    // The starters, tried in this order; true when one changed the action.
    bool TryGrab(float step);
    bool TryAttack(float step);
    bool TryGuard();
    bool TryStep(float step);
    // Side, back or forward of the stick direction `bits` against the facing.
    int ClassifyDirection(uint32_t bits) const;
    bool InDownAttackReach(bool atPosition, float extra) const;
    int CanVanish(uint32_t buttons) const;
    bool OpponentLeaningNear() const;
    // This fighter's footprint centre inside the opponent's footprint widened
    // by `margin` (centred on the opponent's position with `atPosition`).
    bool InOpponentFootprint(bool atPosition, float margin) const;

    Fighter* fighter = nullptr;
    float grabTime = 0.0f;
    uint32_t grabButtons = 0;
    float attackTime = 0.0f;
    uint32_t attackButtons = 0;
    uint32_t attackDirections = 0;
    float stepTime = 0.0f;
    uint32_t stepDirections = 0;
    float stepYaw = 0.0f;
    float appealTimeA = 0.0f;
    float appealTimeB = 0.0f;
    uint8_t rotationDone = 0;
    int32_t rotationStage = 0;
    int32_t rotationIndex = 0;  // 0 up, 1 right, 2 down, 3 left
    int32_t rotationSense = 1;
    float rotationTime = 0.0f;
    float rotationHold = 0.0f;

private:
    bool HoldsWeapon() const;
    int CurrentAction() const;
    void Change(int id);
    void SetStrikeButtons(uint32_t buttons);
    // Kick and grab held together start the appeal: `own` is this button's
    // hold time, `other` the other's.
    bool HoldForAppeal(float* own, float other, float step);
};
