/*
 * Carries a struck fighter from the blow that lands to the end of its reaction. TakeHit stores the
 * blow's flags and window, ChooseReaction turns them into an action id and adds posture bits to
 * hitFlags, and Update then steps whichever reaction the fighter's current action id names.
 * TakeHit has to come first, because it overwrites hitFlags and would wipe the bits ChooseReaction
 * added. In a reaction, the pass with step 0 starts the motion, and later passes look for an
 * injury, a wall or the motion's end, any of which may change the action. Throw and wall damage
 * goes through ApplyGrappleHit, and knockouts go through TryFinishBlow, which reports its result
 * by setting kFighterOut.
 */
#include "scene/battle/action/ActionOuch.h"

#include <cmath>

#include "host/NameHash.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionInjury.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Parameter table entries (byte offsets).
constexpr size_t kThrowDamageFactor = 252;
// Rows of four floats, 16 bytes apart, so rows 0 to 3 fill offsets 256 to 319, right up to the
// chance pair that starts at 320.
constexpr size_t kReactionRows = 256;
constexpr size_t kReactionChanceLow = 320;
constexpr size_t kReactionChanceHigh = 324;
constexpr size_t kSlideDistance = 352;  // by window mode 3, other, 5

// Several of the masks below hold more than one bit and are tested with a plain AND, so any single
// bit of the mask is enough to match.
constexpr uint32_t kKindDownAttack = 0x200500;
constexpr uint32_t kKindBossStrikes = 0x7800000;
constexpr uint32_t kSwitchNoHealthChange = 0x20;  // battle switch word
constexpr uint32_t kKindHeldKnockDown = 0x581A30;
constexpr uint32_t kKindHeavyStagger = 0x3800000;
constexpr uint32_t kKindCountsDown = 0x8000;  // a knock-down knockout counts for the attacker
constexpr uint32_t kHitForced = 0x20000000;
constexpr uint32_t kHitHeld = 0x4000000;
constexpr uint32_t kHitSpecial = 0x200;
constexpr uint32_t kHitFront = 0x8000;
constexpr uint32_t kBossNoKnockout = 0x40;      // manager flag
constexpr uint32_t kPlayerKnockedOut = 0x1000;  // manager flag
constexpr uint32_t kOptionNeedsMark = 0x400;
constexpr uint32_t kPlayReaction = 7;
constexpr uint32_t kOuchGuardButton = 0x100;
// Float entry 24 written as a byte offset, 96, to match the other table offsets.
constexpr size_t kCrashHealth = 24 * 4;
constexpr unsigned kVanishCamera = 3;
constexpr float kSpentWallReach = 30.0f;  // how far behind a blown-away body a spent pane is looked for  // float 24: below this health a spent pane lets the body through
// Stage probe masks: the base alone, the standing body, the lying body, the blow-away.
constexpr uint32_t kProbeBase = 1;
constexpr uint32_t kProbeBody = 323;
constexpr uint32_t kProbeLying = 683;
constexpr uint32_t kProbeVanish = 23;
constexpr int kPairWallStand = 31;
constexpr float kRadToDeg = 57.29577951f;

// Motion keys by direction column d.
const uint32_t kKneelingFlinch[4] = {0x8047AB83, 0x8047AB82, 0x8047AB85, 0x8047AB84};
// Indexed by weapon kind 1 to 6. Slot 0 is a filler that UpdateOuch doesn't reach, since it sends
// a kind outside that range to slot 1.
const uint32_t kWeaponFlinch[7] = {0, 0xE382CFC5, 0xE382CFC5, 0xE382CFC7, 0xE382CFC5, 0xE382CFCC, 0xE382CFC5};
// Two strength rows for three strengths: row 0 serves strength 0, row 1 serves strengths 1 and 2.
const uint32_t kLightFlinch[2][4] = {{0xB83DC84F, 0xB83DC84C, 0xB83DC84D, 0xB83DC84A},
                                     {0x395A6672, 0x395A6671, 0x395A6670, 0x395A6677}};
// Rows are the clamped strength 0 to 2 and columns the result of DirectionColumn. The other
// three-by-four tables are laid out the same way.
const uint32_t kFlinch[3][4] = {{0x26910226, 0x26910225, 0x26910224, 0x26910223},
                                {0xA5746463, 0xA5746460, 0xA5746461, 0xA5746466},
                                {0x2457C6BC, 0x2457C6BF, 0x2457C6BE, 0x2457C6B9}};
const uint32_t kHeavyStagger[3][4] = {{0x1E03DB88, 0x1E03DB8B, 0x1E03DB8A, 0x1E03DB8D},
                                      {0x9CE73DC5, 0x9CE73DC6, 0x9CE73DC7, 0x9CE73DC0},
                                      {0x203D1772, 0x203D1771, 0x203D1770, 0x203D1777}};
const uint32_t kStaggerKeys[3][4] = {{0xAFB0A211, 0xAFB0A212, 0xAFB0A213, 0xAFB0A214},
                                     {0x30CD3FD4, 0x30CD3FD7, 0x30CD3FD6, 0x30CD3FD1},
                                     {0xB1E9DD9B, 0xB1E9DD98, 0xB1E9DD99, 0xB1E9DD9E}};
constexpr uint32_t kSpecialStagger = 0x6EBCE620;
const uint32_t kFallToKnee[4] = {0x26F711FF, 0x26F711FF, 0x26F711FD, 0x26F711FF};
const uint32_t kKnockDown[3][4] = {{0x22849A8B, 0x22849A88, 0x22849A89, 0x22849A8E},
                                   {0xA3A1384E, 0xA3A1384D, 0xA3A1384C, 0xA3A1384B},
                                   {0x204B5F01, 0x204B5F02, 0x204B5F03, 0x204B5F04}};
const uint32_t kKnockDownKneeling[4] = {0x8047AB87, 0x8047AB86, 0x8047AB89, 0x8047AB88};
// Shared by two reactions with different meanings of the index: the side a held fighter is held
// from in UpdateDown, and wallFacing in UpdateWall.
const uint32_t kHeldOrWallSlide[2] = {0x78649694, 0x78649697};
const uint32_t kWallStun[2] = {0x2DA5159D, 0x2DA5159E};
const uint32_t kWallThroughKeys[2] = {0xE6B7D00F, 0xE6B7D00C};
const uint32_t kHitLying[2] = {0x90D7D461, 0x90D7D462};
const uint32_t kBlowAway[2] = {0x22849A8B, 0x22849A89};
// Holds the same two keys as kThrownOff but in the opposite order, because index 0 means a frontal
// blow here and a clear throwStaggerBack there.
const uint32_t kBlowAwayStun[2] = {0x84E0F87A, 0x84E0F87E};
const uint32_t kThrownOff[2] = {0x84E0F87E, 0x84E0F87A};
const uint32_t kHeldFlinch[2] = {0x4B45766E, 0x3DB3E55C};
const uint32_t kBossTurned[2] = {0x26910226, 0x26910224};

// Direction column by row (front, side, behind, other side) and reaction side.
const int kColumn[4][3] = {{0, 3, 1}, {1, 0, 2}, {2, 2, 2}, {3, 2, 0}};

const ActionLabel kOuchLabels[] = {
    {23, "OUCH"},         {24, "OUCH_STAGGER"},   {25, "THROW_STAGGER"},   {26, "OUCH_KNEEL"},
    {27, "OUCH_DOWN"},    {28, "OUCH_WALL_DOWN"}, {29, "OUCH_WALL_DIZZY"}, {30, "OUCH_WALL_THROUGH"},
    {31, "OUCH_DOWN_K1"}, {32, "OUCH_VANISH"},    {88, "PINION_OUCH"},     {91, "BOSS_ATK_OUCH"}};

// Keeps strength and side inside the three-entry tables whatever the attack data holds.
int Clamp02(int v) { return v < 0 ? 0 : (v > 2 ? 2 : v); }

