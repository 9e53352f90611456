// The camera sway of the town's post effect and the enemy viewer: a camera
// rig in mode 1 over the screen effect's capture surface, swaying within two
// angle limits while its owner makes it follow a point.
#pragma once
#include "host/Camera.h"
#include "host/ScreenEffect.h"
#include "scene/common/SceneMemory.h"

// Replaces `rig` by a new, enabled rig (none when there is no memory).
inline void CameraSwayStart(CameraRig*& rig, int modeParameter, float value, float firstLimit, float secondLimit) {
    SceneDelete(rig);
    rig = SceneNew<CameraRig>();
    if (!rig) return;
    rig->SetMode(1, modeParameter, int(GetScreenEffect()->captureSurface), value);
    rig->SetAngleLimits(0.0f, firstLimit, secondLimit);
    rig->SetEnabled(1);
}

// Disables, detaches and destroys `rig`, if there is one.
inline void CameraSwayStop(CameraRig*& rig) {
    if (!rig) return;
    if (rig->IsEnabled()) rig->SetEnabled(0);
    rig->Detach();
    SceneDelete(rig);
}
