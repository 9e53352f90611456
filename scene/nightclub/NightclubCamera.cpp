/*
 * Works out the nightclub's view for each frame, either from a camera motion or from a fixed shot
 * that the stick can turn a little. Sequence commands reach SetShot and PlayMotion; Update then
 * lets a playing motion take precedence and otherwise builds eye and target from the shot plus the
 * look offsets. Apply only hands over the matrices, so Update has to run before it. The club's
 * band value moves the eye of a type 0 shot closer and widens the look range.
 */
#include "scene/nightclub/NightclubCamera.h"

#include <algorithm>
#include <cmath>

#include "host/Graphics.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/SequenceEngine.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/state/NightclubStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kUnit = "scene/nightclub/nightclub_camera";
constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;
constexpr float kAspect = 480.0f / 272.0f;
constexpr uint32_t kDirections = kPadUp | kPadRight | kPadDown | kPadLeft;

void OnFixedCamType(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceInt,   kSequenceFloat, kSequenceFloat, kSequenceFloat, kSequenceFloat,
                                     kSequenceFloat, kSequenceFloat, kSequenceFloat, kSequenceFloat};
    // Cleared before the arguments are checked, so a rejected command leaves no wait behind.
    result->reset();
    if (!CheckClubCommand(kUnit, count, args, types, 9, 387, 388)) return;
    static_cast<NightclubCamera*>(owner)->SetShot(args[0].Int(),
                                                  Vector3{args[1].Float(), args[2].Float(), args[3].Float()},
                                                  Vector3{args[4].Float(), args[5].Float(), args[6].Float()},
                                                  args[7].Float() * kDegree, args[8].Float() * kDegree);
}

void OnMotCam(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static const uint32_t types[] = {kSequenceName, kSequenceInt};
    result->reset();
    if (!CheckClubCommand(kUnit, count, args, types, 2, 413, 414)) return;
    static_cast<NightclubCamera*>(owner)->PlayMotion(args[0].value, args[1].Int() != 0);
}

float Clamp(float v, float limit) { return std::min(limit, std::max(-limit, v)); }
}  // namespace

NightclubCamera::NightclubCamera(NightclubGame* owner) : owner_(owner) { Reset(); }

void NightclubCamera::Reset() {
    fixedType_ = 0;
    eye_ = Vector3{0.0f, 0.0f, -10.0f};
    target_ = Vector3{0.0f, 0.0f, 0.0f};
    SetFieldOfView(kDefaultFieldOfView);
    roll_ = 0.0f;
    motionTime_ = 0.0f;
    playing_ = keep_ = false;
    lookMode_ = 0;
    lookDistance_ = lookYaw_ = lookPitch_ = 0.0f;
}

// The handlers cast the registered owner back to this camera, so it must stay alive and in place
// while the commands can run.
void NightclubCamera::RegisterCommands(SequenceCommandTable* table) {
    SequenceRegisterCommand(table, HashName("fixed_cam_type"), &OnFixedCamType, this);
    SequenceRegisterCommand(table, HashName("mot_cam"), &OnMotCam, this);
}

void NightclubCamera::SetFieldOfView(float fov) {
    fieldOfView_ = fov;
    camera_.SetPerspective(fov, kAspect, 1.0f, 10000.0f);
}

// The push comes last because it needs the new type, eye and target. A playing motion is not
// stopped: it hides the shot until it ends, and replaces it if started with `keep`.
void NightclubCamera::SetShot(int type, const Vector3& eye, const Vector3& target, float fov, float roll) {
    fixedType_ = type;
    eye_ = eye;
    target_ = target;
    SetFieldOfView(fov);
    roll_ = roll;
    PushEyeForBand();
}

int NightclubCamera::Band() const {
    const int band = owner_ && owner_->param ? owner_->param->bandAtStart : 0;
    // Held to 0..3 because LookAround uses it as an index into its four limits.
    return std::min(3, std::max(0, band));
}

// Moves the eye one unit towards the target per band: from z -10 with the target at the origin,
// band 2 gives 2 / 10 and an eye at z -8. It changes eye_ in place, so a second call on the same
// shot would move it again.
void NightclubCamera::PushEyeForBand() {
    if (fixedType_ != 0) return;
    const float dx = target_.x - eye_.x, dy = target_.y - eye_.y, dz = target_.z - eye_.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len <= 0.0f) return;
    const float b = float(Band()) / len;
    eye_ = Vector3{eye_.x + dx * b, eye_.y + dy * b, eye_.z + dz * b};
}

void NightclubCamera::SetLookMode(int mode) {
    lookMode_ = mode;
    lookDistance_ = lookYaw_ = lookPitch_ = 0.0f;
    HostTrace::Event("NightclubCamera::LookMode", mode);
}

void NightclubCamera::SetLookValues(float distance, float yaw, float pitch) {
    // In modes 0 and 2 Update sets the offsets itself; only mode 1 leaves them to the caller.
    if (lookMode_ != 1) return;
    lookDistance_ = distance;
    lookYaw_ = yaw;
    lookPitch_ = pitch;
}

