/*
 * Lets a script choose whom the town camera follows. The command mostly just stores a target, and
 * Update passes it on to the camera manager or releases the camera when there is none, so a new
 * target shows at the next Update. All four command keys lead to the same callback and act alike.
 */
#include "scene/city/sequence/city_sequence_camera.h"

#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kCameraUnit[] = "scene/city/sequence/city_sequence_camera";
CCameraManager* Cameras() {
    CityState* city = CityState::Instance();
    return city ? city->cameraManager : nullptr;
}
}  // namespace

const uint32_t SequenceCamera::kKeys[4] = {0x9486A6C1, 0x8042C6CB, 0x8042C6C8, 0x8042C6C9};

void SequenceCamera::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    for (uint32_t key : kKeys) SequenceRegisterCommand(e->GetCommandTable(), key, &Command, this);
}

void SequenceCamera::Update(float) {
    CCameraManager* cameras = Cameras();
    if (!cameras) return;
    // The target is a plain pointer that is not owned, so the character must stay alive for as
    // long as it is set here.
    if (target)
        cameras->FollowTarget(target);
    else
        cameras->ReleaseTarget();
}

void SequenceCamera::ResetTarget() {
    target = nullptr;
    CityState* city = CityState::Instance();
    // Set at once, without waiting for Update, which only releases the camera and does not name
    // the player.
    if (city && city->cameraManager) city->cameraManager->followed = city->player;
}

void SequenceCamera::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    auto* self = static_cast<SequenceCamera*>(owner);
    Count(argc, 4, kCameraUnit, __LINE__);
    for (int i = 0; i < 4; ++i) Type(argc, args, i, 0, kCameraUnit, __LINE__);
    // Mode 0 is the player, 2 a character by key and 99 the reset; another mode changes nothing.
    // The third and fourth arguments are only checked for type.
    const int mode = Int(argc, args, 0, kCameraUnit, __LINE__);
    const int key = Int(argc, args, 1, kCameraUnit, __LINE__);
    CityState* city = CityState::Instance();
    if (mode == 0) {
        self->target = city ? city->player : nullptr;
    } else if (mode == 2) {
        // A key that finds nobody leaves the former target in place.
        if (CharacterBase* c = self->registry ? self->registry->Find(key) : nullptr) self->target = c;
    } else if (mode == 99) {
        self->ResetTarget();
    }
}
}  // namespace city
