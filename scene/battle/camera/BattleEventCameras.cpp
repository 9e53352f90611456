/*
 * Frames special moves with five cameras that write eye, target and yaw into one shared camera
 * state. Start stores the request and, except in the begging scene, takes the fighters from the
 * subject; Update then reads their nodes, places the view and calls Finish. Choices such as side
 * and heading are made when a snap is requested and kept, so the view does not swap sides
 * mid-move. The exchange, its finish and the vanish camera watch fighterB's action and hand back
 * to the follow camera when it ends. Each Reset also clears the shared request flags, so it must
 * not follow a request that is still wanted.
 */
#include "scene/battle/camera/BattleEventCameras.h"

#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kEventMinEyeHeight = 480;

BattleCameraState& S() { return SharedCameraState(); }

// Back to the follow camera with a snap; on the far side unless `side`.
void ReturnToFollow(bool side) {
    BattleManager* m = BattleManager::Current();
    if (m && m->cameras) m->cameras->Start(0, 0, true, nullptr);
    // Added with |= after the start, so flags the start has set are kept.
    if (!side) S().requestFlags |= kCameraFlip;
}

bool InAnyAction(const Fighter* f, std::initializer_list<int> ids) {
    const int id = CameraMath::ActionIdOf(f);
    for (int a : ids)
        if (a == id) return true;
    return false;
}

Vector3 Raised(Vector3 p, float by) {
    p.y += by;
    return p;
}
}  // namespace

// Dash crash.

void BattleCameraDashCrash::Reset() {
    S().requestFlags = 0;
    attacker = victim = nullptr;
}

void BattleCameraDashCrash::Start(int mode, int type, bool snap, Fighter* subject) {
    StoreStart(mode, type, snap);
    attacker = subject;
    victim = subject ? subject->opponent : nullptr;
}

// Rebuilds the whole view each frame with no smoothing: the eye stands 25 units from the victim,
// on the line towards the attacker swung by 50 degrees.
void BattleCameraDashCrash::Update(float /*dt*/) {
    const Vector3 a = Raised(CameraMath::Node(attacker, 5), 5.0f);
    const Vector3 v = CameraMath::Node(victim, 5);
    Vector3 d = CameraMath::Sub(a, v);
    Vec3NormalizeSafe(&d);
    d = CameraMath::Rotate(CameraMath::Scale(d, 25.0f), 0.0f, -50.0f);
    BattleCameraState& s = S();
    s.target = v;
    s.eye = CameraMath::Add(v, d);
    const float floor = BattleParameterTable::GetFloat(kEventMinEyeHeight);
    // Lifts only the eye, so the yaw is unaffected but the eye may end up more than 25 units away.
    if (s.eye.y < floor) s.eye.y = floor;
    s.yaw = AngleToXZ(&s.target, &s.eye);
    Finish(attacker, victim, nullptr);
}

// Kneel and beg.

void BattleCameraDogeza::Reset() {
    S().requestFlags = 0;
    fighterA = fighterB = nullptr;
    begun = false;
    distance = elapsed = 0.0f;
}

// Leaves fighterA and fighterB alone and ignores the subject. Nothing in this class assigns them
// except Reset, which clears them, so the code that runs the scene has to set them.
void BattleCameraDogeza::Start(int mode, int type, bool snap, Fighter* /*subject*/) {
    StoreStart(mode, type, snap);
    begun = false;
    distance = elapsed = 0.0f;
}

void BattleCameraDogeza::Begin() {
    begun = true;
    elapsed = 0.0f;
    // The snap makes the next update jump to the beggar and sets distance to its start value;
    // without it the pull-back would grow from 0.
    S().requestFlags |= kCameraSnap;
}

void BattleCameraDogeza::Update(float dt) {
    BattleCameraState& s = S();
    const Vector3 rootA = CameraMath::Root(fighterA), rootB = CameraMath::Root(fighterB);
    const Vector3 establishing = Raised(CameraMath::Mid(rootA, rootB), 9.0f);
    if (!begun) {
        // The establishing view, placed only when a snap asks for it.
        if (SnapRequested()) {
            s.target = establishing;
            s.yaw = AngleAdd(AngleToXZ(&rootA, &rootB), -110.0f);
            s.eye = CameraMath::Add(s.target, CameraMath::Rotate(Vector3{0.0f, 0.0f, 27.0f}, 2.0f, s.yaw));
        }
    } else {
        elapsed += dt;
        const bool snap = SnapRequested();
        if (snap)
            s.target = CameraMath::Node(fighterB, 1);
        else if (elapsed >= kOpeningFrames)
            s.target = CameraMath::Lerp(s.target, establishing, FrameBlend(0.002f, dt));
        // From 2 to 25 at 0.031 per frame takes about 742 frames, after which IsZoomedOut holds.
        distance = snap ? kStartDistance : std::fmin(distance + dt * kPullBackPerFrame, kFarDistance);
        s.yaw = AngleAdd(AngleToXZ(&rootA, &rootB), -90.0f);
        s.eye = CameraMath::Add(s.target, CameraMath::Rotate(Vector3{0.0f, 0.0f, distance}, 0.0f, s.yaw));
    }
    Finish(fighterA, fighterB, nullptr);
}

