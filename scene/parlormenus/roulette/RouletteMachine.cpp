/*
 * Plays a roulette spin whose result is known before it starts. Init must come first, since it
 * supplies the resource that holds the motions, sound and camera. Spin turns the wheel and the
 * ball's bone so that the ball ends in the chosen slot, and Update then moves through the phases:
 * 9 seconds of spinning, 2 seconds of closing in, and a landed view until the ball's motion ends
 * and Reset returns to idle. Sounds are timed by comparing the timer before and after each step.
 */
#include "scene/parlormenus/roulette/RouletteMachine.h"

#include <algorithm>
#include <cmath>

#include "host/Console.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "scene/common/StaticInit.h"
#include "scene/parlormenus/roulette/RouletteResource.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Wheel slot of numbers 1..38 (1 is "00", 2 is "0", n >= 3 is n - 2).
const uint8_t kWheelSlot[38] = {19, 0,  18, 37, 14, 33, 10, 29, 6, 25, 2, 21, 5, 24, 17, 36, 13, 32, 9,
                                28, 26, 7,  30, 11, 34, 15, 22, 3, 20, 1, 23, 4, 27, 8,  31, 12, 35, 16};
// Spin motions by variant: (frame model, ball model, wheel model).
const uint32_t kSpinMotions[3][3] = {
    {0x548E4917, 0x548E4917, 0xCEFF347C},
    {0x548E4914, 0x548E4914, 0xCEFF347F},
    {0x548E4915, 0x548E4915, 0xCEFF347E},
};
constexpr float kSpinSeconds = 9.0f;
// Marks the unused ends of the rows in kHitTimes. It lies far beyond the 9-second spin, so it is
// never reached as a time.
constexpr float kLastHit = 99.0f;
const float kHitTimes[3][6] = {
    {4.5f, 5.0f, 6.0f, 6.4f, kLastHit, kLastHit},
    {4.5f, 5.0f, kLastHit, kLastHit, kLastHit, kLastHit},
    {4.5f, 5.0f, 5.7f, kLastHit, kLastHit, kLastHit},
};
constexpr int kRollCue = 19, kHitCue = 20, kLastHitCue = 21, kIdleCue = 18;
// The ball model's bone "bone" ("sar006_01"), which the ball rides and the
// camera follows, by the name-hash key of its name.
int BallBone() { return int(HashName("bone")); }

// Without a resource the result is a default MotionRef, so the models can still be set up.
MotionRef FindMotion(RouletteResource* res, uint32_t key) {
    MotionRef m;
    if (res) MotionLibrary::Find(&res->motions, &m, key);
    return m;
}

Vector3 Transform(const Matrix4* m, const Vector3& v) {
    float out[4];
    Graphics::TransformPoint(m, &v, out);
    return Vector3{out[0], out[1], out[2]};
}

// A direction through a matrix (its translation left out).
Vector3 Turn(const Matrix4* m, const Vector3& v) {
    const Vector3 zero = {0.0f, 0.0f, 0.0f};
    // Subtracting the transformed origin cancels the translation: with a shift of (5, 0, 0), (0,
    // 1, 0) becomes (5, 1, 0) minus (5, 0, 0), which is (0, 1, 0) again.
    const Vector3 a = Transform(m, v), o = Transform(m, zero);
    return Vector3{a.x - o.x, a.y - o.y, a.z - o.z};
}
}  // namespace

// --- camera

void RouletteCamera::Setup() {
    SetPerspective(0.4886922f, 1.7647059f, 1.0f, 300.0f);
    Reset();
}

void RouletteCamera::Reset() {
    eye = Vector3{0.0f, 9.0f, 9.0f};
    target = Vector3{0.0f, 0.0f, 0.5f};
}

void RouletteCamera::SetEye(const Vector3* v) {
    if (v) eye = *v;
}

void RouletteCamera::SetTarget(const Vector3* v) {
    if (v) target = *v;
}

// The time step is dropped, as the machine places the eye and target directly.
void RouletteCamera::Update(float) { Camera::Update(0); }

// --- machine

RouletteMachineModel::RouletteMachineModel() { Matrix::SetIdentity(&pocket); }
RouletteMachineModel::~RouletteMachineModel() {}

// Number 1 gives slot 19 and number 38 gives slot 16. Numbers outside 1 to 38 give slot 0, which
// is also the slot of number 2.
int RouletteMachineModel::SlotOf(unsigned number) { return number >= 1 && number <= 38 ? kWheelSlot[number - 1] : 0; }

void RouletteMachineModel::Init(RouletteResource* res) {
    // Stored before Reset, which looks up the motions and plays the idle cue through it.
    resource = res;
    Reset();
}

// Also runs after each landing, so it must restore everything idle needs: phase, timer, looping
// motions, camera and the delayed start of the rolling cue.
void RouletteMachineModel::Reset() {
    phase = kIdle;
    timer = 0.0f;
    idleSoundStarted = false;
    frameModel.Create(int(HashName("sar006_03")));
    frameModel.SetLoopMotion(FindMotion(resource, HashName("IY2651")), 0.0f);
    ballModel.Create(int(HashName("sar006_01")));
    ballModel.SetLoopMotion(FindMotion(resource, HashName("IY2651")), 0.0f);
    wheelModel.Create(int(HashName("sar006_02")));
    wheelModel.SetLoopMotion(FindMotion(resource, HashName("IY2601")), 0.0f);
    if (resource) {
        resource->camera.Reset();
        resource->sound.PlaySe(kIdleCue, 3, 0.0f);
    }
}