// Marks the one fighter that several reactions make an exception for: it can't be blown away or
// charged to its knee, keeps its weapon when staggered and isn't handed over to an injury. A null
// fighter gives false.
bool IsArmedBoss31(const Fighter* f) { return f && f->IsBossId(31) && (f->flags & kFighterHoldsWeapon); }

// Gives null when the fighter, its action or the record is absent, so callers can test one pointer
// before they count anything on it.
ActionOuch* RecordOf(Fighter* f) { return (f && f->action) ? f->action->ouch : nullptr; }

void ChangeLocked(Fighter* f, int id) {
    if (f && f->action) f->action->ChangeActionLocked(id);
}
}  // namespace

// Puts the whole record back to zero, running tallies included. Start doesn't do this, so the
// tallies last from one reaction to the next until the record is bound again.
void ActionOuch::Bind(Fighter* f) {
    FighterActionBase::Bind(f);
    kindFlags = hitFlags = 0;
    for (int32_t& w : window) w = 0;
    damageDealt = 0.0f;
    hitPoint = pushVector = wallNormal = wallPoint = wallStandPoint = Vector3{0, 0, 0};
    weaponThrown = fallBehindWall = brokeLastObject = wallFacing = throwStaggerBack = 0;
    fallSpeed = wallYaw = wallNormalYaw = 0.0f;
    hitsTaken = objectsBroken = wallSlams800 = wallSlams2000 = throwWallSlams = throwDirection = 0;
    vanishKnockouts = throughWallKnockouts = downKnockouts = wallDownKnockouts800 = 0;
    wallFlags = 0;
}

// Clears weaponThrown on top of the base start. TryWallHit refuses a crash through a spent object
// while that mark is set.
void ActionOuch::Start() {
    FighterActionBase::Start();
    weaponThrown = 0;
}

const char* ActionOuch::GetName() { return LabelOf(kOuchLabels, "Normal"); }

// Replaces the previous blow completely. The window is copied field by field, so the caller's
// AttackHit needn't outlive the call.
void ActionOuch::TakeHit(uint32_t kinds, uint32_t hits, const AttackHit& struck) {
    kindFlags = kinds;
    hitFlags = hits;
    // The order is a contract with the readers, which use bare indexes: 2 is the striking part
    // (PlaceHitPoint), 3 the strength, 4 the side, 5 the level, 6 the mode and 9 the damage slot
    // used for injuries. Moving an entry silently changes what they read.
    const int32_t fields[11] = {struck.start,   struck.end,        struck.part,       struck.hitStrength,
                                struck.hitSide, struck.hitLevel,   struck.mode,       struck.hitDamage,
                                struck.heat,    struck.damageSlot, struck.staminaCost};
    for (int i = 0; i < 11; ++i) window[i] = fields[i];
}

// Returns the action id to change to, or -1 for no reaction, and leaves the change itself to the
// caller. It isn't a pure query: it adds to hitFlags, marks follow-ups on the down and kneel
// records and counts hitsTaken, so call it once per blow. The branches run from the most specific
// blow to the general level roll, and the first match wins.
int ActionOuch::ChooseReaction(int* feedbackKind) {
    int feedback = -1, result = -1;
    const int id = fighter ? fighter->GetActionId() : 0;
    // The posture has to be noted now, while the action id still names what the fighter was doing.
    // Once the reaction starts, the id is the reaction's own and these bits are all that is left
    // of it.
    if (id == 24 || id == 25) hitFlags |= kHitWasStaggering;
    if (id == 31 || id == 33) {
        hitFlags |= kHitWasLying;
        if (fighter->action && fighter->action->down) fighter->action->down->pendingFollowUp = 1;
    }
    if (id == 34) {
        hitFlags |= kHitWasKneeling;
        if (fighter->action && fighter->action->kneel) fighter->action->kneel->pendingFollowUp = 1;
    }
    if (id == 35 || id == 36) hitFlags |= kHitWasDizzy;
    const bool armedBoss = IsArmedBoss31(fighter);
    const bool ko = fighter && (fighter->flags & kFighterKoNow);
    const int mode = window[6];
    const BattleManager* m = BattleManager::Current();
    const BattleSkills* skills = m ? m->skillTable : nullptr;

    if (kindFlags & kKindDownAttack) {
        // Tested ahead of everything else, so neither a knockout nor a hold changes the outcome of
        // such a blow. Feedback stays -1.
        result = kDownK1;
    } else if ((kindFlags & kAttackVanish) && !(hitFlags & kHitHeld) && !armedBoss && mode >= 3 && mode <= 5) {
        feedback = 7;
        result = kVanish;
    } else if ((kindFlags & kAttackVanish) && !(hitFlags & kHitHeld) && !armedBoss && mode == 6) {
        // A vanish blow in mode 6 doesn't blow the body away; it gives the lightest flinch, and
        // the bit steers UpdateOuch to the light motions.
        hitFlags |= kHitLightFlinch;
        feedback = 1;
        result = kOuch;
    } else if (kindFlags & kAttackBossRush) {
        hitFlags |= kHitHeavyStagger;
        feedback = 6;
        result = kStagger;
    } else if (skills && skills->IsGrabGuarded(fighter)) {
        // The victim's own early grab shrugs the blow off.
    } else {
        // Has to be set before the next test, where a forced hit keeps a knocked-out fighter from
        // being sent straight to kDown.
        if (hitFlags & kHitFlungInto) hitFlags |= kHitForced;
        // A fighter in action 36 goes down whatever the blow. One whose health is gone goes down
        // too, unless the blow is a boss strike or forced, in which case the branches below choose
        // as usual.
        if (id == 36 || (ko && !(kindFlags & kKindBossStrikes) && !(hitFlags & kHitForced))) {
            feedback = 6;
            result = kDown;
        } else if (hitFlags & kHitHeld) {
            // A fighter held by a bystander either is knocked out of the hold or flinches inside
            // it; the level roll isn't used.
            const bool down = (kindFlags & kKindHeldKnockDown) != 0;
            feedback = down ? 6 : -1;
            result = down ? kDown : kPinionOuch;
        } else if (hitFlags & kHitSpecial) {
            result = kStagger;
        } else if ((kindFlags & kAttackCharge) && !armedBoss) {
            // The charge blow brings a standing victim to its knee, while one already kneeling has
            // nowhere lower to go but down.
            const bool kneeling = (hitFlags & kHitWasKneeling) != 0;
            feedback = kneeling ? 6 : -1;
            result = kneeling ? kDown : kKneel;
        } else {
            const int level = RollReactionLevel(window[5]);
            feedback = level;
            // Caps the armed boss at the ordinary flinch: a rolled 2 to 6 ends as kOuch with
            // feedback 2, while a 1 falls through to the light flinch.
            if (armedBoss && level > 1) {
                result = kOuch;
                feedback = 2;
            } else if (level == 2) {
                result = kOuch;
            } else if (level == 3) {
                result = kStagger;
            } else if (level == 4) {
                result = kStagger;
                hitFlags |= kHitHeavyStagger;
            } else if (level == 5 || level == 6) {
                // Levels 5 and 6 would put the victim on the ground. These kinds, or a reaction
                // guard skill, turn that into a heavy stagger, so the fighter stays up.
                if ((kindFlags & kKindHeavyStagger) || (skills && skills->HasReactionGuard(fighter))) {
                    result = kStagger;
                    hitFlags |= kHitHeavyStagger;
                } else {
                    // Level 5 kneels and level 6 falls, but a victim that was already kneeling
                    // falls at level 5 as well.
                    result = (level == 5 && !(hitFlags & kHitWasKneeling)) ? kKneel : kDown;
                }
            } else {
                // Takes level 1 and also any value outside 2 to 6, which RollReactionLevel can
                // return for a vanish blow because it passes those through unrolled.
                result = kOuch;
                hitFlags |= kHitLightFlinch;
            }
            // Counts the blows of this last group, knockouts and held hits included. Down attacks,
            // vanish blows, boss rushes and guarded grabs don't reach it.
            ++hitsTaken;
        }
    }
    if (feedbackKind) *feedbackKind = feedback;
    return result;
}

