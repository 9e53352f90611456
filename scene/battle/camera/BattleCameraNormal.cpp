/*
 * Keeps a fighter and its opponent in view from the side, easing towards a new framing each frame.
 * Update settles the field of view, picks the fighter to follow, collects two points to look at
 * and classifies the pair; distance, target, yaw and eye are then computed in that order, each
 * from the results before it. A snap makes the target and the eye jump to their goals instead of
 * easing. Point A normally belongs to the followed fighter, and the far framing is built around
 * it.
 */
#include "scene/battle/camera/BattleCameraNormal.h"

#include <algorithm>
#include <cmath>

#include "host/InputState.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Parameter table offsets.
constexpr size_t kTimeScaleDistance = 416;  // 3 floats by kind
constexpr size_t kTimeScaleRate = 428;      // 3 floats by kind
// Offsets 440 to 468 hold integers and are read with ParamInt; 472 to 480 and the two time scale
// rows hold floats. Reading one with the other helper would misread its bits.
constexpr size_t kDefaultFov = 440;
constexpr size_t kTargetHeight = 444;
constexpr size_t kLowTargetHeight = 448;
constexpr size_t kMinDistance = 452;
constexpr size_t kMaxDistance = 456;
constexpr size_t kFarRange = 460;
constexpr size_t kNearPitch = 464;
constexpr size_t kFarPitch = 468;
constexpr size_t kGroundMinDistance = 472;
constexpr size_t kGroundTargetRaise = 476;
constexpr size_t kMinEyeHeight = 480;

constexpr uint32_t kOutOfPlay = 0x10000000;
constexpr uint32_t kSpecialFraming = 0x20000000;
constexpr uint32_t kDecided = 0x2000 | 0x4000;
constexpr uint32_t kButtonR = 0x200;
constexpr int kGrappleTechnique = 41;

// Camera flag words of camera cues 4..9.
constexpr uint32_t kCueFlags[6] = {0x02, 0x20, 0x04, 0x08, 0x40, 0x10};

float ParamInt(size_t offset) { return float(BattleParameterTable::GetInt(offset)); }
float ParamFloat(size_t offset) { return BattleParameterTable::GetFloat(offset); }

bool CameraDecided() {
    BattleManager* m = BattleManager::Current();
    return m && (m->flags & kDecided);
}

// A kind outside 0..2 counts as no time scale, because the kind indexes rows of three floats: kind
// 2 reads offset 416 + 8 = 424, while kind 3 would read 428, the start of the next row.
const BattleTimeScale* RunningTimeScale() {
    BattleManager* m = BattleManager::Current();
    return m && m->timeScale && m->timeScale->active && m->timeScale->kind >= 0 && m->timeScale->kind <= 2
               ? m->timeScale
               : nullptr;
}

Fighter* CameraPlayerFighter() {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

// R moves a spectator on: newly pressed and let through by the enable word
// of the input state's pad record.
bool SpectatorNextPressed() {
    const InputState* input = GetInputState();
    return input && (input->pressed & input->enabled & kButtonR) != 0;
}

Fighter* CameraSlotFighter(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters || slot < 0 || slot >= BattleFighterManager::kCount) return nullptr;
    return m->fighters->AliveFighterGet(slot);
}

// The wide form (steps 1, 2 and 4) decides whether a hold goes on; the narrow form (step 4)
// freezes the yaw.
bool InGrappleStep(const Fighter* f, bool anyHoldStep) {
    if (CameraMath::ActionIdOf(f) != kGrappleTechnique) return false;
    const int step = CameraMath::ActionStepOf(f);
    return anyHoldStep ? (step == 1 || step == 2 || step == 4) : step == 4;
}

// The boss control holds the camera "while it is active and its timer is
// above 0", but the boss control's own record names no such timer and none
// of its steps starts one, so no boss battle holds the follow camera.
bool BossHoldsCamera() { return false; }

bool EntryBringsFighterIn() {
    const BattleManager* m = BattleManager::Current();
    return m && m->entryQueue && m->entryQueue->IsEntering();
}

// In an ad hoc battle the eye is placed at the angle that survives 16-bit packing, in steps of
// about 0.0055 degrees (180 / 32767). The shared yaw itself keeps full precision.
float Quantised(float yaw) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->adhoc) return yaw;
    return CameraMath::UnpackYaw(uint16_t(CameraMath::PackYaw(yaw)));
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
}  // namespace

