/*
 * Starts, places and releases the visual effects that belong to fighters, weapons and the stage.
 * One-shot effects free themselves, while longer ones are held in tables, mostly by fighter slot,
 * and are released when they finish or their condition ends. Update first moves the held effects
 * to their owners and refreshes the matrix that screen-space effects hang on, and then lets the
 * host manager advance them all. Draw and DrawLate only pass on to that manager. The host keeps
 * pointers to matrices inside this object, so it must stay in place while such effects live.
 */
#include "scene/battle/stage/BattleEffectManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/Camera.h"
#include "host/Effects.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleMotionBase.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kSwitchNoEffects = 0x2000;
constexpr uint32_t kSwitchAurasAway = 0x8000;
constexpr uint32_t kSwitchNoHitFlash = 0x10000;
constexpr uint32_t kFlagsNoWeaponMarkers = 0x6002;
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr int kVanishAction = 16;
constexpr int kVanishStrikeStep = 3;

// AttachFighterEffect uses its index directly for ordinary fighters, while bosses are mapped onto
// entries 3 to 6.
constexpr uint32_t kAuraColours[7] = {0xFFFF0000, 0xFF0030FF, 0xFF00D0D0, 0xFFFF80FF,
                                      0xFFFF00FF, 0xFFFF8080, 0xFF808000};
// Each aura piece i sits on body point kAuraPoints[i], so this order has to match the kinds chosen
// by piece index in AttachFighterEffect.
constexpr int kAuraPoints[5] = {2, 7, 8, 11, 12};
// Each image follows at half the rate of the one before it, which makes the later ones lag further
// behind the boss.
constexpr float kImagePositionRate[3] = {0.5f, 0.25f, 0.125f};
constexpr float kImagePitchRate[3] = {0.02f, 0.01f, 0.005f};
constexpr float kImageYawRate[3] = {0.1f, 0.05f, 0.025f};

bool Suppressed() {
    BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kSwitchNoEffects);
}

bool IntroRuns() {
    BattleManager* m = BattleManager::Current();
    return m && m->intro && m->intro->running;
}

Fighter* Player() {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
}

// The per-fighter tables have four entries, so this check has to pass before slot is used as an
// index; it also covers a null fighter.
bool InSlot(const Fighter* f) { return f && f->slot >= 0 && f->slot < 4; }

Vector3 PointOf(const Fighter* f, int point) {
    // Without a body, or with a point outside the table, the fighter's own position is used, so
    // callers need not check the point first.
    if (!f->body || point < 0 || point >= FighterBody::kPointCount) return f->GetPosition();
    return f->body->points[point];
}

float YawOf(const Fighter* f) { return f->facing ? f->facing->Yaw() : 0.0f; }

void Place(EffectInstance* e, const Vector3* position, const Vector3* rotation) {
    if (!e) return;
    // A null pointer leaves the effect's own value alone, which is how callers say that a later
    // update will place it.
    if (position) e->position = *position;
    if (rotation) e->rotation = *rotation;
}

bool HitFlashWanted(const Fighter* f) {
    if (!f) return false;
    // A flash is shown for hits the player takes and for hits whose last attacker was the player.
    if (f->IsPlayer()) return true;
    return f->lastAttacker && f->lastAttacker->IsPlayer();
}

// The hit-flash strength of a reaction's damage.
int StrengthOfDamage(float damage) {
    // Each bound belongs to the higher step: 19.9 gives 1, 20 gives 2 and 30 gives 3.
    if (damage < 10.0f) return 0;
    if (damage < 20.0f) return 1;
    if (damage < 30.0f) return 2;
    return 3;
}
}  // namespace

// The names are hashed once, on the first call, and kind 5 becomes "btl_eff_05". A kind outside
// the table gives 0, which Spawn and Create take as nothing to start.
uint32_t BattleEffectManager::KindKey(int kind) {
    static uint32_t keys[kKindCount];
    static bool made = false;
    if (!made) {
        // The kinds are the effect pack's "btl_eff_NN" effects.
        for (int k = 0; k < kKindCount; ++k) {
            char name[24];
            std::snprintf(name, sizeof(name), "btl_eff_%02d", k);
            keys[k] = HashName(name);
        }
        made = true;
    }
    return kind >= 0 && kind < kKindCount ? keys[kind] : 0;
}

