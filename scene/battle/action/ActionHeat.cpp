/*
 * Plays the heat action and the two-platoon attack as action ids 51 to 55, which Update() sends to
 * one role method each. One role leads, the attacker (51) or the joiner (53): its step 0 picks the
 * motion keys, the shared placement, the camera and the hit entry, and hides the fighters who take
 * no part. The other roles find the lead's ActionHeat through their partner and read those fields,
 * so the lead's step 0 has to run before theirs. Later steps wait for the motion's end, while a
 * victim's role also tries the lead's hit. At the end each role is put down at its own spot from
 * the heat setup table.
 */
#include "scene/battle/action/ActionHeat.h"

#include <cmath>

#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/Figure.h"
#include "host/Sound.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kHeatCue = 34;
constexpr uint32_t kBattleHeatRunning = 0x100;
constexpr uint32_t kPlaceOnce = kFighterSkipContact;  // 0x400000: the stage resolves the position once
constexpr int kBossWeaponType = 5;
// Two-platoon motion sets by the joiner's side: placement key (the opener's
// motion), joiner, victim, camera.
const uint32_t kPlatoonSets[2][4] = {{0x23C0EAA7, 0x23C0EAA5, 0x23C0EAA4, 0xB266E628},
                                     {0x4FC53A4B, 0x4FC53A49, 0x4FC53A48, 0xB266E62C}};
const ActionLabel kHeatLabels[] = {
    {51, "HEAT_ACT_1"}, {52, "HEAT_ACT_2"}, {53, "TWOPLATOON_1"}, {54, "TWOPLATOON_2"}, {55, "TWOPLATOON_3"}};

// While this flag is set, a heat action is mostly for show: Attacker() skips the hiding, the
// stamina cost, the tally and the announcer, and Victim() takes no hit. The heat is still spent at
// the end.
bool FinisherRunning() {
    const BattleManager* m = BattleManager::Current();
    return m && (m->flags & kBattleFinisher);
}
void SetHeatRunning(bool on) {
    if (BattleManager* m = BattleManager::Current())
        m->flags = on ? (m->flags | kBattleHeatRunning) : (m->flags & ~kBattleHeatRunning);
}
// Both flags have to be set, not just one of them, and slot -1 is rejected.
bool HeatInPlay(const Fighter* f) {
    return f && f->slot != -1 && (f->flags & (kFighterPresent | kFighterReady)) == (kFighterPresent | kFighterReady);
}
void Opaque(Fighter* f) {
    if (f && f->fade) f->fade->Set(1.0f);
}
}  // namespace

const char* ActionHeat::GetName() { return LabelOf(kHeatLabels, ""); }

ActionHeat* ActionHeat::HeatOf(Fighter* f) const { return f && f->action ? f->action->heat : nullptr; }

// The level is stored before the change of action because Attacker() picks its motions by it in
// step 0. Nothing changes when the gauge is missing or at level 0.
bool ActionHeat::TryStart() {
    if (!fighter || !fighter->heat || !fighter->action) return false;
    const int heatLevel = fighter->heat->GetLevel();
    if (heatLevel <= 0) return false;
    level = heatLevel;
    // The battle bank's own cue, not an entry of the battle's cue table.
    GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], kHeatCue, 0);
    fighter->action->ChangePairedAction(51, fighter->opponent, 52);
    return true;
}

void ActionHeat::NormaliseScale() {
    FighterBodyScale* s = fighter ? fighter->bodyScale : nullptr;
    if (!s) return;
    // Saved before scaling, for RestoreScale(). A second call before the restore would save the
    // squeezed sizes over the real ones.
    savedScale[0] = s->node1, savedScale[1] = s->whole, savedScale[2] = s->node9And13;
    float y = s->whole.y;
    y = y < 0.95f ? 0.95f : (y > 1.1f ? 1.1f : y);
    const float factor = ((y - 0.95f) / 0.15f * 0.05f + 0.95f) / y;
    for (Vector3* v : {&s->node1, &s->whole, &s->node9And13}) *v = Vector3{v->x * factor, v->y * factor, v->z * factor};
}

