/*
 * Holds a fighter in a kneel until its recovery timer runs out, then turns the kneel into a
 * get-up. The first Update() does the one-time work: it sets or shortens the timer, opens the mash
 * prompt and plays the motion. Later updates remember an attack press and run the timer, and that
 * press decides between a rising strike and a plain get-up.
 */
#include "scene/battle/action/ActionKneel.h"

#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionGetup.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kKneelKey = 0x8047AB80;
constexpr uint32_t kKneelPlayFlags = 7;
constexpr uint32_t kKneelProbeBody = 683;
constexpr uint32_t kKneelAttackButtons = 0x9000;
constexpr int kGetupKneel = 39;
}  // namespace

const char* ActionKneel::GetName() { return "KNEEL"; }

void ActionKneel::Start() {
    FighterActionBase::Start();
    longKneel = 0;
}

bool ActionKneel::IsAboutToRise() const { return fighter && fighter->recoveryTimer && fighter->recoveryTimer->time < 15.0f; }

void ActionKneel::Update(float) {
    if (!fighter || !fighter->action) return;
    BattleManager* m = BattleManager::Current();
    fighter->flags |= kFighterFeetFootprint | kFighterKneeling;
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.25f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kKneelProbeBody, nullptr, 0.25f);
    FighterRecoveryTimer* timer = fighter->recoveryTimer;
    if (step == 0) {
        if (pendingFollowUp) {
            // The running time is kept and cut by 10, and neither kneel count goes up.
            if (timer) timer->Add(0, -10.0f);
        } else {
            ++kneelCount;
            if (timer) {
                timer->SetByHealth(0);
                // Overrides the health-based time just set. Start() clears longKneel, so it has to
                // be set between Start() and the first Update().
                if (longKneel) timer->Set(0, kLongKneelTicks);
            }
            Fighter* by = fighter->lastAttacker;
            if (by && fighter->IsOpponent(by) && by->action && by->action->kneel) ++by->action->kneel->kneelsInflicted;
        }
        OpenMashPrompt();
        if (m && m->announcer) m->announcer->SayPlayerInTrouble(fighter);
        buttons = 0;
        if (fighter->motion) fighter->motion->Play(kKneelKey, kKneelPlayFlags, true, nullptr);
        step = 1;
        return;
    }
    // Overwritten only by a press that holds an attack button, so an early press lasts until the
    // timer ends.
    if (fighter->pad && (fighter->pad->pressed & kKneelAttackButtons)) buttons = fighter->pad->pressed;
    // Leaves before the timer is run, so a fighter who is out stays down once the battle is
    // decided.
    if (IsBattleDecided() && (fighter->flags & kFighterOut)) return;
    if (!timer || !timer->Update()) return;
    if (buttons & kKneelAttackButtons)
        ActionGetup::StartGetupStrike(fighter, buttons);
    else
        fighter->action->ChangeActionLocked(kGetupKneel);
}