BattleEffectManager::BattleEffectManager() : manager(GetEffectManager()), loaded(0) {
    std::memset(weaponMarkers, 0, sizeof(weaponMarkers));
    std::memset(auras, 0, sizeof(auras));
    std::memset(trails, 0, sizeof(trails));
    std::memset(pointers, 0, sizeof(pointers));
    std::memset(trailingPositions, 0, sizeof(trailingPositions));
    std::memset(trailingAngles, 0, sizeof(trailingAngles));
    std::memset(hitFlashToggle, 0, sizeof(hitFlashToggle));
    std::memset(&screenMatrix, 0, sizeof(screenMatrix));
    spawnEffect = hitFlash = stageEffect = sharedEffect = nullptr;
    for (int i = 0; i < 3; ++i) trailingImages[i] = nullptr;
    for (int i = 0; i < 4; ++i) {
        bodyEffects[i] = nullptr;
        fighterMarkers[i] = FighterMarker{nullptr, kMarkerNone, -1};
    }
    trailingBoss = nullptr;
    trailingFirstFrame = 0;
    markersEnabled = 0;
}

void BattleEffectManager::LoadPack(const void* a, uint32_t sizeA, const void* b, uint32_t sizeB) {
    // Either pack may be absent: a null pointer or a zero size skips it.
    if (a && sizeA) EffectPack::Load(a, sizeA);
    if (b && sizeB) EffectPack::Load(b, sizeB);
    loaded = 1;
}

// The pointer is taken by reference and cleared, so the holder cannot stop the same effect twice.
// An empty holder is accepted.
void BattleEffectManager::Release(EffectInstance*& instance) {
    if (instance) manager->Stop(instance);
    instance = nullptr;
}

// A held effect that has played out is released.
bool BattleEffectManager::Done(EffectInstance*& instance) {
    // An empty holder also counts as done. When the result is false the pointer is valid and may
    // be used right away.
    if (instance && instance->finished) Release(instance);
    return instance == nullptr;
}

void BattleEffectManager::Reset() {
    drawEnabled = 1;
    // The weapon is cleared with its marker, because UpdateWeaponMarkers reads it for as long as
    // an instance is held.
    for (WeaponMarker& w : weaponMarkers) Release(w.instance), w.weapon = nullptr;
    for (Aura& a : auras) {
        for (EffectInstance*& p : a.pieces) Release(p);
        a.fighter = nullptr;
    }
    Release(spawnEffect);
    StopTrailingImages();
    Release(hitFlash);
    Release(stageEffect);
    for (EffectInstance*& e : bodyEffects) Release(e);
    for (auto& slot : trails)
        for (Trail& t : slot) Release(t.instance), t.point = t.letter = t.lastFrame = 0;
    for (Pointer& p : pointers) Release(p.instance), p.point = 0;
    Release(sharedEffect);
    for (FighterMarker& f : fighterMarkers) Release(f.instance), f.state = kMarkerNone, f.lastTarget = -1;
    markersEnabled = 0;
}

void BattleEffectManager::Unload() {
    // Clearing comes before the tables are wiped and before the pack is unloaded, so no live
    // effect is left using pack data. The pointers are zeroed directly because Release would hand
    // forgotten effects back to the manager.
    manager->Clear();
    // The host forgot every effect: nothing the tables hold is valid.
    std::memset(weaponMarkers, 0, sizeof(weaponMarkers));
    std::memset(auras, 0, sizeof(auras));
    std::memset(trails, 0, sizeof(trails));
    std::memset(pointers, 0, sizeof(pointers));
    spawnEffect = hitFlash = stageEffect = sharedEffect = nullptr;
    for (int i = 0; i < 4; ++i) bodyEffects[i] = nullptr, fighterMarkers[i].instance = nullptr;
    for (EffectInstance*& e : trailingImages) e = nullptr;
    if (loaded) EffectPack::Unload();
    loaded = 0;
}

// The caller owns the result and has to release it, unless it marks the effect to go by itself as
// SpawnOneShot does. Null comes back for an unknown kind.
EffectInstance* BattleEffectManager::Spawn(int kind, const Vector3* position, const Vector3* rotation) {
    const uint32_t key = KindKey(kind);
    if (!key) return nullptr;
    EffectInstance* e = manager->Spawn(key, kind);
    Place(e, position, rotation);
    return e;
}

EffectInstance* BattleEffectManager::SpawnOneShot(int kind, const Vector3* position, const Vector3* rotation) {
    // The zero vectors serve the trace only; Spawn still gets the original pointers, so null keeps
    // its meaning there.
    const Vector3 at = position ? *position : Vector3{0, 0, 0};
    const Vector3 turn = rotation ? *rotation : Vector3{0, 0, 0};
    HostTrace::Event("BattleEffectManager::SpawnOneShot", kind, at.x, at.y, at.z, turn.x, turn.y, turn.z,
                     rotation ? 1 : 0);
    EffectInstance* e = Spawn(kind, position, rotation);
    // Nobody needs to hold this effect: the flag asks for its release once it has played out. A
    // caller that keeps the pointer must not rely on it afterwards.
    if (e) e->releaseWhenFinished = 1;
    return e;
}

