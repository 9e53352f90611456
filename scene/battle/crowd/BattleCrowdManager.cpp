/*
 * Builds, runs and draws the bystanders around a fight. Build draws a guest, a spot group, models
 * and moods from the crowd's own generator, and PlaceMember turns each result into a member with a
 * figure, an idle motion and a base action. Each Update first refreshes the carrier's centre, then
 * lets every active member run its action, motion and head pitch. Fight events enter through
 * Excite and ReactToFighter, which only offer a change of action; each member decides whether its
 * present state allows it. Draw and UpdateFade use the position, angles and action that Update
 * left behind.
 */
#include "scene/battle/crowd/BattleCrowdManager.h"

#include <cmath>
#include <cstring>

#include "host/BattleRecords.h"
#include "host/Figure.h"
#include "host/Lighting.h"
#include "host/Matrix.h"
#include "host/Motion.h"
#include "host/NetState.h"
#include "host/ObjectManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kCrowdOffSwitch = 0x100000;
constexpr uint32_t kNoCrowdTurn = 0x2;
constexpr uint32_t kNoReaction = 0x2 | 0x2000 | 0x4000 | 0x10000;
constexpr float kWatchReach = 30.0f;
constexpr float kRetreatReach = 14.0f;
constexpr float kFrontArc = 60.0f;
constexpr float kRadians = 3.14159265f / 180.0f;
constexpr int kCheerCue = 45;
constexpr size_t kFadeMinimum = 708;
constexpr size_t kFadeNear = 712;
constexpr size_t kFadeFar = 716;
constexpr float kBoostedReactions = 1.4f;

// The balance table's crowd switches hold in an ad hoc battle only where the
// network state applies the balance.
bool BalanceApplies(const BattleManager* m) {
    // Outside an ad hoc battle, or with no battle manager, this is true without asking the network
    // state.
    return !(m && m->adhoc) || NetState::AppliesBalance(NetStatePtr, nullptr);
}

// Guests that stand as themselves; any other id stands as model 111.
constexpr int32_t kGuestIds[] = {11, 54, 80, 111, 112, 113, 114, 115, 116, 117, 434, 910};
constexpr int32_t kDefaultGuest = 111;

// Idle motions by list: plain idle, plain cheer, special idle, special cheer.
constexpr uint32_t kPlainIdle[2] = {0x24EE9B5E, 0xA3D1FD93};
constexpr uint32_t kPlainCheer[2] = {0xD0C5DA8B, 0xA198C217};
constexpr uint32_t kSpecialIdle[1] = {0x57750AB8};
constexpr uint32_t kSpecialCheer[1] = {0x1087C52B};

const Vector3 kPlainScale{0.955f, 0.955f, 0.955f};
const Vector3 kSpecialScale{0.89f, 0.89f, 0.89f};

// Turn and Look both stop on this test, so bodies and heads hold their pose while the flag is set
// or the intro runs.
bool WorldHoldsCrowdStill() {
    BattleManager* m = BattleManager::Current();
    return m && ((m->flags & kNoCrowdTurn) || (m->intro && m->intro->running));
}

Fighter* CrowdSlotFighter(int slot) {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->AliveFighterGet(slot) : nullptr;
}

const Vector3& Chest(const Fighter* f) { return f->body->points[FighterBody::kChestPoint]; }

float Frames() {
    BattleManager* m = BattleManager::Current();
    return m ? m->frameTicks : 0.0f;
}
}  // namespace

// The member.

CrowdMember::CrowdMember()
    : placement(nullptr),
      spot(nullptr),
      figure(nullptr),
      index(0),
      kind(0),
      excited(0),
      modelId(0),
      special(0),
      reactionRow(0),
      flags(0),
      position{0.0f, 0.0f, 0.0f},
      angles{0.0f, 0.0f, 0.0f},
      scale{1.0f, 1.0f, 1.0f},
      alpha(1.0f),
      actions(this),
      lookTarget(nullptr),
      mayLook(false),
      headPitch(0.0f),
      state(0),
      actionType(-1) {}

CrowdMember::~CrowdMember() { ReleaseFigure(); }