BattleCameraNormal::BattleCameraNormal()
    : focus(nullptr),
      pointA{0.0f, 0.0f, 0.0f},
      pointB{0.0f, 0.0f, 0.0f},
      exactA(0),
      exactB(0),
      fighterA(nullptr),
      fighterB(nullptr),
      spread(false),
      ground(false),
      special(nullptr),
      specialPoint{0.0f, 0.0f, 0.0f},
      rawDistance(0.0f),
      far(false),
      farRatio(0.0f),
      sideHeading(0.0f),
      flipped(false),
      scriptHold(false),
      heightBoost(0.0f),
      decidedFocus(nullptr),
      watchedSlot(0),
      orbitReference(0.0f),
      orbitHeading(0.0f),
      orbitSide(false),
      focusActive(false),
      focusFighter(nullptr),
      focusNode(0),
      focusNodeIndex(0),
      focusFrames(0.0f),
      easeFactor(0.0f),
      easeGrowth(0.0f),
      holdActive(false),
      holdFighter(nullptr),
      inputYaw(0.0f),
      holdHeading(0.0f),
      lockYaw(false),
      keepInputYaw(false),
      stickRequest(0),
      stickFighter(nullptr),
      stickTimer(0.0f),
      stickValue(0.0f),
      stickFollowing(0),
      stickEnd(0) {}

BattleCameraNormal::~BattleCameraNormal() {}

// The flipped side, watched slot, decided focus, orbit and stick fields are left alone on purpose
// of use: Start reads the flipped side right afterwards for type 8, a spectator keeps the watched
// slot across camera changes, and the decided focus asks for its snap only once.
void BattleCameraNormal::Reset() {
    SharedCameraState().requestFlags = 0;
    focus = nullptr;
    pointA = pointB = Vector3{0.0f, 0.0f, 0.0f};
    exactA = exactB = 0;
    fighterA = fighterB = nullptr;
    spread = ground = false;
    special = nullptr;
    specialPoint = Vector3{0.0f, 0.0f, 0.0f};
    rawDistance = 0.0f;
    far = false;
    farRatio = 0.0f;
    sideHeading = 0.0f;
    scriptHold = false;
    heightBoost = 0.0f;
    focusActive = false;
    focusFighter = nullptr;
    focusNode = focusNodeIndex = 0;
    focusFrames = 0.0f;
    easeFactor = easeGrowth = 0.0f;
    holdActive = false;
    holdFighter = nullptr;
    holdHeading = 0.0f;
    lockYaw = keepInputYaw = false;
    inputYaw = 0.0f;
}

void BattleCameraNormal::Start(int mode, int type, bool snap, Fighter* subject) {
    BattleCameraState& s = SharedCameraState();
    s.mode = mode;
    s.type = type;
    heightBoost = 0.0f;
    // A factor of 1 means no easing. The 0 left by Reset would hold the eye still, since
    // multiplying it by the growth never leaves 0.
    easeFactor = 1.0f;
    if (type == 8) {
        // The orbit is fixed at the start: it aims from the grapple's hold yaw (0 when there is
        // none), sets out from the present yaw and stays on the side the camera was on.
        orbitReference =
            subject && subject->action && subject->action->grappleWaza ? subject->action->grappleWaza->holdYaw : 0.0f;
        orbitHeading = s.yaw;
        orbitSide = flipped;
    }
    if (snap) s.requestFlags = kCameraSnap;
}

// Pulls the target halfway to node 5 or node 1 of the fighter for kFocusFrames; a new call
// restarts the count. With a null fighter only the field of view moves.
void BattleCameraNormal::SetFocus(Fighter* fighter, int value) {
    focusActive = true;
    focusFighter = fighter;
    focusNode = value;
    focusNodeIndex = value != 0 ? 5 : 1;
    focusFrames = kFocusFrames;
}

// The factor is the share of the remaining way the eye covers in one update, and it grows by
// growth to the power dt until it reaches 1. With 0.1 and 1.025 at dt 1 that takes about 94
// updates.
void BattleCameraNormal::SetEase(float factor, float growth) {
    easeFactor = factor;
    easeGrowth = growth;
}

