/*
 * Runs the battle's fixed pool of 16 weapons. Setup gathers types from the fighters' start
 * information, the stage layout and the stage groups, and AssignTypes gives each usable one the
 * next slot. Later hand-outs and placements search those slots by type, so they find nothing until
 * Setup has run. While active, Update moves the weapons first and then stores the player's closest
 * pickable one in nearest and index. Claimed weapons belong to unbroken stage groups and stay out
 * of ordinary hand-outs until ReleaseGroupProps brings them in.
 */
#include "scene/battle/weapon/BattleWeaponManager.h"


#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/Lighting.h"
#include "host/ObjectManager.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/camera/BattleCameraBase.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// While this bit is set in the battle's switch word, Update and Draw both return early, so weapons
// neither move nor show.
constexpr uint32_t kSwitchWeaponsOff = 0x80000;
constexpr int kSpecialBattleWeapon = 16;
const int32_t kSpecialBattles[] = {11000, 11010, 11020, 11030, 11040};
}  // namespace

BattleWeaponManager::BattleWeaponManager() : weapons(nullptr), packSize(0), textureSize(0), used(0) {
    weapons = SceneNewArray<BattleWeapon>(kCount);
    Reset();
}

BattleWeaponManager::~BattleWeaponManager() { Teardown(); }

// Clears only the pick result and switches updating on; the weapons, their types and used are
// untouched, which lets RetryReset call it mid-battle.
void BattleWeaponManager::Reset() {
    nearest = nullptr;
    index = -1;
    active = 1;
}

// The kind is asked of a weapon object, so a temporary one is given the type just for the
// question. The range check comes first, which keeps 0 and out-of-range values away from GetKind.
bool BattleWeaponManager::Allowed(int type, int allowedA, int allowedB) const {
    if (type <= 0 || type >= BattleWeapon::kTypeCount) return false;
    BattleWeapon probe;
    probe.type = type;
    const int kind = probe.GetKind();
    return kind == allowedA || kind == allowedB;
}

// Slots are handed out in order and not taken back, so used is both the next slot and the count so
// far. Once all 16 are gone the result is null, and the rest of the lists get no weapon.
BattleWeapon* BattleWeaponManager::Next(int type) {
    if (!weapons || used >= kCount) return nullptr;
    BattleWeapon* w = &weapons[used++];
    w->Init(type);
    w->SetModel(ModelPack::Create(BattleWeapon::ModelKey(type)));
    return w;
}

int BattleWeaponManager::AssignTypes(const int32_t* fighterTypes, int fighterCount, const int32_t* stageTypes,
                                     int stageCount, const int32_t* propTypes, int propCount, int allowedA,
                                     int allowedB) {
    // Counting restarts at slot 0, so a second call overwrites from the front; slots beyond the
    // new count keep what they had.
    used = 0;
    // List order is priority when slots run short: with 3 fighter weapons and 12 stage weapons,
    // one slot is left for props. Fighter types get only a range check here, because Setup has
    // already replaced the kinds the stage does not allow.
    for (int i = 0; i < fighterCount; ++i)
        if (fighterTypes[i] > 0 && fighterTypes[i] < BattleWeapon::kTypeCount) Next(fighterTypes[i]);
    for (int i = 0; i < stageCount; ++i)
        if (Allowed(stageTypes[i], allowedA, allowedB)) Next(stageTypes[i]);
    // Claiming hides a prop from FindFree, so it cannot be handed out or placed before its group
    // breaks.
    for (int i = 0; i < propCount; ++i)
        if (Allowed(propTypes[i], allowedA, allowedB))
            if (BattleWeapon* w = Next(propTypes[i])) w->Claim();
    return used;
}

