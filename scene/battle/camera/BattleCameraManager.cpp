/*
 * Routes each start request to one camera object and turns the shared state into the renderer's
 * view. Start resets and starts the chosen camera; Update runs it, takes the eye, target and field
 * of view it wrote, adds the sway and shake, and publishes the result in the block. Motion shots
 * skip that second half, because the motion camera drives the camera object directly. A running
 * camera may itself call Start, so the current camera can change in the middle of an Update.
 */
#include "scene/battle/camera/BattleCameraManager.h"

#include <cstring>

#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/camera/BattleCameraSway.h"
#include "scene/battle/camera/BattleEventCameras.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// False while there is no battle manager or pause input, so the camera then runs normally.
bool PauseViewShown() {
    BattleManager* m = BattleManager::Current();
    return m && m->pauseInput && (m->pauseInput->state & BattlePauseInput::kPauseView);
}
}  // namespace

BattleCameraManager::BattleCameraManager()
    : normal(nullptr),
      naguriai(nullptr),
      naguriaiFinish(nullptr),
      vanish(nullptr),
      dashCrash(nullptr),
      dogeza(nullptr),
      motion(nullptr),
      sway(nullptr),
      shake(nullptr),
      current(nullptr),
      resultPair{nullptr, nullptr} {
    std::memset(&block, 0, sizeof block);
    normal = SceneNew<BattleCameraNormal>();
    naguriai = SceneNew<BattleCameraNaguriai>();
    naguriaiFinish = SceneNew<BattleCameraNaguriaiFinish>();
    vanish = SceneNew<BattleCameraVanish>();
    dashCrash = SceneNew<BattleCameraDashCrash>();
    dogeza = SceneNew<BattleCameraDogeza>();
    motion = SceneNew<BattleCameraMotion>();
    sway = SceneNew<BattleCameraSway>();
    shake = SceneNew<BattleCameraShake>();
    // Comes last because Reset starts type 0, which needs the follow camera to exist already.
    Reset();
}

BattleCameraManager::~BattleCameraManager() {
    // Clears the renderer's camera only if it is still this one; a view camera set by someone else
    // stays.
    if (ViewCamera::Get() == &camera) ViewCamera::Set(nullptr);
    Destroy();
}

void BattleCameraManager::Reset() {
    camera.SetPerspective(0.69813174f, kAspect, kNear, kFar);
    resultPair.first = resultPair.second = nullptr;
    block.flags = 0;
    // This only requests the snap. The eye and target copied below are still the ones the shared
    // state already held; the first Update computes the new framing.
    Start(0, 0, true, nullptr);
    if (sway) sway->Reset();
    if (shake) shake->Reset();
    camera.eye = SharedCameraState().eye;
    camera.target = SharedCameraState().target;
    camera.Update(0);
    // The battle's camera is the renderer's current camera.
    ViewCamera::Set(&camera);
    PublishBlock();
}

void BattleCameraManager::Destroy() {
    BattleCameraBase** cameras[] = {
        reinterpret_cast<BattleCameraBase**>(&normal),         reinterpret_cast<BattleCameraBase**>(&naguriai),
        reinterpret_cast<BattleCameraBase**>(&naguriaiFinish), reinterpret_cast<BattleCameraBase**>(&vanish),
        reinterpret_cast<BattleCameraBase**>(&dashCrash),      reinterpret_cast<BattleCameraBase**>(&dogeza),
        reinterpret_cast<BattleCameraBase**>(&motion)};
    for (BattleCameraBase** c : cameras) {
        if (*c) (*c)->Term();
        SceneDelete(*c);
    }
    SceneDelete(sway);
    SceneDelete(shake);
    // Only an alias of one of the cameras deleted above, so it is cleared rather than deleted.
    current = nullptr;
}

// The types that share the follow camera differ only in the type it reads back from the shared
// state. An unknown type restarts the current camera with that type number; a negative int
// converted to unsigned ends up here too.
BattleCameraBase* BattleCameraManager::CameraForType(unsigned type) const {
    switch (type) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 7:
        case 8:
            return normal;
        case 2:
            return dogeza;
        case 3:
            return vanish;
        case 6:
            return dashCrash;
        case 9:
            return naguriai;
        case 10:
            return naguriaiFinish;
        default:
            return current;
    }
}

// Runs at the end of each switch, so a sway or shake meant for the new shot has to be started
// after the switch.
void BattleCameraManager::StopEffects() {
    if (sway) sway->Stop();
    if (shake) shake->Stop();
}