// Raises the blow's own level by a random bump of 0 to 3 drawn from the row for the victim's wear.
// For example, if a row held 0.4, 0.3, 0.2, 0.1 and the draw were 0.75, the sums 0.4 and 0.7 fall
// short and 0.9 passes, so the bump is 2 and a level 2 blow becomes 4.
int ActionOuch::RollReactionLevel(int level) {
    if (kindFlags & kAttackVanish) return level;
    const int b = level < 1 ? 1 : level;
    int row = 0;
    if (fighter && fighter->health) row = fighter->health->GetWearStage();
    // The worse of the two wear readings picks the row, so a fighter worn in region 5 is judged by
    // that even when its general wear is low.
    if (fighter && fighter->damage && fighter->damage->GetRegionWear(5) > row) row = fighter->damage->GetRegionWear(5);
    const float u = BattleRandom01();
    // The fallback when the four shares add up to less than the draw: the heaviest bump applies.
    int bump = 3;
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        sum += BattleParameterTable::GetFloat(kReactionRows + 16 * size_t(row) + 4 * size_t(i));
        if (sum >= u) {
            bump = i;
            break;
        }
    }
    // The base is at least 1 and the sum is held at 6, so every rolled level lies in 1 to 6.
    int n = b + bump > 6 ? 6 : b + bump;
    // Levels 4 and 6 may both settle on 5, which makes a heavy stagger worse and a knock-down
    // milder. The chance runs from low to high as the victim's value goes from 0 to 1: with 0.2,
    // 0.6 and a value of 0.5 it is 0.4 * 0.5 + 0.2 = 0.4.
    if (n == 4 || n == 6) {
        const float low = BattleParameterTable::GetFloat(kReactionChanceLow);
        const float high = BattleParameterTable::GetFloat(kReactionChanceHigh);
        const float v = (fighter && fighter->damage) ? fighter->damage->GetValueB(4) : 0.0f;
        if (BattleRandomChance((high - low) * v + low)) n = 5;
    }
    return n;
}

// Turns a fighter whose health is gone into one that is out, if the battle's rules allow it. It
// returns nothing, so callers look at kFighterOut afterwards. That flag also makes a second call
// do nothing, which keeps a knockout from being logged twice.
void ActionOuch::TryFinishBlow(int judgeKind, int timeScaleKind) {
    Fighter* f = fighter;
    BattleManager* m = BattleManager::Current();
    if (!f || !(f->flags & kFighterKoNow) || (f->flags & kFighterOut)) return;
    Fighter* attacker = f->lastAttacker;
    // A teammate's blow can't finish the fighter. A missing attacker doesn't stop the knockout, so
    // the uses of attacker below still have to allow for null.
    if (attacker && f->IsTeammate(attacker)) return;
    // Some fighters carry an option that lets them be finished only while kFighterReactionMark is
    // set, which in this code happens when they crash through a spent object.
    if (f->optionWord && (f->optionWord->bits & kOptionNeedsMark) && !(f->flags & kFighterReactionMark)) return;
    if (f->IsBoss() && m && (m->flags & kBossNoKnockout)) return;
    if (m && m->specialConditions && !m->specialConditions->CanBeKnockedOut(f)) return;

    // Set before the manager is checked, so without a manager the fighter is still out, just with
    // nothing logged or shown.
    f->flags |= kFighterOut;
    if (f->heat) f->heat->Add(-10000.0f);
    if (f->motion) f->motion->finished = 1;
    if (!m) return;
    if (m->judge) {
        m->judge->LogEvent(judgeKind, attacker, f);
        m->judge->CountEndlessKnockout(f);
    }
    const bool decisive = m->judge && m->judge->IsFinalKnockout();
    // For the roads: the slot knocked out, the judge kind, 1 for the final
    // blow, the motion's finished mark.
    HostTrace::Event("ActionOuch::FinishBlow", f->slot, judgeKind, decisive ? 1 : 0,
                     f->motion ? int(f->motion->finished) : 0);
    // The knockout that decides the battle slows time, closes the battle and returns, so the
    // filter changes further down belong to knockouts the battle goes on after.
    if (decisive) {
        if (m->timeScale) m->timeScale->Start(f, timeScaleKind);
        m->flags |= kBattleDecided | kBattleResultShown;
        // The final blow takes the fighter markers down.
        if (m->effects) m->effects->markersEnabled = 0;
        GetSePlayer()->PlayCue(HashName("sound/se_battle.sgd"), 0, 0);
        if (attacker && (attacker->flags & kFighterHoldsWeapon) && attacker->optionWord)
            attacker->optionWord->bits |= 0x80;
        return;
    }
    // The hit-reaction filter is the background's current one.
    if (f->IsPlayer()) {
        if (m->background) {
            m->background->SetFilters(HashName("Normal"), m->background->keys[0], 0, 0.7f, 0.3f);
            m->background->EnableModes(1);
        }
        // Raised whether or not there is a background to filter.
        m->flags |= kPlayerKnockedOut;
    } else if (!(f->flags & kFighterEnemy) && m->background) {
        // The two filter keys are passed in the reverse order of the player's case. An enemy's
        // knockout that isn't final gets no filter.
        m->background->SetFilters(m->background->keys[0], HashName("Normal"), 1, 0.25f, 0.1f);
        m->background->EnableModes(1);
    }
}

// Hands the fighter to the injury its damage slot has just reached. True means the action has
// already changed, so the caller must return without stepping the old reaction any further.
bool ActionOuch::TryInjuryHandOver(Fighter* f, int slot) {
    if (!f || IsArmedBoss31(f) || !f->damage || !f->damage->IsStageNew(slot)) return false;
    // Uses up the new-stage mark, so the same stage doesn't hand the fighter over again on the
    // next check.
    f->damage->ClearStageNew(slot);
    if (f->motion) f->motion->ApplyKindFlags();
    const bool lying = (f->flags & kFighterLying) != 0;
    // The slot is written to the target record before the action changes, to the down record for a
    // lying fighter (action 33) and to the injury record for the others (action 37).
    if (f->action && lying && f->action->down) f->action->down->SetInjuryMark(1, slot);
    if (f->action && !lying && f->action->injury) f->action->injury->slot = slot;
    ChangeLocked(f, lying ? 33 : 37);
    return true;
}