// The hold lasts only while the fighter is in a hold step of the grapple technique; Update drops
// it otherwise, so it must be requested during such a step.
void BattleCameraNormal::StartHold(Fighter* fighter, bool lock, bool keep, float heading) {
    holdActive = true;
    holdFighter = fighter;
    holdHeading = heading;
    lockYaw = lock;
    keepInputYaw = keep;
}

void BattleCameraNormal::SetStickFollow(Fighter* fighter, bool following, bool end, float stick) {
    stickRequest = 1;
    stickFighter = fighter;
    stickTimer = 0.0f;
    stickValue = stick;
    stickFollowing = following ? 1 : 0;
    stickEnd = end ? 1 : 0;
}

float BattleCameraNormal::GetYawFor(const Fighter* /*fighter*/) const { return SharedCameraState().yaw; }

// Entry 1 of the slot's record is the input yaw, entry 0 the camera yaw. Unless locked, the input
// yaw jumps straight to the pair's side heading while the camera yaw eases after it.
float BattleCameraNormal::GetInputYawFor(const Fighter* fighter) const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->adhoc || !fighter || !m->padInput || fighter->slot < 0 || fighter->slot >= BattlePadInput::kSlots)
        return inputYaw;
    return CameraMath::UnpackYaw(m->padInput->yaws[fighter->slot][1]);
}

int BattleCameraNormal::PackYaw() const { return CameraMath::PackYaw(inputYaw); }

bool BattleCameraNormal::HoldsPlayer() const { return holdActive && holdFighter && holdFighter->IsPlayer(); }

// Returns true only when a cue from 10 to 28 names a node (cue 14 gives node 5); UpdateTarget then
// favours that point over the other fighter's. Otherwise flag bits choose the point. A null
// fighter leaves the output untouched.
bool BattleCameraNormal::GetFocusPoint(const Fighter* f, Vector3* out) const {
    if (!f || !out) return false;
    const FighterMotion* motion = f->motion;
    const int cue = motion ? motion->signalEvents.signal : 0;
    if (cue >= 10 && cue <= 28) {
        *out = CameraMath::Node(f, cue - 9);
        return true;
    }
    // A cue from 4 to 9 replaces the attack's own flags: cue 6 gives 0x04, the root raised by the
    // target height. When several bits are set, the first test below wins.
    uint32_t flags = cue >= 4 && cue <= 9 ? kCueFlags[cue - 4] : motion ? uint32_t(motion->attack.flags) & 0xFFFF : 0;
    const float size = f->bodyScale ? f->bodyScale->GetNodeScale(0) : 1.0f;
    Vector3 p = CameraMath::Root(f);
    if (flags & 0x20) {
        p = CameraMath::Node(f, 5);
    } else if (flags & 0x40) {
        // In the last quarter of a down motion the camera moves from node 3 to node 5: with length
        // 40, from frame 30 on.
        const bool late = motion && motion->IsDownKind() && motion->frame >= motion->length * 0.75f;
        p = CameraMath::Node(f, late ? 5 : 3);
    } else if (flags & 0x04) {
        p.y += ParamInt(kTargetHeight) * size;
    } else if (flags & 0x08) {
        p.y += ParamInt(kLowTargetHeight) * size;
    } else if (flags & 0x10) {
        p.y += 2.0f * size;
    } else {
        // Takes only x and z from the node. The height comes from the root, so up and down
        // movement of the node does not shake the view.
        const Vector3 chest = CameraMath::Node(f, 5);
        p.x = chest.x;
        p.z = chest.z;
        p.y += ParamInt(kTargetHeight) * size;
    }
    *out = p;
    return false;
}

