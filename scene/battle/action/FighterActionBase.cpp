/*
 * Gives fighter actions their shared steps: clash checks, label lookup, a fallback to the walk,
 * and helpers for motion, contacts and position. The member helpers work on the bound fighter, so
 * Bind has to come first; until then they change nothing. Battle-wide state is fetched from the
 * current manager on each call.
 */
#include "scene/battle/action/FighterActionBase.h"

#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

bool FighterActionBase::FacesForExchange(const Fighter* from, const Fighter* to) {
    if (!from->facing || !from->opponentValues) return true;
    // The limit counts to either side and includes 30 itself: -25 and 30 pass, 31 fails.
    return std::fabs(AngleDiff(from->facing->Yaw(), from->opponentValues->GetYawTo(to))) <= 30.0f;
}

bool FighterActionBase::RoomForExchange() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return true;
    int inPlay = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        const Fighter* f = m->fighters->AliveFighterGet(slot);
        // Fighters that are out are skipped before the id test, so their last action cannot block
        // an exchange.
        if (!f || (f->flags & kFighterOut)) continue;
        const int id = f->GetActionId();
        if (id == 79 || id == 80 || id == 89 || id == 90) return false;
        ++inPlay;
    }
    // The count includes the fighters about to clash: three in play leave room, four do not.
    return inPlay < 4;
}

const char* FighterActionBase::LabelOf(const ActionLabel* table, int count, const char* other) const {
    // Without a fighter the lookup uses id 0, so a table with a row for 0 returns that label, not
    // other.
    return FindActionLabel(table, count, fighter ? fighter->GetActionId() : 0, other);
}

void FighterActionBase::HoldOneStepThenWalk() {
    // Relies on Start having zeroed step; an action that already advanced it changes to the walk
    // at once.
    if (step == 0) {
        step = 1;
        return;
    }
    if (fighter && fighter->action) fighter->action->ChangeAction(0);
}

void FighterActionBase::OpenMashPrompt() const {
    BattleManager* m = BattleManager::Current();
    if (fighter && fighter->IsPlayer() && m && m->buttonPrompt) m->buttonPrompt->Open(1);
}

bool FighterActionBase::IsBattleDecided() {
    const BattleManager* m = BattleManager::Current();
    return m && (m->flags & (kBattleDecided | kBattleResultShown));
}

void FighterActionBase::PlaySpeedScaled(uint32_t key, uint32_t playFlags) const {
    if (!fighter || !fighter->motion) return;
    fighter->motion->Play(key, playFlags, true, nullptr);
    // Multiplies rather than assigns, so the scale present after Play still counts: 1.5 with a
    // factor of 0.8 gives 1.2.
    fighter->motion->speedScale *= fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
}

void FighterActionBase::LeaveContacts() const {
    if (!fighter) return;
    if (fighter->push) {
        fighter->push->Disable();
        fighter->push->ClearStepFlags();
    }
    BattleManager* m = BattleManager::Current();
    if (m && m->stage) m->stage->ClearContact(fighter);
}

void FighterActionBase::PlaceBodyAt(const Vector3& at) const {
    if (!fighter || !fighter->body) return;
    const Vector3& from = fighter->body->position;
    fighter->body->Move(Vector3{at.x - from.x, at.y - from.y, at.z - from.z});
}
