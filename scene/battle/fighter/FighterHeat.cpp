/*
 * Holds the heat value between 0 and the table's maximum and reads it as level 0, 1 or 2. Hits,
 * appeals and the per-frame upkeep each work out a gain and hand it to Add, which may refuse it,
 * clamps the result and plays a cue when the level changes. The aura is not touched there:
 * UpdateAura compares the level with shownLevel, so it has to be called after changes for the
 * effect to follow.
 */
#include "scene/battle/fighter/FighterHeat.h"

#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Parameter table entries (byte offsets).
constexpr size_t kLevel1 = 140;
constexpr size_t kLevel2 = 144;
constexpr size_t kMaximum = 148;
constexpr size_t kRegenPerSecond = 152;
constexpr size_t kHealthFactorAt0 = 156;
constexpr size_t kHealthFactorAt1 = 160;
constexpr size_t kDamageFactorAt0 = 164;
constexpr size_t kDamageFactorAt1 = 168;
// The first of four consecutive floats, one for each gain kind: kind 2 is read at byte 180.
constexpr size_t kGainByKind = 172;

constexpr uint32_t kSwitchKeepHeat = 0x1000;  // battle switch word
constexpr uint32_t kBattleNoHeat = 0x10;      // manager flag
constexpr uint32_t kBattleNoGain = 0x10000;   // manager flag: the finisher runs
constexpr int kHeatLevelBattle = 20162;       // the player holds level 1 throughout
constexpr float kBoostFrames = 220.0f;

bool IsHeatLevelBattlePlayer(const Fighter* f) {
    const BattleManager* m = BattleManager::Current();
    return f && m && m->startInfo && m->startInfo->battleId == kHeatLevelBattle && f->IsPlayer();
}
}  // namespace

void FighterHeat::SetUp(Fighter* f) {
    fighter = f;
    maximum = float(BattleParameterTable::GetInt(kMaximum));
    value = 0.0f;
    shownLevel = 0;
    const BattleManager* m = BattleManager::Current();
    // The item system owns the share (0 for CPU fighters).
    if (f && m && m->items) value = float(BattleParameterTable::GetInt(kLevel2)) * m->items->GetHeatShare(f);
    if (value > maximum) value = maximum;
    if (value < 0.0f) value = 0.0f;
    // The player of that battle is set to level 1 though Add refuses it.
    if (IsHeatLevelBattlePlayer(f)) value = float(BattleParameterTable::GetInt(kLevel1));
}

int FighterHeat::GetLevel() const {
    if (value >= float(BattleParameterTable::GetInt(kLevel2))) return 2;
    if (value >= float(BattleParameterTable::GetInt(kLevel1))) return 1;
    return 0;
}

// Writes the threshold straight into the value, so the refusals in Add do not stop it. By the time
// Add(0) reads the level it is already the new one, so the jump itself plays no cue; the call
// still clamps to the maximum.
void FighterHeat::SetLevel(int level) {
    if (level == 0) value = 0.0f;
    if (level == 1) value = float(BattleParameterTable::GetInt(kLevel1));
    if (level == 2) value = float(BattleParameterTable::GetInt(kLevel2));
    Add(0.0f);
}

float FighterHeat::Add(float delta) {
    BattleManager* m = BattleManager::Current();
    // This and the next two tests freeze the gauge for losses as well as gains.
    if (!fighter || (m && ((m->SwitchWord() & kSwitchKeepHeat) || (m->flags & kBattleNoHeat)))) return value;
    if (!fighter->abilities || fighter->abilities->GetLevel(kAbilityHeat, true) == 0) return value;
    if ((fighter->optionWord && (fighter->optionWord->bits & kOptionKeepHeat)) || IsHeatLevelBattlePlayer(fighter))
        return value;

    const int oldLevel = GetLevel();
    // A loss is taken in full; only gains are scaled by the difficulty factor.
    if (delta < 0.0f) {
        value += delta;
        if (value < 0.0f) value = 0.0f;
    } else {
        const float difficulty = (m && m->difficulty) ? m->difficulty->GetEnemyLevelFactor10(fighter) : 1.0f;
        value += delta * difficulty;
        if (value > maximum) value = maximum;
    }
    const int newLevel = GetLevel();
    if (newLevel == oldLevel || !m) return value;
    // One cue covers the whole change: a jump from 0 to 2 plays the cue of level 2 only, and any
    // drop plays -1.
    if (newLevel < oldLevel) {
        if (m->sound) m->sound->PlayHeatCue(fighter, -1);
    } else if (newLevel > 0) {
        if (m->sound) m->sound->PlayHeatCue(fighter, newLevel);
        if (m->effects) m->effects->SpawnAtFighterPosition(BattleEffectManager::kHeatUpKind, fighter);
    }
    return value;
}

