// The companion's controller: keeps within reach of the followed character
// (the player), walks straight when near, runs along a planned path when
// far, and after a map reload with the player out of sight puts the
// companion behind the player at once. The derived classes turn the wish
// (a speed and a heading) into turning, walking and running; they differ in
// how motions are chosen and in the special-motion state.
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"
#include "scene/city/ai/CityCharacterAiBase.h"

struct CharacterMotion;

namespace city {

class CompanionAiBase : public CityCharacterAiBase {
public:
    enum State {
        kStand = 0,
        kMove = 1,
        kHeld = 2,
        kFrozen = 3,
        kIdle = 4,
        kHeldSecond = 5,
        kSpecial = 6,
        kMoveHeld = 7,
    };
    enum Sub { kSubStand = 0, kSubTurn = 1, kSubWalk = 2, kSubRun = 3 };
    static constexpr float kNear = 20.0f, kFar = 50.0f, kCatchUp = 120.0f;
    static constexpr float kWalkSpeed = 0.72f, kRunSpeed = 1.6f;

    CompanionAiBase();

    void SetCharacter(CharacterBase* character) override;
    void Update(float dt) override;
    int GetState() const override { return state; }
    int GetKind() const override { return 0; }
    void Notify() override;
    void SetNavigationGraph();

    // The entries both families share; the motions are theirs.
    virtual void ChangeState(int s);
    virtual void UpdateStand(float dt) = 0;
    virtual void UpdateMove(float dt) { Move(dt); }
    virtual void UpdateHeld(float dt);
    virtual void UpdateHeldSecond(float dt);
    virtual void UpdateSpecial(float dt) = 0;
    virtual void UpdateMoveHeld(float) {}

    void FollowPlayer(float dt);

    int32_t subState;
    float stateTime;
    float idleTime;
    float speed;
    float currentSpeed;
    float heading;
    float facing;
    CharacterMotion* motion;
    int32_t state;
    CharacterBase* followed;
    uint8_t followEnabled;
    // Within this the companion stands; the place loader keeps it across a reload.
    float followDistance;
    uint8_t followActive;
    uint8_t pathPlanned;
    PathFinder pathFinder;

protected:
    // The shared walking and running; `motionFor` picks by sub-state.
    void Move(float dt);
    // True when the motion started (it was not already playing).
    virtual bool PlaySub(int sub) = 0;
    // Stand motion 0 or the second stand motion 1, looping.
    virtual void PlayStand(int which) = 0;
    // Puts the companion behind the followed character after a reload.
    void CatchUp();
};

// Type B: fixed motion keys.
class CompanionAiTypeBBase : public CompanionAiBase {
public:
    static constexpr uint32_t kStandKey = 0x3B736CA2u, kStand2Key = 0x3B736CA0u, kWalkKey = 0xD12C9A66u,
                              kRunKey = 0x54827397u;
    void UpdateStand(float dt) override;
    void UpdateSpecial(float dt) override;

protected:
    bool PlaySub(int sub) override;
    void PlayStand(int which) override;
};

// Type C: the character's motion index.
class CompanionAiTypeCBase : public CompanionAiBase {
public:
    void ChangeState(int s) override;
    void UpdateStand(float dt) override;
    void UpdateSpecial(float dt) override;

protected:
    bool PlaySub(int sub) override;
    void PlayStand(int which) override;
};
}  // namespace city
