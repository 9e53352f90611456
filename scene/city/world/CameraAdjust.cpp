/*
 * Works out each frame where the screen looks and how far it is zoomed, and passes both to the
 * viewport and the background stage. Setup supplies the character and the pan tuning; Update then
 * follows a small state machine: 0 follows, 1 zooms in, 2 holds the zoom, 3 zooms back out.
 * StartZoom and EndZoom move it between these, and the following states ease the horizontal
 * correction through the EaseFollower.
 */
#include "scene/city/world/CameraAdjust.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/SceneOverlay.h"
#include "host/Stage.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/ScreenViewport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
void EaseFollower::Reset(bool resetTuning) {
    value = target = start = mid = speed = step = 0.0f;
    rangeMin = -1.0f, rangeMax = 1.0f;
    if (resetTuning) acceleration = 0.001f, maximumSpeed = 1.5f;
}

void EaseFollower::SetRange(float a, float b) {
    rangeMin = a < b ? a : b;
    rangeMax = a < b ? b : a;
}

void EaseFollower::SetTarget(float t) {
    // A new target on the other side of the value means a change of direction, so the speed built
    // up the old way is dropped. The test needs the old start and target and must come before they
    // are overwritten.
    if ((target > start && t < value) || (target < start && t > value)) speed = 0.0f;
    start = value;
    target = t < rangeMin ? rangeMin : (t > rangeMax ? rangeMax : t);
    step = 0.0f;
}

void EaseFollower::Step() {
    // mid is still the halfway point of the previous step, since it is recomputed further down.
    // While it lies between start and target the speed grows until the value passes it and then
    // shrinks; otherwise step stays as it was, which is zero right after SetTarget.
    if (target < mid && mid < start)
        step = value >= mid ? acceleration : -acceleration;
    else if (start < mid && mid < target)
        step = value <= mid ? acceleration : -acceleration;
    speed += step;
    if (speed > maximumSpeed) speed = maximumSpeed;
    // The lower limit keeps the value moving when braking has used up the speed, so it still
    // reaches the target.
    if (speed < 0.01f) speed = 0.01f;
    mid = (target + start) * 0.5f;
    if (target < value) {
        value -= speed;
        if (value <= target) value = target, speed = step = 0.0f;
    } else if (target > value) {
        value += speed;
        if (value >= target) value = target, speed = step = 0.0f;
    }
}

template <class Row>
void CCsvDataPack<Row>::Bind(const void* entry, uint32_t size) {
    rows_ = nullptr, count_ = 0;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    if (!p || size < 8) return;
    uint32_t n = ReadU32LE(p);
    // The row count is cut to what the entry can hold: 40 bytes give (40 - 8) / 16 = 2 rows,
    // whatever the header says.
    if (n > (size - 8) / Row::kSize) n = (size - 8) / Row::kSize;
    rows_ = n ? p + 8 : nullptr;
    count_ = n;
}
// Bind has its body in this source file, so other files that build this pack link against this
// instantiation; another row type needs a line of its own.
template class CCsvDataPack<CameraSpeedT>;

int32_t CCsvDataPack_CameraSpeed::RowKey(int i) const {
    const uint8_t* row = RowAt(i);
    return row ? ReadS32LE(row) : -1;
}

CameraAdjust::CameraAdjust()
    : state(0),
      owner(nullptr),
      followed(nullptr),
      enabled(true),
      distanceZoom(true),
      height(10.0f),
      pan{},
      speedEntry(nullptr),
      speedKey(0),
      speedAcceleration(0.0f),
      speedMaximum(0.0f),
      speedWord(0),
      focus{0, 0, 0},
      baseZoom(0.0f),
      zoomOffset(0.0f),
      zoomTarget(0.0f),
      zoomSpeed(0.07f) {
    pan.Reset(true);
}

CameraAdjust::~CameraAdjust() {}