// Clearing the pointer lets this run again without releasing twice: PlaceMember calls it before
// creating a figure and the destructor calls it at the end.
void CrowdMember::ReleaseFigure() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void CrowdMember::ReturnToSpot() {
    if (spot) position = spot->position;
}

// The base action depends on the mood fixed at placement: excited members go back to cheering, the
// others to waiting. Inactive slots are left alone, so callers may loop over the whole ring.
void CrowdMember::RestartBaseAction() {
    if (!IsActive()) return;
    actions.ChangeAction(excited ? kCrowdExcite : kCrowdWait);
    actionType = actions.currentId;
}

void CrowdMember::ChooseIdleMotion() {
    BattleManager* m = BattleManager::Current();
    // Lists: kind 0 plain (0, 1); special (2, 3); other kinds plain keys (4, 5).
    const int group = kind == 0 ? 0 : special ? 2 : 4;
    // The mood adds one to the group, so a special, excited guest uses list 2 + 1 = 3. Kind 0
    // stays in group 0 even when special is set.
    const int list = group + (excited ? 1 : 0);
    const bool specialKeys = group == 2;
    const uint32_t* keys =
        specialKeys ? (excited ? kSpecialCheer : kSpecialIdle) : (excited ? kPlainCheer : kPlainIdle);
    // Lists 4 and 5 share the plain keys with lists 0 and 1 but keep their own last pick.
    const int n = specialKeys ? 1 : 2;
    int pick = BattleRandomInt(unsigned(n));
    int32_t* last = m && m->crowd ? &m->crowd->LastPick(list) : nullptr;
    // Steps past a repeat of the list's last pick. With two keys this makes the list alternate
    // after its first pick: a last pick of 0 gives 1 whether 0 or 1 is drawn. With one key (0 + 1)
    // % 1 is 0 again, so the repeat stands.
    if (last && pick == *last) pick = (pick + 1) % n;
    if (last) *last = pick;
    motion.idleMotion = keys[pick];
}

// A guest of kind 2 takes the player's fighter at whatever distance; the others take what
// FindLookTarget offers, which may be null. The head pitch starts again from level either way.
void CrowdMember::ChooseLookTarget() {
    if (!IsActive()) {
        lookTarget = nullptr;
        return;
    }
    headPitch = 0.0f;
    BattleManager* m = BattleManager::Current();
    lookTarget = kind == 2 ? (m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr) : FindLookTarget();
}

// Picks the fighter that needs the smallest turn from the present heading, not the nearest one.
// With fighters in reach at 40 degrees to the left and 5 to the right, the right one wins; on a
// tie the lower slot stays. Returns null when none is closer than kWatchReach.
Fighter* CrowdMember::FindLookTarget() const {
    Fighter* best = nullptr;
    float bestTurn = 0.0f;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = CrowdSlotFighter(slot);
        if (!f || !f->body || DistanceXZ(&position, &Chest(f)) >= kWatchReach) continue;
        const float turn = std::fabs(AngleDiff(AngleToXZ(&position, &Chest(f)), angles[1]));
        if (!best || turn < bestTurn) best = f, bestTurn = turn;
    }
    return best;
}

// Eases the body's heading towards a goal. Kind 2 follows its target without limits, other kinds
// follow theirs within reach and within the spot's arc, and a member without a target drifts back
// to the spot's heading at half the rate.
void CrowdMember::Turn() {
    if (WorldHoldsCrowdStill() || !IsActive()) return;
    float goal, rate;
    if (kind == 2) {
        if (!lookTarget || !lookTarget->body) return;
        goal = AngleToXZ(&position, &Chest(lookTarget));
        rate = 0.05f;
    } else if (lookTarget && lookTarget->body) {
        // A target out of reach is kept and the heading stays put, so the member resumes when that
        // fighter comes back.
        if (DistanceXZ(&position, &Chest(lookTarget)) >= kWatchReach) return;
        goal = AngleToXZ(&position, &Chest(lookTarget));
        if (spot) {
            // The arc is centred on the spot's heading, so half of it lies on each side. With
            // heading 90, arc 60 and a goal of 150, d is 60, beyond 30, and the goal becomes 120.
            const float d = AngleDiff(goal, spot->heading);
            if (std::fabs(d) > spot->turnArc * 0.5f)
                goal = AngleAdd(spot->turnArc * 0.5f * (d < 0.0f ? -1.0f : 1.0f), spot->heading);
        }
        rate = 0.05f;
    } else {
        // A newly found target is only stored here; turning towards it starts with the next call,
        // which takes the branch above with its reach and arc limits.
        if (Fighter* found = FindLookTarget()) {
            lookTarget = found;
            return;
        }
        goal = spot ? spot->heading : angles[1];
        rate = 0.025f;
    }
    // Moves by a share of the remaining difference, so the turn slows as it nears the goal.
    // AngleDiff and AngleAdd do the work because plain subtraction would go wrong where the angle
    // wraps.
    angles[1] = AngleAdd(angles[1], AngleDiff(goal, angles[1]) * FrameBlend(rate, Frames()));
}

