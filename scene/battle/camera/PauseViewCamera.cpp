/*
 * Keeps a still view for the pause screen: Begin copies an eye, a target and a field of view into
 * the camera, and the per-tick Update leaves them alone.
 */
#include "scene/battle/camera/PauseViewCamera.h"

#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

PauseViewCamera::PauseViewCamera()
    : flagA(0),
      flagB(0),
      valueA(1),
      valueB(8192),
      eye{0.0f, 0.0f, 0.0f},
      target{0.0f, 0.0f, 0.0f},
      offset{0.0f, 0.0f, 0.0f},
      state(0) {
    // 0.69813174 radians is 40 degrees; it holds until Begin sets another field of view.
    camera.SetPerspective(0.69813174f, BattleCameraManager::kAspect, BattleCameraManager::kNear,
                          BattleCameraManager::kFar);
}

PauseViewCamera::~PauseViewCamera() {}

void PauseViewCamera::Begin(const Vector3& e, const Vector3& t, float fieldOfView) {
    eye = e;
    target = t;
    camera.SetPerspective(fieldOfView, BattleCameraManager::kAspect, BattleCameraManager::kNear,
                          BattleCameraManager::kFar);
    camera.eye = e;
    camera.target = t;
    camera.Update(0);
}

void PauseViewCamera::Update(float /*ticks*/) {}