EffectInstance* BattleEffectManager::Create(int kind, const Vector3* position, const Vector3* rotation) {
    const uint32_t key = KindKey(kind);
    if (!key) return nullptr;
    EffectInstance* e = manager->Create(key, kind);
    Place(e, position, rotation);
    return e;
}

void BattleEffectManager::SpawnScaled(const Vector3* position, float scale) {
    if (EffectInstance* e = SpawnOneShot(75, position, nullptr)) e->scale = Vector3{scale, scale, scale};
}

void BattleEffectManager::SpawnAtFighterYaw(Fighter* fighter) {
    if (!fighter) return;
    const Vector3 at = fighter->GetPosition();
    const Vector3 turn{0, fighter->facing ? fighter->facing->MotionYaw() : 0.0f, 0};
    SpawnOneShot(83, &at, &turn);
}

void BattleEffectManager::SpawnAtFighterPosition(int kind, const Fighter* fighter) {
    if (!fighter) return;
    const Vector3 at = fighter->GetPosition();
    SpawnOneShot(kind, &at, nullptr);
}

void BattleEffectManager::SpawnAtFighter(Fighter* fighter) {
    if (!fighter) return;
    Release(spawnEffect);
    const Vector3 at = fighter->GetPosition();
    // One holder serves all fighters, so a new spawn effect ends the one before it. Boss 32 has
    // its own kind.
    spawnEffect = Spawn(fighter->IsBossId(32) ? 76 : 71, &at, nullptr);
}

void BattleEffectManager::StopSpawnEffect() { Release(spawnEffect); }

void BattleEffectManager::StartBodyEffect(Fighter* fighter) {
    if (!InSlot(fighter)) return;
    Release(bodyEffects[fighter->slot]);
    // The same point and yaw are written again by Update in later frames; setting them here places
    // the effect before that.
    const Vector3 at = PointOf(fighter, 2);
    const Vector3 turn{0, YawOf(fighter) * kDegToRad, 0};
    bodyEffects[fighter->slot] = Spawn(kBodyKind, &at, &turn);
}

void BattleEffectManager::StartTrail(Fighter* fighter, int letter, int bodyPoint) {
    HostTrace::Event("BattleEffectManager::StartTrail", fighter ? fighter->slot : -1, letter, bodyPoint);
    if (!InSlot(fighter)) return;
    for (Trail& t : trails[fighter->slot]) {
        // The first free entry of the fighter is taken. When all of them are busy no trail starts
        // and the running ones go on.
        if (t.instance) continue;
        // The letter picks the effect that is held, and UpdateTrails uses the same letters for the
        // one it plays per motion frame: 9 goes with 11, 13 with 14, 15 with 16 and 17 with 18.
        // Kinds 84 and 85 have no such partner, so a new letter has to be added in both places.
        int kind = 9;
        if (letter == '[' || letter == '\\')
            kind = 13;
        else if (letter == ']' || letter == '^')
            kind = 15;
        else if (letter == '_')
            kind = 17;
        else if (letter == 'b')
            kind = 84;
        else if (letter == 'c')
            kind = 85;
        t.instance = Spawn(kind, nullptr, nullptr);
        t.point = bodyPoint;
        t.letter = letter;
        // -1 differs from the frame numbers of a motion, so the first update plays the per-frame
        // effect at once.
        t.lastFrame = -1;
        // The trail was spawned without a position, so it is placed before it can be drawn. The
        // same call drops it again if the fighter is not in action 16.
        UpdateTrails();
        return;
    }
}

void BattleEffectManager::StartPointer(Fighter* fighter, int bodyPoint) {
    if (!InSlot(fighter)) return;
    Pointer& p = pointers[fighter->slot];
    // A fighter has one pointer, so a second start replaces the first. UpdatePointers gives it its
    // position.
    Release(p.instance);
    p.instance = Spawn(kPointerKind, nullptr, nullptr);
    p.point = bodyPoint;
}