// Turns at a fixed step and returns true once the heading is reached. From 10 towards 25 with a
// step of 10 it gives 20 and false, then 25 and true; landing exactly on the goal keeps it from
// swinging back and forth.
bool CrowdMember::TurnTowards(float heading, float maxStep) {
    const float d = AngleDiff(heading, angles[1]);
    if (std::fabs(d) <= maxStep) {
        angles[1] = heading;
        return true;
    }
    angles[1] = AngleAdd(angles[1], d < 0.0f ? -maxStep : maxStep);
    return false;
}

int CrowdMember::ChooseReaction() const {
    BattleManager* m = BattleManager::Current();
    if (!IsActive() || (flags & kFrozen)) return -1;
    // No reaction starts while one of the kNoReaction flags is set or the intro runs.
    if (m && ((m->flags & kNoReaction) || (m->intro && m->intro->running))) return -1;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = CrowdSlotFighter(slot);
        // One fighter with less than 0.1 health left is enough to rule out new reactions from the
        // whole crowd.
        if (f && f->health && f->health->current < 0.1f) return -1;
    }
    if (!placement) return -1;
    // A single roll decides between both reactions, so their chances add up instead of being
    // tested apart. With a throw chance of 0.3 and a pinion chance of 0.2, a roll of 0.25 throws,
    // 0.45 pinions and 0.8 does nothing. The boost of 1.4 moves the limits to 0.42 and 0.7.
    const float r = BattleRandom01();
    const float f = BalanceApplies(m) && BalanceTable::CrowdBoostEnabled(BalanceTablePtr) ? kBoostedReactions : 1.0f;
    float throwChance, pinionChance;
    if (kind == 2) {
        // Guests take their chances from their own row, the others from the placement's chances. A
        // row index past the table reads as zero percentages.
        const CrowdGuestRow row = placement->GuestRow(reactionRow);
        throwChance = float(row.throwPercent) / 100.0f;
        pinionChance = float(row.pinionPercent) / 100.0f;
    } else {
        throwChance = placement->ThrowChance();
        pinionChance = placement->PinionChance();
    }
    const int reaction = r <= throwChance * f                    ? kCrowdWeaponThrow
                         : r <= (throwChance + pinionChance) * f ? kCrowdPinionPosture
                                                                 : -1;
    // For the roads: the member, its reaction and the balance's boost.
    if (reaction >= 0) HostTrace::Event("CrowdMember::Reaction", index, reaction, f);
    return reaction;
}

// Only a member that is waiting, and whose base action is not already the cheer, can be roused;
// holds, retreats and other actions are never cut short by it.
void CrowdMember::TryExcite(float chance) {
    if (!IsActive() || excited || actions.currentId != kCrowdWait || !BattleRandomChance(chance)) return;
    actions.ChangeAction(kCrowdExcite);
    // Starts the cheer at its cheering step. This has to follow ChangeAction, since before it
    // current would still be the waiting action.
    actions.current->step = CrowdActionExcite::kCheerStep;
    actionType = kCrowdExcite;
}

// Makes a waiting or cheering member back off from a fighter closer than kRetreatReach and no more
// than kFrontArc to either side of its facing, a front of 120 degrees in all. A fighter behind the
// member causes no retreat.
void CrowdMember::CheckRetreat(const Fighter* f) {
    if (!IsActive() || !f || !f->body) return;
    if (actions.currentId != kCrowdWait && actions.currentId != kCrowdExcite) return;
    const Vector3& at = f->body->points[0];
    if (DistanceXZ(&position, &at) >= kRetreatReach) return;
    if (std::fabs(AngleDiff(AngleToXZ(&position, &at), angles[1])) > kFrontArc) return;
    actions.ChangeAction(kCrowdRetreat);
    actionType = kCrowdRetreat;
}