// Writes back the three vectors in the order NormaliseScale() saved them. The paired roles call it
// once their motion has ended.
void ActionHeat::RestoreScale() {
    FighterBodyScale* s = fighter ? fighter->bodyScale : nullptr;
    if (!s) return;
    s->node1 = savedScale[0], s->whole = savedScale[1], s->node9And13 = savedScale[2];
}

namespace {
// The two fighters of the two-fighter form play it with their models' flag A
// cleared, and get it back as the others return.
void SetParticipantsFlagA(Fighter* a, Fighter* b, int flag) {
    for (Fighter* f : {a, b})
        if (f && f->model) f->model->SetFlagA(flag);
}
}  // namespace

// Hides and pauses the fighters in play other than a, b and c. Fighters flagged as not targetable
// are passed over, and ShowOthers() uses the same test, so it leaves them alone too.
void ActionHeat::HideOthers(bool twoPlatoon, Fighter* a, Fighter* b, Fighter* c) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = m->fighters->FighterGet(i);
        if (!HeatInPlay(f) || f == a || f == b || f == c || (f->flags & kFighterNotTargetable)) continue;
        f->flags |= kFighterHidden;
        if (f->motion) f->motion->SetPaused(true);
    }
    if (!twoPlatoon) {
        SetParticipantsFlagA(a, b, 0);
        flagAPartner = b;
    }
    // Weapons and effects stop for the length of the move. ShowOthers() has to follow, or they
    // stay off.
    if (m->weapons) m->weapons->active = 0;
    if (m->effects) m->effects->SetDrawEnabled(false);
}

// Undoes HideOthers() and must get the same twoPlatoon value, since that decides whether the
// models' flag A was cleared. After a two-platoon attack the others are also asked to turn at
// once.
void ActionHeat::ShowOthers(bool twoPlatoon, Fighter* a, Fighter* b, Fighter* c) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* f = m->fighters->FighterGet(i);
        if (!HeatInPlay(f) || f == a || f == b || f == c || (f->flags & kFighterNotTargetable)) continue;
        f->flags &= ~uint32_t(kFighterHidden);
        if (f->motion) f->motion->SetPaused(false);
        if (twoPlatoon && f->turnRequest) f->turnRequest->Request(kTurnAtOnce);
    }
    if (!twoPlatoon) {
        // b comes from the pair link and can be null by now, so the partner noted by HideOthers()
        // stands in for it.
        SetParticipantsFlagA(a, b ? b : flagAPartner, 1);
        flagAPartner = nullptr;
    }
    if (m->weapons) {
        m->weapons->active = 1;
        if (twoPlatoon) m->weapons->LandAllReleased();
    }
    if (m->effects) m->effects->SetDrawEnabled(true);
}

// Position and centre are written together, so that neither is left at the old spot.
void ActionHeat::Place(const Vector3& at, float yaw) {
    if (fighter->body) fighter->body->position = fighter->body->centre = at;
    if (fighter->facing) fighter->facing->angles.y = yaw;
}

Fighter* ActionHeat::PairedLead() {
    if (step == 0) leadFighter = fighter->pairPartner;
    return leadFighter;
}

// On null the way back to the walk has already been requested, so the caller only has to return.
ActionHeat* ActionHeat::LeadOf(Fighter* partner) {
    ActionHeat* lead = HeatOf(partner);
    if (!lead) HoldOneStepThenWalk();
    return lead;
}

// The receiver gets exactly the lead's point and yaw. The distance between the fighters therefore
// has to come from the motions, which only fit together when played from one shared origin.
void ActionHeat::PoseAt(const ActionHeat& lead, uint32_t key, bool common, Fighter* owner) {
    Place(lead.placement, lead.placementYaw);
    fighter->motion->Play(key, 0, common, owner);
    fighter->motion->SetWholeFrames();
    Opaque(fighter);
}

// The mode selects whose end spot is looked up: 1 for the lead, 2 for the victim, 3 for the
// opener. The key must be the one the lead was placed by, which is not always the caller's own
// motion. Without a table the fighter goes to the origin with yaw 0.
void ActionHeat::PlaceAtEnd(uint32_t key, int mode) {
    BattleManager* m = BattleManager::Current();
    Vector3 at{0, 0, 0};
    float yaw = 0.0f;
    if (m && m->heatSetup) m->heatSetup->Find(key, mode, &at, &yaw);
    Place(at, yaw);
    fighter->flags |= kPlaceOnce;
}