// Applies one timed hit of a throw, grapple or wall slam. False means the hit wasn't due on this
// call; true means damage was dealt, even where no knockout was tried. The timing follows the
// victim's motion rather than the attacker's, so a reaction can call this on every pass with its
// own motion's hit entry.
bool ActionOuch::ApplyGrappleHit(Fighter* attacker, Fighter* victim, const AttackHit* entry) {
    if (!attacker || !victim || !entry || !victim->motion || !victim->motion->PassedFrame(entry->start)) return false;
    BattleManager* m = BattleManager::Current();
    const BattleDifficulty* difficulty = m ? m->difficulty : nullptr;
    const BattleSkills* skills = m ? m->skillTable : nullptr;
    // The scale is a running product that begins with the victim's defence. Missing managers or
    // records just leave their factor out.
    float s = victim->abilities ? victim->abilities->Defence() : 1.0f;
    if (difficulty) s *= difficulty->GetEnemyLevelFactor9(victim);
    // Action 51 takes the heat power and heat action factors. All the others take the grapple and
    // throw factors, with the wall attack bonus on top for action 49.
    if (attacker->GetActionId() == 51) {
        if (attacker->abilities) s *= attacker->abilities->HeatPower();
        if (skills) s *= skills->GetHeatActionDamage(attacker);
    } else {
        if (skills && attacker->GetActionId() == 49) s *= skills->GetWallAttackDamage(attacker);
        if (attacker->abilities) s *= attacker->abilities->GrapplePower();
        if (skills) s *= skills->GetThrowDamage(attacker);
        if (difficulty) s *= difficulty->GetEnemyLevelFactor4(attacker);
    }
    if (m && m->items)
        s *= m->items->ThrowFactor(attacker, attacker->GetActionId() == 51) * m->items->DamageTakenFactor(victim);
    if (skills) s *= skills->GetLowHealthBonus(attacker) * skills->GetDamageTaken(victim);
    s *= GetBattleDamageBonus(attacker) * BattleParameterTable::GetFloat(kThrowDamageFactor);
    ActionOuch* record = RecordOf(victim);
    // A slam against a wall group with bit 0x800 or 0x2000 hurts half as much again. With 40
    // damage and a scale of 1.2, the scale becomes 1.8 and the damage 72, provided
    // ClampDamageScale leaves 1.8 alone, since the bonus is added before the clamp.
    if (victim->GetActionId() == kWallDown && record && (record->wallFlags & 0x2800)) s *= 1.5f;
    const float damage = float(entry->hitDamage) * ClampDamageScale(s);
    if (victim->health) victim->health->Add(false, -damage);
    if (record) {
        record->damageDealt = damage;
        // Drops the bits of the earlier blow, so that the TakeHit further down stores this hit's
        // window with empty flags.
        record->kindFlags = record->hitFlags = 0;
    }
    const int victimId = victim->GetActionId();
    // In these two actions the victim loses the entry's full heat and the attacker gains none.
    // Otherwise the victim loses exactly what the attacker's gauge reported as its gain.
    if (victimId == 52 || victimId == 55) {
        if (victim->heat) victim->heat->Add(-float(entry->heat));
    } else {
        const float gain = attacker->heat ? attacker->heat->AddForHit(float(entry->heat), 0) : 0.0f;
        if (victim->heat) victim->heat->Add(-gain);
    }
    bool injured = false;
    // An injury is rolled for only while the slot's value is below 1. The attacker's motion flag
    // 0x100 chooses which of the two throw injury chances applies.
    if (skills && victim->damage && victim->damage->GetValueB(entry->damageSlot) < 1.0f) {
        const bool second = attacker->motion && (attacker->motion->attack.flags & 0x100);
        injured = BattleRandomChance(second ? skills->GetThrowInjuryB(attacker) : skills->GetThrowInjury(attacker));
    }
    if (victim->damage) victim->damage->BookHit(*entry, injured, false);
    if (record) record->TakeHit(record->kindFlags, record->hitFlags, *entry);
    const int attackerId = attacker->GetActionId();
    // For these attacker and victim actions the damage stands but no finish is tried here. True is
    // still returned, because the hit did land.
    if (attackerId == 56 || attackerId == 57 || attackerId == 79 || attackerId == 80) return true;
    if (victimId == 29 || victimId == 30 || victimId == 36 || victimId == 56 || victimId == 57 || victimId == 79 ||
        victimId == 80)
        return true;
    // A slide down a wall without bits 0x800 or 0x2000 takes health but doesn't knock the fighter
    // out from here.
    if (victimId == kWallDown && record && !(record->wallFlags & 0x2800)) return true;
    int judgeKind = kJudgeThrow;
    if (attackerId == 51 && attacker->heat) {
        const int level = attacker->heat->GetLevel();
        // The heat level of the finishing action picks the judge's kind: 1 gives 0x800, 2 gives
        // 0x1000, 3 and up give 0x2000, and anything lower counts as a plain throw.
        judgeKind = level == 1 ? 0x800 : level == 2 ? 0x1000 : level >= 3 ? 0x2000 : kJudgeThrow;
    }
    if (record) record->TryFinishBlow(judgeKind, 2);
    return true;
}

// The window opens at the earlier of the first two frames and closes after the third. With 10, 6
// and 20 it covers frames 6 to 20 inclusive, the same as with 6, 10 and 20.
bool ActionOuch::InWallWindow() const {
    const FighterMotion* motion = fighter ? fighter->motion : nullptr;
    if (!motion) return false;
    const int32_t* b = motion->attack.frameSetB;
    const float frame = motion->frame;
    return frame <= float(b[2]) && !(frame < float(b[0]) && frame < float(b[1]));
}

// Crashing through a spent object is refused in boss battles, in the listed battles and where the
// special conditions forbid it. TryWallHit and SpentWallBehind both ask here, so the camera's
// forecast and the wall reaction follow one rule.
bool ActionOuch::CrashThroughAllowed() const {
    BattleManager* m = BattleManager::Current();
    if (!m || m->GetBossId() != 0) return false;
    if (m->specialConditions && !m->specialConditions->CanBeWallCrashed(fighter)) return false;
    const int battle = m->startInfo ? m->startInfo->battleId : 0;
    return battle != 10001 && battle != 10240 && battle != 10250;
}

// Lets a staggering or flying body strike a breakable object, wears the object down and picks the
// wall reaction. True means the action has changed and the caller must return. False can still
// come after the object was hit and the tallies were raised, so it doesn't mean that nothing
// happened.
bool ActionOuch::TryWallHit(Fighter* f) {
    if (!f || !f->action || f->action->ouch != this) return false;
    Fighter* attacker = f->lastAttacker;
    if (!attacker || !f->IsOpponent(attacker) || !InWallWindow()) return false;
    const StageContactResult& contact = f->stageResult;
    StageGroupSettings* group = contact.group;
    if (!contact.hit || !contact.face || !group || !(group->Flags() & StageGroupSettings::kBreakable)) return false;
    Vector3 heading;
    DirectionFromAngle(&heading, f->GetYaw(), 1.0f);
    const float d = Vec3Dot(heading, contact.face->normal);
    // The sign is dropped, so running into the wall and being driven back into it both count. A
    // value above 0.5 means the heading lies within 60 degrees of the wall's normal; a glancing
    // contact is ignored.
    if (std::fabs(d) <= 0.5f) return false;

    const uint32_t g = group->Flags();
    // Kept from before the hit, because ApplyGrappleHit and UpdateWall later judge the slam by
    // what the object was when the body met it.
    wallFlags = g;
    ActionOuch* theirs = RecordOf(attacker);
    if (theirs && (g & 0x800)) ++theirs->wallSlams800;
    if (theirs && (g & 0x2000)) ++theirs->wallSlams2000;
    // Read before HitGroup, so the crash test below asks whether the object was already spent
    // before this body arrived.
    const int32_t remaining = group->Remaining();
    BattleManager* m = BattleManager::Current();
    if (m && m->stage && m->stage->HitGroup(group) && theirs) {
        ++theirs->objectsBroken;
        if (m->stage->HasNoBreakableLeft()) theirs->brokeLastObject = 1;
    }
    // Read again because the hit may have changed the group; the test for action 36 needs its
    // present state.
    const uint32_t after = group->Flags();

    if ((g & StageGroupSettings::kStaysTarget) && remaining <= 0 && CrashThroughAllowed()) {
        const float health = f->health ? f->health->ratio : 1.0f;
        // The crash needs a heading within 45 degrees of the normal, health below the table's
        // limit and no thrown weapon. A heading 30 degrees off gives 0.866 and passes; 50 degrees
        // gives 0.643 and fails. Failing here returns at once, so a spent object gives no slam
        // either.
        if (std::fabs(d) <= 0.70710677f || !(BattleParameterTable::GetFloat(kCrashHealth) > health) || weaponThrown)
            return false;
        ChangeLocked(f, kWallThrough);
        // Tells UpdateWallThrough that this is a crash, which empties the health, and not the
        // plain pass through a bit 0x10 object, which deals the motion's own hit.
        f->flags |= kFighterReactionMark;
        return true;
    }
    if (g & 0x10) {
        ChangeLocked(f, kWallThrough);
        return true;
    }
    const int id = f->GetActionId();
    const ActionGrappleWaza* technique = attacker->action ? attacker->action->grappleWaza : nullptr;
    // A fighter that is already out, came from action 36 or was thrown by a wall grab slides down
    // the wall, with no chance of the stun.
    if ((f->flags & kFighterOut) || f->action->previousId == 36 ||
        ((id == 44 || id == kThrowStagger) && technique && technique->IsWallGrab())) {
        ChangeLocked(f, kWallDown);
        return true;
    }
    if (g & 0x2800) {
        if ((g & 0x800) && m && m->sound) m->sound->PlayCue(55);
        ChangeLocked(f, kWallDown);
        return true;
    }
    // Needs an object that still stands, has neither bit 0x100 nor 0x400, and is met within 30
    // degrees of square on (0.866 is the cosine of 30).
    if ((after & StageGroupSettings::kBreakable) && !(after & 0x500) && std::fabs(d) > 0.8660254f && contact.wall) {
        ChangeLocked(f, 36);
        return true;
    }
    if (IsArmedBoss31(f)) return false;
    ChangeLocked(f, BattleRandomChance(0.5f) ? kWallDown : kWallDizzy);
    return true;
}