// Gives a figure node's place in the world: the node's translation is scaled like the figure,
// turned by the heading only, and its height is added afterwards. An inactive member, no figure or
// a node that is not found gives the zero vector, so callers cannot tell that from a node at the
// origin.
Vector3 CrowdMember::NodePosition(uint32_t nodeKey) const {
    Matrix4 node;
    if (!IsActive() || !figure || !figure->GetNodeMatrix(nodeKey, &node)) return Vector3{0.0f, 0.0f, 0.0f};
    const Vector3 local{node.m[12] * scale.x, node.m[13] * scale.y, node.m[14] * scale.z};
    Vector3 out;
    TransformOffsetXZ(&position, &local, &out, angles[1]);
    out.y += local.y;
    return out;
}

void CrowdMember::Look() {
    if (WorldHoldsCrowdStill() || !IsActive()) return;
    const float step = Frames();
    if (mayLook && lookTarget && lookTarget->body) {
        const Vector3 h = NodePosition(kLookNode);
        const Vector3& t = lookTarget->body->points[1];
        // Positive pitch looks down. A head 10 above its target at a distance of 10 wants 45
        // degrees; a is what is still missing from the present pitch.
        const float a = std::atan2(h.y - t.y, DistanceXZ(&h, &t)) / kRadians - headPitch;
        // Differences up to 15 degrees are ignored, so the head does not follow small moves. The
        // result is held between 20 degrees up and 40 down.
        if (std::fabs(a) > 15.0f) {
            headPitch += a * FrameBlend(0.05f, step);
            headPitch = headPitch < -20.0f ? -20.0f : headPitch > 40.0f ? 40.0f : headPitch;
        }
    } else {
        headPitch -= headPitch * FrameBlend(0.1f, step);
    }
    if (!figure) return;
    // Easing back alone would approach zero without reaching it. Under one degree the pitch
    // therefore snaps to level and the node's matrix is cleared, which hands the head back to the
    // motion.
    if (std::fabs(headPitch) < 1.0f) {
        headPitch = 0.0f;
        figure->ClearNodeMatrix(kLookNode, 1);
        return;
    }
    // Pitch about x on the look node.
    Matrix4 turn;
    Matrix::SetIdentity(&turn);
    const float c = std::cos(headPitch * kRadians), s = std::sin(headPitch * kRadians);
    turn.m[5] = c, turn.m[6] = s, turn.m[9] = -s, turn.m[10] = c;
    figure->SetNodeMatrix(kLookNode, &turn);
}

void CrowdMember::Update(float dt) {
    if (!IsActive()) return;
    // Permission to look lasts for one update: it has to be granted again while the actions run,
    // or Look eases the head back to level.
    mayLook = false;
    actions.Update(dt);
    motion.Advance();
    if (figure && motion.blendRemaining <= 0.0f) figure->EndBlend();
    BattleManager* m = BattleManager::Current();
    // On the carrier's stage the spot positions are offsets from the moving centre, so the
    // position is worked out anew each update. It must come before Look, which measures the head
    // from this position.
    if (m && m->startInfo && m->startInfo->stage == BattleCrowdManager::kCarrierStage && spot && m->crowd)
        position = Vector3{m->crowd->Centre().x + spot->position.x, m->crowd->Centre().y + spot->position.y,
                           m->crowd->Centre().z + spot->position.z};
    Look();
    // The random start counts only for the first update after a placement or a retry, so it is
    // dropped once the actions have seen it.
    flags &= ~kRandomStart;
    state = actions.current ? actions.current->step : 0;
    actionType = actions.currentId;
}

