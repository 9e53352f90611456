/*
 * Carries one stage weapon through lying, being held, thrown, dropped, kicked and broken. The
 * state bits decide what applies; Hold, Release and the placement calls set them and start a
 * motion, whose attack data times the descent, the landing and the hit window. Animate advances
 * that motion and moves the eight box corners, keeping the previous ones. Step reads the clock and
 * both corner sets for landings and throw hits, while the collision and kick checks shift the
 * weapon afterwards through MoveBy or start a new motion. The type and kind tables supply the
 * numbers.
 */
#include "scene/battle/weapon/BattleWeapon.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstring>

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Trace.h"
#include "host/ObjectManager.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// The type table: kind, rest motion, damage bonus, hit box (x max, x min,
// y max, y min, z max, z min), grip height, durability (-1 unbreakable),
// impact cue, type bits, rest height, broken-off piece type.
struct TypeRow {
    // Row number in kKindRows, which holds the motions shared by the kind.
    int kind;
    uint32_t restMotion;
    // Added to the motion's hit damage before the factors; it may be negative.
    int damageBonus;
    float box[6];
    float grip;
    int durability;
    int impactCue;
    // Bit 0x1 answers IsFixed and keeps the weapon from being kicked, 0x2 lets it push apart from
    // other weapons, and 0x4 and 0x8 answer the two throw picks.
    uint32_t bits;
    float restHeight;
    // Type that Wear drops in place of the broken weapon, 0 for none.
    int piece;
};
// Indexed by type. Row 0 is the neutral row RowOf falls back on. Types 25 to 27 form a chain: 25
// breaks into 26, 26 into 27, and 27 leaves no piece.
const TypeRow kTypes[BattleWeapon::kTypeCount] = {
    {0, 0, 0, {0, 0, 0, 0, 0, 0}, 0, -1, 0, 0, 0, 0},
    {1, 0x8C332B80, 0, {0.15f, -0.15f, 0.25f, -0.25f, 4.05f, -5.15f}, 0, 400, 41, 15, -0.1f, 0},
    {1, 0x8C332B83, 0, {0.65f, -0.65f, 0.6f, -0.6f, 4.32f, -5.24f}, -0.1f, 400, 36, 15, -0.1f, 0},
    {1, 0x8C332B82, 0, {1.85f, -1.85f, 1.85f, -1.85f, 1.75f, -4.75f}, -1.7f, 500, 40, 14, 1.6f, 0},
    {2, 0x8C332B85, 0, {0.61f, -0.61f, 0.55f, -0.55f, 1.55f, -2.0f}, 0, 300, 37, 15, 0, 0},
    {2, 0x8C332B84, 1, {-0.13f, -0.68f, -0.39f, -1.8f, -1.17f, -1.63f}, 0, 300, 39, 3, 0, 0},
    {2, 0x8C332B87, 0, {0.61f, -0.61f, 0.55f, -0.55f, 1.55f, -2.0f}, 0, 300, 37, 15, 0, 0},
    {3, 0x8C332B86, 0, {4.0f, -4.0f, 3.0f, -4.95f, 4.5f, -0.5f}, 0, 600, 38, 6, 0, 0},
    {3, 0x8C332B89, 0, {4.0f, -4.0f, 8.8f, -5.3f, 2.5f, -2.5f}, -1.9f, 600, 40, 6, 1.9f, 0},
    {3, 0x8E6C6703, 0, {2.48f, -3.42f, 7.4f, -5.85f, 3.0f, -3.0f}, -2.0f, 600, 40, 6, 1.9f, 0},
    {3, 0x0B168DDC, 0, {2.5f, -2.5f, 5.0f, -5.0f, 3.1f, -3.1f}, -2.6f, 500, 38, 6, 2.6f, 0},
    {1, 0x8C332B83, 0, {0.8f, -0.8f, 1.45f, -1.45f, 0.9f, -5.2f}, -0.8f, 400, 40, 15, 0, 0},
    {4, 0x0B168DDE, 0, {0.3f, -0.3f, 0.3f, -0.3f, 4.3f, -5.4f}, -0.2f, 400, 39, 15, 0.2f, 0},
    {6, 0x8C332B80, 0, {0.03f, -0.03f, 1.15f, -0.17f, 3.48f, -5.9f}, 0, -1, 39, 3, 0.2f, 0},
    {4, 0x0B168DD8, 0, {0.38f, -0.38f, 0.33f, -0.33f, 4.15f, -5.2f}, -0.3f, 500, 41, 15, 0.3f, 0},
    {4, 0x0B168DD9, 0, {0.16f, -0.16f, 0.22f, -0.29f, 5.0f, -5.5f}, 0, 500, 41, 15, 0.3f, 0},
    {1, 0x8C332B80, 0, {0.13f, -0.13f, 0.13f, -0.13f, 1.63f, -5.0f}, -0.4f, 1000, 41, 3, 0, 0},
    {5, 0x0B168DDB, 0, {1.95f, -1.95f, 9.8f, -8.2f, 0.13f, -0.13f}, 1.5f, 400, 41, 2, 0, 0},
    {5, 0x0B168DD4, -2, {2.5f, -2.5f, -1.3f, -4.6f, 2.0f, -2.0f}, -0.4f, 300, 38, 6, 1.9f, 0},
    {5, 0x0B168DD5, 0, {2.6f, -2.6f, -0.53f, -6.4f, 2.26f, -2.26f}, -0.8f, 400, 37, 2, 0, 0},
    {5, 0x8E6C670B, 0, {3.14f, -3.14f, 1.25f, -5.53f, 3.14f, -3.14f}, -1.1f, 400, 40, 6, 2.6f, 0},
    {5, 0x8E6C670A, 0, {2.8f, -2.8f, 3.48f, -5.0f, 1.7f, -1.7f}, 1.5f, 400, 40, 6, 1.5f, 0},
    {5, 0x8E6C6709, 0, {2.17f, -2.17f, 1.7f, -5.94f, 2.17f, -2.17f}, -0.1f, 400, 38, 2, 0, 0},
    {5, 0x8E6C6708, 0, {2.96f, -2.96f, 2.0f, -5.75f, 2.87f, -2.87f}, -1.0f, 400, 40, 6, 2.5f, 0},
    {5, 0x8E6C670F, 0, {2.0f, -1.87f, -1.73f, -5.23f, 1.96f, -1.96f}, -0.4f, 400, 38, 2, 0, 0},
    {3, 0x0B168DDC, 0, {7.0f, -9.95f, 6.92f, -5.0f, 2.87f, -2.87f}, -0.6f, 300, 38, 2, 1.0f, 26},
    {3, 0x0B168DDC, 0, {7.0f, -9.95f, 5.95f, -5.0f, 2.87f, -1.9f}, -0.6f, 300, 38, 2, 1.0f, 27},
    {3, 0x0B168DDC, 0, {3.4f, -4.35f, 0.66f, -6.38f, 2.24f, -0.2f}, -0.2f, 300, 38, 2, 0.4f, 0},
};
const uint32_t kModelKeys[BattleWeapon::kTypeCount] = {
    0,          0xFF3B0F82, 0xFB3C1DCD, 0xBF400C28, 0x9A9F6916, 0x5BE26A3F, 0x8419880C, 0x238B55FA, 0x4F507C75, 0x5464A0F2,
    0x9D38ECCB, 0xE0F7A2E4, 0xCE410A2E, 0x0145B2CB, 0x18AAD774, 0xAD44CE1F, 0x98E96D13, 0x50169F90, 0x9BE32CBD, 0xA0989BCE,
    0x9830B32B, 0x90612064, 0x5BFD4BC1, 0xFF4A6682, 0x1F5B2B4F, 0xC7753721, 0x5E454BDC, 0xEE63FCF7,
};
// The kind table: fighter hold, bystander hold, drop (also the bounce),
// knocked away, throw, the seven play motions, kicked; reference type of
// the grip height, the K1 count, bounce height drop, footprint scale.
struct KindRow {
    uint32_t hold, bystanderHold, drop, knocked, thrown;
    // A zero key means the kind has no such motion, and PlayMotion then leaves the current one
    // running.
    uint32_t play[7];
    uint32_t kicked;
    // TargetHeight measures a type's grip against the grip of this type.
    int referenceType;
    int count;
    float bounceDrop;
    // Factor on the horizontal reach of the box corners when UpdateRadius sets the collision
    // radius.
    float footprintScale;
};
const KindRow kKindRows[BattleWeapon::kKindCount] = {
    {0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
    {0xED6ABF6F, 0xC604CB02, 0xED6ABF6A, 0xED6ABF6B, 0xED6ABF68,
     {0x5BBDF8C6, 0x5BBDF8C5, 0x5BBDF8C4, 0x5BBDF8C3, 0x5BBDF8C2, 0x5BBDF8C1, 0x5BBDF8C0}, 0x9E9ED739, 2, 4, 16.5f, 0.5f},
    {0xDE7808D0, 0x05DDFD3D, 0xDE7808D5, 0xDE7808D4, 0xDE7808D7,
     {0x7024CF79, 0x7024CF7A, 0x7024CF7B, 0x7024CF7C, 0x7024CF7D, 0x7024CF7E, 0x7024CF7F}, 0x2D43F106, 5, 4, 16.0f, 1.0f},
    {0xABF199F5, 0xF63CC328, 0xABF199F0, 0xABF199F1, 0xABF199F2,
     {0x1A44D36C, 0x1A44D36F, 0x1A44D36E, 0x1A44D36E, 0x1A44D368, 0x1A44D36B, 0x1A44D36A}, 0x648FFC83, 7, 3, 13.5f, 0.8f},
    {0xF6A1D896, 0x64468EFB, 0xF6A1D893, 0xF6A1D892, 0xF6A1D891,
     {0x884E9F3F, 0x884E9F3C, 0x884E9F3D, 0x884E9F3A, 0x884E9F3B, 0x884E9F38, 0x884E9F39}, 0x19870DE0, 15, 4, 16.0f, 0.5f},
    {0x95208B92, 0x4AD5627F, 0x95208B97, 0x95208B96, 0x95208B95,
     {0x26CD523B, 0x26CD5238, 0x26CD5239, 0x26CD5239, 0x26CD523F, 0x26CD523C, 0x26CD523D}, 0xDC822884, 21, 3, 13.0f, 0.8f},
    {0x26D9D0BC, 0x22CD6901, 0x26D9D0B9, 0x26D9D0B8, 0x26D9D0BB,
     {0xB88696C5, 0xB88696C6, 0xB88696C7, 0, 0xB88696C1, 0xB88696C2, 0xB88696C3}, 0x6DC715CA, 2, 3, 16.5f, 0.5f},
};
constexpr uint32_t kPieceMotionA = 0xFF73DC53;
constexpr uint32_t kPieceMotionB = 0xFF73DC56;
constexpr int kBreakEffect = 23;
constexpr int kThrowHitEventFlag = 25;  // the player's thrown weapon struck
constexpr int kCounterStance = 5;
constexpr int kCatchAction = 67;
constexpr uint32_t kWeaponHitFront = 0x8000;
constexpr uint32_t kThrowKind = 0x400000;
// While either flag is set, ApplyThrowHit records the contact but takes no health.
constexpr uint32_t kWeaponDecidedOrShown = 0x2000 | 0x4000;
constexpr uint32_t kSwitchSilentWeapons = 0x400;
// Corner pairs whose edges sweep a throw.
const int kSweepEdges[4][2] = {{2, 6}, {5, 3}, {1, 4}, {2, 7}};
// Body points in the order they are tested. The first one met ends the sweep, so the order decides
// which hit point is reported.
const int kSweepPoints[] = {1, 3, 5, 15, 18, 7, 11};

// hostcore's weapon-wear switch: every weapon's construction turns it on.
uint8_t gWeaponWear = 0;

bool ValidType(int type) { return type > 0 && type < BattleWeapon::kTypeCount; }
// An invalid type reads row 0 instead of running off the table; KindOf does the same for kinds.
const TypeRow& RowOf(int type) { return kTypes[ValidType(type) ? type : 0]; }
const KindRow& KindOf(int kind) { return kKindRows[(kind > 0 && kind < BattleWeapon::kKindCount) ? kind : 0]; }
Vector3 AddVec(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Lerp3(const Vector3& a, const Vector3& b, float t) {
    return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Least distance from p to the segment a-b.
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vector3 ap{p.x - a.x, p.y - a.y, p.z - a.z};
    // This is the squared length, which is what the projection below divides by; no root is
    // needed.
    const float len = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    // A segment of no length takes t = 0, so the result is the plain distance to a.
    float t = len > 0.0f ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / len : 0.0f;
    // Clamping keeps the nearest point on the segment: from (13,4,0) to the segment
    // (0,0,0)-(10,0,0), t = 1.3 becomes 1 and the distance is 5.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const Vector3 q = Lerp3(a, b, t);
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
bool InPlay(const Fighter* f) {
    // Both flags must be set, hence the comparison with the whole mask instead of a test for
    // non-zero.
    return f && f->slot >= 0 && (f->flags & (kFighterPresent | kFighterReady)) == (kFighterPresent | kFighterReady);
}
}  // namespace

BattleWeapon::BattleWeapon()
    : model(nullptr),
      type(0),
      state(0),
      holder(nullptr),
      lastHolder(nullptr),
      kicker(nullptr),
      bystander(nullptr),
      lastBystander(nullptr),
      durability(0),
      fullDurability(0),
      motionKey(0),
      rootStep(0.0f),
      rootFrames(0),
      motionTime(0),
      motionLength(0),
      motionRate(1.0f),
      motionSpeed(1.0f),
      attack{},
      position{0, 0, 0},
      anchor{0, 0, 0},
      localCorners{},
      corners{},
      cornersBefore{},
      base{0, 0, 0},
      height(0),
      rotation{0, 0, 0},
      radius(1.0f),
      alpha(1.0f),
      struck{nullptr, nullptr, nullptr},
      hitPoint{0, 0, 0} {
    gWeaponWear = 1;
}

BattleWeapon::~BattleWeapon() { ReleaseModel(); }

// Prepares the weapon for a type without touching its model, base, height or rotation. An invalid
// type becomes type 0.
void BattleWeapon::Init(int weaponType) {
    type = ValidType(weaponType) ? weaponType : 0;
    const TypeRow& row = RowOf(type);
    BattleManager* m = BattleManager::Current();
    // In this mode type 11 gets a single point of durability, the value IsAdhocShortLived looks
    // for.
    durability = fullDurability = (type == 11 && m && m->IsAdhocMode2()) ? 1 : row.durability;
    state = 0;
    holder = lastHolder = kicker = nullptr;
    bystander = lastBystander = nullptr;
    motionKey = 0;
    rootStep = 0.0f;
    rootFrames = 0;
    motionTime = motionLength = 0;
    for (Fighter*& s : struck) s = nullptr;
    // Bit 0 of the corner number picks the lower x, bit 1 the lower y and bit 2 the lower z.
    // Corner 5 is thus x min, y max, z min. kSweepEdges relies on this numbering.
    for (int i = 0; i < 8; ++i)
        localCorners[i] = Vector3{row.box[(i & 1) ? 1 : 0], row.box[(i & 2) ? 3 : 2], row.box[(i & 4) ? 5 : 4]};
    UpdatePlacement();
    // UpdatePlacement has just saved the corners of the previous use as the old ones. Without this
    // copy, the first sweep would run from wherever they were.
    for (int i = 0; i < 8; ++i) cornersBefore[i] = corners[i];
    UpdateRadius();
}

void BattleWeapon::SetModel(Figure* figure) {
    // The weapon gives its present figure back to the object manager before it takes the new one,
    // which it releases in turn.
    ReleaseModel();
    model = figure;
    if (!model) return;
    const Vector3 one{1, 1, 1}, zero{0, 0, 0};
    model->SetScale(&one);
    model->SetRotation(&zero);
    model->SetPosition(&zero);
}

void BattleWeapon::ReleaseModel() {
    if (model) GetObjectManager()->Release(model);
    model = nullptr;
}

int BattleWeapon::GetKind() const { return RowOf(type).kind; }
int BattleWeapon::GetDamageBonus() const { return RowOf(type).damageBonus; }
int BattleWeapon::GetKindCount() const { return KindOf(GetKind()).count; }
uint32_t BattleWeapon::ModelKey(int t) { return ValidType(t) ? kModelKeys[t] : 0; }
bool BattleWeapon::IsFixed() const { return (RowOf(type).bits & 0x1) != 0; }
bool BattleWeapon::IsThrowPickA() const { return (RowOf(type).bits & 0x4) != 0; }
bool BattleWeapon::IsThrowPickB() const { return (RowOf(type).bits & 0x8) != 0; }

bool BattleWeapon::IsAdhocShortLived() const {
    BattleManager* m = BattleManager::Current();
    return type == 11 && durability == 1 && m && m->IsAdhocMode2();
}

// Restarts the clock and replaces the root movement and attack data with those of the key. A zero
// or unknown key gives length 0, so the motion ends as soon as time advances past zero.
void BattleWeapon::StartMotion(uint32_t key) {
    motionKey = key;
    motionTime = 0;
    MotionRef ref;
    BattleManager* m = BattleManager::Current();
    const bool found = key && m && MotionLibrary::Find(m->motionLibrary, &ref, key) && ref;
    // Motion time runs in half frames: a motion of 30 frames has length 60. AdvanceMotion and
    // RootTravel halve it again.
    motionLength = found ? float(ref->GetFrameCount() * 2) : 0.0f;
    rootStep = found ? ref->GetRootStep() : 0.0f;
    rootFrames = found ? ref->GetRootFrames() : 0;
    std::memset(&attack, 0, sizeof(attack));
    // Default rate in case no attack data is decoded for this key.
    attack.rate = 1.0f;
    // The model plays it: its root node carries the weapon's flight.
    if (model) model->SetMotion(found ? ref : MotionRef(), 0);
    if (m && m->motionAppend) m->motionAppend->DecodeAttackData(key, &attack, motionLength);
    // Hold and the rest placements keep this decoded rate. Release and PlayMotion set it back to 1
    // after the call.
    motionRate = attack.rate;
    motionSpeed = 1.0f;
    // kMotionStarted makes the next AdvanceMotion leave the clock at 0, so the motion's first pose
    // is shown.
    state = (state & ~kMotionEnded) | kMotionStarted;
}

void BattleWeapon::Hold(Fighter* by) {
    // Assigned whole, which drops lying, laid, thrown and similar bits. It must precede
    // StartMotion, which adds its own bit to the state.
    state = kInUse | kHeld;
    holder = by;
    bystander = nullptr;
    kicker = nullptr;
    StartMotion(KindOf(GetKind()).hold);
}

void BattleWeapon::HoldByBystander(const CrowdMember* who) {
    state = kInUse | kHeld | kHeldByBystander;
    // Without a fighter as holder, placement and anchor follow the bystander instead, and Wear
    // falls back to its default.
    holder = kicker = nullptr;
    bystander = who;
    StartMotion(KindOf(GetKind()).bystanderHold);
    HostTrace::Event("BattleWeapon::HoldByBystander", type, who ? who->index : -1);
}

// Lets go of the weapon and starts the flight chosen by how: 0 dropped, 1 knocked away, 2 thrown,
// 3 and 4 a falling piece. Other values clear the holder but start no motion.
void BattleWeapon::Release(int how, float speed) {
    // Read now because the bit is cleared below, before the throw case needs it.
    const bool fromBystander = (state & kHeldByBystander) != 0;
    state &= ~(kHeld | kReleased);
    // The former holder stays known during the flight: throw hits skip and credit this fighter,
    // and the anchor follows the body.
    lastHolder = holder;
    lastBystander = bystander;
    holder = kicker = nullptr;
    bystander = nullptr;
    state &= ~kHeldByBystander;
    const KindRow& kind = KindOf(GetKind());
    const auto fromHolder = [&]() {
        if (lastHolder && lastHolder->body) base = lastHolder->body->position;
        // The weapon is turned half a circle from the holder: a yaw of 30 gives 210 before
        // wrapping. With no former holder the base stays as it was and the yaw is 180.
        rotation = Vector3{0, AngleWrap(lastHolder ? lastHolder->GetYaw() + 180.0f : 180.0f), 0};
    };
    uint32_t key = 0;
    bool motion = true;
    switch (how) {
    case 0:
        state |= kDropped;
        fromHolder();
        key = kind.drop;
        break;
    case 1:
        state |= kKnocked;
        fromHolder();
        key = kind.knocked;
        break;
    case 2:
        state |= kThrown;
        // A new throw may strike anyone again, so the list of those already hit starts empty.
        for (Fighter*& s : struck) s = nullptr;
        if (fromBystander) {
            state |= kBystanderThrow;
            if (lastBystander) {
                base = lastBystander->position;
                rotation = Vector3{lastBystander->angles[0], lastBystander->angles[1], lastBystander->angles[2]};
            }
            height = 0.0f;  // from the bystander's feet, where its flight ends too
            // No new motion: the bystander's hold motion carries the flight,
            // in step with the bystander's throw.
            motionSpeed = speed;
            // motionTime is left alone here, so the flight goes on from the point the hold motion
            // has reached.
            motionRate = 1.0f;
            motion = false;
        } else {
            fromHolder();
            key = kind.thrown;
        }
        break;
    case 3:
    case 4:
        state |= kPieceFalling;
        // A piece starts from the arena's origin, so its place comes from its motion and the
        // current height alone.
        base = Vector3{0, 0, 0};
        rotation = Vector3{0, 180.0f, 0};
        key = how == 3 ? kPieceMotionA : kPieceMotionB;
        break;
    default:
        motion = false;
        break;
    }
    if (!motion) return;
    StartMotion(key);
    // Set after StartMotion, which would otherwise overwrite speed and rate.
    motionSpeed = speed;
    motionRate = 1.0f;
}

void BattleWeapon::PlayMotion(int n, float speed) {
    if (n < 0 || n > 6) return;
    // Kind 6 has no key at index 3, so asking for it leaves the running motion untouched.
    const uint32_t key = KindOf(GetKind()).play[n];
    if (!key) return;
    StartMotion(key);
    motionSpeed = speed;
    motionRate = 1.0f;
}

// Takes one blow's wear off the durability and returns true when that broke the weapon. The
// holder's own heldWeapon pointer and flag are not changed here.
bool BattleWeapon::Wear(bool hit, bool breakNow) {
    // Negative durability marks an unbreakable type. A blow that missed costs nothing.
    if (durability < 0 || !hit || !gWeaponWear) return false;
    if (breakNow) {
        durability = 0;
    } else {
        BattleManager* m = BattleManager::Current();
        // Without a holder or skill table a blow costs 100, so a weapon with durability 300 breaks
        // on the third.
        const int wear = (m && m->skillTable && holder) ? m->skillTable->GetWeaponWear(holder) : 100;
        durability -= wear;
    }
    // The trace follows a weapon's wear blow by blow, to its break.
    HostTrace::Event("BattleWeapon::Wear", type, holder ? holder->slot : -1, durability < 0 ? 0 : durability);
    if (durability > 0) return false;
    // Break clears the holder, and the piece below still needs it.
    Fighter* by = holder;
    Break(false);
    const int piece = RowOf(type).piece;
    BattleManager* m = BattleManager::Current();
    if (piece && m && m->weapons) {
        if (BattleWeapon* p = m->weapons->FindFree(piece)) {
            p->ResetFlags(true);
            // The piece is made to look held by the same fighter, because Release takes the
            // starting place and yaw from the holder. Calling Release first would drop it wherever
            // the piece last was.
            p->holder = by;
            p->state |= kHeld;
            p->Release(0, 1.0f);
        }
    }
    return true;
}

void BattleWeapon::Break(bool silent) {
    BattleManager* m = BattleManager::Current();
    if (!silent && m && m->effects) m->effects->SpawnOneShot(kBreakEffect, &position, nullptr);
    // Replacing the whole state ends any hold, flight or kick. The effect above uses position,
    // which stays as it was.
    state = kBroken;
    holder = kicker = nullptr;
    HostTrace::Event("BattleWeapon::Break", type, silent ? 1 : 0);
}

// Lays the weapon down as a fixed part of the scene: kLaid keeps other weapons and walking
// fighters from pushing it, though a kick still moves types that are not fixed. The bits are added
// to the state, so kInUse has to be set elsewhere.
void BattleWeapon::PlaceAtRest(const Vector3& at, const Vector3& rot) {
    base = at;
    rotation = rot;
    height = 0;
    state |= kLying | kLaid;
    StartMotion(RowOf(type).restMotion);
}

// Places a resting weapon as PlaceAtRest does but without kLaid, so it can be pushed aside.
void BattleWeapon::PlaceOnItem(const Vector3& at, const Vector3& rot) {
    rootStep = 0.0f;
    base = at;
    rotation = rot;
    height = 0;
    state |= kLying;
    StartMotion(RowOf(type).restMotion);
}

// Ends a flight at once: the weapon takes its type's rest height and the clock jumps to the
// motion's end, so the next pose shown is the last one.
void BattleWeapon::Land() {
    state = kInUse | kLying | kMotionEnded;
    height = RowOf(type).restHeight;
    motionTime = motionLength;
}

float BattleWeapon::GetDurabilityRatio() const {
    // Unbreakable weapons, and those not given a full value, count as whole.
    if (durability < 0 || fullDurability <= 0) return 1.0f;
    // With 150 left of 400 the ratio is 0.375.
    const float ratio = float(durability) / float(fullDurability);
    return ratio < 1.0f ? ratio : 1.0f;
}

void BattleWeapon::SetAlpha(float a) {
    // Values are held to 0..1, and type 13 stays opaque whatever is asked. The result is kept even
    // when there is no model to show it.
    alpha = (a < 1.0f && type != 13) ? (a > 0.0f ? a : 0.0f) : 1.0f;
    if (!model) return;
    model->SetTranslucent(alpha < 1.0f ? 1 : 0);
    model->SetOpacity(alpha);
}

void BattleWeapon::PlayImpactSound(int cue) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->sound || (m->SwitchWord() & kSwitchSilentWeapons)) return;
    // A negative cue stands for the type's own impact cue.
    m->sound->PlayCue(cue < 0 ? RowOf(type).impactCue : cue);
}