// The wall the last stage contact met: its normal, which way the fighter
// faces it, and the point in front of it the slam moves the body to.
void ActionOuch::WallSetUp() {
    // Depends on stageResult still holding the contact that led here. A missing face gives a zero
    // normal, and then wallFacing comes out as 1.
    const BgFace* face = fighter->stageResult.face;
    wallNormal = face ? face->normal : Vector3{0, 0, 0};
    // Yaw is measured from the z axis towards x, so a normal of (1, 0, 0) gives 90 degrees.
    wallNormalYaw = std::atan2(wallNormal.x, wallNormal.z) * kRadToDeg;
    Vector3 facing;
    DirectionFromAngle(&facing, fighter->facing ? fighter->facing->Yaw() : 0.0f, 1.0f);
    // 0 means the fighter looks into the wall and 1 that its back is to it. UpdateWall uses this
    // as the index into its motion pairs.
    wallFacing = Vec3Dot(facing, wallNormal) < 0.0f ? 0 : 1;
    // The square-on yaw that keeps the fighter facing the way it already does. For a normal at 90
    // degrees, a fighter with its back to the wall takes 90 and one looking into it takes the
    // opposite direction.
    wallYaw = wallFacing ? wallNormalYaw : AngleAdd(wallNormalYaw, 180.0f);
    const Vector3 at = fighter->body ? fighter->body->position : Vector3{0, 0, 0};
    BattleManager* m = BattleManager::Current();
    wallPoint = m && m->stage ? m->stage->PointOnFace(face, at) : at;
    // Stands off 4 units from the face along its normal.
    wallStandPoint = Vec3Along(wallPoint, wallNormal, 4.0f);
}

// The push and stage contact most reactions end their update with; a
// fighter just let go by a bystander is held to the stage lightly and not
// pushed.
void ActionOuch::ContactUpkeep(uint32_t mask) {
    const bool letGo = fighter->action && fighter->action->previousId == 87 && fighter->motion->frame < 12.0f;
    if (letGo) {
        Contact(mask, 0.2f);
        return;
    }
    PushAndContact(mask, 0.5f, 1.0f);
}

void ActionOuch::Contact(uint32_t mask, float share) {
    BattleManager* m = BattleManager::Current();
    if (m && m->stage) m->stage->SetContact(fighter, mask, nullptr, share);
}

void ActionOuch::PushAndContact(uint32_t mask, float rate, float share) {
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, rate);
    }
    Contact(mask, share);
}

int ActionOuch::Strength() const { return Clamp02(window[3]); }

// The flags choose a row, with side A tested first, then straight behind, then side B, and the
// front when none is set; the blow's own side then picks the entry. A side A hit with side 2 gives
// column 2, and a hit from straight behind gives 2 whatever its side.
int ActionOuch::DirectionColumn() const {
    const int row = (hitFlags & kHitSideA) ? 1 : (hitFlags & kHitStraightBehind) ? 2 : (hitFlags & kHitSideB) ? 3 : 0;
    return kColumn[row][Clamp02(window[4])];
}

// Callers pass lastStrength as true for strength 2, which suppresses the motion's follow-up
// effects.
void ActionOuch::Play(uint32_t key, bool lastStrength) {
    if (!fighter || !fighter->motion) return;
    fighter->motion->Play(key, kPlayReaction, false, nullptr);
    if (lastStrength) fighter->motion->effectEvents.noFollowUp = 1;
}

bool ActionOuch::EndHandOver() { return fighter && fighter->motion && fighter->motion->EndMotion(false); }

bool ActionOuch::InjuryCheck() { return TryInjuryHandOver(fighter, window[9]); }

bool ActionOuch::PastCancelFrame() const {
    return fighter && fighter->motion && fighter->motion->frame >= float(fighter->motion->attack.frameD);
}

ActionOuch* ActionOuch::AttackerRecord() const { return fighter ? RecordOf(fighter->lastAttacker) : nullptr; }

// Does nothing in a fight between two fighters neither of whom is a player, so such exchanges
// don't pull the camera.
void ActionOuch::Spotlight() {
    BattleManager* m = BattleManager::Current();
    Fighter* attacker = fighter ? fighter->lastAttacker : nullptr;
    if (!m || !fighter || !(fighter->IsPlayer() || (attacker && attacker->IsPlayer()))) return;
    if (m->background) m->background->StartHitRipple(attacker, fighter);
    if (m->cameras && m->cameras->Follow()) m->cameras->Follow()->SetFocus(fighter, Strength());
}

void ActionOuch::DropWeapon() {
    BattleManager* m = BattleManager::Current();
    if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
}

void ActionOuch::CrowdReacts() {
    BattleManager* m = BattleManager::Current();
    if (m && m->crowd) m->crowd->ReactToFighter(fighter);
}

// Like the injury check, true means the action has already changed and the caller must stop.
bool ActionOuch::DizzyChance(int level) {
    ActionDizzy* dizzy = fighter->action ? fighter->action->dizzy : nullptr;
    if (!dizzy || !dizzy->RollDizzy(level)) return false;
    ChangeLocked(fighter, 35);
    return true;
}

// Belongs in a reaction's first pass, with KnockInto called on the later ones. The throw stagger
// asks for the wide form.
void ActionOuch::KnockIntoReset(bool wide) {
    if (!fighter->targeting) return;
    if (wide)
        fighter->targeting->BeginWide();
    else
        fighter->targeting->Begin();
}

void ActionOuch::KnockInto() {
    if (fighter->targeting) fighter->targeting->Update();
}

// Goes by the fighter's action id, so a locked change made in one pass leads to a different branch
// on the next. The parameter hides the member step here; the two updates that take the elapsed
// time call it tick so that they can read the member.
void ActionOuch::Update(float step) {
    if (!fighter || !fighter->motion) return;
    switch (fighter->GetActionId()) {
        case kOuch:
            UpdateOuch();
            break;
        case kStagger:
            UpdateStagger();
            break;
        case kThrowStagger:
            UpdateThrowStagger();
            break;
        case kKneel:
            UpdateKneel();
            break;
        case kDown:
            UpdateDown();
            break;
        case kWallDown:
        case kWallDizzy:
            UpdateWall();
            break;
        case kWallThrough:
            UpdateWallThrough(step);
            break;
        case kDownK1:
            UpdateDownK1();
            break;
        case kVanish:
            UpdateVanish(step);
            break;
        case kPinionOuch:
            UpdatePinionOuch();
            break;
        case kBossAttackOuch:
            UpdateBossAttackOuch();
            break;
        default:
            break;
    }
}

