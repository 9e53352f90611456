#include "scene/battle/camera/BattleCameraNormal.h"

#include <cmath>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kFocusDistance = 36.0f;
constexpr float kDefaultDistance = 36.0f;
constexpr float kDefaultHeight = 12.0f;
constexpr float kTargetHeight = 8.0f;

float WrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

int PackCameraYaw(float degrees) {
    int v = int(WrapDegrees(degrees) / 180.0f * 32767.0f);
    return v & 0xFFFF;
}

BattleCameraNormal::BattleCameraNormal()
    : focusOn(0),
      focusFighter(nullptr),
      focusValue(0),
      focusSteps(0),
      focusDistance(0.0f),
      focusSlot(0),
      zoomRateA(0.0f),
      zoomRateB(0.0f),
      stickRequest(0),
      stickFighter(nullptr),
      stickTimer(0.0f),
      stickValue(0.0f),
      stickFollowing(0),
      stickEnd(0),
      distance(kDefaultDistance),
      height(kDefaultHeight) {}

BattleCameraNormal::~BattleCameraNormal() {}

void BattleCameraNormal::Start(int a, unsigned type, int c, Fighter* fighter) {
    BattleCameraBase::Start(a, type, c, fighter);
}

void BattleCameraNormal::Update(float ticks) {
    BattleCameraBase::Update(ticks);
    // Behind the anchor along the camera's heading (measured from +z toward +x).
    float r = yaw * kDegToRad;
    float fx = std::sin(r), fz = std::cos(r);
    eye.x = anchor.x - fx * distance;
    eye.y = anchor.y + height;
    eye.z = anchor.z - fz * distance;
    target.x = anchor.x;
    target.y = anchor.y + kTargetHeight;
    target.z = anchor.z;
}

float BattleCameraNormal::GetYawFor(const Fighter* /*fighter*/) const { return yaw; }

int BattleCameraNormal::PackYaw() const { return PackCameraYaw(yaw); }

void BattleCameraNormal::SetFocus(Fighter* fighter, int value) {
    focusOn = 1;
    focusFighter = fighter;
    focusValue = value;
    focusSteps = value != 0 ? 5 : 1;
    focusDistance = kFocusDistance;
}

void BattleCameraNormal::SetZoomRates(float a, float b) {
    zoomRateA = a;
    zoomRateB = b;
}

void BattleCameraNormal::SetStickFollow(Fighter* fighter, bool following, bool end, float stick) {
    stickRequest = 1;
    stickFighter = fighter;
    stickTimer = 0.0f;
    stickValue = stick;
    stickFollowing = following ? 1 : 0;
    stickEnd = end ? 1 : 0;
}