// Base, centre and corners move together: the base so that the next UpdatePlacement keeps the
// shift, the others so that later checks in the same step see it. cornersBefore stays, so a
// throw's sweep covers the shift too.
void BattleWeapon::MoveBy(const Vector3& by) {
    position = AddVec(position, by);
    base = AddVec(base, by);
    for (Vector3& c : corners) c = AddVec(c, by);
}

float BattleWeapon::GetHighestCorner() const {
    float h = corners[0].y;
    for (const Vector3& c : corners) h = c.y > h ? c.y : h;
    return h;
}

float BattleWeapon::GetLowestCorner() const {
    float h = corners[0].y;
    for (const Vector3& c : corners) h = c.y < h ? c.y : h;
    return h;
}

// Puts a flying weapon into a fighter's hand. A fighter who already holds one is left alone, since
// heldWeapon has room for one.
void BattleWeapon::CatchFlying(Fighter* fighter) {
    if (!fighter || (fighter->flags & kFighterHoldsWeapon)) return;
    // Who threw it (-1: a bystander) and how far into its flight it was taken.
    HostTrace::Event("BattleWeapon::CatchFlying", type, fighter->slot, lastHolder ? lastHolder->slot : -1,
                     int(motionTime));
    fighter->flags |= kFighterHoldsWeapon;
    fighter->heldWeapon = this;
    // Hold replaces the throw state, so no further throw hit is looked for.
    Hold(fighter);
    if (fighter->action) fighter->action->ChangeActionLocked(kCatchAction);
}