int BattleCameraManager::Start(int mode, unsigned type, bool snap, Fighter* subject) {
    HostTrace::Event("BattleCameraManager::Start", mode, type, subject ? subject->slot : -1);
    camera.ClearMotion();
    block.type = int32_t(type);
    block.requestMode = mode;
    block.requestSnap = snap ? 1 : 0;
    block.requestFighter = subject;
    current = CameraForType(type);
    if (current) {
        // Reset must come before Start: the follow camera's Reset clears the request flags, and
        // the reverse order would lose the snap that Start sets.
        current->Reset();
        current->Start(mode, int(type), snap, subject);
    }
    StopEffects();
    return 1;
}

void BattleCameraManager::StartMotionCamera(int mode, uint32_t motionKey, const Vector3* anchor, bool common,
                                            Fighter* owner, bool loop, float heading) {
    camera.ClearMotion();
    if (!motion) return;
    // Set before StartMotion, whose fallback calls Start and replaces it. The comparison below
    // therefore tells whether the shot really began.
    current = motion;
    motion->Reset();
    // Must follow Reset, which clears this pointer; without it StartMotion treats the shot as
    // missing.
    motion->camera = &camera;
    // A missing motion starts the follow camera from within.
    motion->StartMotion(mode, motionKey, anchor, common, owner, heading);
    if (current == motion && loop) motion->loop = true;
    StopEffects();
}

void BattleCameraManager::Update(float dt) {
    if (PauseViewShown()) return;
    // Remembered because a motion shot that ends switches the current camera inside its own
    // Update. Its last pose is already on the camera object, so that frame must skip the follow
    // path too.
    BattleCameraBase* ran = current;
    if (ran) ran->Update(dt);
    if (ran == motion || current == motion) {
        // The motion camera has placed hostcore's camera and loaded the
        // renderer's matrices itself.
        PublishBlock();
        return;
    }
    BattleCameraState& s = SharedCameraState();
    // Offsets go onto copies. The follow camera eases from the shared eye and target, so writing
    // the sway back would feed it into the next frame. Adding the same bounce to both moves the
    // view without turning it.
    Vector3 eye = s.eye, target = s.target;
    const Vector3 bounce = sway ? sway->Update(dt) : Vector3{0.0f, 0.0f, 0.0f};
    eye = CameraMath::Add(eye, bounce);
    target = CameraMath::Add(target, bounce);
    const float roll = shake ? shake->Update(&target, dt) : 0.0f;
    camera.SetPerspective(s.fieldOfView * CameraMath::kDegToRad, kAspect, kNear, kFar);
    camera.eye = eye;
    camera.target = target;
    camera.roll = roll;
    camera.Update(0);
    PublishBlock();
    // The pause view starts from the battle camera's last view.
    BattleManager* m = BattleManager::Current();
    if (m && m->pauseCamera) m->pauseCamera->Begin(block.eye, block.target, s.fieldOfView * CameraMath::kDegToRad);
}

// Eye and target come from the camera object and include sway and shake, while yaw and position
// come from the shared state without them.
void BattleCameraManager::PublishBlock() {
    const BattleCameraState& s = SharedCameraState();
    block.projection = camera.projection;
    block.view = camera.view;
    block.eye = camera.eye;
    block.target = camera.target;
    block.yaw = s.yaw;
    block.position = s.target;
}

void BattleCameraManager::GetEyeAndTarget(Vector3* eye, Vector3* target) const {
    if (eye) *eye = SharedCameraState().eye;
    if (target) *target = SharedCameraState().target;
}

float BattleCameraManager::GetFov() const { return SharedCameraState().fieldOfView; }

int BattleCameraManager::GetType() const { return SharedCameraState().type; }

// In an ad hoc battle the yaw comes from the pad record of the fighter's slot, entry 0. A null
// fighter, a slot out of range or a battle without ad hoc play gives this machine's own yaw.
float BattleCameraManager::GetYawFor(const Fighter* fighter) const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->adhoc || !fighter || !m->padInput || fighter->slot < 0 || fighter->slot >= BattlePadInput::kSlots)
        return SharedCameraState().yaw;
    return CameraMath::UnpackYaw(m->padInput->yaws[fighter->slot][0]);
}

int BattleCameraManager::PackYaw() const { return CameraMath::PackYaw(SharedCameraState().yaw); }

bool BattleCameraManager::CheckSideFor(const Fighter* fighter) {
    const Vector3 p = CameraMath::Node(fighter, 0);
    if (BattleCameraBase::IsOnViewSide(&p)) return true;
    // The follow camera reads the flip only on an update that also snaps. Starting it clears the
    // flags, so a flip asked for before a Start is lost.
    SharedCameraState().requestFlags |= kCameraFlip;
    block.flags |= kCameraFlip;
    return false;
}