// Only players are recorded. Codes 3500 to 3599 are left out, as 3512 / 100 gives 35 in whole
// numbers, and so is any battle whose setup byte is not zero.
void ActionHeat::RecordHeatAction(uint32_t motionKey) {
    if (!fighter->IsPlayer() || fighter->code / 100 == 35 || BattleSetupPtr->U8(BattleSetup::kByte10687)) return;
    PlayRecords_RecordHeatAction(PlayRecordsPtr, BattleRecords::kBattleBlock, motionKey);
}

void ActionHeat::Update(float dt) {
    (void)dt;
    if (!fighter || !fighter->motion) return;
    switch (fighter->GetActionId()) {
    case 51:
        Attacker();
        break;
    case 52:
        Victim();
        break;
    case 53:
        Joiner();
        break;
    case 54:
        Opener();
        break;
    case 55:
        PlatoonVictim();
        break;
    default:
        HoldOneStepThenWalk();
        break;
    }
}

// Step 0 sets up the whole move for both fighters. After that the method only arms a boss and
// waits for the motion's end, where everything is undone in one tick.
void ActionHeat::Attacker() {
    BattleManager* m = BattleManager::Current();
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        NormaliseScale();
        // Three rows in a run hold the attacker's, the victim's and the camera's motion: 170, 171
        // and 172 at level 1, and 179, 180 and 181 from level 2 up.
        const int base = level >= 2 ? 179 : 170;
        attackerKey = motion->GetKey(base);
        victimKey = motion->GetKey(base + 1);
        cameraKey = motion->GetKey(base + 2);
        placementKey = attackerKey;
        // Cleared first, so that without a setup table the move plays at the origin and not at the
        // last move's spot.
        placement = Vector3{0, 0, 0};
        placementYaw = 0.0f;
        if (m && m->heatSetup) m->heatSetup->Find(attackerKey, 0, &placement, &placementYaw);
        Place(placement, placementYaw);
        motion->Play(attackerKey, 0, false, nullptr);
        motion->SetWholeFrames();
        if (m && m->cameras)
            m->cameras->StartMotionCamera(2, cameraKey, &placement, false, fighter, false, placementYaw);
        // Read only after Play(), as it belongs to the motion now playing. Victim() takes its
        // damage from this copy.
        hit = motion->attack.hits[0];
        if (!FinisherRunning()) {
            Opaque(fighter);
            HideOthers(false, fighter, fighter->pairPartner, nullptr);
            if (fighter->stamina) fighter->stamina->DrainForAction(float(hit.staminaCost));
            ++performed;
        }
        RecordHeatAction(attackerKey);
        SetHeatRunning(true);
        step = 1;
        return;
    }
    // A boss that already holds a weapon is handed none: the one in its hand
    // would stay in use and held with no fighter linking it.
    if (fighter->IsBoss() && motion->PassedFrame(motion->attack.frameSetC[0]) &&
        !(fighter->flags & kFighterHoldsWeapon) && m && m->weapons) {
        if (BattleWeapon* w = m->weapons->FindFree(kBossWeaponType)) {
            w->Init(kBossWeaponType);
            w->ResetFlags(true);
            w->Hold(fighter);
            w->state |= BattleWeapon::kPausedRunA;
            // The fighter's pointer and flag go with Hold(). The end of the move breaks the weapon
            // and clears both, so they must stay in step.
            fighter->heldWeapon = w;
            fighter->flags |= kFighterHoldsWeapon;
        }
    }
    // Everything below runs only once the motion has ended.
    if (!motion->EndMotion(false)) return;
    SetHeatRunning(false);
    if (!FinisherRunning()) {
        if ((fighter->flags & kFighterHoldsWeapon) && fighter->heldWeapon) fighter->heldWeapon->Break(true);
        fighter->heldWeapon = nullptr;
        fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
        ShowOthers(false, fighter, fighter->pairPartner, nullptr);
        if (m && m->announcer) {
            // Only levels 1 and 2 have a line; any other level ends without one.
            if (level == 1) m->announcer->SayFinisher(fighter);
            if (level == 2) m->announcer->SayHeat2(fighter);
        }
    }
    // The heat is paid here at the end, unlike the stamina, which went in step 0.
    if (fighter->heat) fighter->heat->Add(-float(hit.heat));
    if (m && m->bossScript) {
        m->bossScript->EndPowerEffect(fighter, true);
        m->bossScript->EndPower(fighter, true);
    }
    RestoreScale();
    motion->SetNoSetupOnce();
    PlaceAtEnd(attackerKey, 1);
}

