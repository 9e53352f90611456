/*
 * Keeps a fighter's stamina, the shrinking maximum above it and the marks that tell when it runs
 * low. Drains, refills and the raise to the floor all end in Change, which cancels or scales the
 * amount, clamps the gauge and recomputes the ratio and low marks. The base maximum is fixed at
 * set-up and is what the ratio, dash cost and refill are measured against. UpdateWarning and
 * GetActionFactor only read the results, so they follow the last Change.
 */
#include "scene/battle/fighter/FighterStamina.h"

#include "host/Trace.h"

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Parameter table entries (byte offsets).
constexpr size_t kDashSeconds = 100;
constexpr size_t kVeryLow = 104;
constexpr size_t kLow = 108;
constexpr size_t kFloor = 112;
constexpr size_t kLossAtNoDamage = 116;
constexpr size_t kLossAtFullDamage = 120;
constexpr size_t kWeakRatioPercent = 124;
constexpr size_t kFactorAtZero = 128;
// The share of each scaled loss that also comes off the current maximum.
constexpr size_t kMaximumShare = 132;
constexpr size_t kSmallestMaximum = 136;

// Cancels gains as well as losses in Change, while the manager flag below stops only
// DrainForAction.
constexpr uint32_t kSwitchKeepStamina = 0x10;  // battle switch word
constexpr uint32_t kBattleNoDrain = 0x10000;   // manager flag
constexpr int kFixedStaminaBattle = 20163;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The fighter's own loss factor (its ability); the rest applies to every loss.
float AbilityLoss(const Fighter* f) { return (f && f->abilities) ? f->abilities->StaminaLoss() : 1.0f; }

// What every loss is scaled by: the body's damage (region 2), the active
// items' guard on the item fighter, the enemy side's difficulty, then the
// special conditions of its side.
float LossScale(const Fighter* f, const BattleManager* m) {
    // Needs a manager, which Change checks before calling. The body's damage blends between the
    // two table factors: with 1.0 and 1.5, damage of 0.4 gives 1.2 before the other factors
    // multiply it.
    const float atNone = BattleParameterTable::GetFloat(kLossAtNoDamage);
    const float atFull = BattleParameterTable::GetFloat(kLossAtFullDamage);
    const float damage = f && f->damage ? f->damage->GetValueB(2) : 0.0f;
    float scale = atNone + (atFull - atNone) * damage;
    if (m->items && f && m->items->GetFighter() == f) scale *= m->items->GetStaminaFactor();
    if (m->difficulty) scale *= m->difficulty->GetEnemyLevelFactor6(f);
    return m->specialConditions ? m->specialConditions->ScaleStaminaLoss(f, scale) : scale;
}
}  // namespace

void FighterStamina::SetUp(Fighter* f) {
    fighter = f;
    BattleManager* m = BattleManager::Current();
    current = baseMaximum = currentMaximum = 100.0f *
                                             (f && m && m->skillTable ? m->skillTable->GetStaminaFactor(f) : 1.0f) *
                                             (m && m->items ? m->items->GetStaminaMaxFactor(f) : 1.0f);
    ratio = 1.0f;
    lastActionDrain = warningTimer = 0.0f;
    lowMark = tiredMark = changeMark = veryLowMark = slowRefill = 0;
    // In this battle the player starts at the smallest maximum while the base stays as computed.
    // That is why the ratio is worked out again below: a base of 100 and a smallest maximum of 20
    // give 0.2, not 1.
    if (f && m && m->startInfo && m->startInfo->battleId == kFixedStaminaBattle && f->IsPlayer())
        current = currentMaximum = float(BattleParameterTable::GetInt(kSmallestMaximum));
    ratio = current / baseMaximum;
}

float FighterStamina::Change(float delta) {
    BattleManager* m = BattleManager::Current();
    if ((m && (m->SwitchWord() & kSwitchKeepStamina)) ||
        (fighter && fighter->optionWord && (fighter->optionWord->bits & kOptionKeepStamina)))
        delta = 0.0f;
    // The two exemptions look only at losses, so a protected fighter can still gain stamina. They
    // come before the scaling, which then has nothing left to scale.
    if (delta < 0.0f && m && m->specialConditions && m->specialConditions->HasCondition7(fighter)) delta = 0.0f;
    if (delta < 0.0f && fighter && m && m->skillTable && m->skillTable->HasStaminaGuard(fighter)) delta = 0.0f;
    if (delta < 0.0f && m) delta *= LossScale(fighter, m);
    const float smallest = float(BattleParameterTable::GetInt(kSmallestMaximum));
    if (delta < 0.0f) {
        const float shrink = -delta * BattleParameterTable::GetFloat(kMaximumShare);
        // The lower bound is the smaller of the table's minimum and the base, so it cannot exceed
        // the upper bound. A scaled loss of 10 with a share of 0.2 takes a maximum of 100 to 98,
        // and the gauge from 100 to 90.
        currentMaximum = Clamp(currentMaximum - shrink, smallest < baseMaximum ? smallest : baseMaximum, baseMaximum);
    }
    // Clamped after the maximum has shrunk, so the gauge cannot stay above its new limit.
    current = Clamp(current + delta, 0.0f, currentMaximum);
    ratio = baseMaximum > 0.0f ? current / baseMaximum : 0.0f;
    lowMark = current <= float(BattleParameterTable::GetInt(kLow)) ? 1 : 0;
    veryLowMark = current <= float(BattleParameterTable::GetInt(kVeryLow)) ? 1 : 0;
    changeMark = 0;
    return current;
}