void BattleEffectManager::StartHitFlash(Fighter* fighter, int strength) {
    HostTrace::Event("BattleEffectManager::StartHitFlash", fighter ? fighter->slot : -1, strength);
    BattleManager* m = BattleManager::Current();
    // The check comes before the release, so an unwanted flash leaves the current one running.
    if (!HitFlashWanted(fighter) || (m && (m->SwitchWord() & kSwitchNoHitFlash))) return;
    Release(hitFlash);
    int side = 1;
    if (m && m->cameras) {
        Vector3 eye, target;
        m->cameras->GetEyeAndTarget(&eye, &target);
        // The direction from eye to target is the zero line, and both fighters are measured as
        // angles away from it.
        const float c = AngleToXZ(&eye, &target);
        const float d = AngleDiff(AngleToXZ(&eye, &fighter->body->centre), c);
        const Fighter* attacker = fighter->lastAttacker;
        const float e = attacker && attacker->body ? AngleDiff(AngleToXZ(&eye, &attacker->body->centre), c) : 0.0f;
        // Side 2 needs victim and attacker both within 10 degrees of the view's centre. Otherwise
        // the victim's sign decides: -4 for the victim and 25 for the attacker gives side 1. A
        // missing attacker counts as centred.
        side = std::fabs(d) < 10.0f && std::fabs(e) < 10.0f ? 2 : d <= 0.0f ? 1 : 0;
    }
    // A strength outside 0 to 3 asks for one from the damage of the reaction: 25 gives 2, and no
    // reaction gives 0.
    if (strength < 0 || strength > 3) {
        const ActionOuch* ouch = fighter->action ? fighter->action->ouch : nullptr;
        strength = StrengthOfDamage(ouch ? ouch->damageDealt : 0.0f);
    }
    uint8_t& toggle = hitFlashToggle[side][strength];
    // Each pair of side and strength flips its own bit, so repeated hits of one sort alternate
    // between two effects.
    toggle ^= 1;
    // Strength 2, side 1 and toggle 1 add 18 + 3 + 1, which is kind kHitFlashKind + 22.
    hitFlash = Spawn(kHitFlashKind + 9 * strength + 3 * side + toggle, nullptr, nullptr);
    // The effect gets the address, not a copy, so the matrix that Update refreshes each frame
    // keeps it fixed to the screen.
    if (hitFlash) hitFlash->parent = &screenMatrix;
}

void BattleEffectManager::StartSharedEffect() {
    Release(sharedEffect);
    sharedEffect = Spawn(kSharedKind, nullptr, nullptr);
    if (sharedEffect) sharedEffect->parent = &screenMatrix;
}

void BattleEffectManager::StopSharedEffect() { Release(sharedEffect); }

void BattleEffectManager::AttachFighterEffect(Fighter* fighter, int index, bool immediate) {
    HostTrace::Event("BattleEffectManager::AttachFighterEffect", fighter ? fighter->slot : -1, index, immediate ? 1 : 0);
    if (!InSlot(fighter) || index < 0 || index > 6) return;
    Aura& aura = auras[fighter->slot];
    aura.fighter = fighter;
    uint32_t colour = kAuraColours[index];
    if (fighter->IsBoss()) {
        // Bosses use colour 4 for index 2, keep 5 and 6, and use colour 3 for the remaining
        // indexes.
        colour = kAuraColours[index == 2 ? 4 : index == 5 ? 5 : index == 6 ? 6 : 3];
        // Boss 32 also carries trailing images: index 6 ends them, and any other index starts them
        // afresh, even when they already run.
        if (fighter->IsBossId(32)) {
            if (index == 6)
                StopTrailingImages();
            else
                StartTrailingImages(fighter);
        }
    }
    BattleManager* m = BattleManager::Current();
    const bool plain = fighter->IsBossId(31);
    // Ad hoc battles use a single piece per fighter in place of five, which also selects kind 64
    // below.
    const int count = m && m->adhoc ? 1 : 5;
    for (int i = 0; i < count; ++i) {
        EffectInstance*& piece = aura.pieces[i];
        // Existing pieces are kept and only recoloured, so a change of index does not restart the
        // aura. A new piece takes its colour at once, whatever immediate says, since it has no
        // older colour to fade from.
        if (!piece) {
            int kind = count == 1 ? 64 : (i == 1 || i == 3) ? 62 : 63;
            // Boss 31 has its own pair of kinds and is never recoloured here. With a single piece
            // it uses the common kind 64.
            if (plain && count == 5) kind = (i == 1 || i == 3) ? 77 : 78;
            piece = Create(kind, nullptr, nullptr);
            if (piece && !plain) piece->ChangeColor(colour);
        } else if (!plain) {
            if (immediate)
                piece->ChangeColor(colour);
            else
                piece->FadeColor(colour, 0.5f);
        }
    }
    // New pieces have no position yet, so they are placed now and not left for the next Update.
    PlaceAuras();
}

void BattleEffectManager::ClearFighterEffects(Fighter* fighter) {
    HostTrace::Event("BattleEffectManager::ClearFighterEffects", fighter ? fighter->slot : -1);
    if (!InSlot(fighter)) return;
    Aura& aura = auras[fighter->slot];
    for (EffectInstance*& p : aura.pieces) Release(p);
    // Without a fighter PlaceAuras skips the entry, so this is cleared together with the pieces.
    aura.fighter = nullptr;
    if (fighter->IsBossId(32)) StopTrailingImages();
}

void BattleEffectManager::ClearAllFighterEffects() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = m->fighters->FighterGet(i);
        if (f && f->slot != -1) ClearFighterEffects(f);
    }
}

