// A passage character that walks on the stage collision, turns toward the
// way it wants to face and sounds its footsteps.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/passageway/character/PassagewayCharacter.h"

class PassagewayResource;

class PassagewayWalkerCharacter : public PassagewayCharacter {
public:
    // MoveBy's answer when no group was met.
    static constexpr uint16_t kNoGroup = 99;
    enum WalkState { kStanding = 0, kSecondStance = 1, kWalking = 2 };

    PassagewayWalkerCharacter();
    ~PassagewayWalkerCharacter() override;
    void Update(float dt) override;
    void Draw() override;
    virtual void SetMotionByIndex(int index) = 0;

    void SetResource(PassagewayResource* r) { resource = r; }
    // Walks along `dir` (scaled by 1.7 in place); the id of the ground
    // group met, kNoGroup for none.
    uint16_t MoveBy(Vector3* dir, float dt);
    uint16_t MoveByPad(float dt);
    void SetWalkState(int state);
    void SetDirection(const Vector3* d) { wanted = *d; }
    bool IsTurning() const;
    // Stops turning and footsteps for good; at the origin or under the floor.
    void Freeze(bool atOrigin);
    void SetCollisionEnabled(bool enabled) { collisionEnabled = enabled; }
    void Turn(float dt);

    Vector3 forward;
    Vector3 wanted;
    int walkState;
    float footstepTimer;
    bool frozen;
    bool collisionEnabled;
    PassagewayResource* resource;

protected:
    // The loop motion of row `index` of the walk motions.
    void SetWalkMotion(int index);
};
