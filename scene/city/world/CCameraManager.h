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
    // Seconds the look-at takes to swing over to a script's target and back.
    static constexpr float kBlendSeconds = 0.6f;
    // The character the camera looks after (the player unless a script points it elsewhere).
    void SetFollowTarget(CharacterBase* character);
    // A script's target: from idle the look-at swings over to it (state 1)
    // and stays on it once there (state 2).
    void FollowTarget(CharacterBase* character);
    // Back to the camera's own character over the same time (state 3, then idle).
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
    // The blend's seconds so far; they run towards blendFactor (kBlendSeconds
    // while following, 0 while returning).
    float blendTimer = 0.0f;
    float blendFactor = 0.0f;
    CharacterBase* followed = nullptr;
    CharacterBase* home = nullptr;
    CCamera* slots[kSlots];
    CFixCamera fixCamera;
};
}  // namespace city