// Fist fight.

void BattleCameraNaguriai::Reset() {
    S().requestFlags = 0;
    fighterA = fighterB = nullptr;
    heading = 0.0f;
    side = zoom = false;
    variant = 0;
}

// The subject becomes fighterA here, while the finish and vanish cameras make it fighterB.
void BattleCameraNaguriai::Start(int mode, int type, bool snap, Fighter* subject) {
    StoreStart(mode, type, snap);
    fighterA = subject;
    fighterB = subject ? subject->opponent : nullptr;
    // The exchange sets its own zoom after the start.
    S().fovActive = false;
    S().fovRate = 0.0f;
}

void BattleCameraNaguriai::Update(float dt) {
    BattleCameraState& s = S();
    UpdateFov(dt);
    const Vector3 rootA = CameraMath::Root(fighterA), rootB = CameraMath::Root(fighterB);
    if (SnapRequested()) {
        side = IsOnViewSide(&rootA);
        // Fixed until the next snap. The negative z offset below puts the eye behind fighterA,
        // swung 60 degrees to one side of the line to fighterB.
        heading = AngleAdd(AngleToXZ(&rootA, &rootB), side ? 60.0f : -60.0f);
    }
    const Vector3 eyeGoal =
        CameraMath::Add(CameraMath::Node(fighterA, 4), CameraMath::Rotate(Vector3{0.0f, 4.0f, -12.0f}, 0.0f, heading));
    Vector3 targetGoal = CameraMath::Mid(CameraMath::Node(fighterA, 4), CameraMath::Node(fighterB, 4));
    // Same height as the eye, for a level view; zoom then tips it down by 4.
    targetGoal.y = eyeGoal.y;
    // Zoom lasts only as long as the field-of-view change it goes with.
    if (!s.fovActive) zoom = false;
    if (zoom) targetGoal.y -= 4.0f;
    // Eased even on a snap, so the view glides in from where the previous camera left it.
    s.eye = CameraMath::Lerp(s.eye, eyeGoal, FrameBlend(0.08f, dt));
    s.target = CameraMath::Lerp(s.target, targetGoal, FrameBlend(0.25f, dt));
    s.yaw = AngleToXZ(&s.target, &s.eye);
    Finish(fighterA, fighterB, nullptr);
    if (!InAnyAction(fighterB, {89, 90})) ReturnToFollow(side);
}

// Fist-fight finish.

void BattleCameraNaguriaiFinish::Reset() {
    S().requestFlags = 0;
    fighterA = fighterB = nullptr;
    heading = elapsed = 0.0f;
    side = secondShot = secondShotSet = lowEye = false;
}

void BattleCameraNaguriaiFinish::Start(int mode, int type, bool snap, Fighter* subject) {
    StoreStart(mode, type, snap);
    fighterB = subject;
    fighterA = subject ? subject->opponent : nullptr;
    // lowEye is not cleared here, only in Reset, so a value written before the start survives it.
    secondShot = secondShotSet = false;
    elapsed = 0.0f;
}