void CrowdMember::UpdateFade() {
    if (!IsActive() || !figure) return;
    float opacity = 1.0f;
    // While holding a fighter the member copies that fighter's opacity, so the two fade together;
    // otherwise the distance to the camera's eye decides.
    if (actions.currentId == kCrowdPinion) {
        const auto* hold = static_cast<const CrowdActionPinion*>(actions.Action(kCrowdPinion));
        if (hold->held && hold->held->fade) opacity = hold->held->fade->GetAlpha();
    } else {
        BattleManager* m = BattleManager::Current();
        Vector3 eye{0.0f, 0.0f, 0.0f};
        if (m && m->cameras) m->cameras->GetEyeAndTarget(&eye, nullptr);
        const float d = DistanceXZ(&position, &eye);
        const float minimum = BattleParameterTable::GetFloat(kFadeMinimum);
        const float nearD = BattleParameterTable::GetFloat(kFadeNear), farD = BattleParameterTable::GetFloat(kFadeFar);
        // Opacity climbs in a straight line from the minimum at the near distance to 1 at the far
        // one. For instance, with minimum 0.2, near 5 and far 15, a distance of 10 gives 0.2 + 0.5
        // * 0.8 = 0.6. If far is not beyond near the slope is skipped, which keeps the division
        // from meeting zero.
        if (d < nearD)
            opacity = minimum;
        else if (d > farD || farD <= nearD)
            opacity = 1.0f;
        else
            opacity = minimum + (d - nearD) / (farD - nearD) * (1.0f - minimum);
    }
    if (opacity < 0.0f) opacity = 0.0f;
    if (opacity > 1.0f) opacity = 1.0f;
    alpha = opacity;
    figure->SetOpacity(opacity);
    // Translucent drawing is switched on only below full opacity.
    figure->SetTranslucent(opacity < 1.0f ? 1 : 0);
}

void CrowdMember::Draw(LightSet* lights) {
    if (!IsActive() || (flags & kHidden)) return;
    if (figure) {
        // Angles are kept in degrees, while the figure is given radians.
        const Vector3 turn{angles[0] * kRadians, angles[1] * kRadians, angles[2] * kRadians};
        figure->SetRotation(&turn);
        figure->SetScale(&scale);
        figure->SetPosition(&position);
        // The motion counts two frames for each frame of the figure, so motion frame 30 shows
        // figure frame 15. The pose must be complete before the figure's Update, and that before
        // its Draw.
        figure->SetFrame(0, motion.frame * 0.5f);
        figure->SetBlendWeight(motion.blendWeight);
        figure->Update();
        if (lights) lights->Begin(&position);
        figure->Draw();
        if (lights) lights->End();
    }
}

// The manager.

BattleCrowdManager::BattleCrowdManager()
    : members_(nullptr),
      active_(false),
      lastPicks_{},
      listCounts_{},
      lists_{},
      centre_{0.0f, 0.0f, 0.0f},
      modelBlocks_(0) {
    members_ = SceneNewArray<CrowdMember>(kMemberCount);
    // -1 equals no valid pick, so the first choice from each list stands as drawn.
    for (int32_t& p : lastPicks_) p = -1;
}

BattleCrowdManager::~BattleCrowdManager() { Destroy(); }

void BattleCrowdManager::RegisterModelData(const void* data, uint32_t size) {
    GetObjectManager()->RegisterModelData(data, size);
    ++modelBlocks_;
}

void BattleCrowdManager::LoadModels(const void* a, uint32_t aSize, const void* b, uint32_t bSize) {
    RegisterModelData(a, aSize);
    RegisterModelData(b, bSize);
}

// Tests p against a 16-bit draw scaled to between 0 and just under 1. Certain outcomes return
// without drawing, so the number of draws depends on the placement data; two builds stay in step
// only with the same seed and the same data.
bool BattleCrowdManager::Chance(float p) {
    if (p <= 0.0f) return false;
    if (p >= 1.0f) return true;
    return p >= float(generator_.Next() & 0xFFFF) / 65536.0f;
}

// Returns an index below n by remainder: a draw of 40000 with n = 7 gives 2. An n of zero returns
// 0 without drawing.
uint32_t BattleCrowdManager::Pick(uint32_t n) {
    if (n == 0) return 0;
    return uint32_t(float(generator_.Next() & 0xFFFF)) % n;
}