void ActionOuch::UpdateOuch() {
    const bool kneeling = (hitFlags & kHitWasKneeling) != 0;
    if (step == 0) {
        const int d = DirectionColumn(), r = Strength();
        if (kneeling) {
            Play(kKneelingFlinch[d], false);
        } else if ((fighter->flags & kFighterHoldsWeapon) && fighter->heldWeapon) {
            // The blow may have knocked the weapon's motion out of the hold.
            fighter->heldWeapon->Hold(fighter);
            const int kind = fighter->heldWeapon->GetKind();
            Play(kWeaponFlinch[(kind >= 1 && kind <= 6) ? kind : 1], false);
        } else if (hitFlags & kHitLightFlinch) {
            // Strengths 1 and 2 share the second row, yet only 2 drops the follow-up effects.
            Play(kLightFlinch[r == 0 ? 0 : 1][d], r == 2);
        } else {
            Play(kFlinch[r][d], r == 2);
        }
        step = 1;
        ContactUpkeep(kProbeBase);
        return;
    }
    // A kneeling victim just plays its flinch out, with no cancel, injury or dizzy check.
    if (kneeling) {
        EndHandOver();
        ContactUpkeep(kProbeBase);
        return;
    }
    // The injury is looked at before the button, so holding guard can't skip an injury that is
    // due.
    if (PastCancelFrame()) {
        if (InjuryCheck()) return;
        if (fighter->pad && (fighter->pad->held & kOuchGuardButton)) {
            ChangeLocked(fighter, 3);
            return;
        }
    }
    if (EndHandOver()) {
        if (InjuryCheck()) return;
        // Dizziness can follow only an ordinary flinch by an unarmed fighter; a light one never
        // leads to it.
        if (!(hitFlags & (kHitWasKneeling | kHitLightFlinch)) && !(fighter->flags & kFighterHoldsWeapon) &&
            DizzyChance(0))
            return;
    }
    ContactUpkeep(kProbeBase);
}

// A special stagger flashes the player's screen; a heavy one turns the spotlight on.
void ActionOuch::UpdateStagger() {
    // The first pass chooses between three motion sets, with the special bit ahead of the heavy
    // one. KnockIntoReset has to run here, since the later passes update what it began.
    if (step == 0) {
        KnockIntoReset(false);
        if (!IsArmedBoss31(fighter)) DropWeapon();
        const int d = DirectionColumn(), r = Strength();
        if (hitFlags & kHitSpecial) {
            Play(kSpecialStagger, false);
            BattleManager* m = BattleManager::Current();
            if (fighter->IsPlayer() && m && m->background) m->background->StartFlash(24.0f);
        } else if (hitFlags & kHitHeavyStagger) {
            Play(kHeavyStagger[r][d], r == 2);
            Spotlight();
        } else {
            Play(kStaggerKeys[r][d], r == 2);
        }
        step = 1;
        ContactUpkeep(kProbeBody);
        return;
    }
    if (fighter->body) fighter->body->ApproachStartHeight(0.1f, BattleManager::Current() ? BattleManager::Current()->frameTicks : 1.0f);
    KnockInto();
    if (PastCancelFrame()) {
        if (InjuryCheck()) return;
        if (fighter->pad && (fighter->pad->held & kOuchGuardButton)) {
            ChangeLocked(fighter, 3);
            return;
        }
    }
    // Tried before the end of the motion is handled, so a wall met on the last frame still gives
    // its own reaction.
    if (TryWallHit(fighter)) return;
    CrowdReacts();
    if (EndHandOver()) {
        // A heavy stagger rolls for dizziness at level 2, a normal one at level 1.
        if (InjuryCheck() || DizzyChance((hitFlags & kHitHeavyStagger) ? 2 : 1)) return;
    }
    ContactUpkeep(kProbeBody);
}

void ActionOuch::UpdateThrowStagger() {
    // Runs ahead of the early returns below, so the body is pushed and held to the stage even on
    // the pass that hits a wall.
    PushAndContact(kProbeBody, 0.5f, 1.0f);
    if (step == 0) {
        KnockIntoReset(true);
        Play(kThrownOff[throwStaggerBack ? 1 : 0], false);
        step = 1;
        return;
    }
    KnockInto();
    if (TryWallHit(fighter)) {
        // Credits the thrower with a slam only if it neither knocked the fighter out nor crashed
        // it through. The flags are read after TryWallHit because that call may set the mark.
        if (!(fighter->flags & (kFighterOut | kFighterReactionMark)))
            if (ActionOuch* theirs = AttackerRecord()) ++theirs->throwWallSlams;
        return;
    }
    // A teammate of the thrower may catch the owner for the two platoon.
    if (fighter->action && fighter->action->heat && fighter->action->heat->TryTwoPlatoon()) return;
    CrowdReacts();
    EndHandOver();
}

// The fall to the knee can't be cut short: it has no cancel frame, wall, injury or dizzy check,
// just the motion playing to its end.
void ActionOuch::UpdateKneel() {
    if (step == 0) {
        KnockIntoReset(false);
        DropWeapon();
        Play(kFallToKnee[DirectionColumn()], false);
        fighter->flags |= kFighterStayDown;
        Spotlight();
        step = 1;
    } else {
        KnockInto();
        if (fighter->body) fighter->body->ApproachStartHeight(0.1f, BattleManager::Current() ? BattleManager::Current()->frameTicks : 1.0f);
        EndHandOver();
    }
    ContactUpkeep(kProbeBody);
}

void ActionOuch::UpdateDown() {
    if (step == 0) {
        KnockIntoReset(false);
        DropWeapon();
        const int d = DirectionColumn(), r = Strength();
        if (hitFlags & kHitHeld) {
            // A fighter held by a bystander falls toward the side it is held from.
            const ActionPinion* pinion = fighter->action ? fighter->action->pinion : nullptr;
            Play(kHeldOrWallSlide[pinion && !pinion->IsSideZero() ? 1 : 0], false);
        } else if ((hitFlags & kHitWasKneeling) && r == 2) {
            // The kneeling knock-down has no strength rows, so it serves strength 2 alone and
            // weaker blows use the standing table.
            Play(kKnockDownKneeling[d], true);
        } else {
            Play(kKnockDown[r][d], r == 2);
        }
        fighter->flags |= kFighterStayDown;
        TryFinishBlow(kJudgeDown, 1);
        // TryFinishBlow's answer comes through this flag. A knockout may be credited to the
        // attacker, while a fighter that isn't out gets the spotlight instead.
        if (fighter->flags & kFighterOut) {
            if (kindFlags & kKindCountsDown)
                if (ActionOuch* theirs = AttackerRecord()) ++theirs->downKnockouts;
        } else {
            Spotlight();
        }
        step = 1;
    } else {
        if (fighter->body) fighter->body->ApproachStartHeight(0.1f, BattleManager::Current() ? BattleManager::Current()->frameTicks : 1.0f);
        KnockInto();
        // The injury check comes before the wall, and either one ends this pass before the contact
        // below is set for an action that is no longer running.
        if (PastCancelFrame() && InjuryCheck()) return;
        if (TryWallHit(fighter)) return;
        CrowdReacts();
        if (EndHandOver()) {
            InjuryCheck();
            return;
        }
    }
    fighter->flags |= kFighterFeetFootprint;
    // A body falling out of a bystander's hold stands firm against pushes and keeps a light stage
    // contact of 0.2, while a free one is pushed and held as usual.
    if (hitFlags & kHitHeld) {
        if (fighter->push) fighter->push->SetFirm();
        Contact(kProbeLying, 0.2f);
    } else {
        PushAndContact(kProbeLying, 0.5f, 1.0f);
    }
}