// Follows the attacker's lead. It tries the lead's hit on each tick after step 0 and is put down
// by the attacker's key, not by its own motion.
void ActionHeat::Victim() {
    Fighter* a = PairedLead();
    ActionHeat* lead = LeadOf(a);
    FighterMotion* motion = fighter->motion;
    if (!lead) return;
    if (step == 0) {
        NormaliseScale();
        // The key was looked up in the attacker's motion table, so the attacker is passed as the
        // motion's owner. The two-platoon roles play from the common pack and pass none.
        PoseAt(*lead, lead->victimKey, false, a);
        fighter->flags |= kFighterStayDown;
        ++received;
        step = 1;
        return;
    }
    if (!FinisherRunning() && ActionOuch::ApplyGrappleHit(a, fighter, &lead->hit)) {
        BattleManager* m = BattleManager::Current();
        // The attacker earns player event 22 for a heat action of level 2 or more, and 21 for
        // level 1.
        if (m && m->eventFlags) m->SetPlayerFlag(m->eventFlags, a, lead->level >= 2 ? 22 : 21);
        if (fighter->flags & kFighterOut) ++lead->knockOuts;
    }
    if (!motion->EndMotion(false)) return;
    motion->SetNoSetupOnce();
    PlaceAtEnd(lead->attackerKey, 2);
    RestoreScale();
    // Comes last, so that the placement and the body scale are settled before an injury can take
    // over the fighter.
    ActionOuch::TryInjuryHandOver(fighter, lead->hit.damageSlot);
}

// Runs on the fighter who was hit. It searches for a third fighter and, when one fits, sends the
// three into actions 53, 54 and 55 in one go.
bool ActionHeat::TryTwoPlatoon() {
    BattleManager* m = BattleManager::Current();
    Fighter* h = fighter;
    Fighter* a = h ? h->lastAttacker : nullptr;
    if (!h || !a || !h->motion || !m || !m->fighters) return false;
    const float frame = h->motion->frame;
    const AttackData& data = h->motion->attack;
    // The window opens at the lower of the first two frames and closes after the third. With 12, 8
    // and 30 it is open from frame 8 to frame 30.
    if (frame > float(data.frameSetB[2]) || (frame < float(data.frameSetB[0]) && frame < float(data.frameSetB[1])))
        return false;
    // The first fighter in index order who fits is taken, not the nearest. It must be the
    // attacker's teammate and not the victim's, be in action 0, stand nearer than 10 and have the
    // victim within 90 degrees of its facing.
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* j = m->fighters->FighterGet(i);
        if (!HeatInPlay(j) || j == h || j == a || h->IsTeammate(j) || !a->IsTeammate(j) || j->GetActionId() != 0)
            continue;
        if (!j->body || !h->body || DistanceXZ(&j->body->position, &h->body->position) >= 10.0f) continue;
        const float toH = AngleToXZ(&j->body->position, &h->body->position);
        if (std::fabs(AngleDiff(toH, j->GetYaw())) > 90.0f) continue;
        ActionHeat* joiner = HeatOf(j);
        if (!joiner || !j->action || !a->action) return false;
        // Both links are set before the change, because Joiner() goes back to the walk when it
        // finds no victim.
        joiner->platoonVictim = h;
        joiner->platoonOpener = a;
        j->action->ChangePairedAction(53, h, 55);
        h->heatPartner = a;
        // The opener is not part of the pair, so it has no pair link to the joiner. Opener() finds
        // its lead through lastAttacker on its first step, which is why that is overwritten next.
        a->action->ChangeAction(54);
        a->lastAttacker = j;  // its second target: the joiner it opens for
        j->flags |= kFighterStepped, h->flags |= kFighterStepped, a->flags |= kFighterStepped;
        return true;
    }
    return false;
}