// Picks a model variation evenly among those on offer and reports false, without a draw, if the
// list offers nothing. State 1 means not used yet and state 2 used before; other states are never
// offered.
bool BattleCrowdManager::PickModel(int list, int32_t* model, int* variation) {
    CrowdModelEntry* entries = lists_[list];
    const uint32_t count = listCounts_[list];
    // The first round sees only unused copies and the second only used ones, so a look repeats
    // only after the list has run out of fresh ones.
    for (uint8_t wanted = 1; wanted <= 2; ++wanted) {
        uint32_t offered = 0;
        for (uint32_t e = 0; e < count; ++e)
            for (int v = 0; v < CrowdModelEntry::kVariations; ++v) offered += entries[e].states[v] == wanted;
        if (offered == 0) continue;
        uint32_t pick = Pick(offered);
        for (uint32_t e = 0; e < count; ++e)
            for (int v = 0; v < CrowdModelEntry::kVariations; ++v) {
                // The state test must come first, because pick counts down only on matching
                // copies. A pick of 2 passes two of them and takes the third.
                if (entries[e].states[v] != wanted || pick-- != 0) continue;
                *model = entries[e].modelId;
                *variation = v;
                // Only an available copy becomes used: marking a variation
                // the data does not offer would offer it in the used round.
                for (uint32_t k = 0; k < count; ++k)
                    if (entries[k].modelId == *model && entries[k].states[v] == 1) entries[k].states[v] = 2;
                return true;
            }
    }
    return false;
}

// Fills slot i from scratch. The spot must not be null, and kind, special and excited have to be
// set before the idle motion and the base action are chosen, since those read them.
void BattleCrowdManager::PlaceMember(int i, const CrowdPlacementSet* p, const CrowdSpot* spot, int kind, int model,
                                     int variation, bool special, bool excited) {
    CrowdMember& mb = members_[i];
    mb.ReleaseFigure();
    mb.placement = p;
    mb.spot = spot;
    mb.index = i;
    mb.kind = kind;
    mb.modelId = model;
    mb.special = special ? 1 : 0;
    mb.excited = excited ? 1 : 0;
    mb.flags = CrowdMember::kActive | CrowdMember::kRandomStart;
    mb.reactionRow = 0;
    mb.figure = GetObjectManager()->CreateObject(model);
    if (mb.figure) mb.figure->SetVariant(variation);
    mb.ChooseIdleMotion();
    mb.position = spot->position;
    mb.angles[0] = mb.angles[2] = 0.0f;
    mb.angles[1] = spot->heading;
    mb.scale = special ? kSpecialScale : kPlainScale;
    mb.alpha = 1.0f;
    mb.RestartBaseAction();
    // The phase lies from 0 to just under 1. It comes from the crowd's generator, so each
    // placement costs one draw here.
    mb.motion.startPhase = float(generator_.Next() & 0xFFFF) / 65536.0f;
}

void BattleCrowdManager::FreeLists() {
    for (int l = 0; l < CrowdPlacementSet::kLists; ++l) {
        // The delete needs the count the array was allocated with, so the count is cleared only
        // afterwards.
        SceneDeleteArray(lists_[l], listCounts_[l]);
        listCounts_[l] = 0;
    }
}

bool BattleCrowdManager::IsGuestId(int32_t id) {
    for (int32_t guest : kGuestIds)
        if (guest == id) return true;
    return false;
}