void BattleWeaponManager::Setup(const void* data, uint32_t size, const void* tex, uint32_t texSize) {
    // A zero size records that there is no pack, and Teardown unloads only when this is nonzero.
    packSize = (data && size) ? size : 0;
    ModelPack::Load(data, size);
    textureSize = (tex && texSize) ? texSize : 0;
    BattleManager* m = BattleManager::Current();
    if (!m || !weapons) return;
    const bool adhoc = m->adhoc != 0;
    // Without a stage layout the fallback type is 0, so a start weapon that is not allowed becomes
    // no weapon at all.
    const StageWeaponKinds kinds = m->stageLayout ? m->stageLayout->GetWeaponKinds(adhoc) : StageWeaponKinds{0, 0, 0};

    int32_t fighterTypes[BattleStartInfo::kSlotCount] = {};
    if (m->startInfo)
        for (int i = 0; i < BattleStartInfo::kSlotCount; ++i) {
            // A reference, so the fallback type is also written back into the start information
            // and later readers see the replaced type.
            int32_t& t = m->startInfo->fighters[i].startWeapon;
            if (t == 0) continue;
            if (!Allowed(t, kinds.allowedA, kinds.allowedB)) t = kinds.fallbackType;
            fighterTypes[i] = t;
        }
    int32_t stageTypes[kCount] = {};
    int stageCount = 0;
    const uint32_t listed = m->stageLayout ? m->stageLayout->GetWeaponCount(adhoc) : 0;
    // The bound protects the local array. Entries of type 0 are copied as well and are dropped
    // later by Allowed.
    for (uint32_t i = 0; i < listed && stageCount < kCount; ++i)
        stageTypes[stageCount++] = int32_t(m->stageLayout->GetWeapon(adhoc, int(i)).type);
    int32_t propTypes[kCount] = {};
    int propCount = 0;
    for (int g = 0; m->stage && g < m->stage->GroupCount() && propCount < kCount; ++g) {
        const StageGroupSettings* group = m->stage->GroupAt(g);
        for (int p = 0; p < StageGroupSettings::kPropCount && propCount < kCount; ++p)
            propTypes[propCount++] =
                ReadS32LE(group->row + StageGroupSettings::kProps + uint32_t(p) * StageGroupSettings::kPropSize);
    }
    AssignTypes(fighterTypes, BattleStartInfo::kSlotCount, stageTypes, stageCount, propTypes, propCount,
                kinds.allowedA, kinds.allowedB);
}

void BattleWeaponManager::RetryReset() {
    Reset();
    if (!weapons) return;
    // A group's props stay claimed: the retry rebuilds the groups unbroken,
    // and a prop freed here would be gone when its group breaks again (the
    // break releases only claimed weapons).
    for (int i = 0; i < kCount; ++i) {
        // The claim is read before Init so that it can be put back afterwards. Each weapon keeps
        // its type, and so its slot, across the retry.
        const bool claimed = weapons[i].IsClaimed();
        weapons[i].Init(weapons[i].type);
        if (claimed) weapons[i].Claim();
    }
}

void BattleWeaponManager::Teardown() {
    // Zeroing the size below keeps a second call from unloading the pack again.
    if (packSize) ModelPack::Unload();
    packSize = textureSize = 0;
    if (!weapons) return;
    for (int i = 0; i < kCount; ++i) weapons[i].ReleaseModel();
    SceneDeleteArray(weapons, kCount);
}

// Needs Setup to have run, since it only looks up weapons that already have a type. The search
// goes by type and not by list position, because fighters' weapons fill the first slots; weapons
// of one type are interchangeable here. An entry with no free weapon left is skipped.
void BattleWeaponManager::PlaceStageWeapons() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->stageLayout || !weapons) return;
    const bool adhoc = m->adhoc != 0;
    const uint32_t count = m->stageLayout->GetWeaponCount(adhoc);
    for (uint32_t i = 0; i < count; ++i) {
        const StageWeapon e = m->stageLayout->GetWeapon(adhoc, int(i));
        if (e.type == 0 || !e.placed) continue;
        BattleWeapon* w = FindFree(int(e.type));
        if (!w) continue;
        w->ResetFlags(true);
        w->PlaceAtRest(e.position, e.rotation);
    }
}

void BattleWeaponManager::Update(float dt) {
    BattleManager* m = BattleManager::Current();
    if (!weapons || (m && (m->SwitchWord() & kSwitchWeaponsOff))) return;
    // While inactive only weapons in a paused run go on animating. Nothing is stepped or
    // separated, and nearest and index keep their last values.
    if (!active) {
        for (int i = 0; i < kCount; ++i)
            if (weapons[i].IsPausedRunA() || weapons[i].IsPausedRunB()) weapons[i].Animate(dt);
        return;
    }
    // Each stage runs over the whole pool before the next begins, so separation compares weapons
    // that have all been stepped this frame.
    for (int i = 0; i < kCount; ++i) weapons[i].Step(dt);
    // In the frame the intro ends, separation, kicks and anchors are left out, but stepping, the
    // pick search and animation still run.
    const bool introEnded = m && m->intro && m->intro->endedThisFrame;
    if (!introEnded) {
        // Every ordered pair is visited: two weapons meet twice, once from each side, and a weapon
        // is also passed to itself, so SeparateFromWeapons must accept its own object.
        for (int i = 0; i < kCount; ++i)
            for (int j = 0; j < kCount; ++j) weapons[i].SeparateFromWeapons(weapons[j], dt);
        for (int i = 0; i < kCount; ++i) weapons[i].KickCheck();
        for (int i = 0; i < kCount; ++i) weapons[i].UpdateAnchor(dt);
    }
    Fighter* player = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    // Searched after the movement above so the result fits this frame's positions. Without a
    // player fighter it is null and index becomes -1.
    nearest = FindPickable(player);
    index = nearest ? int(nearest - weapons) : -1;
    for (int i = 0; i < kCount; ++i) weapons[i].Animate(dt);
}