bool BattleWeapon::IsMotionTimeIn(float a, float b, float dt) const {
    // The end is widened by one step so that a short window is not jumped over. With window 10 to
    // 11 and a step of 2, time goes from 9 to 11, and 11 < 13 still counts.
    return motionTime >= a && motionTime < b + motionRate * motionSpeed * dt;
}

// Height offset at which a flight comes down. Type 3 has grip -1.7 and its reference type 2 has
// -0.1, so it lands at 1.6; the reference type itself lands at its own grip.
float BattleWeapon::TargetHeight() const {
    if (state & kBystanderThrow) return 0.0f;
    const int reference = KindOf(GetKind()).referenceType;
    if (reference != type) return RowOf(reference).grip - RowOf(type).grip;
    return RowOf(type).grip;
}

// Brings a released weapon down to its target height and turns a finished flight or kick into a
// lying weapon. It relies on motionTime and kMotionEnded as AdvanceMotion left them.
void BattleWeapon::UpdateFlight(float dt) {
    if (IsReleased()) {
        const bool ended = (state & kMotionEnded) != 0;
        if (state & kPieceFalling) {
            // A falling piece vanishes when its motion ends, without effect, and does not become a
            // weapon lying on the ground.
            if (ended) Break(true);
            return;
        }
        const float g = TargetHeight();
        const float descent = float(attack.frameSetC[0]);
        const float landing = float(attack.frameSetC[2]);
        // The clock before this step, rebuilt so that the landing sound plays on the step that
        // crosses the landing time and not on later ones.
        const float before = motionTime - motionRate * motionSpeed * dt;
        if (motionTime >= landing) {
            height = g;
        } else if (motionTime >= descent) {
            const float left = landing - motionTime;
            // Each step closes one part in left of the remaining gap: with 10 left and a gap of 5
            // it moves 0.5. The floor of 1 closes the whole gap at the end and avoids dividing by
            // zero.
            height += (g - height) / (left > 1.0f ? left : 1.0f);
        }
        if (before < landing && motionTime >= landing) PlayImpactSound(-1);
        if (ended) {
            // The motion's travel goes into the base before the weapon counts as lying, or a
            // weapon without a root node would lose that travel when its next motion starts.
            SettleRoot();
            state = kInUse | kLying | kMotionEnded;
        }
        return;
    }
    if ((state & kKicked) && (state & kMotionEnded)) {
        SettleRoot();
        // With the kicker forgotten, the same fighter can kick the weapon again.
        kicker = nullptr;
        state = kInUse | kLying | kMotionEnded;
    }
}