// Places the guest first, in slot 0, then rolls whether there is a crowd at all and fills the
// other slots from one spot group. The order of the draws is part of the result: adding, dropping
// or moving one changes everything picked after it.
void BattleCrowdManager::Build(const CrowdPlacementSet* p) {
    active_ = false;
    if (!members_ || !p) return;
    BattleManager* m = BattleManager::Current();
    // The product wraps at 32 bits and the last bit is then set, so the seed is odd and never
    // zero: a shared value of 4 gives 13 and 5 gives 15.
    generator_.Seed(uint64_t(uint32_t(g_battleRandom.shared) * 3u | 1u));
    // The guest.
    int32_t guest = m && m->startInfo ? m->startInfo->supportChar : 0;
    if (guest != 0) {
        if (!IsGuestId(guest)) guest = kDefaultGuest;
        // Guests 11 and 80 take the plain scale and idle motions; the rest use the special ones.
        const bool special = guest != 11 && guest != 80;
        const bool excited = Chance(p->ExciteChance());
        const CrowdSpot* spot = p->GuestSpot(Pick(p->GuestSpotCount()));
        if (spot)
            PlaceMember(0, p, spot, 2, guest, 0, special, excited);
        else
            (void)Pick(0);
    }
    // A guest alone keeps the crowd active when the roll for the bystanders fails.
    active_ = members_[0].IsActive();
    if (!Chance(p->CrowdChance())) return;
    active_ = true;
    for (int l = 0; l < CrowdPlacementSet::kLists; ++l) {
        listCounts_[l] = p->ModelCount(l);
        lists_[l] = listCounts_[l] ? SceneNewArray<CrowdModelEntry>(listCounts_[l]) : nullptr;
        if (!lists_[l]) listCounts_[l] = 0;
        // These are working copies: PickModel marks used variations in them, and the placement
        // data stays as loaded for the next Build.
        for (uint32_t e = 0; e < listCounts_[l]; ++e) lists_[l][e] = p->Model(l, e);
    }
    const bool adhoc = m && m->adhoc;
    const uint32_t group = Pick(p->GroupCount());
    const uint32_t size = p->GroupSize(group);
    int placed = 0, extras = 0;
    // A group larger than the ring fills the 31 ordinary slots.
    for (uint32_t i = 1; i <= size && i < uint32_t(kMemberCount); ++i) {
        const CrowdSpot* spot = p->GroupSpot(group, i - 1);
        if (!spot || (adhoc && spot->noAdhoc)) continue;
        if (spot->extras && !(BalanceApplies(m) && BalanceTable::CrowdExtrasEnabled(BalanceTablePtr))) continue;
        int list = 0;
        bool special = false;
        if (spot->kind != 0) {
            // listBPercent is the chance of list 1; the rest goes to list 2, whose members are
            // special. At 30, about three in ten come from list 1. Spots of kind 0 use list 0
            // without this roll.
            special = !Chance(float(spot->listBPercent) / 100.0f);
            list = special ? 2 : 1;
        }
        int32_t model = 0;
        int variation = 0;
        const bool picked = PickModel(list, &model, &variation);
        const bool excited = Chance(p->ExciteChance());
        if (picked) {
            PlaceMember(int(i), p, spot, spot->kind, model, variation, special, excited);
            ++placed;
            if (spot->extras) ++extras;
        } else {
            (void)generator_.Next();  // the start phase's draw keeps the order
        }
    }
    // For the roads: the spot group and the bystanders placed on it, the
    // extras' spots among them.
    HostTrace::Event("BattleCrowdManager::Built", int(group), placed, extras);
    FreeLists();
}

// Keeps each member's model, figure and mood, and puts it back on its spot in its base action.
// Setting the flags outright also clears hidden and frozen.
void BattleCrowdManager::ResetForRetry() {
    if (!active_) return;
    for (int i = 0; i < kMemberCount; ++i) {
        CrowdMember& mb = members_[i];
        if (!mb.IsActive()) continue;
        mb.flags = CrowdMember::kActive | CrowdMember::kRandomStart;
        // A retry that cuts a hold or a retreat short would leave the
        // bystander where that motion took it for the rest of the battle.
        mb.ReturnToSpot();
        mb.RestartBaseAction();
    }
}

void BattleCrowdManager::RestartMembers() {
    if (!active_) return;
    for (int i = 0; i < kMemberCount; ++i) members_[i].RestartBaseAction();
}

void BattleCrowdManager::Destroy() {
    // The members go before the model data because their destructor releases the figures made from
    // it.
    if (members_) SceneDeleteArray(members_, kMemberCount);
    FreeLists();
    if (modelBlocks_ > 0) GetObjectManager()->ReleaseModelData();
    modelBlocks_ = 0;
    active_ = false;
}

// Stops Update and DrawMember when there is no crowd or the battle's switch word turns it off.
// Excite, ReactToFighter and FadeNearCamera test only for a built crowd.
bool BattleCrowdManager::Suppressed() const {
    if (!active_ || !members_) return true;
    BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kCrowdOffSwitch);
}

int BattleCrowdManager::UsedMembers() const {
    int n = 0;
    for (int i = 0; members_ && i < kMemberCount; ++i) n += members_[i].IsActive();
    return n;
}