void BattleEffectManager::StartTrailingImages(Fighter* boss) {
    // Stopping first releases images still held from an earlier start, which the loop below would
    // otherwise overwrite.
    StopTrailingImages();
    if (!boss) return;
    const Vector3 origin{0, 0, 0};
    for (int i = 0; i < 3; ++i) trailingImages[i] = Create(kTrailingImageKind + i, &origin, nullptr);
    trailingBoss = boss;
    // The stored positions may be from an earlier start, so the first update jumps to the boss
    // instead of gliding there.
    trailingFirstFrame = 1;
}

void BattleEffectManager::StopTrailingImages() {
    for (EffectInstance*& e : trailingImages) Release(e);
    // A null boss is what switches UpdateTrailingImages off.
    trailingBoss = nullptr;
}

void BattleEffectManager::StartStageEffect() {
    BattleManager* m = BattleManager::Current();
    const int stage = m && m->startInfo ? m->startInfo->stage : 0;
    // The old effect goes whatever the stage is, so a stage other than 3 or 27 ends up with none.
    Release(stageEffect);
    if (stage == 3) {
        const Vector3 at{19.91f, 11.98f, 20.64f};
        stageEffect = Create(kStageKind, &at, nullptr);
    } else if (stage == 27) {
        const Vector3 at{11.9f, 11.98f, 12.4f};
        stageEffect = Create(kStageKind, &at, nullptr);
    }
}

void BattleEffectManager::Update(float frames) {
    // Suppression skips the whole step, so held effects stand still and keep their state until the
    // switch is cleared.
    if (Suppressed()) return;
    BattleManager* m = BattleManager::Current();
    UpdateWeaponMarkers();
    PlaceAuras();
    if (spawnEffect) Done(spawnEffect);
    UpdateTrailingImages(frames);
    // Screen-space effects hang on the current camera's view turned back.
    if (const Camera* current = ViewCamera::Get()) Matrix::InvertView(&screenMatrix, &current->view);
    if (hitFlash) Done(hitFlash);
    if (stageEffect && m && m->stage && m->stage->GetStageObject()) {
        const int stage = m->startInfo ? m->startInfo->stage : 0;
        // The stage effect follows a part of the stage model and is hidden while that part is.
        // Stage 3 names a different part from the other stage that has the effect.
        const uint32_t part = stage == 3 ? 0x02CFBAB9u : 0x7F79E10Du;
        stageEffect->visible = m->stage->GetStageObject()->IsPartVisible(part) ? 1 : 0;
    }
    for (int i = 0; i < 4; ++i) {
        // Done releases a finished effect and empties the entry, so the lines below work only on a
        // live one.
        if (!bodyEffects[i] || Done(bodyEffects[i])) continue;
        Fighter* f = m && m->fighters ? m->fighters->FighterGet(i) : nullptr;
        if (!f) continue;
        bodyEffects[i]->position = PointOf(f, 2);
        bodyEffects[i]->rotation = Vector3{0, YawOf(f) * kDegToRad, 0};
    }
    UpdateTrails();
    UpdatePointers();
    if (sharedEffect) Done(sharedEffect);
    UpdateFighterMarkers();
    // The manager runs last so that it advances effects already moved to this frame's places. The
    // second argument is the step in seconds.
    manager->Update(60.0f, frames / 60.0f);
}