// Serves both wall reactions: the slide down (kWallDown) and the stun against it. They share the
// setup and the timed hit and differ in motion, push and contact.
void ActionOuch::UpdateWall() {
    const bool slide = fighter->GetActionId() == kWallDown;
    BattleManager* m = BattleManager::Current();
    if (slide) fighter->flags |= kFighterFeetFootprint;
    if (step == 0) {
        // Has to come before Play, since wallFacing picks the key.
        WallSetUp();
        Play(slide ? kHeldOrWallSlide[wallFacing ? 1 : 0] : kWallStun[wallFacing ? 1 : 0], false);
        if (fighter->pairAlign) fighter->pairAlign->Start(nullptr, kPairWallStand, m ? m->frameTicks : 1.0f);
        fighter->flags |= kFighterStayDown;
        if (fighter->push) {
            // Push and stage contact are taken off in the pass that starts the alignment, and the
            // later passes put them back in the form each reaction needs.
            fighter->push->Disable();
            fighter->push->ClearStepFlags();
        }
        if (m && m->stage) m->stage->ClearContact(fighter);
        step = 1;
        return;
    }
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    const bool applied = ApplyGrappleHit(fighter->lastAttacker, fighter, &fighter->motion->attack.hits[0]);
    if (slide) {
        // The applied test ties the count to a pass on which the hit landed; without it a fighter
        // already out would be counted on every pass of the slide.
        if (applied && (fighter->flags & kFighterOut) && (wallFlags & 0x800))
            if (ActionOuch* theirs = AttackerRecord()) ++theirs->wallDownKnockouts800;
        // Until frameF the body is held against the wall's normal; from then on it gets the
        // ordinary push and lying contact.
        if (fighter->motion->frame < float(fighter->motion->attack.frameF)) {
            if (m && m->stage) m->stage->SetContact(fighter, kProbeLying, &wallNormal, 0.5f);
        } else {
            PushAndContact(kProbeLying, 0.5f, 1.0f);
        }
    } else {
        if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.1f);
        Contact(kProbeBase, 0.25f);
    }
    EndHandOver();
}

void ActionOuch::UpdateWallThrough(float tick) {
    fighter->flags |= kFighterFeetFootprint;
    BattleManager* m = BattleManager::Current();
    // The mark set by TryWallHit splits this reaction in two. A crashing body skips the push and
    // contact here, because it has to get past the face it struck.
    const bool crashing = (fighter->flags & kFighterReactionMark) != 0;
    if (!crashing) {
        if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
        Contact(kProbeLying, 1.0f);
    }
    if (step == 0) {
        const BgFace* face = fighter->stageResult.face;
        wallNormal = face ? face->normal : Vector3{0, 0, 0};
        Vector3 facing;
        DirectionFromAngle(&facing, fighter->facing ? fighter->facing->Yaw() : 0.0f, 1.0f);
        wallFacing = Vec3Dot(facing, wallNormal) < 0.0f ? 0 : 1;
        Play(kWallThroughKeys[wallFacing ? 1 : 0], false);
        fighter->flags |= kFighterStayDown;
        fallBehindWall = 0;
        const StageGroupSettings* group = fighter->stageResult.group;
        if (crashing && group && (group->Flags() & 0x200)) {
            // Group bit 0x200 means the body drops out of view behind the wall, so its motion's
            // cues and effects are muted and step 2 will lower it.
            fallBehindWall = 1;
            fighter->motion->flags |= kMotionMuteCues | kMotionMuteEffects;
        }
        step = 1;
        return;
    }
    if (step == 1) {
        if (fighter->flags & kFighterReactionMark) {
            if (fighter->motion->PassedFrame(18)) {
                // At frame 18 the crash takes the whole health share, and the knockout is tried
                // straight afterwards so that it sees the emptied health.
                if (fighter->health) fighter->health->AddShare(-1.0f);
                TryFinishBlow(kJudgeThrow, 2);
                if (fighter->flags & kFighterOut) {
                    if (m) m->SetPlayerFlag(m->eventFlags, fighter->lastAttacker, 29);
                    if (ActionOuch* theirs = AttackerRecord()) ++theirs->throughWallKnockouts;
                }
                if (fallBehindWall) {
                    fallSpeed = 0.08f;
                    // Without a fall behind the wall the reaction stays in step 1 until its motion
                    // ends.
                    step = 2;
                }
            }
            if (fighter->motion->frame > 18.0f && m && m->stage)
                m->stage->SetContactFrontOnly(fighter, kProbeLying, 1.0f);
        } else {
            // The plain pass through an object deals the motion's own first hit instead of
            // emptying the health.
            ApplyGrappleHit(fighter->lastAttacker, fighter, &fighter->motion->attack.hits[0]);
        }
        // With health changes switched off the crash empties nothing: the
        // fighter walks away from it and loses its mark.
        if (EndHandOver() && m && (m->SwitchWord() & kSwitchNoHealthChange))
            fighter->flags &= ~uint32_t(kFighterReactionMark);
        return;
    }
    // The drop speeds up by 0.08 per tick and the speed is used before it is raised. With ticks of
    // 1 the body sinks 0.08, 0.16 and 0.24, which is 0.48 after three.
    if (fighter->body) fighter->body->position.y -= fallSpeed;
    fallSpeed += 0.08f * tick;
    if (EndHandOver() && m && m->startInfo && m->sound) {
        const int stage = m->startInfo->stage;
        if (stage == 21 || stage == 22 || stage == 25) m->sound->PlayCue(68);
    }
}

void ActionOuch::UpdateDownK1() {
    fighter->flags |= kFighterFeetFootprint;
    if (BattleManager* m = BattleManager::Current())
        if (m->stage) m->stage->SetContact(fighter, kProbeLying, nullptr, 0.25f);
    if (step == 0) {
        Play(kHitLying[(fighter->flags & kFighterLying1) ? 1 : 0], false);
        fighter->flags |= kFighterStayDown;
        PlaceHitPoint();
        // A forced blow hurts a lying fighter without finishing it, even when its health is gone.
        if (!(hitFlags & kHitForced)) TryFinishBlow(kJudgeDown, 1);
        // The lying fighter's down time runs 20 ticks shorter.
        if (fighter->recoveryTimer) fighter->recoveryTimer->Add(0, -20.0f);
        step = 1;
        return;
    }
    EndHandOver();
}

// The sparks of a blow on a lying fighter sit at the attacker's striking
// point, drawn inside the lying body's footprint when the point reaches past
// its edge, raised to the body height + 3.
void ActionOuch::PlaceHitPoint() {
    // Without an attacker's body only the height is refreshed, and x and z keep their earlier
    // values.
    if (!fighter->body) return;
    Fighter* attacker = fighter->lastAttacker;
    if (attacker && attacker->body) {
        Vector3 p;
        GetAttackPointPosition(&p, attacker, window[2]);
        if (const FighterPush* push = fighter->push) {
            const Ellipse& e = push->footprint;
            const float r = EllipseRadiusToward(&e, &p);
            const float dx = p.x - e.centre[0], dz = p.z - e.centre[2];
            const float d = std::sqrt(dx * dx + dz * dz);
            // The test for d above 0 guards the division when the point lies on the centre. With a
            // radius of 10 and a point 15 out along z, the result is 15 / 15 * 0.8 * 10 = 8,
            // inside the edge.
            if (d >= r && d > 0.0f) {
                p.x = e.centre[0] + dx / d * 0.8f * r;
                p.z = e.centre[2] + dz / d * 0.8f * r;
            }
        }
        hitPoint = p;
    }
    hitPoint.y = fighter->body->position.y + 3.0f;
}

// A body blown away by a strike charged past half (or fully) at the
// player's opponent, or at the player, is followed by the vanish camera,
// unless a spent pane behind it will let it through.
void ActionOuch::VanishView(Fighter* attacker, bool front) {
    // Uses the vanish camera only if every condition holds; otherwise the ordinary spotlight is
    // tried, which has its own test for a player.
    BattleManager* m = BattleManager::Current();
    const ActionK1* k1 = attacker && attacker->action ? attacker->action->k1 : nullptr;
    const bool charged = (k1 && k1->IsChargedPastHalf()) || (kindFlags & kAttackVanishFull);
    const bool player = fighter->IsPlayer() || (attacker && attacker->IsPlayer());
    if (m && m->cameras && attacker && charged && player && attacker->IsOpponent(fighter) && !SpentWallBehind(front)) {
        m->cameras->Start(0, kVanishCamera, true, fighter);
        return;
    }
    Spotlight();
}

