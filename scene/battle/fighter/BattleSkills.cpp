#include "scene/battle/fighter/BattleSkills.h"

#include "host/BattleSupport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleSkills::BattleSkills() : table(GetSkillTable()) {}

void BattleSkills::Reset() { table = GetSkillTable(); }