void RouletteMachineModel::Spin(unsigned number, unsigned v) {
    phase = kSpinning;
    const int slot = SlotOf(number);
    // Drops any close-up left from the last landing.
    if (resource) resource->camera.Reset();
    timer = 0.0f;
    hitIndex = 0;
    variant = uint8_t(v % 3);
    frameModel.PlayMotion(FindMotion(resource, kSpinMotions[variant][0]), 0.0f);
    ballModel.PlayMotion(FindMotion(resource, kSpinMotions[variant][1]), 0.0f);
    wheelModel.PlayMotion(FindMotion(resource, kSpinMotions[variant][2]), 0.0f);
    // A random start of 0 to 359 whole degrees. The ball's bone gets the same angle on top of the
    // slot angle, so the ball's place relative to the wheel depends only on the number.
    const unsigned g = GetRandom()->Raw() % 360u;
    wheelRotation = Vector3{0.0f, float(g) * kDegree, 0.0f};
    wheelModel.SetRotation(&wheelRotation);
    const float slotAngle = float(slot) * kSlotDegrees * kDegree;
    Matrix::SetRotation(&pocket, 0.0f, -slotAngle, 0.0f);
    Matrix4 bone;
    Matrix::SetRotation(&bone, 0.0f, slotAngle + float(g) * kDegree, 0.0f);
    ballModel.SetBoneMatrix(BallBone(), &bone);
}

// Restarts the rolling cue whenever it has run out, but only once idle has started it.
void RouletteMachineModel::KeepRolling() {
    if (!resource) return;
    if (!idleSoundStarted) return;
    if (!resource->sound.IsBankPlaying(kRollCue)) resource->sound.PlaySe(kRollCue, 3, 0.0f);
}

void RouletteMachineModel::Update(float dt) {
    const float before = timer;
    timer += dt;
    frameModel.Update(dt);
    ballModel.Update(dt);
    wheelModel.Update(dt);
    switch (phase) {
        case kIdle:
            if (!idleSoundStarted) {
                // True only in the step that crosses half a second, so the cue starts once after
                // each Reset.
                if (before < 0.5f && timer >= 0.5f && resource) {
                    resource->sound.PlaySe(kRollCue, 3, 0.0f);
                    idleSoundStarted = true;
                }
            } else {
                KeepRolling();
            }
            break;
        case kSpinning: {
            if (timer >= kSpinSeconds) {
                phase = kClosingIn;
                timer = 0.0f;
                break;
            }
            const float* hits = kHitTimes[variant];
            // Rolling is kept up only until the first hit at 4.5 seconds. After that the cue is
            // left to run out.
            if (timer < hits[0]) {
                KeepRolling();
                break;
            }
            if (hitIndex < 5 && hits[hitIndex] != kLastHit && before < hits[hitIndex] && timer >= hits[hitIndex]) {
                HostPrintf("%02d: playing spot\n", hitIndex);
                ++hitIndex;
                // The index has already moved on, so this looks at the next hit: in variant 0 the
                // one at 6.4 seconds is followed by the end mark and gets the last-hit cue. The
                // limit of 5 above keeps this read inside the row.
                if (resource) resource->sound.PlaySe(hits[hitIndex] == kLastHit ? kLastHitCue : kHitCue, 3, 0.0f);
            }
            break;
        }
        case kClosingIn:
            // Half the elapsed seconds, so the camera arrives just as the 2 seconds end.
            UpdateCamera(std::min(1.0f, timer * 0.5f));
            if (timer >= 2.0f) phase = kLanded;
            break;
        case kLanded:
            UpdateCamera(1.0f);
            if (!ballModel.IsMotionPlaying()) Reset();
            break;
        default:
            break;
    }
}

void RouletteMachineModel::UpdateCamera(float t) {
    Matrix4 bone;
    ballModel.GetBoneMatrix(&bone, BallBone());
    // The target is a point 3 units along the bone's z axis, taken through the bone and then
    // through pocket. It is worked out anew on each call, so the camera follows a ball that is
    // still moving.
    const Vector3 target = Transform(&pocket, Transform(&bone, Vector3{0.0f, 0.0f, 3.0f}));
    const float len = std::sqrt(3.0f * 3.0f + 2.5f * 2.5f);
    const Vector3 d = Turn(&pocket, Turn(&bone, Vector3{0.0f, 3.0f / len, 2.5f / len}));
    // The distance shrinks from 6 at t = 0 to 3 at t = 1, and is 4.5 halfway. The direction has
    // unit length, so k is the true distance.
    const float k = 3.0f + 3.0f * (1.0f - t);
    const Vector3 eye = {target.x + d.x * k, target.y + d.y * k, target.z + d.z * k};
    if (!resource) return;
    resource->camera.SetEye(&eye);
    resource->camera.SetTarget(&target);
}

void RouletteMachineModel::Draw() {
    frameModel.Draw();
    ballModel.Draw();
    wheelModel.Draw();
}

// Releases the models only; the resource stays with its owner.
void RouletteMachineModel::Release() {
    frameModel.Release();
    ballModel.Release();
    wheelModel.Release();
}