void NightclubCamera::PlayMotion(uint32_t key, bool keep) {
    MotionRef motion;
    MotionLibrary::Find(owner_ ? owner_->motions : nullptr, &motion, key);
    camera_.SetMotion(motion);
    camera_.StartMotion();
    playing_ = true;
    motionTime_ = 0.0f;
    keep_ = keep;
}

// The motion's pose is dropped even when it was started with `keep`, so the earlier shot returns.
void NightclubCamera::StopMotion() {
    if (!playing_) return;
    playing_ = false;
    camera_.ClearMotion();
}

bool NightclubCamera::GetMotionTime(float* t) const {
    if (!playing_) return false;
    *t = float(GetMotionTimeWhole());
    return true;
}

void NightclubCamera::LookAround(bool allowed, float dt) {
    static const float kLimits[4] = {5.0f, 8.0f, 12.0f, 15.0f};
    const float limit = kLimits[Band()] * kDegree;
    // Only the stick turns the view; a held direction button blocks it and lets the view swing
    // back.
    if (Pad::IsHeldWithStick(kDirections) && !Pad::IsHeld(kDirections) && allowed) {
        const float step = kDegree * 0.5f * 60.0f * dt;
        lookYaw_ = Clamp(lookYaw_ - Pad::StickX() * step, limit);
        lookPitch_ = Clamp(lookPitch_ - Pad::StickY() * step, limit);
        return;
    }
    // The power makes the return independent of the frame rate: a dt of 1/60 keeps 0.95 of the
    // offset, and 1/30 keeps 0.9025, the same as two shorter steps.
    const float f = std::pow(0.95f, dt * 60.0f);
    lookYaw_ *= f;
    lookPitch_ *= f;
    if (std::fabs(lookYaw_) < 0.000001f) lookYaw_ = 0.0f;
    if (std::fabs(lookPitch_) < 0.000001f) lookPitch_ = 0.0f;
}

void NightclubCamera::Update(bool wholeTime, float dt) {
    if (playing_) {
        // A dt of 0.03 advances the motion by 1.
        motionTime_ += dt * 1000.0f / 30.0f;
        const float length = camera_.GetMotionLength();
        // The time is held at the length, so the last pose is still evaluated below before the
        // motion is cleared.
        if (motionTime_ > length) {
            motionTime_ = length;
            playing_ = false;
        }
        camera_.SetMotionTime(wholeTime ? float(int(motionTime_)) : motionTime_);
        camera_.Update(0);
        if (playing_) return;
        // Keep the pose before the motion is cleared: clearing drops it.
        const Vector3 eye = camera_.eye, target = camera_.target;
        const float fov = camera_.fieldOfView, roll = camera_.roll;
        camera_.ClearMotion();
        if (keep_) {
            eye_ = eye;
            target_ = target;
            SetFieldOfView(fov);
            roll_ = roll;
            // -1 matches none of the types that allow looking around, so the kept pose stays still
            // in modes 0 and 2.
            fixedType_ = -1;
        }
        return;
    }
    switch (lookMode_) {
    case 0:
        if (fixedType_ != 0) {
            lookDistance_ = lookYaw_ = lookPitch_ = 0.0f;
        } else {
            NightclubStateManager* states = owner_ ? owner_->states : nullptr;
            // CameraStep is called first and so runs even during an event. A refusal does not
            // freeze the offsets; LookAround eases them back to zero.
            const bool allowed = !states || (states->CameraStep(2, 0, dt) == 0 && !states->IsEventRunning());
            LookAround(allowed, dt);
        }
        break;
    case 2:
        if (fixedType_ == 0 || (fixedType_ >= 47 && fixedType_ <= 49))
            LookAround(true, dt);
        else
            lookDistance_ = lookYaw_ = lookPitch_ = 0.0f;
        break;
    default:
        break;
    }
    float dx = target_.x - eye_.x, dy = target_.y - eye_.y, dz = target_.z - eye_.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0.0f) dx /= len, dy /= len, dz /= len;
    // With eye and target in one place the direction stays zero and both angles come out as 0.
    const float pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    const float yaw = std::atan2(dx, dz);
    // The added half turn cancels the minus signs in `u`: an eye at z -10 looking at the origin
    // has yaw 0, and u becomes (0, 0, 1).
    const float y = yaw + lookYaw_ + kPi, p = pitch + lookPitch_;
    const Vector3 u{-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
    // The distance slides the eye along the turned direction and the target stays `len` ahead of
    // it: a distance of 2 in that example gives an eye at z -8 and a target at z 2.
    camera_.eye = Vector3{eye_.x + u.x * lookDistance_, eye_.y + u.y * lookDistance_, eye_.z + u.z * lookDistance_};
    camera_.target = Vector3{camera_.eye.x + u.x * len, camera_.eye.y + u.y * len, camera_.eye.z + u.z * len};
    camera_.roll = roll_;
    camera_.Update(0);
}

void NightclubCamera::Apply() {
    Graphics::SetProjectionMatrix(&camera_.projection);
    Graphics::SetViewMatrix(&camera_.view);
}