void BattleWeaponManager::Draw(int i, LightSet* lights) {
    BattleManager* m = BattleManager::Current();
    BattleWeapon* w = GetWeapon(i);
    if (!w || !w->IsInUse() || (m && (m->SwitchWord() & kSwitchWeaponsOff))) return;
    // Matches the inactive case in Update: only weapons in a paused run are still drawn.
    if (!active && !w->IsPausedRunA() && !w->IsPausedRunB()) return;
    // Lit by the stage's lights around its centre, as the fighters are.
    Graphics::EnableState(Graphics::kLighting);
    if (lights) lights->Begin(&w->position);
    w->Draw(m ? m->frameTicks : 0.0f);
    if (lights) lights->End();
    Graphics::DisableState(Graphics::kLighting);
}

// Equal distances give the near alpha (no division by zero).
float BattleWeaponManager::FadeAlpha(float d, float nearAlpha, float nearDistance, float farDistance) {
    if (d < nearDistance) return nearAlpha;
    if (d > farDistance) return 1.0f;
    if (farDistance <= nearDistance) return nearAlpha;
    // Linear blend from the near alpha up to 1. With near alpha 0.25 and distances 10 and 30, a
    // weapon at 20 gets 10 / 20 * 0.75 + 0.25 = 0.625.
    return (d - nearDistance) / (farDistance - nearDistance) * (1.0f - nearAlpha) + nearAlpha;
}

void BattleWeaponManager::UpdateFade() {
    if (!weapons) return;
    const float nearAlpha = BattleParameterTable::GetFloat(708);
    const float nearDistance = BattleParameterTable::GetFloat(712);
    const float farDistance = BattleParameterTable::GetFloat(716);
    const Vector3& eye = SharedCameraState().eye;
    for (int i = 0; i < kCount; ++i) {
        BattleWeapon& w = weapons[i];
        if (w.type == 0 || !w.IsInUse()) continue;
        // Held weapons are settled before the distance fade, so a weapon does not fade apart from
        // whoever carries it. A missing bystander or fade object counts as fully opaque.
        if (w.IsHeldByBystander()) {
            w.SetAlpha(w.bystander ? w.bystander->alpha : 1.0f);
            continue;
        }
        if (w.IsHeld() && w.holder) {
            w.SetAlpha(w.holder->fade ? w.holder->fade->GetAlpha() : 1.0f);
            continue;
        }
        w.SetAlpha(FadeAlpha(DistanceXZ(&eye, &w.position), nearAlpha, nearDistance, farDistance));
    }
}

BattleWeapon* BattleWeaponManager::GetWeapon(int i) {
    return (weapons && i >= 0 && i < kCount) ? &weapons[i] : nullptr;
}

// Unlike FindFree this does not look at claims or breakage, so the result may be a group's prop or
// a broken weapon.
BattleWeapon* BattleWeaponManager::FindByType(int type, bool includeInUse) {
    for (int i = 0; weapons && i < kCount; ++i)
        if (weapons[i].type == type && (includeInUse || !weapons[i].IsInUse())) return &weapons[i];
    return nullptr;
}

// Type 0 means no weapon and is refused, as it would otherwise match slots that carry no type.
BattleWeapon* BattleWeaponManager::FindFree(int type) {
    for (int i = 0; weapons && type && i < kCount; ++i) {
        const BattleWeapon& w = weapons[i];
        if (w.type == type && !w.IsInUse() && !w.IsClaimed() && !w.IsBroken()) return &weapons[i];
    }
    return nullptr;
}

// Passes the fighter to the weapon but writes nothing to the fighter here; GiveSpecialBattleWeapon
// sets heldWeapon and the flag itself after the call.
BattleWeapon* BattleWeaponManager::GiveWeapon(Fighter* fighter, int type) {
    BattleWeapon* w = FindFree(type);
    if (!w) return nullptr;
    w->ResetFlags(true);
    w->Hold(fighter);
    return w;
}

