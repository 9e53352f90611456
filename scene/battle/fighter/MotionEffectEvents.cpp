/*
 * Plays the visual effects timed to a fighter's motion. Update finds the attack's effect events
 * whose frame the motion has just passed, and Fire splits the low seven bits of the code off as an
 * event number and picks a hit effect, a trail, a wall effect or a single spawn by it. The
 * remaining bits give a rotation. Effects that need hit or wall data read it from the fighter's
 * ActionOuch, and everything is started through the current battle's effect manager, without which
 * nothing is spawned.
 */
#include "scene/battle/fighter/MotionEffectEvents.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kSwitchEffectsOff = 0x4000;
constexpr uint32_t kTargetingHidden = 0x1;
constexpr float kCodeStep = 22.5f;

BattleEffectManager* Effects() {
    BattleManager* m = BattleManager::Current();
    return m ? m->effects : nullptr;
}

void Spawn(int kind, const Vector3& position, const Vector3* rotation) {
    if (BattleEffectManager* e = Effects()) e->SpawnOneShot(kind, &position, rotation);
}

// Falls back to the fighter's position when there is no body or the index is out of range, so
// point numbers computed from event codes can be passed in unchecked.
Vector3 EffectBodyPoint(const Fighter* f, int point) {
    if (!f->body || point < 0 || point >= FighterBody::kPointCount) return f->GetPosition();
    return f->body->points[point];
}

// The hit checks' main body point of a striking part.
int AttackMainPoint(int part) {
    switch (NormalizeHitPart(part)) {
        case 1:
        case 9:
        case 5:
            return 9;
        case 2:
        case 10:
            return 13;
        case 3:
        case 11:
        case 6:
            return 16;
        case 4:
        case 12:
            return 19;
        case 7:
            return 3;
        case 8:
            return 1;
        default:
            return 3;
    }
}

const ActionOuch* Reaction(const Fighter* f) { return f->action ? f->action->ouch : nullptr; }
}  // namespace

Vector3 MotionEffectEvents::CodeRotation(int code, float fighterYaw) {
    // Bits 0 to 6 hold the event number, bits 7 to 10 the pitch and bits 11 to 14 the yaw. Code
    // 0x885 is event 5 with one step of each: pitch 22.5 and the fighter's yaw plus 22.5.
    const float pitch = float((code >> 7) & 0xF) * kCodeStep;
    const float yaw = AngleWrap(fighterYaw + float((code >> 11) & 0xF) * kCodeStep);
    return Vector3{pitch, yaw, 0.0f};
}

int MotionEffectEvents::TrailPoint(int eventNumber, int part) {
    // These three numbers start one point lower on parts 3 and 4 (15 for 16, 18 for 19); the other
    // parts ignore the number. Parts 9 to 12 give 8, 12, 15 and 18 here, while AttackMainPoint
    // gives them 9, 13, 16 and 19.
    const bool evenLetter = eventNumber == 90 || eventNumber == 92 || eventNumber == 94;
    switch (NormalizeHitPart(part)) {
        case 2:
            return 13;
        case 3:
            return evenLetter ? 15 : 16;
        case 6:
            return 16;
        case 4:
            return evenLetter ? 18 : 19;
        case 12:
            return 18;
        case 7:
            return 3;
        case 8:
            return 1;
        case 9:
            return 8;
        case 10:
            return 12;
        case 11:
            return 15;
        default:
            return 9;
    }
}

bool MotionEffectEvents::EffectsOff() const {
    const BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kSwitchEffectsOff);
}

void MotionEffectEvents::Update() {
    FighterMotion* motion = fighter ? fighter->motion : nullptr;
    // Fire and its helpers use fighter without testing it, so this check has to come first.
    if (suppressed || !motion || !attack || (motion->flags & (kMotionMuteEffects | kMotionPaused))) return;
    // Event frames are stored at the single rate: with doubled frames an event at 12 fires when
    // the motion passes 24.
    const int scale = motion->HasDoubledEventFrames() ? 2 : 1;
    for (const AttackEvent& event : attack->effects) {
        // The test looks at the number alone, so a code that holds just rotation bits is skipped
        // too.
        if ((event.code & 0x7F) == 0 || !motion->PassedFrame(event.frame * scale)) continue;
        // The unscaled frame is handed on because FireTrail compares it with the hit starts as
        // they stand in the attack data.
        Fire(event.code, event.frame);
    }
}

