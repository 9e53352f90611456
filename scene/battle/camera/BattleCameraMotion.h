// The motion camera: plays an authored camera motion on the manager's
// hostcore camera, placed at an anchor and turned by a heading. It loads
// the renderer's matrices itself and reports eye, target, field of view and
// yaw back into the shared state. Mode 2 returns to the follow camera when
// the motion ends; mode 1 stays on the last pose until the caller moves on.
#pragma once
#include <cstdint>

#include "scene/battle/camera/BattleCameraBase.h"

class Camera;

class BattleCameraMotion : public BattleCameraBase {
public:
    BattleCameraMotion();
    void Reset() override;
    void Update(float dt) override;

    // False when the motion is in neither library (the follow camera is
    // then started with a snap).
    bool StartMotion(int mode, uint32_t motionKey, const Vector3* anchor, bool common, Fighter* owner, float heading);

    Camera* camera;
    float time;        // battle frames
    float end;         // twice the motion's length
    Vector3 rotation;  // degrees: x, heading, z
    bool loop;
    bool ended;
    // `anchor`, `speed` (the rate), `finished` (= ended) and `fighters` (the
    // fade subjects, never faded) are the base's.
};