void BattleCrowdManager::Update(float dt) {
    if (Suppressed()) return;
    BattleManager* m = BattleManager::Current();
    if (m && m->startInfo && m->startInfo->stage == kCarrierStage && m->stage) {
        // The stage that carries its crowd moves it with its carrier object.
        if (SceneObject* carrier = Scene::FindObject(m->stage->GetStageObject(), kCarrierObjectKey)) {
            Matrix4 frame;
            carrier->GetFrame(&frame);
            centre_ = Vector3{frame.m[12], frame.m[13], frame.m[14]};
        }
    }
    for (int i = 0; i < kMemberCount; ++i) members_[i].Update(dt);
}

void BattleCrowdManager::DrawMember(int index, LightSet* lights) {
    if (Suppressed()) return;
    if (CrowdMember* mb = GetMember(index)) mb->Draw(lights);
}

CrowdMember* BattleCrowdManager::GetMember(int index) {
    if (!members_ || index < 0 || index >= kMemberCount) return nullptr;
    return members_[index].IsActive() ? &members_[index] : nullptr;
}

CrowdMember* BattleCrowdManager::HolderOf(const Fighter* fighter) {
    for (int i = 0; fighter && members_ && i < kMemberCount; ++i) {
        CrowdMember& mb = members_[i];
        // What a pinion action holds counts only while that action is the current one, so the id
        // is tested before held is read.
        if (!mb.IsActive() || mb.actions.currentId != kCrowdPinion) continue;
        if (static_cast<CrowdActionPinion*>(mb.actions.Action(kCrowdPinion))->held == fighter) return &mb;
    }
    return nullptr;
}

// Hiding affects drawing only; hidden members go on updating.
void BattleCrowdManager::SetVisible(bool visible) {
    for (int i = 0; members_ && i < kMemberCount; ++i) {
        CrowdMember& mb = members_[i];
        if (!mb.IsActive()) continue;
        mb.flags = visible ? mb.flags & ~CrowdMember::kHidden : mb.flags | CrowdMember::kHidden;
    }
}

// A frozen member chooses no reaction, but its current action and motion run on.
void BattleCrowdManager::SetFrozen(bool frozen) {
    for (int i = 0; members_ && i < kMemberCount; ++i) {
        CrowdMember& mb = members_[i];
        if (!mb.IsActive()) continue;
        mb.flags = frozen ? mb.flags | CrowdMember::kFrozen : mb.flags & ~CrowdMember::kFrozen;
    }
}

void BattleCrowdManager::Excite(int volume, float damage) {
    if (!active_ || !members_) return;
    // Harder hits rouse more of the crowd: 20 damage gives 0.15 + 0.1 = 0.25, 50 gives 0.475, and
    // beyond 50 the chance jumps to 1.
    const float chance = damage <= 50.0f ? damage * 0.75f / 100.0f + 0.1f : 1.0f;
    for (int i = 0; i < kMemberCount; ++i) members_[i].TryExcite(chance);
    // A hit with no volume still has a 15 percent chance of a cheer. The sound is raised by 32 and
    // capped at 127, so 0 plays at 32 and 100 at 127.
    if (volume > 0 || BattleRandomChance(0.15f)) {
        const int cue = kCheerCue + BattleRandomInt(3);
        const int loudness = volume + 32 < 127 ? volume + 32 : 127;
        if (SePlayer* se = GetSePlayer()) se->PlayCueVolume(g_soundBanks.bankKeys[kBankBattle], cue, loudness);
    }
}

void BattleCrowdManager::ReactToFighter(const Fighter* fighter) {
    if (!active_ || !members_ || !fighter || !fighter->motion) return;
    // Bystanders back away only up to the attack's recover frame; later frames of the motion no
    // longer scare them.
    if (fighter->motion->frame > float(fighter->motion->attack.recoverFrame)) return;
    for (int i = 0; i < kMemberCount; ++i) members_[i].CheckRetreat(fighter);
}

void BattleCrowdManager::FadeNearCamera() {
    if (!active_ || !members_) return;
    for (int i = 0; i < kMemberCount; ++i) members_[i].UpdateFade();
}