// Follows the local player unless that fighter is out of play or the judge's last entry names
// someone outside the player's pair. The result may be null, and CollectPoints then finds no
// fighters.
void BattleCameraNormal::ChooseFocus() {
    BattleManager* m = BattleManager::Current();
    Fighter* player = CameraPlayerFighter();
    if (player && (player->flags & kOutOfPlay)) {
        Fighter* watched = CameraSlotFighter(watchedSlot);
        // When the watched fighter drops out too, ad hoc mode 2 moves on to its opponent; other
        // battles take the other slot of the player's pair (0 and 1 swap).
        if (watched && (watched->flags & kOutOfPlay)) {
            if (m && m->IsAdhocMode2())
                watchedSlot = watched->opponent ? watched->opponent->slot : watchedSlot;
            else
                watchedSlot = (m ? m->playerSlot : 0) ^ 1;
        } else if (m && m->IsAdhocMode2() && SpectatorNextPressed()) {
            // Searches from the next slot round to the watched one itself, so the choice stays put
            // when nobody else is in play.
            for (int i = 1; i <= BattleFighterManager::kCount; ++i) {
                const int slot = (watchedSlot + i) % BattleFighterManager::kCount;
                Fighter* f = CameraSlotFighter(slot);
                if (f && !(f->flags & (kOutOfPlay | kFighterWithdrawn))) {
                    watchedSlot = slot;
                    break;
                }
            }
        }
        focus = CameraSlotFighter(watchedSlot);
        return;
    }
    if (CameraDecided() && m && m->judge && m->judge->eventCount > 0) {
        // The judge's last entry names the fighter to look at, frame by frame.
        const BattleJudge::Event& last = m->judge->events[m->judge->eventCount - 1];
        Fighter* f = CameraSlotFighter(last.attackerSlot);
        if (f && f != player && (!player || f != player->opponent)) {
            // Asks for the snap only the first time; later frames ease as usual.
            if (!decidedFocus) {
                decidedFocus = f;
                SharedCameraState().requestFlags |= kCameraSnap;
            }
            focus = f;
            return;
        }
    }
    focus = player;
}

// Gathers the followed fighter and its opponent in slot order, then swaps so that A is the
// followed one. With the followed fighter in slot 1 and the opponent in slot 0, the opponent is
// found first and the pair is swapped.
void BattleCameraNormal::CollectPoints() {
    Vector3* points[2] = {&pointA, &pointB};
    uint8_t* exact[2] = {&exactA, &exactB};
    Fighter** fighters[2] = {&fighterA, &fighterB};
    int n = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount && n < 2 && focus; ++slot) {
        Fighter* f = CameraSlotFighter(slot);
        if (!f || (f->flags & kFighterWithdrawn)) continue;
        if (f != focus && f != focus->opponent) continue;
        *exact[n] = GetFocusPoint(f, points[n]) ? 1 : 0;
        *fighters[n] = f;
        ++n;
    }
    // With one fighter missing, B stands in for it: 10 units ahead of the followed fighter while
    // the entry queue brings someone in, otherwise a fixed point at height 10.
    if (n < 2) {
        if (n == 1 && EntryBringsFighterIn() && focus && focus->facing) {
            Vector3 ahead;
            DirectionFromAngle(&ahead, focus->facing->Yaw(), 10.0f);
            pointB = Vector3{pointA.x + ahead.x, pointA.y, pointA.z + ahead.z};
        } else {
            pointB = Vector3{0.0f, 10.0f, 0.0f};
        }
    }
    if (pointA.y < 0.0f) pointA.y = 0.0f;
    if (pointB.y < 0.0f) pointB.y = 0.0f;
    if (fighterA != focus) {
        std::swap(pointA, pointB);
        std::swap(exactA, exactB);
        std::swap(fighterA, fighterB);
    }
}

// Sets the modifiers for the later steps. A spread action takes precedence over lying, so a lying
// fighter in actions 43 to 46 does not count as ground. If both fighters ask for special framing,
// A's request wins.
void BattleCameraNormal::ClassifyPair() {
    spread = ground = false;
    for (Fighter* f : {fighterA, fighterB}) {
        if (!f) continue;
        const int id = CameraMath::ActionIdOf(f);
        const bool spreadAction = id >= 43 && id <= 46;
        if (spreadAction) spread = true;
        if (id == 31 || id == 33 || id == 34 || (!spreadAction && (f->flags & kFighterLying))) ground = true;
    }
    special = nullptr;
    if (fighterA && (fighterA->flags & kSpecialFraming)) {
        special = fighterA;
        specialPoint = pointA;
    } else if (fighterB && (fighterB->flags & kSpecialFraming)) {
        special = fighterB;
        specialPoint = pointB;
    }
    // Makes the other fighter A when the followed one is special, so from here on A need not be
    // the focus. The special point was copied before the swap and still belongs to the special
    // fighter.
    if (special && special == focus) {
        std::swap(pointA, pointB);
        std::swap(exactA, exactB);
        std::swap(fighterA, fighterB);
    }
}