bool BattleWeapon::WasStruck(const Fighter* f) const {
    for (const Fighter* s : struck)
        if (s == f) return true;
    return false;
}

// Looks for a fighter in the throw's path during the first hit's window. One step strikes at most
// one fighter, and one throw strikes nobody twice.
void BattleWeapon::UpdateThrowHits(float dt) {
    if (!(state & kThrown)) return;
    const AttackHit& entry = attack.hits[0];
    if (!IsMotionTimeIn(float(entry.start), float(entry.end), dt)) return;
    int free = 0;
    while (free < kStruck && struck[free]) ++free;
    // A full list ends the search: there would be no room to remember another victim.
    if (free >= kStruck) return;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    const bool bystander = (state & kBystanderThrow) != 0;
    // Room for the thrower's opponent plus four fighters, so kCount must not exceed 4.
    Fighter* order[5] = {};
    int n = 0;
    // The opponent is tried first and wins when several are within reach. Meeting the same fighter
    // again in the loop does no harm, because the first hit returns.
    if (!bystander && lastHolder && lastHolder->opponent) order[n++] = lastHolder->opponent;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) order[n++] = m->fighters->FighterGet(i);
    for (int i = 0; i < n; ++i) {
        Fighter* f = order[i];
        if (!InPlay(f) || f == lastHolder || WasStruck(f)) continue;
        if (f->flags & (kFighterWithdrawn | kFighterOut | kFighterFadingOut)) continue;
        Vector3 hit;
        if (!SweepHits(f, dt, &hit)) continue;
        // Marked before the hit is applied: a catch replaces the state through Hold, and setting
        // the bit afterwards would leave it on a held weapon.
        state |= kThrowStruck;
        struck[free] = f;
        const float before = f->health ? f->health->current : 0.0f;
        const int result = ApplyThrowHit(f, hit);
        // Whom a throw met and how: 2 caught, 1 struck (the health it took),
        // thrown by a fighter's slot or a bystander (-1).
        const int thrower = bystander ? -1 : (lastHolder ? lastHolder->slot : -1);
        HostTrace::Event("BattleWeapon::ThrowHit", type, f->slot, result, thrower,
                         int(before - (f->health ? f->health->current : 0.0f) + 0.5f));
        // A caught weapon is already in the fighter's hand with its hold motion running, so it
        // must not bounce. A guarded hit returns 1 and does.
        if (result == 1) BounceOff(f);
        return;
    }
}