void BattleEffectManager::UpdateWeaponMarkers() {
    BattleManager* m = BattleManager::Current();
    Fighter* player = Player();
    BattleWeaponManager* weapons = m ? m->weapons : nullptr;
    const int action = player ? player->GetActionId() : -1;
    // Markers show only while the player could go for a weapon: not during the intro, with a
    // weapon in hand, when out, or in an action other than the four listed. A missing player has
    // action -1 and is also off.
    const bool off = !m || (m->flags & kFlagsNoWeaponMarkers) || IntroRuns() || !weapons || !weapons->active ||
                     !player || (player->flags & (kFighterHoldsWeapon | kFighterOut)) ||
                     !(action == 0 || action == 3 || action == 4 || action == 70);
    if (off) {
        for (WeaponMarker& w : weaponMarkers) Release(w.instance), w.weapon = nullptr;
        return;
    }
    const Vector3& centre = player->body ? player->body->centre : player->GetPosition();
    auto within = [&](const BattleWeapon* w, float reach) {
        // A weapon counts when it is in use, loose and near the player on the ground plane; height
        // is ignored.
        return w && w->type != 0 && w->IsInUse() && w->IsLoose() && DistanceXZ(&w->position, &centre) <= reach;
    };
    for (int k = 0; k < kWeaponMarkers; ++k) {
        WeaponMarker& marker = weaponMarkers[k];
        BattleWeapon* weapon = weapons->GetWeapon(k);
        // The marker goes beyond 32 but appears only within 30, so a player standing near the edge
        // does not make it flicker. A weapon at distance 31 keeps a marker it has but does not
        // gain one.
        if (marker.instance && !within(marker.weapon, 32.0f)) Release(marker.instance), marker.weapon = nullptr;
        if (!marker.instance && within(weapon, 30.0f)) {
            marker.instance = Create(kWeaponMarkerKind, nullptr, nullptr);
            // The weapon is stored only when the effect was really created, so a held instance has
            // a weapon to follow.
            marker.weapon = marker.instance ? weapon : nullptr;
        }
        if (!marker.instance) continue;
        Vector3 at = marker.weapon->position;
        // With this state bit set the height is fixed and the weapon's corners are not consulted.
        if (marker.weapon->state & 0x20) {
            at.y = (marker.weapon->type == 8 || marker.weapon->type == 9) ? 16.0f : 10.0f;
        } else {
            const float h0 = marker.weapon->GetLowestCorner(), h1 = marker.weapon->GetHighestCorner();
            // The marker sits 2 above the highest corner, but at least 10 above the lowest.
            // Corners at 0 and 15 give 17, while 0 and 6 give 10.
            at.y = h1 > h0 + 10.0f ? h1 + 2.0f : h0 + 10.0f;
        }
        marker.position = at;
        marker.instance->position = at;
        // A worn weapon's marker fades with what is left of it.
        const float ratio = marker.weapon->GetDurabilityRatio();
        // The ratio is held between 0 and 1 for use as alpha, and fading is switched on only below
        // full durability.
        marker.instance->alpha = ratio < 1.0f ? (ratio > 0.0f ? ratio : 0.0f) : 1.0f;
        marker.instance->fading = ratio < 1.0f ? 1 : 0;
    }
}

void BattleEffectManager::PlaceAuras() {
    BattleManager* m = BattleManager::Current();
    const bool away = m && (m->SwitchWord() & kSwitchAurasAway);
    const bool adhoc = m && m->adhoc;
    Vector3 eye{0, 0, 0};
    if (m && m->cameras) m->cameras->GetEyeAndTarget(&eye, nullptr);
    for (Aura& aura : auras) {
        Fighter* f = aura.fighter;
        if (!f) continue;
        const Vector3 scale = f->bodyScale ? f->bodyScale->whole : Vector3{1, 1, 1};
        for (int i = 0; i < 5; ++i) {
            EffectInstance* piece = aura.pieces[i];
            if (!piece) continue;
            // The small addition keeps the aura slightly larger than the body it surrounds.
            piece->scale = Vector3{scale.x + 0.02f, scale.y + 0.02f, scale.z + 0.02f};
            if (away || (f->flags & kFighterOffStage)) {
                // Pieces are parked far below the stage instead of being released, so they come
                // back with their colours as soon as the fighter does.
                piece->position = Vector3{0, -10000, 0};
                continue;
            }
            Vector3 at = PointOf(f, adhoc ? 2 : kAuraPoints[i]);
            // The single ad hoc piece stays exactly on point 2 and skips the shift towards the
            // eye.
            if (adhoc) {
                piece->position = at;
                continue;
            }
            // Pieces 1 and 3 are the ones with a kind of their own, and they sit one unit lower
            // than their body points.
            if (i == 1 || i == 3) at.y -= 1.0f;
            Vector3 toEye{eye.x - at.x, eye.y - at.y, eye.z - at.z};
            // The piece is drawn 3 units towards the camera so that the body covers less of it. If
            // the eye is on the point there is no direction, and the piece stays put.
            if (Vec3NormalizeSafe(&toEye)) at = Vec3Along(at, toEye, 3.0f);
            piece->position = at;
        }
    }
}

void BattleEffectManager::UpdateTrailingImages(float frames) {
    Fighter* boss = trailingBoss;
    if (!boss) return;
    const Vector3 target = PointOf(boss, 3);
    // The model's forward axis: the elevation of node 3's z row.
    float pitch = 0.0f;
    if (boss->body) {
        const float* m = boss->body->nodes[3].m;
        // The forward axis is split into its length on the ground and its height. A height equal
        // to that length gives a pitch of -45, so tilting up is negative.
        const float flat = std::sqrt(m[8] * m[8] + m[10] * m[10]);
        pitch = -std::atan2(m[9], flat) / kDegToRad;
    }
    const float yaw = boss->facing ? boss->facing->MotionYaw() : 0.0f;
    for (int i = 0; i < 3; ++i) {
        Vector3& p = trailingPositions[i];
        float* a = trailingAngles[i];
        if (trailingFirstFrame) {
            p = target;
            a[0] = pitch;
            a[1] = yaw;
        } else {
            // The blend takes the elapsed frames into account, and each image closes part of the
            // gap between its own last place and the boss.
            const float r = FrameBlend(kImagePositionRate[i], frames);
            p = Vector3{p.x + (target.x - p.x) * r, p.y + (target.y - p.y) * r, p.z + (target.z - p.z) * r};
            // Angles are blended in degrees through the angle helpers, because a plain subtraction
            // would take the long way round at the wrap. They become radians only when written to
            // the effect.
            a[0] = AngleAdd(a[0], AngleDiff(pitch, a[0]) * FrameBlend(kImagePitchRate[i], frames));
            a[1] = AngleAdd(a[1], AngleDiff(yaw, a[1]) * FrameBlend(kImageYawRate[i], frames));
        }
        // Positions and angles advance even for an image that could not be created, so this check
        // guards the writes only.
        if (trailingImages[i]) {
            trailingImages[i]->position = p;
            trailingImages[i]->rotation = Vector3{a[0] * kDegToRad, a[1] * kDegToRad, 0};
        }
    }
    trailingFirstFrame = 0;
}

