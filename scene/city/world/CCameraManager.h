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

    void SetFollowTarget(CharacterBase* character);
    void Update(float dt);
    void Leave();
    // The hostcore camera of the current slot (null before SetFollowTarget).
    ::Camera* GetCurrentCameraData();
    // Kind 2 follows the character, 3 keeps the area's look-at; every area
    // sets eye, look-at and field of view. Null: nothing.
    void ApplyArea(const uint8_t* area);

    int current;
    CCamera* slots[kSlots];
    CFixCamera fixCamera;
};
}  // namespace city