// Plays two shots. The first sinks and closes in behind fighterB over 240 frames; the second is a
// fixed view from behind fighterA, entered once and kept until the next Start or Reset.
void BattleCameraNaguriaiFinish::Update(float dt) {
    BattleCameraState& s = S();
    const Vector3 rootA = CameraMath::Root(fighterA), rootB = CameraMath::Root(fighterB);
    if (!secondShot) {
        const bool snap = SnapRequested();
        if (snap) {
            side = IsOnViewSide(&rootA);
            heading = AngleAdd(AngleToXZ(&rootB, &rootA), side ? -50.0f : 50.0f);
            elapsed = 0.0f;
        }
        if (elapsed < kDescentFrames) elapsed += dt;
        Vector3 eyeGoal = CameraMath::Add(
            CameraMath::Node(fighterB, 5),
            CameraMath::Rotate(Vector3{0.0f, 0.0f, -15.0f + elapsed * 4.0f / kDescentFrames}, 0.0f, heading));
        // Height falls from 45 to 4 while the distance shrinks from 15 to 11; at frame 120 they
        // are 24.5 and 13. With lowEye the height is 4 throughout, but the distance still closes.
        eyeGoal.y = rootB.y + (lowEye ? 4.0f : 45.0f - elapsed * 41.0f / kDescentFrames);
        Vector3 targetGoal = CameraMath::Mid(rootA, rootB);
        targetGoal.y = rootA.y + 12.0f;
        if (snap) {
            s.eye = eyeGoal;
            s.target = targetGoal;
        } else {
            s.eye = CameraMath::Lerp(s.eye, eyeGoal, FrameBlend(0.4f, dt));
            s.target = CameraMath::Lerp(s.target, targetGoal, FrameBlend(0.2f, dt));
        }
        // The cut comes four frames before the final blow lands.
        const ActionNaguriai* exchange = fighterA && fighterA->action ? fighterA->action->naguriai : nullptr;
        if (exchange && exchange->IsFinalBlowDue()) secondShot = true;
    }
    // A separate test rather than an else, so the cut shows in the very frame that sets secondShot
    // and replaces the eased eye and target.
    if (secondShot) {
        if (!secondShotSet) {
            // Worked out once at the cut, so later movement of the fighters does not swing the
            // view.
            heading = AngleAdd(AngleToXZ(&rootA, &rootB), side ? 30.0f : -30.0f);
            secondShotSet = true;
        }
        s.eye = CameraMath::Add(CameraMath::Node(fighterA, 4),
                                CameraMath::Rotate(Vector3{0.0f, 0.0f, -10.0f}, 0.0f, heading));
        s.eye.y = CameraMath::Node(fighterA, 1).y + 4.0f;
        s.target = CameraMath::Node(fighterB, 4);
    }
    s.yaw = AngleToXZ(&s.target, &s.eye);
    Finish(fighterA, fighterB, nullptr);
    // Waits through two more actions than the exchange camera does before handing back.
    if (InAnyAction(fighterB, {27, 30, 89, 90})) return;
    ReturnToFollow(side);
    // The exchange's filter stays on until the camera hands back.
    if (BattleManager* m = BattleManager::Current())
        if (m->background) m->background->ResetScreenFilter();
}

// Vanish.

void BattleCameraVanish::Reset() {
    S().requestFlags = 0;
    fighterA = fighterB = nullptr;
    side = false;
    targetNode = 3;
    offset = Vector3{0.0f, 0.0f, 0.0f};
    eyeRate = timer = 0.0f;
}

void BattleCameraVanish::Start(int mode, int type, bool snap, Fighter* subject) {
    StoreStart(mode, type, snap);
    fighterB = subject;
    fighterA = subject ? subject->opponent : nullptr;
}

// Needs a snap first: only that branch sets side, offset and the hold timer. Without one the timer
// is still 0 after Reset and the camera may hand back on its first update.
void BattleCameraVanish::Update(float dt) {
    BattleCameraState& s = S();
    const Vector3 rootA = CameraMath::Root(fighterA), rootB = CameraMath::Root(fighterB);
    if (SnapRequested()) {
        side = IsOnViewSide(&rootA);
        float c = fighterB && fighterB->facing ? fighterB->facing->Yaw() : 0.0f;
        // Turns a facing that points away from fighterA around, so the eye is placed on the side
        // towards fighterA. With the opponent at 0 and a facing of 170, c becomes 350, only 10
        // degrees off.
        if (std::fabs(AngleDiff(c, AngleToXZ(&rootB, &rootA))) > 90.0f) c = AngleAdd(c, 180.0f);
        offset = CameraMath::Rotate(Vector3{0.0f, 0.0f, 15.0f}, -40.0f, AngleAdd(c, side ? 40.0f : -40.0f));
        s.target = CameraMath::Node(fighterB, targetNode);
        s.eye = CameraMath::Add(s.target, offset);
        eyeRate = 0.0f;
        timer = kHoldFrames;
    } else {
        s.target = CameraMath::Lerp(s.target, CameraMath::Node(fighterB, targetNode), FrameBlend(0.5f, dt));
        if (s.target.y < 4.0f) s.target.y = 4.0f;
        // Lets the eye lag at first and catch up gradually: the rate is 0.03 after 60 frames and
        // reaches its cap of 0.05 after 100.
        eyeRate = std::fmin(std::fmax(eyeRate + dt * 0.0005f, 0.0f), 0.05f);
        // The offset stays as the snap set it, so the eye follows the target without turning
        // around it.
        s.eye = CameraMath::Lerp(s.eye, CameraMath::Add(s.target, offset), FrameBlend(eyeRate, dt));
    }
    s.yaw = AngleToXZ(&s.target, &s.eye);
    Finish(fighterA, fighterB, nullptr);
    timer -= dt;
    // Both conditions must hold, so a short move still gets the full 60 frames and a long one is
    // not cut off.
    if (timer < 0.0f && !InAnyAction(fighterB, {30, 32})) ReturnToFollow(side);
}