void BattleWeaponManager::GiveSpecialBattleWeapon(Fighter* fighter) {
    BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->startInfo) return;
    bool special = false;
    for (int32_t id : kSpecialBattles) special = special || m->startInfo->battleId == id;
    if (!special) return;
    // Succeeds only if Setup gave some slot this type; otherwise the fighter is left unchanged.
    // Pointer and flag are set together because dropping and breaking test the flag before they
    // use the pointer.
    if (BattleWeapon* w = GiveWeapon(fighter, kSpecialBattleWeapon)) {
        fighter->heldWeapon = w;
        fighter->flags |= kFighterHoldsWeapon;
    }
}

void BattleWeaponManager::ReleaseGroupProps(const uint8_t* props, int count) {
    if (!weapons || !props) return;
    for (int i = 0; i < count; ++i) {
        // Records are raw little-endian bytes: the type at 0, the position at 4, 8 and 12, the
        // rotation at 16, 20 and 24.
        const uint8_t* p = props + uint32_t(i) * StageGroupSettings::kPropSize;
        const int32_t type = ReadS32LE(p);
        if (type == 0) continue;
        for (int w = 0; w < kCount; ++w) {
            BattleWeapon& weapon = weapons[w];
            // Asks for the claim that FindFree rejects, so a stage weapon of the same type is not
            // used up by a breaking group.
            if (weapon.type != type || weapon.IsInUse() || !weapon.IsClaimed()) continue;
            weapon.ResetFlags(true);
            weapon.PlaceOnItem(Vector3{ReadF32LE(p + 4), ReadF32LE(p + 8), ReadF32LE(p + 12)},
                               Vector3{ReadF32LE(p + 16), ReadF32LE(p + 20), ReadF32LE(p + 24)});
            // One record brings in at most one weapon; a type with no idle claimed weapon is
            // passed over.
            break;
        }
    }
}

// Clears the pointer and the flag together, so a repeated call does nothing. The weapon is
// released first, while the pointer is still there.
void BattleWeaponManager::DropFighterWeapon(Fighter* fighter) {
    if (!fighter || !(fighter->flags & kFighterHoldsWeapon)) return;
    if (fighter->heldWeapon) fighter->heldWeapon->Release(0, 1.0f);
    fighter->heldWeapon = nullptr;
    fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
}

void BattleWeaponManager::BreakFighterWeapon(Fighter* fighter) {
    if (!fighter || !(fighter->flags & kFighterHoldsWeapon)) return;
    if (fighter->heldWeapon) fighter->heldWeapon->Break(true);
    fighter->heldWeapon = nullptr;
    fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
}

void BattleWeaponManager::LandAllReleased() {
    for (int i = 0; weapons && i < kCount; ++i)
        if (weapons[i].type && weapons[i].IsInUse() && weapons[i].IsReleased()) weapons[i].Land();
}

// Clears one state bit and leaves the others, so a weapon in the other paused run keeps it.
void BattleWeaponManager::ClearPausedRunB() {
    for (int i = 0; weapons && i < kCount; ++i)
        if (weapons[i].type) weapons[i].state &= ~BattleWeapon::kPausedRunB;
}

BattleWeapon* BattleWeaponManager::FindPickable(const Fighter* fighter) {
    // Both bits must be set, hence the comparison with the whole mask and not a plain test for
    // nonzero.
    const uint32_t inPlay = kFighterPresent | kFighterReady;
    if (!weapons || !fighter || fighter->slot < 0 || fighter->slot > 3 || (fighter->flags & inPlay) != inPlay ||
        !fighter->body || !ActionWeapon::CanPickUp(fighter))
        return nullptr;
    BattleWeapon* best = nullptr;
    float bestValue = kReach;
    for (int i = 0; i < kCount; ++i) {
        BattleWeapon& w = weapons[i];
        if (!w.type || !w.IsInUse() || w.IsHeld() || !w.IsLoose()) continue;
        // Distance to the footprint's edge, negative when the fighter stands inside it. At
        // distance 8 a radius of 1 gives 7, within the reach of 7.5; a radius of 0.5 gives 7.5 and
        // is refused, as the test is strict. On a tie the lower slot wins.
        const float value = DistanceXZ(&w.position, &fighter->body->position) - w.radius;
        if (value < bestValue) {
            bestValue = value;
            best = &w;
        }
    }
    return best;
}
