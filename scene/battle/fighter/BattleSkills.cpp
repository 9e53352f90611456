#include "scene/battle/fighter/BattleSkills.h"

#include "host/BattleSupport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleSkills::BattleSkills() : table(GetSkillTable()) {}

void BattleSkills::Reset() { table = GetSkillTable(); }

// Least form: the fighters' owned skills are not read yet, so no window is extended.
float BattleSkills::GetWindowExtension(const Fighter* fighter) const {
    (void)fighter;
    return 0.0f;
}

// Least form: owned skills are not read yet, so no fighter charges by holding.
bool BattleSkills::HasHoldCharge(const Fighter* fighter) const {
    (void)fighter;
    return false;
}

// Least form: owned skills are not read yet, so the money reward keeps its base.
float BattleSkills::GetMoneyFactor(const Fighter* fighter) const {
    (void)fighter;
    return 1.0f;
}

// Least form (the four below): owned skills are not read yet, so every
// fighter has the skill-less value.
float BattleSkills::GetDizzyFactor(const Fighter* fighter) const {
    (void)fighter;
    return 1.0f;
}

float BattleSkills::GetPinionChance(const Fighter* fighter) const {
    (void)fighter;
    return 0.0f;
}

float BattleSkills::GetCounterWindow(const Fighter* fighter) const {
    (void)fighter;
    return 0.0f;
}

float BattleSkills::GetResistChance(const Fighter* fighter) const {
    (void)fighter;
    return 0.0f;
}