void CameraAdjust::Setup(CharacterBase* character, const void* entry, uint32_t size) {
    owner = followed = character;
    // The tuning comes from row 0 of the first entry given; later Setup calls change the character
    // and restart the pan but keep these numbers.
    if (!speedEntry && entry) {
        speedEntry = entry;
        const CCsvDataPack_CameraSpeed rows(entry, size);
        if (const uint8_t* row = rows.RowAt(0)) {
            speedKey = ReadS32LE(row);
            speedAcceleration = ReadF32LE(row + 4);
            speedMaximum = ReadF32LE(row + 8);
            speedWord = ReadU32LE(row + 12);
        }
    }
    pan.Reset(true);
    pan.acceleration = speedAcceleration;
    pan.maximumSpeed = speedMaximum < 0.1f ? 0.1f : speedMaximum;
}

void CameraAdjust::StartZoom(CharacterBase* character) {
    followed = character;
    if (state == 0) {
        state = 1;
        zoomOffset = 0.0f;
        zoomTarget = kZoomIn;
    }
}

void CameraAdjust::EndZoom() {
    if (state == 1 || state == 2) {
        state = 3;
        zoomTarget = 0.0f;
    }
}

bool CameraAdjust::StepZoom(float dt) {
    if (zoomOffset == zoomTarget) return false;
    // At dt 1/60 and speed 0.07 a zoom from 0 to 0.6 takes nine steps; the ninth would reach 0.63
    // and is clamped to the target.
    const float move = dt * 60.0f * zoomSpeed;
    if (zoomOffset < zoomTarget) {
        zoomOffset += move;
        if (zoomOffset >= zoomTarget) zoomOffset = zoomTarget;
    } else {
        zoomOffset -= move;
        if (zoomOffset <= zoomTarget) zoomOffset = zoomTarget;
    }
    return zoomOffset == zoomTarget;
}

void CameraAdjust::BasePoint(Vector3* out) const {
    if (followed->IsNodeTracked() && owner)
        owner->GetNodeWorld(CharacterBase::kRootNode, out);
    else
        *out = followed->Position();
}

void CameraAdjust::Pan(float dt) {
    if (!followed) return;
    Vector3 p;
    BasePoint(&p);
    Vector3 q = p, screen;
    q.y += height;
    ScreenViewport::Project(q, &screen);
    const float x = screen.x;
    // The further the point is from the screen's middle, the narrower the range. At x = 0.7 the
    // range is -0.3 to 0.3, so the value starts at 0.7 and eases down to 0.3; at x = 0.4 the range
    // reaches 0.6 and the value stays at 0.4. Beyond 1, d turns negative and SetRange puts the
    // ends back in order.
    const float d = 1.0f - std::fabs(x);
    pan.SetRange(-d, d);
    pan.SetTarget(x);
    pan.value = x;
    pan.acceleration = speedAcceleration * dt;
    pan.Step();
    CityState* cs = CityState::Current();
    const bool idle = !cs || !cs->sequenceManager || cs->sequenceManager->IsIdle();
    // While a script runs the focus uses the character's own position, not the base point that the
    // projection above started from.
    focus = idle ? p : followed->Position();
    focus.x += pan.value;
    focus.y += height;
}

void CameraAdjust::Hold() {
    if (!followed) return;
    if (zoomOffset != 0.0f)
        focus = followed->Position();
    else
        BasePoint(&focus);
    focus.y += height;
}

void CameraAdjust::Update(float dt) {
    if (!enabled) return;
    switch (state) {
        case 0:
            Pan(dt);
            break;
        case 1:
            Pan(dt);
            if (StepZoom(dt)) state = 2;
            break;
        case 2:
            Hold();
            break;
        case 3:
            Pan(dt);
            if (StepZoom(dt)) state = 0;
            break;
        default:
            break;
    }
    float zoom = (GetSceneOverlay()->IsOpen() ? 0.0f : baseZoom) + zoomOffset;
    CityState* cs = CityState::Current();
    if (distanceZoom && followed && cs && cs->cameraManager) {
        const Vector3& f = followed->Position();
        // The distance from the fixed camera's eye to the character adds to the zoom: 200 units
        // add 0.5.
        zoom += Vector3Distance(&cs->cameraManager->fixCamera.eye, &f) / 400.0f;
    }
    ScreenViewport::Instance()->SetFocus(focus, zoom);
    if (cs && cs->bgMap && cs->bgMap->stage) cs->bgMap->stage->SetView(&focus, zoom);
}
}  // namespace city