// Forecasts the crash that TryWallHit would make, with the same battle rule and health limit, so
// the camera doesn't follow a body that is about to pass through.
bool ActionOuch::SpentWallBehind(bool front) const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->stage || !fighter->body || !CrashThroughAllowed()) return false;
    const float health = fighter->health ? fighter->health->ratio : 1.0f;
    if (!(BattleParameterTable::GetFloat(kCrashHealth) > health)) return false;
    // A body hit from the front flies backwards, so the search runs opposite to its facing; one
    // hit from behind flies the way it faces.
    const float yaw = AngleAdd(fighter->GetYaw(), front ? 180.0f : 0.0f);
    const Vector3& from = fighter->body->centre;
    // Three probes of 30 units, straight and 10 degrees to each side, allow for a path that isn't
    // quite straight. The first spent group found settles it.
    for (float turn : {0.0f, -10.0f, 10.0f}) {
        Vector3 d;
        DirectionFromAngle(&d, AngleAdd(yaw, turn), kSpentWallReach);
        const Vector3 to{from.x + d.x, from.y + d.y, from.z + d.z};
        const BgFace* face = m->stage->FindWallOnSegment(&from, &to);
        const StageGroupSettings* group = face ? m->stage->GroupOf(face) : nullptr;
        if (group && (group->Flags() & 0x100) && group->Remaining() < 1) return true;
    }
    return false;
}

// Bits 0x1 and 0x2 of options choose the course. With neither, the body slides and falls; 0x1
// holds it in a stun that ends in a long dizzy spell; 0x2 plays a stun first and then restarts the
// blow-away.
void ActionOuch::UpdateVanish(float tick) {
    fighter->flags |= kFighterFeetFootprint;
    PushAndContact(kProbeVanish, 0.5f, 1.0f);
    const bool front = (hitFlags & kHitFront) != 0;
    Fighter* attacker = fighter->lastAttacker;
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        // Comes before the stun bits are chosen, so a fighter that has just been knocked out takes
        // the plain blow-away.
        TryFinishBlow(kJudgeVanish, 1);
        if (fighter->flags & kFighterOut) {
            if (ActionOuch* theirs = AttackerRecord()) ++theirs->vanishKnockouts;
        } else if (attacker && attacker->action && attacker->action->k1) {
            const int kind = attacker->action->k1->GetVanishKind();
            if (kind == 2) options |= 0x1;
            if (kind == 5) options |= 0x2;
        }
        KnockIntoReset(false);
        DropWeapon();
        Play((options & 0x3) ? kBlowAwayStun[front ? 0 : 1] : kBlowAway[front ? 0 : 1], false);
        fighter->flags |= kFighterStayDown;
        if (options & 0x3) {
            motion->speedScale = 0.75f;
            motion->effectEvents.FireHitEffect(3, false);
            BattleManager* m = BattleManager::Current();
            if (m && m->sound) {
                m->sound->PlayFighterCue(fighter, 7);
                m->sound->PlayFighterCue(fighter, 28);
            }
        }
        if (attacker && fighter->facing) {
            const float yaw = front ? AngleAdd(attacker->GetYaw(), 180.0f) : attacker->GetYaw();
            // Turns the victim in line with the blow: towards the attacker when hit from the
            // front, the same way as the attacker when hit from behind. An attacker at 90 degrees
            // leaves a frontally hit victim facing the opposite way. Both angles are set together
            // so that they agree.
            fighter->facing->angles.y = fighter->facing->motionAngles.y = yaw;
        }
        VanishView(attacker, front);
        step = 1;
        return;
    }
    if (!(options & 0x1)) {
        const int end = (options & 0x2) ? motion->attack.frameSetB[2] : motion->attack.windowC[1];
        // The check that end is above 0 also protects the division below.
        if (end > 0 && motion->frame <= float(end) && fighter->body) {
            const int mode = window[6];
            // The stun slides a fixed 7 units. Otherwise the table gives the distance, at offset
            // 352 for mode 3, 360 for mode 5 and 356 for the rest.
            const float d = (options & 0x2) ? 7.0f
                                            : BattleParameterTable::GetFloat(kSlideDistance + (mode == 3   ? 0
                                                                                               : mode == 5 ? 8
                                                                                                           : 4));
            const float yaw = (fighter->facing ? fighter->facing->Yaw() : 0.0f) + (front ? 180.0f : 0.0f);
            // Spreads the distance over the frames up to end. With 7 units and an end of 14, a
            // tick of 1 moves the body 0.5, and a long tick counts as 2 at most, so no pass moves
            // it more than 1.
            const float share = d / float(end) * (tick < 2.0f ? tick : 2.0f);
            const float rad = yaw * 3.14159265f / 180.0f;
            fighter->body->Move(Vector3{std::sin(rad) * share, 0.0f, std::cos(rad) * share});
        }
    }
    KnockInto();
    if (TryWallHit(fighter)) return;
    CrowdReacts();
    const float turn = float(motion->attack.frameSetB[2]);
    if (options & 0x1) {
        if (motion->frame >= turn) {
            // The dizzy action is entered first and then lengthened.
            ChangeLocked(fighter, 35);
            if (fighter->action && fighter->action->dizzy) fighter->action->dizzy->SetLong();
        }
        return;
    }
    if (options & 0x2) {
        if (motion->frame >= turn) {
            // Clearing the bit makes the following passes take the table distance and the other
            // end frame, and lets them reach the injury checks below. The new motion starts at
            // frame 4 with no follow-up effects.
            options &= ~0x2u;
            Play(kBlowAway[front ? 0 : 1], false);
            motion->frame = 4.0f;
            motion->effectEvents.noFollowUp = 1;
        }
        return;
    }
    if (PastCancelFrame() && InjuryCheck()) return;
    if (EndHandOver()) InjuryCheck();
}

void ActionOuch::UpdatePinionOuch() {
    // Steps the held victim and the bystander holding it as a pair. Either the pinion record or
    // the holder may be missing, so each is tested before use.
    ActionPinion* pinion = fighter->action ? fighter->action->pinion : nullptr;
    const int side = pinion ? pinion->side : 0;
    BattleManager* m = BattleManager::Current();
    CrowdMember* holder = m && m->crowd ? m->crowd->HolderOf(fighter) : nullptr;
    CrowdActionPinion* hold =
        holder ? static_cast<CrowdActionPinion*>(holder->actions.Action(kCrowdPinion)) : nullptr;
    if (step == 0) {
        fighter->motion->Play(kHeldFlinch[side ? 1 : 0], 1, false, nullptr);
        if (Strength() == 2) fighter->motion->effectEvents.noFollowUp = 1;
        // The holder is given the side flag inverted: side 0 passes 1, any other side passes 0.
        if (hold) hold->React(Strength(), side == 0 ? 1 : 0);
        step = 1;
        return;
    }
    if (fighter->recoveryTimer) fighter->recoveryTimer->Update();
    if (!fighter->motion->IsEnd()) return;
    // The victim goes back to the held action, 87, and then both halves of the hold are resumed,
    // so that they carry on together.
    ChangeLocked(fighter, 87);
    if (pinion) pinion->ResumeHold();
    if (hold) hold->ResumeHold();
}

void ActionOuch::UpdateBossAttackOuch() {
    // The first pass only moves the step to 10 and asks for a rerun; the motion is chosen in step
    // 10 and watched in step 11.
    if (step == 0) {
        step = 10;
        if (fighter->action) fighter->action->rerun = 1;
        return;
    }
    if (step == 10) {
        const Fighter* o = fighter->opponent;
        // With no opponent, or one without a body, this is false and the second motion of the pair
        // is used.
        const bool faces = o && o->body && fighter->IsFacingPoint(o->body->position);
        Play(kBossTurned[faces ? 0 : 1], false);
        step = 11;
        return;
    }
    if (step == 11) PushAndContact(kProbeBase, 0.5f, 1.0f);
    if (step == 11 && EndHandOver()) {
        // This reaction always ends in the dizzy action, whose timerless mark is set once the
        // change is made.
        ChangeLocked(fighter, 35);
        if (fighter->action && fighter->action->dizzy) fighter->action->dizzy->timerless = 1;
    }
}