// Tests four lines across the hit box, moved in sub-steps from their old to their new place,
// against spheres around the body points. This catches a fast throw that passes through a body
// between two steps.
bool BattleWeapon::SweepHits(const Fighter* f, float dt, Vector3* hit) const {
    if (!f || !f->body) return false;
    const int action = f->GetActionId();
    // During these actions, or while evading or lying, a throw passes the fighter by.
    if (action == 79 || action == 80 || action == 89 || action == 90) return false;
    if (f->flags & (kFighterEvadeHigh | kFighterEvadeLow | kFighterLying)) return false;
    // Two sub-steps per unit of dt: a dt of 1 tests the halfway position and the final one.
    const int n = int(2.0f * dt);
    const Vector3 from = (!(state & kBystanderThrow) && lastHolder && lastHolder->body)
                             ? lastHolder->body->position
                             : Vector3{base.x, base.y + 15.0f, base.z};
    // The box of the swept edges' corners: a point farther than its radius
    // outside it is near none of them. Only for finite, ordinary positions:
    // elsewhere a distance may come out as no number, and that counts as met.
    constexpr float kFar = 1.0e6f;
    // With no sub-steps there is nothing to bound. An unusual coordinate also clears this, and the
    // full test then runs for each point.
    bool boxed = n > 0;
    Vector3 low = corners[kSweepEdges[0][0]], high = low;
    for (const auto& edge : kSweepEdges)
        for (int k = 0; k < 4; ++k) {
            // The low bit of k picks the old or new position and the high bit picks the end of the
            // line. Interpolated ends lie between these corners, so the box covers the sub-steps
            // as well.
            const Vector3& c = (k & 1) ? cornersBefore[edge[k >> 1]] : corners[edge[k >> 1]];
            boxed = boxed && std::fabs(c.x) < kFar && std::fabs(c.y) < kFar && std::fabs(c.z) < kFar;
            low = Vector3{std::fmin(low.x, c.x), std::fmin(low.y, c.y), std::fmin(low.z, c.z)};
            high = Vector3{std::fmax(high.x, c.x), std::fmax(high.y, c.y), std::fmax(high.z, c.z)};
        }
    for (int point : kSweepPoints) {
        const Vector3& p = f->body->points[point];
        const float r = f->nodeRadii ? f->nodeRadii->Get(point) : 0.0f;
        if (boxed && std::fabs(p.x) < kFar && std::fabs(p.y) < kFar && std::fabs(p.z) < kFar) {
            // A sub-step's corner may round a little outside the box.
            const float reach = r + 1.0f;
            if (p.x < low.x - reach || p.x > high.x + reach || p.y < low.y - reach || p.y > high.y + reach ||
                p.z < low.z - reach || p.z > high.z + reach)
                continue;
        }
        // Of the four pairs, 2-6 is an edge of the box; the other three are diagonals across its
        // faces.
        for (const auto& edge : kSweepEdges)
            for (int s = 1; s <= n; ++s) {
                // t starts at 1/n because t = 0 is where the previous step ended.
                const float t = float(s) / float(n);
                const Vector3 a = Lerp3(cornersBefore[edge[0]], corners[edge[0]], t);
                const Vector3 b = Lerp3(cornersBefore[edge[1]], corners[edge[1]], t);
                // The comparison is written this way round so that a distance that is no number
                // falls through as a hit; testing for <= r instead would turn it into a miss.
                if (SegmentDistance(p, a, b) > r) continue;
                // On the sphere, toward the thrower.
                const float dx = from.x - p.x, dy = from.y - p.y, dz = from.z - p.z;
                const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                *hit = len > 0.0f ? Vector3{p.x + dx / len * r, p.y + dy / len * r, p.z + dz / len * r} : p;
                return true;
            }
    }
    return false;
}

