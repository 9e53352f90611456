/*
 * Plays one stored camera motion and reports its pose to the shared state. The manager calls
 * Reset, hands over its camera object and then calls StartMotion, in that order; Update samples
 * the motion under a matrix made of anchor and heading. Time counts battle frames, two for each
 * motion frame. A missing or finished shot hands over by calling the manager's Start from inside
 * this class.
 */
#include "scene/battle/camera/BattleCameraMotion.h"

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "host/Camera.h"
#include "host/MatrixStack.h"
#include "host/Motion.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kRecordFrame = 1000.0f;
}

BattleCameraMotion::BattleCameraMotion()
    : camera(nullptr), time(0.0f), end(0.0f), rotation{0.0f, 0.0f, 0.0f}, loop(false), ended(false) {}

void BattleCameraMotion::Reset() {
    BattleCameraState& s = SharedCameraState();
    s.requestFlags = 0;
    s.mode = 0;
    camera = nullptr;
    time = end = 0.0f;
    anchor = rotation = Vector3{0.0f, 0.0f, 0.0f};
    fighters[0] = fighters[1] = fighters[2] = nullptr;
    speed = 1.0f;
    loop = ended = false;
    finished = 0;
}

bool BattleCameraMotion::StartMotion(int mode, uint32_t key, const Vector3* at, bool common, Fighter* owner,
                                     float heading) {
    BattleManager* m = BattleManager::Current();
    SharedCameraState().mode = mode;
    // Common shots come from the battle's library, others from the owner's; without an owner the
    // library is null.
    MotionLibrary* library =
        common ? (m ? m->motionLibrary : nullptr) : (owner && owner->motion ? &owner->motion->library : nullptr);
    MotionRef found;
    if (!camera || !MotionLibrary::Find(library, &found, key)) {
        // The shot falls back to the normal camera; a disc that lacks the
        // motion is named in the trace.
        if (camera) HostTrace::Event("BattleCameraMotion::Missing", key, common ? 1 : 0);
        if (m && m->cameras) m->cameras->Start(0, 0, true, nullptr);
        return false;
    }
    camera->SetMotion(found);
    camera->StartMotion();
    time = 0.0f;
    // A motion of length 90 ends at time 180, since Update halves the time before sampling.
    end = camera->GetMotionLength() * 2.0f;
    speed = 1.0f;
    if (m && m->motionAppend) {
        AttackData record;
        m->motionAppend->DecodeAttackData(key, &record, kRecordFrame);
        // A motion the append table lacks decodes a rate of 0, which would
        // hold the shot on its first pose for ever (a mode-2 shot would never
        // hand back): it plays at normal speed.
        if (record.rate > 0.0f) speed = record.rate;
    }
    anchor = at ? *at : Vector3{0.0f, 0.0f, 0.0f};
    rotation = Vector3{0.0f, heading, 0.0f};
    fighters[0] = fighters[1] = fighters[2] = nullptr;
    // The flag keeps the first Update from advancing the time, so the shot opens on pose 0.
    SharedCameraState().requestFlags = kCameraSnap;
    return true;
}

void BattleCameraMotion::Update(float dt) {
    if (!camera) return;
    BattleManager* m = BattleManager::Current();
    BattleCameraState& s = SharedCameraState();
    if (!SnapRequested()) time += speed * dt;
    // Subtracting keeps the overshoot: with end 180, time 181 becomes 1. A looping shot thus stays
    // out of the end branch as long as one step is no longer than end.
    if (loop && time > end) time -= end;
    // Only a mode-2 shot under a running time scale shows poses between motion frames: time 31
    // gives 15.5 there and 15 otherwise.
    const bool smooth = s.mode == 2 && m && m->timeScale && m->timeScale->active;
    float shown = time * 0.5f;
    if (!smooth) shown = std::trunc(shown);
    camera->SetMotionTime(shown);
    const Vector3 turn = CameraMath::Scale(rotation, CameraMath::kDegToRad);
    MatrixStack::SetMode(1);
    MatrixStack::LoadIdentity();
    // Has to be on the stack before the camera updates, as eye and target are read back right
    // after it. The heading turns the shot about the anchor.
    MatrixStack::TranslateF(&anchor);
    MatrixStack::RotateXYZF(&turn);
    camera->Update(0);
    MatrixStack::SetMode(2);
    Graphics::SetProjectionMatrix(&camera->projection);
    Graphics::SetViewMatrix(&camera->view);
    s.fieldOfView = camera->fieldOfView * CameraMath::kRadToDeg;
    s.target = camera->target;
    s.eye = camera->eye;
    s.distance = DistanceXZ(&s.target, &s.eye);
    // Derived from the sampled pose because the manager publishes this yaw and hands it out for
    // the fighters.
    s.yaw = AngleToXZ(&s.target, &s.eye);
    s.motionRoll = uint32_t(int32_t(camera->roll));
    Finish(nullptr, nullptr, nullptr);
    // Every mode but 1 hands over to the follow camera. In mode 1 the time stays past end, so this
    // branch runs again on each update. The switch resets the follow camera and not this one, so
    // finished stays 1 for whoever polls it.
    if (time > end) {
        camera->StopMotion();
        ended = true;
        finished = 1;
        if (s.mode != 1 && m && m->cameras) m->cameras->Start(0, 0, true, nullptr);
    }
}
