/*
 * Copies a fighter's ability bonuses from the battle's start information and turns them into the
 * factors used in the fight. SetUp has to run first; after that each factor adds the style's base
 * level to the stored bonus and places the sum between two floats of the parameter table. Nothing
 * is cached but the bonuses, so a change of style shows at the next call.
 */
#include "scene/battle/fighter/FighterAbilities.h"

#include "host/StyleTable.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterAbilities::SetUp(Fighter* f) {
    fighter = f;
    // Cleared before the checks, so a fighter without a valid slot or a battle without start
    // information is left with bonus 0 throughout.
    for (int32_t& b : bonus) b = 0;
    BattleManager* m = BattleManager::Current();
    if (!f || !m || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount) return;
    const StartFighter& r = m->startInfo->fighters[f->slot];
    for (int i = 0; i < kCount; ++i) bonus[i] = r.freeSkills[i];
}

int FighterAbilities::GetLevel(int index, bool raw) const {
    if (index < 0 || index >= kCount) return raw ? 0 : 1;
    if (raw) return bonus[index];
    const int style = fighter ? fighter->style : 0;
    const int styleLevel = fighter ? fighter->styleLevel : 1;
    const int level = GetStyleTable()->GetAbilityBase(style, styleLevel, index) + bonus[index];
    return level < 1 ? 1 : level;
}

float FighterAbilities::Factor(int index, uint32_t offset) const {
    int level = GetLevel(index, false);
    // GetLevel sets no upper limit: base 45 with bonus 10 gives 55, which is cut to 50 here.
    if (level > kMaxLevel) level = kMaxLevel;
    const float low = BattleParameterTable::GetFloat(offset);
    const float high = BattleParameterTable::GetFloat(offset + 4);
    // With low 1.0 and high 1.98, level 25 gives 1.0 + 0.98 / 49 x 24 = 1.48.
    return low + (high - low) / float(kMaxLevel - 1) * float(level - 1);
}

float FighterAbilities::PunchPower() const { return Factor(kAbilityPunch, 0); }
float FighterAbilities::PunchSpeed() const { return Factor(kAbilityPunch, 8); }
float FighterAbilities::KickPower() const { return Factor(kAbilityKick, 16); }
float FighterAbilities::KickSpeed() const { return Factor(kAbilityKick, 24); }
float FighterAbilities::GrapplePower() const { return Factor(kAbilityGrapple, 32); }
float FighterAbilities::StaminaLoss() const { return Factor(kAbilityStamina, 48); }
float FighterAbilities::StaminaRefill() const { return Factor(kAbilityStamina, 56); }
float FighterAbilities::HeatGain() const { return Factor(kAbilityHeat, 72); }
float FighterAbilities::HeatReward() const { return Factor(kAbilityHeat, 80); }
float FighterAbilities::HeatPower() const { return Factor(kAbilityHeat, 88); }

float FighterAbilities::Defence() const {
    float d = Factor(kAbilityDefence, 64);
    BattleManager* m = BattleManager::Current();
    if (m && m->startInfo && m->startInfo->battleId == 20163 && fighter && fighter->IsPlayer()) d /= 1.25f;
    return d;
}
