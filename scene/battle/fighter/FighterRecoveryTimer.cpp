/*
 * Counts down, in ticks, how long a fighter stays in a recovery state, and lets button presses cut
 * the count short. A count starts with a kind and a time, either given directly or worked out from
 * health and damage. Update then runs once per step until it returns true, and the kind decides
 * which buttons help and by how much.
 */
#include "scene/battle/fighter/FighterRecoveryTimer.h"

#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kRecoveryLow = 384;
constexpr size_t kRecoveryHigh = 388;
constexpr uint32_t kCross = 0x4000;
constexpr uint32_t kMashBits = 0xF0F0;  // a direction or a face button
}  // namespace

void FighterRecoveryTimer::SetByHealth(int k) {
    kind = k;
    const float r = (fighter && fighter->health) ? fighter->health->ratio : 1.0f;
    const float low = BattleParameterTable::GetFloat(kRecoveryLow);
    const float high = BattleParameterTable::GetFloat(kRecoveryHigh);
    const float d = (fighter && fighter->damage) ? fighter->damage->GetValue() : 0.0f;
    // The worse of health lost and damage taken places the time between the two table limits. With
    // limits of 100 and 300, a health ratio of 0.4 and damage of 0.5, worn is 0.6 and the base is
    // 220 ticks.
    const float worn = 1.0f - r > d ? 1.0f - r : d;
    const BattleManager* m = BattleManager::Current();
    const float skill = m && m->skillTable ? m->skillTable->GetRecoveryFactor(fighter) : 1.0f;
    const float base = low + (high - low) * worn;
    time = base * skill;
    // For the roads: the fighter's slot, the kind, the time before and after
    // its recovery skill.
    HostTrace::Event("FighterRecoveryTimer::SetByHealth", fighter ? fighter->slot : -1, k, base, time);
}

float FighterRecoveryTimer::Add(int k, float delta) {
    kind = k;
    time += delta;
    if (time < 0.0f) time = 0.0f;
    return time;
}

bool FighterRecoveryTimer::Update() {
    BattleManager* m = BattleManager::Current();
    time -= m ? m->frameTicks : 0.0f;
    const uint32_t pressed = (fighter && fighter->pad) ? fighter->pad->pressed : 0;
    if (kind == 0 && (pressed & kCross)) time -= 0.2f;
    if ((kind == 1 || kind == 2) && (pressed & kCross)) time -= 30.0f;
    if (kind == 3 && (pressed & kMashBits)) {
        const BattleSkills* skills = m ? m->skillTable : nullptr;
        // The negative value makes the check below succeed in this same call, however much time
        // was left.
        if (skills && skills->HasInstantEscape(fighter))
            time = -1.0f;
        else
            time -= (skills ? skills->GetEscapeSpeed(fighter) : 1.0f) * 12.0f;
    }
    // Strictly below zero, so a count that lands exactly on zero has not ended yet.
    if (time < 0.0f) {
        time = 0.0f;
        return true;
    }
    return false;
}
