/*
 * Sets up a fighter's gauge from its start record and then lets Add keep each change between 0 and
 * the maximum. SetUp takes the maximum and the current health by one of three routes, adjusts and
 * clamps them, and ends in a silent Add of 0, so the debug switches already count at the start.
 * Add recomputes the ratio after a change, and the wear stage and the announcer's thresholds read
 * that ratio.
 */
#include "scene/battle/fighter/FighterHealth.h"

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kBattleOwnHealthOff = 0x8000000;  // manager flag: the player's character takes no own health
// Debug bits of the battle switch word.
constexpr uint32_t kSwitchNoHealthChange = 0x20;
constexpr uint32_t kSwitchKillPlayer = 0x40;
constexpr uint32_t kSwitchKillOpponents = 0x80;
constexpr float kHalf = 0.5f;
constexpr float kHealthLow = 0.1f;
}  // namespace

void FighterHealth::SetUp(Fighter* f) {
    fighter = f;
    hitByOpponent = 0;
    current = maximum = 0.0f;
    ratio = 1.0f;
    BattleManager* m = BattleManager::Current();
    if (!f || !m || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return;
    const BattleStartInfo& info = *m->startInfo;
    const StartFighter& r = info.fighters[f->slot];
    const int model = f->code / 100;
    // The difficulty's health factor (1 off the enemy side and ad hoc).
    const float factor = m->difficulty ? m->difficulty->GetEnemyLevelFactor8(f) : 1.0f;
    // Here the record's health is the current value and stays unscaled; only the maximum takes the
    // factor, and the clamp further down covers a record above it.
    if (f->slot == 0 && (model == 1 || model == 35) && !(m->flags & kBattleOwnHealthOff)) {
        maximum = float(GetMaxHealth(PlayerDataPtr)) * factor;
        current = r.health;
    } else if (m->adhoc && info.adhocMode == 3 && !r.enemy) {
        // The ad hoc value is a share of the maximum: with a maximum of 200 and a value of 0.5 the
        // fighter starts at 100.
        maximum = r.health * factor;
        current = maximum * info.adhocValue;
    } else {
        // A start record without health takes the host's health for the
        // fighter's health level.
        float health = r.health;
        if (health <= 0.0f)
            health = float(HealthForLevel(f->abilities ? f->abilities->GetLevel(kAbilityHealth, true) : 0));
        maximum = current = health * factor;
    }
    if (m->specialConditions) current = m->specialConditions->ScaleStartHealth(f, current);
    // A maximum of 0 or less (no health given) counts as the current health,
    // so the ratio stays defined; the current never exceeds the maximum.
    if (maximum <= 0.0f) maximum = current;
    if (current > maximum) current = maximum;
    ratio = maximum > 0.0f ? current / maximum : 1.0f;
    Add(true, 0.0f);
}

float FighterHealth::Add(bool silent, float delta) {
    if (!fighter) return current;
    if (fighter->optionWord && (fighter->optionWord->bits & kOptionKeepHealth)) return current;
    BattleManager* m = BattleManager::Current();
    const uint32_t switches = m ? m->SwitchWord() : 0;
    if (switches & kSwitchNoHealthChange) return current;
    // The switch replaces the caller's delta, so other fighters neither lose nor gain. With both
    // kill bits set the next test overwrites this result.
    if (switches & kSwitchKillPlayer) delta = fighter->IsPlayer() ? -100000.0f : 0.0f;
    if (switches & kSwitchKillOpponents)
        delta = fighter->IsPlayerOpponent() && fighter->IsNotPlayer() ? -100000.0f : 0.0f;

    const float oldRatio = ratio;
    if (delta < 0.0f) {
        current += delta;
        if (current <= 0.0f) {
            current = 0.0f;
            fighter->flags |= kFighterKoNow;
        }
        // Latched: Add sets this and does not clear it again.
        if (fighter->lastAttacker && fighter->IsOpponent(fighter->lastAttacker)) hitByOpponent = 1;
        if (!silent && m && m->bossScript) m->bossScript->AddDamage(fighter, delta);
    } else {
        current = current + delta > maximum ? maximum : current + delta;
    }
    if (maximum > 0.0f) ratio = current / maximum;
    if (silent || !m || !m->announcer) return current;
    const bool player = fighter->IsPlayer();
    // Comparing the ratio before and after makes each call fire on the crossing only: 0.55 to 0.45
    // says half, 0.45 to 0.35 says nothing. One blow from 0.6 to 0.05 says both, and a KO says
    // neither.
    if (oldRatio >= kHalf && ratio < kHalf && ratio > 0.0f) m->announcer->SayHalfHealth(player);
    if (oldRatio >= kHealthLow && ratio < kHealthLow && ratio > 0.0f) m->announcer->SayLowHealth(player);
    return current;
}

int FighterHealth::GetWearStage() const {
    // A ratio of 0.6 gives 1.6, so stage 1; a ratio of 0 gives 4, which the clamp brings down to
    // 3.
    const int stage = int((1.0f - ratio) * 4.0f);
    return stage < 0 ? 0 : (stage > 3 ? 3 : stage);
}