void BattleEffectManager::UpdateTrails() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    for (int s = 0; s < 4; ++s) {
        Fighter* f = m->fighters->FighterGet(s);
        for (Trail& t : trails[s]) {
            if (!t.instance) continue;
            // A trail lives only during action 16; when the fighter leaves it or disappears, the
            // effect is cut off without playing out.
            if (t.instance->finished || !f || f->GetActionId() != 16) {
                Release(t.instance);
                continue;
            }
            const float yaw = YawOf(f);
            const Vector3 at = t.letter == 'b' ? f->GetPosition() : PointOf(f, t.point);
            // This letter takes the node's whole orientation, which needs a body and a point
            // inside the table. Otherwise the trail falls back to a plain position.
            if (t.letter == '_' && f->body && t.point >= 0 && t.point < FighterBody::kPointCount) {
                // The node's matrix turned by the fighter's yaw and moved to
                // its position.
                const float* n = f->body->nodes[t.point].m;
                const float c = std::cos(yaw * kDegToRad), sn = std::sin(yaw * kDegToRad);
                for (int r = 0; r < 4; ++r) {
                    const float x = n[r * 4], z = n[r * 4 + 2];
                    // Each row is turned about the vertical axis. At a yaw of 90 a row of x = 1, z
                    // = 0 becomes x = 0, z = -1.
                    t.matrix.m[r * 4] = x * c + z * sn;
                    t.matrix.m[r * 4 + 1] = n[r * 4 + 1];
                    t.matrix.m[r * 4 + 2] = -x * sn + z * c;
                    t.matrix.m[r * 4 + 3] = n[r * 4 + 3];
                }
                const Vector3 p = f->GetPosition();
                // The position is added to the translation row after the turn; added before it,
                // the fighter's place in the world would be rotated too.
                t.matrix.m[12] += p.x, t.matrix.m[13] += p.y, t.matrix.m[14] += p.z;
                // The effect points into the trail table, so the matrix rewritten here in each
                // update moves it.
                t.instance->parent = &t.matrix;
            } else {
                t.instance->position = at;
            }
            t.instance->rotation = Vector3{0, yaw * kDegToRad, 0};
            if (t.letter == 'b' || t.letter == 'c') continue;
            const int frame = f->motion ? int(f->motion->frame) : 0;
            // The extra effect is played once per whole motion frame, so a held or slow motion
            // does not pile up copies in one place.
            if (frame == t.lastFrame) continue;
            int kind = 11;
            if (t.letter == '[' || t.letter == '\\')
                kind = 14;
            else if (t.letter == ']' || t.letter == '^')
                kind = 16;
            else if (t.letter == '_')
                kind = 18;
            // The result is not stored, so it stays where it was played and leaves a mark along
            // the path.
            if (EffectInstance* p = manager->Play(KindKey(kind), kind)) {
                p->position = at;
                if (kind == 16 || kind == 18) p->rotation = Vector3{0, yaw * kDegToRad, 0};
            }
            t.lastFrame = frame;
        }
    }
}

void BattleEffectManager::UpdatePointers() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    Vector3 eye{0, 0, 0}, target{0, 0, 0};
    if (m->cameras) m->cameras->GetEyeAndTarget(&eye, &target);
    for (int s = 0; s < 4; ++s) {
        Pointer& p = pointers[s];
        if (!p.instance) continue;
        Fighter* f = m->fighters->FighterGet(s);
        // It points while the vanish strike winds up and charges (its steps
        // below 3), not once it strikes.
        const bool aiming = f && f->GetActionId() == kVanishAction && f->action && f->action->k1 &&
                            f->action->k1->step < kVanishStrikeStep;
        // A finished effect and a changed action end the pointer alike, and checking before the
        // placement means no released instance is touched.
        if (p.instance->finished || !aiming) {
            Release(p.instance);
            continue;
        }
        Vector3 at = PointOf(f, p.point);
        Vector3 facing;
        // The pointer is moved 3 units ahead of the body point in the direction the fighter faces.
        DirectionFromAngle(&facing, YawOf(f), 3.0f);
        at = Vector3{at.x + facing.x, at.y + facing.y, at.z + facing.z};
        // The camera's line of sight, reversed, is used here and not the line from the point to
        // the eye, so pointers of different fighters shift in parallel.
        Vector3 toEye{eye.x - target.x, eye.y - target.y, eye.z - target.z};
        if (Vec3NormalizeSafe(&toEye)) at = Vec3Along(at, toEye, 4.0f);
        at.y += 1.0f;
        p.instance->position = at;
    }
}

