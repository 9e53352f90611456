/*
 * Holds one camera state shared by all battle cameras, plus the base steps and vector helpers for
 * working on it. StoreStart and SetFovTransition write requests into that state, UpdateFov
 * advances the field of view, and Finish derives the angles from eye and target, fades what stands
 * near the eye, then drops the one-shot requests. Eye and target must therefore be settled before
 * Finish runs.
 */
#include "scene/battle/camera/BattleCameraBase.h"

#include <cmath>
#include <cstring>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/BattleActionBase.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
BattleCameraState g_cameraState;

// Any one of these bits is enough to leave a fighter's opacity untouched.
constexpr uint32_t kNotFaded = 0x10000018;
constexpr size_t kDefaultFovOffset = 440;
}  // namespace

BattleCameraState& SharedCameraState() { return g_cameraState; }

// Constructing any camera resets the shared state for all of them. The field of view is set after
// the wipe because it would otherwise stay zero.
BattleCameraBase::BattleCameraBase()
    : anchor{0.0f, 0.0f, 0.0f}, speed(1.0f), finished(0), fighters{nullptr, nullptr, nullptr} {
    std::memset(&g_cameraState, 0, sizeof g_cameraState);
    g_cameraState.fieldOfView = kDefaultFieldOfView;
}

BattleCameraBase::~BattleCameraBase() {}

void BattleCameraBase::Start(int, int, bool, Fighter*) {}

void BattleCameraBase::StoreStart(int mode, int type, bool snap) {
    g_cameraState.mode = mode;
    g_cameraState.type = type;
    // Assignment discards other pending requests; without snap they are kept.
    if (snap) g_cameraState.requestFlags = kCameraSnap;
}

// Half-plane test in XZ around the target; a point exactly 90 degrees off counts as outside.
bool BattleCameraBase::IsOnViewSide(const Vector3* point) {
    const float toPoint = AngleAdd(AngleToXZ(point, &g_cameraState.target), -90.0f);
    return std::fabs(AngleDiff(g_cameraState.yaw, toPoint)) < 90.0f;
}

void BattleCameraBase::SetFovTransition(float fov, float frames, float rate) {
    g_cameraState.fovActive = true;
    g_cameraState.fovTarget = fov;
    g_cameraState.fovRemaining = frames;
    g_cameraState.fovRate = rate;
}

// A timed transition divides the remaining gap by the remaining frames, so steps stay even: 40 to
// 60 over 4 frames with dt 1 gives 46.7, 53.3, 60, and the fourth call only ends it. Later calls
// ease back to the table's default, still using the last fovRate.
void BattleCameraBase::UpdateFov(float dt) {
    BattleCameraState& s = g_cameraState;
    if (s.fovActive) {
        s.fovRemaining -= dt;
        if (s.fovRemaining <= 0.0f)
            s.fovActive = false;
        else
            s.fieldOfView += (s.fovTarget - s.fieldOfView) / s.fovRemaining * dt;
        return;
    }
    const float normal = float(BattleParameterTable::GetInt(kDefaultFovOffset));
    s.fieldOfView += (normal - s.fieldOfView) * FrameBlend(s.fovRate, dt);
}

void BattleCameraBase::UpdateAngles() {
    BattleCameraState& s = g_cameraState;
    s.pitch = std::atan2(s.target.y - s.eye.y, DistanceXZ(&s.eye, &s.target)) * CameraMath::kRadToDeg;
    s.heading = AngleToXZ(&s.target, &s.eye);
    s.roll = 0.0f;
}

// The fighters passed in stay fully opaque. If all three are null, fighter opacity is left alone,
// but weapons and crowd still update.
void BattleCameraBase::FadeNearObjects(Fighter* a, Fighter* b, Fighter* c) {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    if ((a || b || c) && m->fighters) {
        for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
            Fighter* f = m->fighters->AliveFighterGet(slot);
            if (!f || (f->flags & kNotFaded) || !f->fade) continue;
            float opacity = 1.0f;
            if (f != a && f != b && f != c) {
                const float d = DistanceXZ(&f->body->points[5], &g_cameraState.eye);
                // Linear between 10 and 18 units: a distance of 14 gives 0.75.
                opacity = d < 10.0f ? 0.5f : d > 18.0f ? 1.0f : 0.5f + (d - 10.0f) / 8.0f * 0.5f;
            }
            f->fade->Set(opacity);
        }
    }
    if (m->weapons) m->weapons->UpdateFade();
    if (m->crowd) m->crowd->FadeNearCamera();
}

void BattleCameraBase::ClearRequestFlags() { g_cameraState.requestFlags &= ~(kCameraSnap | kCameraFlip); }

void BattleCameraBase::Finish(Fighter* a, Fighter* b, Fighter* c) {
    UpdateAngles();
    FadeNearObjects(a, b, c);
    // Cleared last, so a snap or flip request stays visible until the update ends.
    ClearRequestFlags();
}

namespace CameraMath {
Vector3 Root(const Fighter* f) { return f && f->body ? f->body->position : Vector3{0.0f, 0.0f, 0.0f}; }

Vector3 Node(const Fighter* f, int node) {
    // A bad index or missing body yields the origin, which callers cannot tell from a real point
    // there.
    if (!f || !f->body || node < 0 || node >= FighterBody::kPointCount) return Vector3{0.0f, 0.0f, 0.0f};
    return f->body->points[node];
}

Vector3 Mid(const Vector3& a, const Vector3& b) {
    return Vector3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}
Vector3 Add(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(const Vector3& a, float s) { return Vector3{a.x * s, a.y * s, a.z * s}; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Add(a, Scale(Sub(b, a), t)); }

// Pitch is applied about X first, then yaw about Y, both in degrees. With no pitch, yaw 90 turns
// +Z into +X.
Vector3 Rotate(const Vector3& v, float pitch, float yaw) {
    const float cp = std::cos(pitch * kDegToRad), sp = std::sin(pitch * kDegToRad);
    const float cy = std::cos(yaw * kDegToRad), sy = std::sin(yaw * kDegToRad);
    const float y = v.y * cp - v.z * sp;
    const float z = v.y * sp + v.z * cp;
    return Vector3{v.x * cy + z * sy, y, -v.x * sy + z * cy};
}

int ActionIdOf(const Fighter* f) { return f ? f->GetActionId() : -1; }

int ActionStepOf(const Fighter* f) { return f && f->action && f->action->current ? f->action->current->step : -1; }

// Negative angles wrap into the upper half of 16 bits: -90 truncates to -16383 and is stored as
// 49153, which UnpackYaw scales to about 270 before AngleAdd.
int PackYaw(float degrees) { return int(degrees / 180.0f * 32767.0f) & 0xFFFF; }

float UnpackYaw(uint16_t packed) { return AngleAdd(float(packed) * 180.0f / 32767.0f, 0.0f); }
}  // namespace CameraMath