// Finds the distance at which half the pair's spread fills half the field of view: 20 apart at 40
// degrees gives 10 / tan 20, about 27.5. The angle is the vertical one, so the wider screen leaves
// a margin at the sides. The modifiers that follow are applied in order, the maximum after all but
// the player's hold.
void BattleCameraNormal::UpdateDistance(float dt, bool snap, int type) {
    BattleCameraState& s = SharedCameraState();
    // A pair on one point has no spread to fit: without the guard a field of
    // view of 0 makes it 0 / 0 and the eye NaN for good.
    const float halfSpread = DistanceXZ(&pointA, &pointB) * 0.5f;
    float d = halfSpread > 0.0f ? halfSpread / std::tan(s.fieldOfView * 0.5f * CameraMath::kDegToRad) : 0.0f;
    float minimum = ParamInt(kMinDistance);
    float rate = FrameBlend(0.1f, dt);
    if (const BattleTimeScale* ts = RunningTimeScale()) {
        const float factor = ParamFloat(kTimeScaleDistance + size_t(ts->kind) * 4);
        d *= factor;
        minimum *= factor;
        rate = FrameBlend(0.2f, dt);
    }
    // Sets both values, so the minimum cannot push the close view out again.
    if (type == 1) d = minimum = 6.0f;
    float h = std::max(d, minimum);
    if (ground) h = std::max(h, ParamFloat(kGroundMinDistance));
    if (spread) h *= 1.25f;
    if (special && type != 5) h *= 10.0f;
    // Kept before the maximum is applied, because UpdateEye needs the real spread for its pitch.
    rawDistance = h;
    const float maximum = ParamInt(kMaxDistance);
    const float range = ParamInt(kFarRange);
    // Past the maximum the camera stops backing away and moves in by up to 5 while the ratio goes
    // from 0 to 1: halfway through the range it is 2.5 inside the maximum. The ratio is stale when
    // far is false, so test far first.
    if (h > maximum) {
        far = true;
        // A far range of 0 would divide by zero: the far mode is then whole.
        farRatio = range > 0.0f ? std::min(std::max(h - maximum, 0.0f), range) / range : 1.0f;
        h = maximum - farRatio * 5.0f;
    } else {
        far = false;
    }
    // Applied after the maximum, so a hold on the player may exceed it.
    if (HoldsPlayer()) h *= 1.5f;
    s.distance = snap ? h : s.distance + (h - s.distance) * rate;
}

void BattleCameraNormal::UpdateTarget(float dt, bool snap, int type) {
    BattleCameraState& s = SharedCameraState();
    // Weight of point A: 1 if only A is exact, 0 if only B is, and the midpoint when both or
    // neither are.
    const float w = (exactA && !exactB) ? 1.0f : (exactB && !exactA) ? 0.0f : 0.5f;
    Vector3 t = CameraMath::Lerp(pointB, pointA, w);
    float rate = FrameBlend(0.15f, dt);
    if (far) {
        Vector3 dir = CameraMath::Sub(pointB, pointA);
        dir.y = 0.0f;
        Vec3NormalizeSafe(&dir);
        // When both no longer fit, the target lies at a fixed reach from A towards B, so A stays
        // in the picture: a maximum of 50 at 40 degrees gives 50 x tan 20, about 18.
        const float reach = ParamInt(kMaxDistance) * std::tan(s.fieldOfView * 0.5f * CameraMath::kDegToRad);
        t.x = pointA.x + dir.x * reach;
        t.z = pointA.z + dir.z * reach;
    } else {
        if (const BattleTimeScale* ts = RunningTimeScale()) {
            // Kind 0 looks at the slowed fighter's body, kind 2 at the point
            // its opponent strikes with. Kind 1 takes "the height that the
            // fighter's current action supplies", and no fighter action
            // supplies one, so it keeps the pair's point.
            if (ts->kind == 0 && ts->fighter) t = CameraMath::Node(ts->fighter, 1);
            if (ts->kind == 2 && ts->fighter && ts->fighter->opponent && ts->fighter->opponent->motion) {
                // Parts 17 to 28 map to attack points 1 to 12; any other part keeps the pair's
                // point.
                const int part = ts->fighter->opponent->motion->attack.hits[0].part;
                if (part >= 17 && part <= 28) GetAttackPointPosition(&t, ts->fighter->opponent, part - 16);
            }
            rate = FrameBlend(ParamFloat(kTimeScaleRate + size_t(ts->kind) * 4), dt);
        }
        if (type == 1) t = CameraMath::Mid(CameraMath::Node(fighterA, 1), CameraMath::Node(fighterB, 1));
    }
    if (special && !CameraDecided()) t = CameraMath::Lerp(t, specialPoint, 0.5f);
    if (ground) t.y += ParamFloat(kGroundTargetRaise);
    // Comes after the time scale so that its slower rate wins.
    if (focusActive && focusFighter) {
        t = CameraMath::Mid(t, CameraMath::Node(focusFighter, focusNodeIndex));
        rate = FrameBlend(0.05f, dt);
    }
    // Type 5 leaves the target where it was; only a snap moves it, though the height limit below
    // still applies.
    if (type == 5 && !snap) t = s.target;
    s.target = snap ? t : CameraMath::Lerp(s.target, t, rate);
    if (s.target.y < 2.0f) s.target.y = 2.0f;
}