void BattleEffectManager::UpdateFighterMarkers() {
    BattleManager* m = BattleManager::Current();
    if (!markersEnabled || !m || !m->fighters) {
        // The last target is kept while markers are off, so turning them on again does not count
        // as a first target.
        for (FighterMarker& f : fighterMarkers) Release(f.instance), f.state = kMarkerNone;
        return;
    }
    Fighter* player = Player();
    for (int s = 0; s < 4; ++s) {
        FighterMarker& marker = fighterMarkers[s];
        Fighter* f = m->fighters->FighterGet(s);
        if (!f || f->slot == -1 || (f->flags & (kFighterOut | kFighterWithdrawn | kFighterOffStage))) {
            Release(marker.instance), marker.state = kMarkerNone;
            continue;
        }
        int wanted = kMarkerNone;
        // The player's own marker belongs to ad hoc battles outside mode 2. Teammates are marked
        // in any battle, and all others stay without a wanted marker.
        if (f == player && m->adhoc && m->AdhocMode() != 2)
            wanted = kMarkerOwn;
        else if (player && f != player && (f == player->teammateA || f == player->teammateB))
            wanted = kMarkerTeammate;
        // Only a change of state creates an effect, so a marker that fits is left running. A
        // wanted marker also replaces a target marker on the same fighter.
        if (wanted != kMarkerNone && marker.state != wanted) {
            Release(marker.instance);
            marker.instance = Create(wanted == kMarkerOwn ? kOwnMarkerKind : kTeammateMarkerKind, nullptr, nullptr);
            marker.state = wanted;
        } else if (marker.state == kMarkerTarget && Done(marker.instance)) {
            marker.state = kMarkerNone;
        } else if (wanted == kMarkerNone && marker.state != kMarkerTarget && marker.state != kMarkerNone) {
            Release(marker.instance), marker.state = kMarkerNone;
        }
    }
    // The player's target: a marker when it changes, not for the first one.
    if (player && InSlot(player)) {
        FighterMarker& own = fighterMarkers[player->slot];
        const int target = player->opponent ? player->opponent->slot : -1;
        if (target != own.lastTarget) {
            // -1 means no target was known, so the first one is recorded silently. Losing the
            // target stores -1 again, and the next one is then also silent.
            if (own.lastTarget != -1 && target >= 0 && target < 4) {
                // At most one target marker exists, so the old one goes before the new one is
                // spawned.
                for (FighterMarker& other : fighterMarkers)
                    if (other.state == kMarkerTarget) Release(other.instance), other.state = kMarkerNone;
                FighterMarker& marker = fighterMarkers[target];
                // A fighter who already has an own or teammate marker keeps it and gets no target
                // marker.
                if (marker.state == kMarkerNone) {
                    marker.instance = Spawn(kTargetMarkerKind, nullptr, nullptr);
                    marker.state = marker.instance ? kMarkerTarget : kMarkerNone;
                }
            }
            own.lastTarget = target;
        }
    }
    // Placing comes after the states are settled, so a marker created in this call has its
    // position in the same frame.
    for (int s = 0; s < 4; ++s) {
        FighterMarker& marker = fighterMarkers[s];
        Fighter* f = m->fighters->FighterGet(s);
        if (!marker.instance || !f) continue;
        Vector3 at = PointOf(f, 1);
        // The gap above point 1 grows with the size of the node: 3 units at scale 1, 6 at scale 2.
        at.y += 3.0f * (f->bodyScale ? f->bodyScale->node1.y : 1.0f);
        marker.instance->position = at;
    }
}

void BattleEffectManager::Draw() {
    // drawEnabled stops drawing only, so Update keeps placing and advancing the effects while they
    // are hidden.
    if (Suppressed() || !drawEnabled) return;
    Graphics::SetTextureWrap(0, 0);
    manager->Draw();
}

void BattleEffectManager::DrawLate() {
    if (Suppressed() || !drawEnabled) return;
    // The wrap mode is set again here because other drawing may have changed it since Draw.
    Graphics::SetTextureWrap(0, 0);
    manager->DrawLate();
}