// Settles what a throw does to the fighter it met, in this order: contact recorded, fight already
// decided, catch, guard, full hit. Returns 2 when the weapon was caught and 1 otherwise.
int BattleWeapon::ApplyThrowHit(Fighter* f, const Vector3& hit) {
    BattleManager* m = BattleManager::Current();
    const bool bystander = (state & kBystanderThrow) != 0;
    // A bystander's throw has no thrower, which skips the credit, the strength factors, the region
    // damage and the camera shake below.
    Fighter* thrower = bystander ? nullptr : lastHolder;
    if (thrower) {
        // The struck fighter turns to an enemy thrower, while a teammate's stray throw leaves the
        // opponent as it is. The last attacker is noted in both cases.
        if (!f->IsTeammate(thrower)) f->opponent = thrower;
        f->lastAttacker = thrower;
    }
    ActionOuch* ouch = f->action ? f->action->ouch : nullptr;
    uint32_t hitFlags = 0;
    const Vector3 from = thrower && thrower->body ? thrower->body->position : base;
    // Fills in the direction bits of hitFlags. It must run before the catch and guard tests, which
    // ask for the front bit.
    ActionAttack::SetHitDirection(f, &hitFlags, AngleToXZ(&from, &position));
    if (ouch) ouch->hitPoint = hit;
    hitPoint = hit;
    // The contact still counts as a strike, so the weapon bounces off even though no health is
    // lost.
    if (m && (m->flags & kWeaponDecidedOrShown)) return 1;
    const int action = f->GetActionId();
    const bool front = (hitFlags & kWeaponHitFront) != 0;
    const AttackHit& entry = attack.hits[0];
    // A catch needs the counter stance with its window open, a throw from the front and empty
    // hands.
    if (action == kCounterStance && front && f->action && f->action->guard && f->action->guard->IsCounterOpen() &&
        !(f->flags & kFighterHoldsWeapon)) {
        CatchFlying(f);
        return 2;
    }
    // Guarding stops a throw when the guard holds a weapon and faces it. An unarmed guard goes on
    // to the full hit. No health is taken on this path.
    if ((action == 3 || action == 4) && front && (f->flags & kFighterHoldsWeapon) && f->action) {
        if (f->action->guard) f->action->guard->SetGuardedStrike(kThrowKind, hitFlags, entry);
        f->action->ChangeActionLocked(4);
        return 1;
    }
    // Counts full hits on enemies; caught and guarded throws have returned above.
    if (thrower && !f->IsTeammate(thrower) && thrower->action && thrower->action->weapon)
        thrower->action->weapon->throwHits++;
    if (ouch) ouch->TakeHit(kThrowKind, hitFlags, entry);
    // Start of a product of factors, where a missing part counts as 1 and changes nothing.
    float factor = f->abilities ? f->abilities->Defence() : 1.0f;
    if (m && m->skillTable) factor *= m->skillTable->GetDamageTaken(f);
    if (m && m->difficulty) factor *= m->difficulty->GetEnemyLevelFactor9(f);
    if (m && m->items) factor *= m->items->DamageTakenFactor(f);
    // A thrower's weapon strength counts as in its swings; a bystander has none.
    if (thrower) {
        if (thrower->abilities) factor *= thrower->abilities->PunchPower();
        if (m && m->skillTable) factor *= m->skillTable->GetWeaponDamage(thrower);
    }
    // The bonus is added before scaling: hit damage 50 with type 5's bonus of 1 and a factor of
    // 1.2 gives 61.2.
    const float damage = float(entry.hitDamage + GetDamageBonus()) * factor;
    if (f->health) f->health->Add(false, -damage);
    if (ouch) ouch->damageDealt = damage;
    if (thrower) {
        // A region not yet worn down may give way at once, as the thrower's
        // weapon skills have it; the blow shakes the camera.
        bool instant = false;
        // The random draw is made for regions whose value is still below 1; for the others instant
        // stays false.
        if (m && m->skillTable && f->damage && f->damage->GetValueB(entry.damageSlot) < 1.0f)
            instant = BattleRandomChance(m->skillTable->GetWeaponStagger(thrower));
        if (f->damage) f->damage->BookHit(entry, instant, false);
        if (m && m->cameras && m->cameras->shake) m->cameras->shake->StartForHit(thrower, f, damage);
        if (m) m->SetPlayerFlag(m->eventFlags, thrower, kThrowHitEventFlag);
    }
    if (ouch) {
        int feedback = 1;
        const int reaction = ouch->ChooseReaction(&feedback);
        // A negative reaction leaves the fighter in the present action, although the health is
        // already gone.
        if (reaction >= 0 && f->action) {
            if (m && m->bossScript) m->bossScript->EndPowerEffect(f, true);
            f->action->ChangeActionLocked(reaction);
            if (bystander) ouch->weaponThrown = 1;
        }
    }
    // This cue belongs to the full hit; a guarded or caught type 11 has returned earlier without
    // it.
    if (type == 11 && m && m->sound) m->sound->PlayCue(61);
    return 1;
}