// Aims at right angles to the line from A to the target, choosing of the two sides the one nearer
// the current yaw so the camera does not cross the line. With yaw 100 and side heading -90 the
// difference is 170, so the side flips to 90.
void BattleCameraNormal::UpdateYaw(float dt, bool snap) {
    BattleCameraState& s = SharedCameraState();
    float b = AngleAdd(AngleToXZ(&pointA, &s.target), -90.0f);
    // In the far framing the camera swings up to 70 degrees towards A. At full ratio it stands 90
    // + 70 = 160 degrees off the line, almost behind A.
    float offset = far ? -70.0f * farRatio : 0.0f;
    float rate = FrameBlend(0.03f, dt);
    // A snap takes the side from the flip request, not from the old yaw, which may belong to
    // another shot.
    if (snap) {
        flipped = (s.requestFlags & kCameraFlip) != 0;
        rate = 1.0f;
    } else {
        flipped = std::fabs(AngleDiff(s.yaw, b)) > 90.0f;
    }
    if (flipped) {
        b = AngleAdd(b, 180.0f);
        offset = -offset;
    }
    // Unlocked, the input yaw follows the side heading; locked, it takes the camera yaw if asked
    // to keep it and otherwise stays as it was.
    if (!lockYaw)
        inputYaw = b;
    else if (keepInputYaw)
        inputYaw = s.yaw;
    sideHeading = b;
    // Returns only after the input yaw and side heading are stored, since UpdateEye and callers
    // still read them while the camera yaw rests.
    if (InGrappleStep(fighterA, false) || InGrappleStep(fighterB, false) || keepInputYaw) return;
    float goal;
    if (HoldsPlayer()) {
        goal = AngleAdd(inputYaw, AngleAdd(holdHeading, 180.0f));
        rate = FrameBlend(0.09f, dt);
    } else {
        goal = AngleAdd(b, offset);
    }
    // Goes the short way round: from 170 to -170 it turns by 20 degrees, not by -340.
    s.yaw = AngleAdd(s.yaw, AngleDiff(goal, s.yaw) * rate);
}

