#include "scene/city/world/CCameraManager.h"

#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CCameraManager::CCameraManager() : current(0), slots{} {
    fixCamera.eye = Vector3{0, 0, 0};
    fixCamera.lookAt = Vector3{0, 0, 0};
}

CCameraManager::~CCameraManager() {}

void CCameraManager::SetFollowTarget(CharacterBase* character) {
    slots[0] = &fixCamera;
    fixCamera.SetTarget(character);
}

void CCameraManager::Update(float dt) {
    if (current >= 0 && current < kSlots && slots[current]) slots[current]->Update(dt);
}

void CCameraManager::Leave() {
    if (slots[0]) slots[0]->Leave();
}

::Camera* CCameraManager::GetCurrentCameraData() {
    return current >= 0 && current < kSlots && slots[current] ? &slots[current]->camera : nullptr;
}

void CCameraManager::ApplyArea(const uint8_t* record) {
    if (!record) return;
    const CameraArea area(record);
    if (area.Kind() == 2 || area.Kind() == 3) {
        current = 0;
        fixCamera.hook = nullptr;
        fixCamera.hookUser = nullptr;
        fixCamera.fixed = area.Kind() != 2;
    }
    fixCamera.fieldOfView = area.FieldOfView();
    fixCamera.eye = area.Eye();
    fixCamera.lookAt = area.LookAt();
}
}  // namespace city
