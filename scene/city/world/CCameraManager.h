// The town's camera manager: one camera slot in use, the fix camera inside
// it, placed by the current camera area.
#pragma once
#include <cstdint>

#include "scene/city/world/CCamera.h"

namespace city {
class CCameraManager {
public:
    static constexpr int kSlots = 4;

    CCameraManager();
    virtual ~CCameraManager();

    enum FollowState { kIdle = 0, kFollowing = 1, kFollowed = 2, kReturning = 3 };
    // The character the camera looks after (the player unless a script points it elsewhere).
    void SetFollowTarget(CharacterBase* character);
    // A script's target: from idle the camera blends over to it.
    void FollowTarget(CharacterBase* character);
    // Back to the player from a script's target.
    void ReleaseTarget();
    void Update(float dt);
    void Leave();
    // The hostcore camera of the current slot (null before SetFollowTarget).
    ::Camera* GetCurrentCameraData();
    // Kind 2 follows the character, 3 keeps the area's look-at; every area
    // sets eye, look-at and field of view. Null: nothing.
    void ApplyArea(const uint8_t* area);

    int current;
    int followState = kIdle;
    float blendTimer = 0.0f;
    float blendFactor = 0.0f;
    CharacterBase* followed = nullptr;
    CharacterBase* home = nullptr;
    CCamera* slots[kSlots];
    CFixCamera fixCamera;
};
}  // namespace city