float FighterStamina::DrainForAction(float amount) {
    BattleManager* m = BattleManager::Current();
    if (m && (m->flags & kBattleNoDrain)) return 0.0f;
    const float healthRatio = (fighter && fighter->health) ? fighter->health->ratio : 1.0f;
    // Wounded fighters pay more: the amount counts once at full health, 1.5 times at half and
    // twice at zero. The value is negative and is returned and stored before Change scales it, so
    // the real loss can differ.
    const float drain = -(amount * (2.0f - healthRatio)) * AbilityLoss(fighter);
    lastActionDrain = drain;
    const float before = current;
    Change(drain);
    // For the roads: the drain asked and the loss it made, in thousandths.
    HostTrace::Event("FighterStamina::Drain", fighter ? fighter->slot : -1, int(-drain * 1000.0f),
                     int((before - current) * 1000.0f));
    return drain;
}

void FighterStamina::DrainForDash(float frameStep) {
    const float seconds = BattleParameterTable::GetFloat(kDashSeconds);
    // A table without a dash time drains nothing: divided by it, the first
    // dash step would empty the stamina and its maximum at once.
    if (seconds > 0.0f) Change(-(baseMaximum / (seconds * 60.0f)) * AbilityLoss(fighter) * frameStep);
}

void FighterStamina::RaiseToFloor() {
    const float floor = float(BattleParameterTable::GetInt(kFloor));
    if (current < floor) current = floor;
    // A zero change still clamps the raised value to the current maximum and refreshes the ratio
    // and low marks, which the direct write above leaves stale.
    Change(0.0f);
}

float FighterStamina::ShrinkMaximum(float amount) {
    // A limit battle that freezes this fighter's stamina freezes its maximum too.
    const BattleManager* m = BattleManager::Current();
    if (m && m->limitBattle && m->specialConditions && m->specialConditions->HasCondition7(fighter))
        return currentMaximum;
    const float smallest = float(BattleParameterTable::GetInt(kSmallestMaximum));
    // The sign of the amount is ignored, so it can only shrink the maximum. The gauge itself is
    // not touched here; the next Change brings it under the new limit.
    currentMaximum = Clamp(currentMaximum - (amount < 0.0f ? -amount : amount),
                           smallest < baseMaximum ? smallest : baseMaximum, baseMaximum);
    return currentMaximum;
}

bool FighterStamina::BlocksRefill(int id) {
    return id == 1 || id == 2 || (id >= 6 && id <= 17) || id == 21 || id == 43 || id == 45 || id == 47 ||
           (id >= 63 && id <= 66) || id == 73 || id == 89 || id == 90;
}

void FighterStamina::Refill(float frameStep) {
    if (fighter && fighter->action && BlocksRefill(fighter->action->currentId)) return;
    const float ability = (fighter && fighter->abilities) ? fighter->abilities->StaminaRefill() : 1.0f;
    // One second of 60 steps restores the full base maximum at an ability of 1. With a base of 100
    // that is about 1.67 a step, or 0.42 when the slow mark quarters it. Change then caps the
    // gauge at the current maximum.
    float refill = baseMaximum * ability / 60.0f * frameStep;
    // The enemy side refills by the difficulty's stamina row that no loss
    // reads (6 scales the losses).
    const BattleManager* m = BattleManager::Current();
    if (m && m->difficulty) refill *= m->difficulty->GetEnemyLevelFactor7(fighter);
    if (slowRefill) refill *= 0.25f;
    Change(refill);
}

// A fighter whose stamina is nearly gone pants, and so does a boss that the
// boss control has tired out.
void FighterStamina::UpdateWarning(float frameStep) {
    BattleManager* m = BattleManager::Current();
    // The very low mark decides alone when set, so a voiceless fighter then stays silent; the boss
    // test is reached only without it.
    const bool warned = veryLowMark ? fighter && !fighter->IsVoiceless()
                                    : m && m->bossScript && m->bossScript->IsBoss(fighter) &&
                                          m->bossScript->IsExhausted();
    if (!warned) {
        warningTimer = 0.0f;
        return;
    }
    // The timer rests at zero while there is no warning, so the first step of a new one pants at
    // once.
    warningTimer -= frameStep;
    if (warningTimer >= 0.0f) return;
    if (m && m->effects) m->effects->SpawnAtFighterPosition(BattleEffectManager::kPantingKind, fighter);
    warningTimer = 66.0f;
}

bool FighterStamina::IsAtFloor() const {
    // Tests the shrunken maximum, not the stamina left in the gauge.
    return currentMaximum <= float(BattleParameterTable::GetInt(kSmallestMaximum));
}

float FighterStamina::GetActionFactor() const {
    const float weak = BattleParameterTable::GetFloat(kWeakRatioPercent) / 100.0f;
    // The first test also keeps the division below from a zero threshold. With a threshold of 0.3
    // and a factor of 0.5 at zero, a ratio of 0.15 gives 0.75, rising evenly to 1 at the
    // threshold.
    if (weak <= 0.0f || ratio >= weak) return 1.0f;
    const float atZero = BattleParameterTable::GetFloat(kFactorAtZero);
    return (1.0f - atZero) * (ratio / weak) + atZero;
}
