/*
 * Rolls whether a blow leaves a fighter dizzy and then runs the dizziness. RollDizzy only gives a
 * verdict from the parameter table, the blow's damage and the fighter's state; it starts nothing.
 * Update sets entry 1 of the recovery timer from Duration on its first call, then runs it down and
 * goes to action 0. The count in a row kept here shortens the next dizziness until
 * ActionDown::ClearReactionsInRow resets it.
 */
#include "scene/battle/action/ActionDizzy.h"

#include <algorithm>

#include "host/Trace.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDizzyKey = 0xFF2B0DDD;
constexpr uint32_t kDizzyPlayFlags = 7;
constexpr uint32_t kDizzyProbe = 1;
// Parameter table floats 82..87 (byte offsets).
constexpr size_t kChanceLow = 82 * 4;
constexpr size_t kChanceHigh = 83 * 4;
constexpr size_t kDamageScale = 84 * 4;
constexpr size_t kDamageFactor = 85 * 4;
constexpr size_t kWearLow = 86 * 4;
constexpr size_t kWearHigh = 87 * 4;

float HealthRatio(const Fighter* f) { return f->health ? f->health->ratio : 1.0f; }
}  // namespace

const char* ActionDizzy::GetName() { return "DIZZY"; }

// Drops the timerless mark, so a timerless dizziness has to be marked after Start and before the
// first Update, which acts on it at step 0.
void ActionDizzy::Start() {
    FighterActionBase::Start();
    timerless = 0;
}

bool ActionDizzy::IsTimerless() const { return fighter && fighter->GetActionId() == 35 && timerless; }

// Below a quarter of health the time is 2.5 seconds whatever the count in a row. At half health it
// is 3 - 1 - 0 = 2 seconds, or 120 ticks, the first time, 60 ticks the second and the floor of 30
// from the third on. A fighter without a health object counts as full.
float ActionDizzy::Duration() const {
    const float h = HealthRatio(fighter);
    float seconds = h < 0.25f ? 2.5f : std::max(0.5f, 3.0f - 2.0f * h - float(dizziesInRow));
    if (options & 1) seconds *= 10.0f;
    return seconds * 60.0f;
}

bool ActionDizzy::RollDizzy(int level) const {
    if (!fighter || (fighter->IsBossId(31) && (fighter->flags & kFighterHoldsWeapon))) return false;
    const float f82 = BattleParameterTable::GetFloat(kChanceLow), f83 = BattleParameterTable::GetFloat(kChanceHigh);
    const float f84 = BattleParameterTable::GetFloat(kDamageScale),
                f85 = BattleParameterTable::GetFloat(kDamageFactor);
    const float f86 = BattleParameterTable::GetFloat(kWearLow), f87 = BattleParameterTable::GetFloat(kWearHigh);
    const ActionOuch* ouch = fighter->action ? fighter->action->ouch : nullptr;
    const float d = ouch ? ouch->damageDealt : 0.0f;
    const float w = fighter->damage ? fighter->damage->GetValue() : 0.0f;
    const float v = fighter->damage ? fighter->damage->GetValueB(1) : 0.0f;
    // Damage raises the chance by a factor between 1 and f85: with f84 at 100 and f85 at 3, a blow
    // of 50 gives a share of 0.5 * 2 = 1, which doubles the chance. The test for zero guards the
    // division.
    const float damageShare = f84 != 0.0f ? std::min(std::max(d / f84 * (f85 - 1.0f), 0.0f), f85 - 1.0f) : 0.0f;
    const BattleManager* m = BattleManager::Current();
    const float skill = m && m->skillTable ? m->skillTable->GetDizzyFactor(fighter) : 1.0f;
    const float p = ((f87 - f86) * v + f86) * (damageShare + 1.0f) *
                    ((f83 - f82) * std::max(1.0f - HealthRatio(fighter), w) + f82) * float(level + 1) * skill;
    return BattleRandomChance(p);
}

// A timerless dizziness skips the count, the timer, the prompt and the
// announcer: another action ends it.
void ActionDizzy::Update(float) {
    if (!fighter || !fighter->action) return;
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.1f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kDizzyProbe, nullptr, 0.25f);
    if (step == 0) {
        if (fighter->motion) fighter->motion->Play(kDizzyKey, kDizzyPlayFlags, true, nullptr);
        // Which dizziness this is shows nowhere else: the timerless one never ends by itself.
        HostTrace::Event("ActionDizzy::Begin", fighter->slot, timerless ? 1 : 0);
        if (!timerless) {
            ++timesDizzied;
            // Duration has to be read before dizziesInRow goes up, or the first dizziness would
            // already be cut by a second.
            if (fighter->recoveryTimer) fighter->recoveryTimer->Set(1, Duration());
            ++dizziesInRow;
            OpenMashPrompt();
            if (BattleManager* m = BattleManager::Current())
                if (m->announcer) m->announcer->SayPlayerInTrouble(fighter);
            Fighter* by = fighter->lastAttacker;
            if (by && fighter->IsOpponent(by) && by->action && by->action->dizzy) ++by->action->dizzy->dizziesInflicted;
        }
        step = 1;
        return;
    }
    if (timerless) return;
    // Without a recovery timer the dizziness ends on the first update after the one that began it.
    const bool ranOut = fighter->recoveryTimer ? fighter->recoveryTimer->Update() : true;
    if (ranOut || IsBattleDecided()) fighter->action->ChangeActionLocked(0);
}