void BattleWeapon::BounceOff(Fighter* struckFighter) {
    // A bystander's throw has no fighter behind it: the one it struck is
    // whom it last belonged to.
    if ((state & kBystanderThrow) && struckFighter) lastHolder = struckFighter;
    // The drop starts from the centre at the moment of impact. The height is lowered by the kind's
    // own amount, and UpdateFlight later eases it to the target height.
    base = position;
    height -= KindOf(GetKind()).bounceDrop;
    // Dropping kThrown stops further throw hits. Losing kBystanderThrow as well brings back wall
    // collision and the ordinary target height.
    state = kInUse | kDropped;
    StartMotion(KindOf(GetKind()).drop);
}

void BattleWeapon::Step(float dt) {
    if (!IsInUse()) return;
    // The flight goes first: a throw that ends in this step is lying by the time hits are looked
    // for, so it strikes nobody.
    UpdateFlight(dt);
    UpdateThrowHits(dt);
}

// Pushes this weapon, not the other, out of an overlap on the ground plane. The other moves in a
// call made with the roles exchanged.
void BattleWeapon::SeparateFromWeapons(const BattleWeapon& other, float dt) {
    if (&other == this || !IsInUse() || !other.IsInUse()) return;
    if (!(RowOf(type).bits & 0x2) || !(RowOf(other.type).bits & 0x2)) return;
    if (state & (kHeld | kLaid | kThrown | kPieceFalling)) return;
    if (other.state & (kHeld | kThrown | kPieceFalling)) return;
    const float dx = position.x - other.position.x, dz = position.z - other.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float overlap = radius + other.radius - d;
    if (overlap <= 0.0f) return;
    // A laid weapon does not give way, so this one takes the whole overlap. With radii 3 and 2 at
    // distance 4 that is 1. Otherwise it takes the share FrameBlend allows.
    const float share = (other.state & kLaid) ? overlap : overlap * FrameBlend(0.5f, dt);
    // Two centres on the same spot give no direction, so the push goes along x instead of dividing
    // by zero.
    const Vector3 by = d > 0.0f ? Vector3{dx / d * share, 0, dz / d * share} : Vector3{share, 0, 0};
    MoveBy(by);
}

bool BattleWeapon::KickWindowOpen(const Fighter* f) {
    const FighterMotion* mo = f ? f->motion : nullptr;
    // A motion without a kick window decodes it as 0..0: no window.
    return mo && mo->attack.windowD[1] > mo->attack.windowD[0] &&
           mo->IsInFrameWindow(mo->attack.windowD[0], mo->attack.windowD[1]);
}

// Lets fighters shove or kick a loose weapon with their feet. Overlap outside a kick window moves
// it aside, while overlap during one sends it off.
void BattleWeapon::KickCheck() {
    if (!IsInUse() || IsFixed() || IsHeld() || (state & (kThrown | kPieceFalling))) return;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = m->fighters->FighterGet(i);
        if (!InPlay(f) || !f->push || (f->flags & (kFighterWithdrawn | kFighterLying))) continue;
        const Vector3 own = f->push->Centre();
        const float gap = DistanceXZ(&own, &position);
        // The footprint is an ellipse, so its radius is taken in the weapon's direction. With 3
        // there, a weapon radius of 2 and a gap of 4, the overlap is 1.
        const float overlap = EllipseRadiusToward(&f->push->footprint, &position) + radius - gap;
        if (overlap <= 0.0f) continue;
        if (!KickWindowOpen(f)) {
            // A gap of zero gives no direction to push in. The loop goes on after a shove, so the
            // next fighter is tested against the moved weapon.
            if (!(state & kLaid) && gap > 0.0f)
                MoveBy(Vector3{(position.x - own.x) / gap * overlap, 0, (position.z - own.z) / gap * overlap});
            continue;
        }
        // A kick lasts several steps, and the kicker check keeps one from being started afresh on
        // each. UpdateFlight clears the kicker when the motion ends.
        if (!(state & kLying) || kicker == f) continue;
        kicker = f;
        // The base keeps its ground height: taken from the centre, which
        // already stands at the rest height, the kicked weapon would lie
        // that much above the ground ever after.
        base = Vector3{position.x, base.y, position.z};
        height = RowOf(type).restHeight;
        // Points from the fighter to the weapon, so the kick travels away from the foot. The angle
        // is turned from radians to degrees, the unit of rotation.
        rotation = Vector3{0, AngleToXZ(&own, &position) * 180.0f / 3.14159265f, 0};
        StartMotion(KindOf(GetKind()).kicked);
        // Assigned after StartMotion to drop its kMotionStarted bit, and kLaid with it, so the
        // kicked weapon can be pushed from now on.
        state = kInUse | kLying | kKicked;  // the kick runs from this step on
        return;
    }
}

// Pushes a loose weapon out of the walls and lets a throw bounce off one. The path from anchor to
// the present centre is handed over too, so a wall the weapon has passed right through is still
// found.
void BattleWeapon::CollideStage(float dt) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->stage || !m->stage->collision.IsLoaded()) return;
    if (!IsReleased() && !(state & kLying)) return;
    if (IsHeldByBystander() || (state & kBystanderThrow)) return;
    Vector3 before{0, 0, 0};
    // Sum of the old corners; divided by 8 below, it gives the centre before the last placement.
    for (const Vector3& c : cornersBefore) before = AddVec(before, c);
    Vector3 centre = position;
    BattleStage::Contact list[3];
    const Vector3 push = m->stage->PushSphereOut(&centre, radius, anchor, nullptr, false, list);
    if (list[0].kind) {
        const float share = FrameBlend(1.0f, dt);
        MoveBy(Vector3{push.x * share, push.y * share, push.z * share});
        // A throw meeting a wall across its path before it lands bounces off.
        if ((state & kThrown) && motionTime < float(attack.frameSetC[2])) {
            // Faces and crossings carry a usable normal. Edges and corners use the contact's own
            // direction instead.
            const Vector3 n = (list[0].kind == 1 || list[0].kind == 4) ? list[0].face->normal : list[0].direction;
            const float hx = position.x - before.x / 8.0f, hz = position.z - before.z / 8.0f;
            const float hl = std::sqrt(hx * hx + hz * hz), nl = std::sqrt(n.x * n.x + n.z * n.z);
            // Cosine between the horizontal movement and the wall's normal: moving along (3,4) in
            // x and z against normal (0,1) gives 0.8. The absolute value makes both sides of a
            // face count, and a glancing throw stays below the limit and flies on.
            if (hl > 0.0f && nl > 0.0f && std::fabs((hx * n.x + hz * n.z) / (hl * nl)) > kWallBounceDot) {
                PlayImpactSound(-1);
                BounceOff();
            }
        }
    }
    anchor = position;
}