void MotionEffectEvents::Fire(int code, int eventFrame) {
    const int n = code & 0x7F;
    const float yaw = fighter->GetYaw();
    const Vector3 rotation = CodeRotation(code, yaw);
    const ActionOuch* ouch = Reaction(fighter);
    if (n <= 79) {
        FireHitEffect(code, false);
    } else if (n <= 82) {
        if (!EffectsOff() && !(fighter->targeting && (fighter->targeting->flags & kTargetingHidden)) && ouch)
            Spawn(25, ouch->hitPoint, &rotation);
    } else if (n == 83) {
        // Held per fighter: it follows body point 2 and the yaw.
        if (BattleEffectManager* e = Effects()) e->StartBodyEffect(fighter);
    } else if (n == 84) {
        // Described only as "its height replaced by the body's previous
        // height + 0.1": the body record keeps no previous height, so the
        // dust sits 0.1 above the current one.
        Vector3 at = EffectBodyPoint(fighter, 5);
        at.y = fighter->GetPosition().y + 0.1f;
        Spawn(19, at, nullptr);
    } else if (n == 88) {
        if (BattleEffectManager* e = Effects()) e->StartHitFlash(fighter, -1);
    } else if ((n >= 89 && n <= 95) || n == 98 || n == 99) {
        FireTrail(n, eventFrame);
    } else if (n == 96) {
        FireWallEffect();
    } else if (n == 97) {
        if (!EffectsOff() && fighter->GetActionId() != 8 && attack)
            Spawn(79, EffectBodyPoint(fighter, AttackMainPoint(attack->hits[0].part)), &rotation);
    }
}

// Trails belong to weapon swings (action 16); the letter is the event number.
void MotionEffectEvents::FireTrail(int eventNumber, int eventFrame) {
    if (fighter->GetActionId() != 16 || !attack) return;
    for (const AttackHit& hit : attack->hits) {
        // Takes the first hit in table order that starts after the event: for an event at 10 and
        // hits starting at 8 and 14, the trail follows the part of the second. Unused hits have
        // part 0, and if no hit is left no trail starts.
        if (hit.part == 0 || hit.start <= eventFrame) continue;
        if (BattleEffectManager* e = Effects()) e->StartTrail(fighter, eventNumber, TrailPoint(eventNumber, hit.part));
        return;
    }
}

void MotionEffectEvents::FireWallEffect() {
    const ActionOuch* ouch = Reaction(fighter);
    if (!ouch) return;
    const int action = fighter->GetActionId();
    Vector3 at;
    float yaw;
    // Actions 28 and 29 use the stored wall point and yaw. Actions 30 and 36 place the effect at
    // body point 3 and derive the yaw from the fighter's own, turned by 180 unless the fighter is
    // marked as turned already.
    if (action == 28 || action == 29) {
        at = ouch->wallPoint;
        yaw = ouch->wallYaw;
    } else if ((action == 30 && !(fighter->flags & kFighterReactionMark)) || action == 36) {
        const bool turned =
            action == 30 ? ouch->wallFacing != 0 : (fighter->action->lean && fighter->action->lean->backToWall != 0);
        at = EffectBodyPoint(fighter, 3);
        yaw = turned ? fighter->GetYaw() : AngleWrap(fighter->GetYaw() + 180.0f);
    } else {
        return;
    }
    // Bit 0x800 takes precedence over 0x2000 when both are set; 72 is the default.
    const int kind = (ouch->hitFlags & 0x800) ? 73 : (ouch->hitFlags & 0x2000) ? 74 : 72;
    const Vector3 rotation{0.0f, yaw, 0.0f};
    Spawn(kind, at, &rotation);
}

void MotionEffectEvents::FireHitEffect(int code, bool quiet) {
    // Being public, this can be entered without going through Update, so it tests the fighter for
    // itself.
    if (!fighter || EffectsOff() || (fighter->targeting && (fighter->targeting->flags & kTargetingHidden))) return;
    const int n = code & 0x7F;
    const int action = fighter->GetActionId();
    const ActionOuch* ouch = Reaction(fighter);
    const uint32_t hitFlags = ouch ? ouch->hitFlags : 0;
    const Vector3 rotation = CodeRotation(code, fighter->GetYaw());
    BattleEffectManager* effects = Effects();
    int level;
    if (n >= 1 && n <= 3) {
        if (n == 3 && action == 28) return;
        // The heavy kind changes just the spark; the follow-up level below still comes from the
        // event number.
        const bool heavy = (hitFlags & 0x1000) && !(ouch && ouch->window[6] == 6);
        Spawn(heavy ? 12 : n - 1, ouch ? ouch->hitPoint : fighter->GetPosition(), &rotation);
        if (!quiet && effects) effects->StartHitFlash(fighter, -1);
        level = n - 1;
    } else if (n >= 4 && n <= 79) {
        // Numbers 4 to 79 pack four kinds of 19 body points each. For n = 45, m is 41, which gives
        // kind 2 and point 41 % 19 + 1 = 4; the last number, 79, gives kind 3 and point 19.
        const int m = n - 4;
        const int kind = m / 19;
        Spawn(kind, EffectBodyPoint(fighter, m % 19 + 1), &rotation);
        // Kinds 2 and 3 share the top level, which keeps the follow-up kind within 6 to 8.
        level = kind < 2 ? kind : 2;
        if (!quiet && effects && !(action == 24 && (hitFlags & 0x200)))
            effects->StartHitFlash(fighter, kind == 0 ? 2 : 3);
    } else {
        return;
    }
    if (noFollowUp || quiet) return;
    // The follow-up takes the fighter's yaw alone, without the pitch and yaw steps of the code.
    const Vector3 upright{0.0f, fighter->GetYaw(), 0.0f};
    Spawn(level + 6, EffectBodyPoint(fighter, 2), &upright);
}