// Each case picks pitch, heading, radius and blend; a blend of 1 puts the eye straight on its
// goal. A negative pitch raises the eye: -15 degrees at radius 40 lifts it by about 10.4.
void BattleCameraNormal::UpdateEye(float dt, bool snap, int type) {
    BattleCameraState& s = SharedCameraState();
    float pitch, eyeYaw, r = s.distance, c = 1.0f, floor = ParamFloat(kMinEyeHeight);
    if (CameraDecided() && type == 4) {
        eyeYaw = Quantised(AngleAdd(sideHeading, flipped ? 70.0f : -70.0f));
        c = FrameBlend(0.015f, dt);
        // The pitch flattens with distance: about -14 degrees at 40 and -45 at 10.
        pitch = special ? -15.0f : std::atan2(-10.0f, s.distance) * CameraMath::kRadToDeg;
    } else if (type == 5) {
        pitch = 18.0f;
        eyeYaw = AngleAdd(s.yaw, 60.0f);
        r = s.distance * 0.65f;
        floor = 4.0f;
    } else if (type == 8) {
        const float goal = AngleAdd(AngleAdd(orbitReference, 180.0f), orbitSide ? -30.0f : 30.0f);
        // Covers a tenth of the remaining angle per update: with 30 degrees to go it turns 3, then
        // 2.7. The result is also stored as the shared yaw, replacing what UpdateYaw just wrote.
        orbitHeading += AngleDiff(goal, orbitHeading) * 0.1f;
        s.yaw = orbitHeading;
        eyeYaw = Quantised(orbitHeading);
        pitch = -6.0f;
        c = FrameBlend(0.1f, dt);
    } else {
        const float minimum = ParamInt(kMinDistance);
        const float span = ParamInt(kMaxDistance) + ParamInt(kFarRange) - minimum;
        const float nearPitch = ParamInt(kNearPitch), farPitch = ParamInt(kFarPitch);
        // Blends from the near to the far pitch over the distance before the maximum, so the view
        // keeps tilting in the far framing. With minimum 20, maximum 50 and range 50, a distance
        // of 60 is halfway.
        pitch = nearPitch + (farPitch - nearPitch) * (span > 0.0f ? Clamp01((rawDistance - minimum) / span) : 0.0f);
        if (type == 1) {
            pitch = 0.0f;
        } else if (special) {
            c = FrameBlend(0.4f, dt);
        } else if (HoldsPlayer()) {
            pitch = -15.0f;
            c = FrameBlend(0.1f, dt);
        } else if (BossHoldsCamera()) {
            pitch = -15.0f;
            c = FrameBlend(0.2f, dt);
            scriptHold = true;
        } else if (scriptHold) {
            SetEase(0.1f, 1.025f);
            scriptHold = false;
        }
        eyeYaw = Quantised(s.yaw);
        // While easing runs, it overrides the blend chosen above. Types 5 and 8 do not come here,
        // so their updates leave the easing where it stands.
        if (easeFactor < 1.0f) {
            c = easeFactor * std::pow(easeGrowth, dt);
            easeFactor = c;
        }
    }
    Vector3 e = CameraMath::Add(s.target, CameraMath::Rotate(Vector3{0.0f, 0.0f, r}, pitch, eyeYaw));
    // Raises the lowest allowed eye height during spread actions: up to 5 units in 50 frames, and
    // back down ten times slower so the view does not drop at once.
    heightBoost = spread ? std::min(heightBoost + 0.1f * dt, 5.0f) : std::max(heightBoost - 0.01f * dt, 0.0f);
    if (e.y < floor + heightBoost) e.y = floor + heightBoost;
    // Last of the blend choices, so special framing always moves slowly until the battle is
    // decided.
    if (special && !CameraDecided()) c = FrameBlend(0.01f, dt);
    s.eye = snap ? e : CameraMath::Lerp(s.eye, e, c);
}

void BattleCameraNormal::Update(float dt) {
    BattleCameraState& s = SharedCameraState();
    const int type = s.type;
    // The hold ends as soon as its fighter leaves the hold steps. Easing starts here because the
    // hold's distance and pitch end at once and the eye would otherwise jump.
    if (holdActive && !InGrappleStep(holdFighter, true)) {
        holdActive = false;
        keepInputYaw = false;
        SetEase(0.1f, 1.025f);
    }
    // Settled before anything else because distance and target both use the field of view.
    if (SnapRequested()) {
        s.fieldOfView = ParamInt(kDefaultFov);
    } else if (focusActive) {
        // Dividing by the frames left gives an even zoom: from 50 to 40 with 10 frames left it
        // moves 1 degree per frame. The check for 0 must stay before the division.
        focusFrames -= dt;
        if (focusFrames <= 0.0f)
            focusActive = false;
        else
            s.fieldOfView += (kDefaultFieldOfView - s.fieldOfView) / focusFrames * dt;
    } else {
        s.fieldOfView += (ParamInt(kDefaultFov) - s.fieldOfView) * FrameBlend(0.06f, dt);
    }
    // Cleared first because CollectPoints fills in only the fighters it finds; last frame's would
    // otherwise stay in the pair.
    exactA = exactB = 0;
    fighterA = fighterB = nullptr;
    ChooseFocus();
    // The first decided focus asks for a snap.
    const bool snap = SnapRequested();
    CollectPoints();
    ClassifyPair();
    UpdateDistance(dt, snap, type);
    UpdateTarget(dt, snap, type);
    UpdateYaw(dt, snap);
    UpdateEye(dt, snap, type);
    Finish(fighterA, fighterB, nullptr);
}