// Keeps the starting point for the next wall test. For a held weapon that is the body of whoever
// holds it, so a throw is tested from the thrower's place.
void BattleWeapon::UpdateAnchor(float dt) {
    if (!IsInUse() || (state & kPieceFalling)) return;
    if (IsReleased()) {
        // A bystander's throw flies clear of the walls until it lands or
        // bounces off someone.
        if (state & kBystanderThrow) return;
        CollideStage(dt);
        // Overrides the anchor CollideStage has just set, so the line tested next runs from the
        // thrower and not from the weapon's last place.
        if (lastHolder && lastHolder->body) anchor = lastHolder->body->position;
    } else if (IsHeldByBystander()) {
        anchor = bystander ? bystander->position : base;
    } else if (IsHeld() && holder && holder->body) {
        anchor = holder->body->position;
    } else if (state & kLaid) {
        anchor = position;
    } else {
        if (state & kLying) CollideStage(dt);
        // A loose weapon keeps its own centre as anchor, including the height, and skips the
        // levelling below.
        return;
    }
    anchor.y = 1.0f;
}

void BattleWeapon::AdvanceMotion(float dt) {
    if (!(state & kMotionStarted)) motionTime += motionRate * motionSpeed * dt;
    // The motion ends when time passes its length, not when it reaches it: at length 60 a time of
    // 60 still runs, and 61 is set back to 60 and ends.
    if (motionTime > motionLength) {
        motionTime = motionLength;
        state |= kMotionEnded;
    }
    if (model) model->SetMotionTime(0.5f, motionTime / 2.0f, motionTime);
    // Cleared at the end, so the clock starts moving with the next call.
    state &= ~kMotionStarted;
}

// How far the motion's root has moved by now, along the weapon's yaw. With a step of 0.5, time 40
// and yaw 90 that is 20 frames and 10 units along x.
Vector3 BattleWeapon::RootTravel() const {
    float frame = motionTime / 2.0f;
    if (frame < 0.0f) frame = 0.0f;
    // The root stands still after rootFrames even when the motion is longer.
    if (frame > float(rootFrames)) frame = float(rootFrames);
    const float rad = rotation.y * 3.14159265f / 180.0f;
    return Vector3{std::sin(rad) * rootStep * frame, 0.0f, std::cos(rad) * rootStep * frame};
}

// A landed flight keeps where its motion carried it. A model's root node
// stays posed at the motion's end and keeps it there by itself.
void BattleWeapon::SettleRoot() {
    if (HasRootNode()) return;
    base = AddVec(base, RootTravel());
    // The travel is now part of the base; leaving the step in place would add it a second time at
    // the next placement.
    rootStep = 0.0f;
}

bool BattleWeapon::HasRootNode() const {
    Vector3 root;
    return model && model->FindNode(ModelPack::kRootNodeKey, &root);
}

// A held weapon follows its holder's hand node when its model has the pack's
// root node; without a model (no pack) it sits at the holder's body raised by
// the grip height. Loose, it flies from its base as its motion's root moves
// (the motion turns it about the vertical only): the model is placed at the
// base and its posed root node carries it; without a model the motion's own
// root movement stands in for the node.
void BattleWeapon::UpdatePlacement() {
    Vector3 at = base;
    float yaw = rotation.y;
    Vector3 root{0, 0, 0};
    // The node is read in its present pose, so the model's motion time has to be set before this
    // runs, as Animate does.
    const bool rooted = model && model->FindNode(ModelPack::kRootNodeKey, &root);
    const bool inHand = IsHeld() && !IsHeldByBystander() && holder && holder->body;
    if (inHand) {
        // The body's node matrices are the model's, about the holder's feet;
        // its points are where those nodes stand in the arena. Taken from the
        // matrix, a held weapon hung at the arena's centre, wherever its
        // holder stood, and its swings met nobody.
        at = rooted ? holder->body->points[kHandNode] : holder->body->position;
        if (!rooted) at.y += RowOf(type).grip;
        yaw = holder->GetYaw();
    } else if (IsHeldByBystander() && bystander) {
        at = bystander->position;
        // Copied on each placement, so the bystander's last angles remain in rotation after the
        // weapon is let go.
        rotation = Vector3{bystander->angles[0], bystander->angles[1], bystander->angles[2]};
        yaw = rotation.y;
    } else {
        // Height counts for loose weapons; in a hand or with a bystander it is ignored.
        at.y += height;
    }
    const float rad = yaw * 3.14159265f / 180.0f;
    if (rooted) {
        // In a fighter's hand it is drawn to the fighter's size.
        const Vector3 scale = inHand && holder->bodyScale ? holder->bodyScale->whole : Vector3{1, 1, 1};
        const Vector3 turn{rotation.x * 3.14159265f / 180.0f, rad, rotation.z * 3.14159265f / 180.0f};
        model->SetScale(&scale);
        model->SetPosition(&at);
        model->SetRotation(&turn);
    }
    const float c = std::cos(rad), s = std::sin(rad);
    // The hit box hangs from the root node.
    if (rooted)
        at = Vector3{at.x + root.x * c + root.z * s, at.y + root.y, at.z - root.x * s + root.z * c};
    else if (!inHand && !IsHeldByBystander())
        at = AddVec(at, RootTravel());
    Vector3 sum{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // Saved just before being replaced, so the two sets are one placement apart. A second call
        // in the same step would shorten the path a throw sweeps.
        cornersBefore[i] = corners[i];
        const Vector3& l = localCorners[i];
        // Turns the corner about the vertical: at yaw 90 the local point (0,0,4) comes out at
        // (4,0,0).
        corners[i] = Vector3{at.x + l.x * c + l.z * s, at.y + l.y, at.z - l.x * s + l.z * c};
        sum = AddVec(sum, corners[i]);
    }
    // The centre is that of the box, which need not be where the base or the root node stands.
    position = Vector3{sum.x / 8.0f, sum.y / 8.0f, sum.z / 8.0f};
}

void BattleWeapon::UpdateRadius() {
    float best = 0.0f;
    for (const Vector3& c : corners) {
        const float dx = c.x - position.x, dz = c.z - position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        best = d > best ? d : best;
    }
    // The farthest corner's horizontal distance, scaled by kind: 4 units become 2 for kind 1 with
    // its scale of 0.5. Type 3 belongs to that kind but keeps the full distance.
    radius = best * (type == 3 ? 1.0f : KindOf(GetKind()).footprintScale);
}

void BattleWeapon::Animate(float dt) {
    if (!IsInUse()) return;
    // The order matters: the clock poses the model, the pose gives the corners and the corners
    // give the radius.
    AdvanceMotion(dt);
    UpdatePlacement();
    UpdateRadius();
}

// The model's own clock runs in every draw, shown or not.
void BattleWeapon::Draw(float dt) {
    if (!model) return;
    // dt counts sixtieths of a second, so a dt of 2 advances the model by a thirtieth.
    model->AdvanceTime(dt / 60.0f);
    if (!(state & kHidden)) model->Draw();
}