// Each table pair gives a factor at 0 and at 1, with a straight line between: a pair of 2.0 and
// 1.0 would give 1.5 at a health ratio of 0.5. A missing component counts as ability 1, full
// health or damage 0.
float FighterHeat::GainFactor() const {
    const float ability = (fighter && fighter->abilities) ? fighter->abilities->HeatGain() : 1.0f;
    const float ratio = (fighter && fighter->health) ? fighter->health->ratio : 1.0f;
    const float damage = (fighter && fighter->damage) ? fighter->damage->GetValue() : 0.0f;
    const float at0 = BattleParameterTable::GetFloat(kHealthFactorAt0);
    const float health = at0 + (BattleParameterTable::GetFloat(kHealthFactorAt1) - at0) * ratio;
    const float damageAt0 = BattleParameterTable::GetFloat(kDamageFactorAt0);
    return ability * health * (damageAt0 + (BattleParameterTable::GetFloat(kDamageFactorAt1) - damageAt0) * damage);
}

// The result is the gain asked for, not what the gauge kept: a refusal, the difficulty factor or
// the clamp in Add does not show in it.
float FighterHeat::AddForHit(float amount, int kind) {
    const BattleManager* m = BattleManager::Current();
    if (m && (m->flags & kBattleNoGain)) return amount;
    float gain = amount;
    if (kind != kGainAsGiven) {
        // A kind outside the four table entries, other than the as-given one, gains nothing.
        const float byKind =
            (kind >= 0 && kind < 4) ? BattleParameterTable::GetFloat(kGainByKind + 4 * size_t(kind)) : 0.0f;
        gain = amount * byKind * GainFactor();
    }
    Add(gain);
    return gain;
}

void FighterHeat::AddScaled(float amount, int count) {
    // The factor falls from 0.5 at a count of 0 to 0.35 at 5 and stays at 0.2 from 10 on, so it
    // never reaches zero.
    const float factor = 0.5f - 0.03f * float(count < 10 ? count : 10);
    Add(amount * factor * GainFactor());
}

void FighterHeat::Upkeep(bool boost, float frameStep) {
    if (!fighter) return;
    // Without boost, regeneration pauses during any action but id 0 and while the stamina's low
    // mark is set; boost skips both tests.
    if (!boost &&
        ((fighter->action && fighter->action->currentId != 0) || (fighter->stamina && fighter->stamina->lowMark)))
        return;
    const float ability = fighter->abilities ? fighter->abilities->HeatGain() : 1.0f;
    const BattleManager* m = BattleManager::Current();
    const float skill = m && m->skillTable ? m->skillTable->GetHeatRegen(fighter) : 1.0f;
    // The table holds a rate per second and a frame step of 1 is a sixtieth: a rate of 6 with
    // neutral factors adds 0.1 a step, or 22 with boost.
    float gain = BattleParameterTable::GetFloat(kRegenPerSecond) / 60.0f * ability * skill * frameStep;
    if (boost) gain *= kBoostFrames;
    Add(gain);
}

void FighterHeat::UpdateAura() {
    BattleManager* m = BattleManager::Current();
    const int level = GetLevel();
    // Repeated calls at an unchanged level do nothing. Level 1 attaches effect 0 and level 2
    // effect 1, and shownLevel advances even when there is no effect manager.
    if (level != 0 && level != shownLevel) {
        if (m && m->effects) m->effects->AttachFighterEffect(fighter, level - 1, false);
        shownLevel = level;
    } else if (level == 0 && shownLevel != 0) {
        if (m && m->effects) m->effects->ClearFighterEffects(fighter);
        shownLevel = 0;
    }
}