// Leads the two-platoon attack as Attacker() leads the heat action, but with fixed keys from the
// common pack and without changing the body scale.
void ActionHeat::Joiner() {
    BattleManager* m = BattleManager::Current();
    Fighter* h = platoonVictim;
    FighterMotion* motion = fighter->motion;
    if (!h) {
        HoldOneStepThenWalk();
        return;
    }
    if (step == 0) {
        if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
        const float toJ = h->body && fighter->body ? AngleToXZ(&h->body->position, &fighter->body->position) : 0.0f;
        const float hYaw = h->facing ? h->facing->MotionYaw() : 0.0f;
        // The side is judged from the victim: a joiner within 90 degrees of its facing gets set 0,
        // any other set 1. With the joiner at bearing 120 and the victim's yaw at 10, the
        // difference of 110 gives set 1.
        const int side = std::fabs(AngleDiff(toJ, hYaw)) <= 90.0f ? 0 : 1;
        placementKey = kPlatoonSets[side][0];
        attackerKey = kPlatoonSets[side][1];
        victimKey = kPlatoonSets[side][2];
        cameraKey = kPlatoonSets[side][3];
        ++twoPlatoonCount;
        placement = Vector3{0, 0, 0};
        placementYaw = 0.0f;
        if (m && m->heatSetup) m->heatSetup->Find(placementKey, 0, &placement, &placementYaw);
        Place(placement, placementYaw);
        motion->Play(attackerKey, 0, true, nullptr);
        motion->SetWholeFrames();
        if (m && m->cameras) m->cameras->StartMotionCamera(2, cameraKey, &placement, true, nullptr, false, placementYaw);
        // This entry sets the joiner's stamina cost. Opener() then replaces it with the first
        // entry of its own motion.
        hit = motion->attack.hits[0];
        if (fighter->stamina) fighter->stamina->DrainForAction(float(hit.staminaCost));
        HideOthers(true, fighter, h, platoonOpener);
        Opaque(fighter);
        SetHeatRunning(true);
        step = 1;
        return;
    }
    if (!motion->EndMotion(false)) return;
    SetHeatRunning(false);
    ShowOthers(true, fighter, h, platoonOpener);
    motion->SetNoSetupOnce();
    PlaceAtEnd(placementKey, 1);
}

// Plays the motion that the placement is keyed by, and supplies the hit for the victim through the
// lead.
void ActionHeat::Opener() {
    if (step == 0) leadFighter = fighter->lastAttacker;
    ActionHeat* lead = LeadOf(leadFighter);
    FighterMotion* motion = fighter->motion;
    if (!lead) return;
    if (step == 0) {
        PoseAt(*lead, lead->placementKey, true, nullptr);
        lead->hit = motion->attack.hits[0];
        ++twoPlatoonCount;
        step = 1;
        return;
    }
    if (!motion->EndMotion(false)) return;
    motion->SetNoSetupOnce();
    PlaceAtEnd(lead->placementKey, 3);
}

// Like Victim(), but it keeps its body scale, takes the hit even while a finisher is running, and
// credits two fighters.
void ActionHeat::PlatoonVictim() {
    Fighter* j = PairedLead();
    ActionHeat* lead = LeadOf(j);
    FighterMotion* motion = fighter->motion;
    if (!lead) return;
    if (step == 0) {
        PoseAt(*lead, lead->victimKey, true, nullptr);
        fighter->flags |= kFighterStayDown;
        step = 1;
        return;
    }
    if (ActionOuch::ApplyGrappleHit(j, fighter, &lead->hit)) {
        BattleManager* m = BattleManager::Current();
        Fighter* a = lead->platoonOpener;
        if (m && m->eventFlags) {
            // The joiner and the opener both earn event 27 for the same hit.
            m->SetPlayerFlag(m->eventFlags, j, 27);
            if (a) m->SetPlayerFlag(m->eventFlags, a, 27);
        }
        if (fighter->flags & kFighterOut) {
            if (a) ++a->killCount;  // the opener shares the knockout
            ++lead->twoPlatoonKnockOuts;
            // Each of the two keeps its own tally, so one knockout raises both.
            if (ActionHeat* opener = HeatOf(a)) ++opener->twoPlatoonKnockOuts;
        }
    }
    if (!motion->EndMotion(false)) return;
    motion->SetNoSetupOnce();
    PlaceAtEnd(lead->placementKey, 2);
    ActionOuch::TryInjuryHandOver(fighter, lead->hit.damageSlot);
}
