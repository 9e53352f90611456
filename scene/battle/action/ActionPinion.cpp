/*
 * Runs a fighter through being seized by a crowd member: a pull into place, a hold and an escape.
 * Update's first pass finds the holder and fixes the side, which then picks the motion keys and
 * the pair layout. The hold lasts until the recovery timer reports the fighter free or the battle
 * is decided, and the break is signalled through the holder's own crowd action. ResumeHold
 * re-enters at the held step.
 */
#include "scene/battle/action/ActionPinion.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kHoldKey[2] = {0x023454BB, 0xECFB9B6A};
constexpr uint32_t kEscapeKey[2] = {0xF3B84722, 0x18156D83};
constexpr uint32_t kPinionPlayFlags = 7;
constexpr int kPairHeld = 26;  // + side
constexpr int kHeldOuch = 88;

CrowdActionPinion* PinionHoldOf(CrowdMember* m) {
    return m ? static_cast<CrowdActionPinion*>(m->actions.Action(kCrowdPinion)) : nullptr;
}
}  // namespace

// A blow taken in the hold runs as action 88, so that id counts as held too; action 87 stops
// counting once step 3 starts the escape.
bool ActionPinion::IsHeld() const {
    const int id = fighter ? fighter->GetActionId() : 0;
    return id == kHeldOuch || (id == 87 && step != 3);
}

void ActionPinion::PlaceAtHolder() {
    const CrowdActionPinion* hold = PinionHoldOf(holder);
    if (!hold) return;
    PlaceBodyAt(hold->holdPoint);
    if (fighter->facing) {
        // Hold side 0 leaves the fighter on the holder's yaw; otherwise it is turned half a circle
        // from it.
        const float yaw = hold->side ? AngleAdd(holder->angles[1], 180.0f) : holder->angles[1];
        fighter->facing->angles.y = fighter->facing->motionAngles.y = yaw;
    }
}

void ActionPinion::ResumeHold() {
    if (!fighter || !fighter->motion) return;
    fighter->motion->Play(kHoldKey[side], 1, true, nullptr);
    PlaceAtHolder();
    // Going straight to step 2 skips the set-up, so timesHeld does not rise and the timer is not
    // set back to 300 ticks.
    step = 2;
}

void ActionPinion::Update(float tick) {
    if (!fighter || !fighter->action || !fighter->motion) return;
    BattleManager* m = BattleManager::Current();
    if (fighter->push) fighter->push->SetFirm();
    FighterRecoveryTimer* timer = fighter->recoveryTimer;
    switch (step) {
        case 0: {
            ++timesHeld;
            fighter->flags |= kFighterEvading;
            if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
            if (CrowdMember* by = m && m->crowd ? m->crowd->HolderOf(fighter) : nullptr) holder = by;
            const CrowdActionPinion* hold = PinionHoldOf(holder);
            // The reverse of the holder's side: 0 there gives 1 here, and a missing hold falls to
            // 0.
            side = (hold && hold->side == 0) ? 1 : 0;
            fighter->motion->Play(kHoldKey[side], kPinionPlayFlags, true, nullptr);
            if (fighter->pairAlign) fighter->pairAlign->Start(nullptr, kPairHeld + side, tick);
            if (timer) {
                timer->Set(3, kHoldTicks);
                const float chance = m && m->skillTable ? m->skillTable->GetResistChance(fighter) : 0.0f;
                // Has to follow the first Set, since a passed resist roll replaces the 300 ticks
                // with -1.
                if (BattleRandomChance(chance)) timer->Set(3, -1.0f);
            }
            pullTimer = kPullTicks;
            step = 1;
            return;
        }
        case 1:
            if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
            pullTimer -= tick;
            // With a tick of 1, evading is flagged from 29 down to 11, and the hold begins at -1,
            // on the 31st pass.
            if (pullTimer > 10.0f) fighter->flags |= kFighterEvading;
            if (pullTimer < 0.0f) {
                PlaceAtHolder();
                OpenMashPrompt();
                step = 2;
            }
            return;
        case 2: {
            // Without a recovery timer the fighter breaks free at once.
            const bool free = timer ? timer->Update() : true;
            if (!free && !IsBattleDecided()) return;
            if (CrowdActionPinion* hold = PinionHoldOf(holder)) hold->brokenFree = true;
            fighter->motion->Play(kEscapeKey[side], 1, true, nullptr);
            step = 3;
            return;
        }
        default:
            if (fighter->motion->frame > float(fighter->motion->attack.frameF) && fighter->body)
                fighter->body->ApproachStartHeight(0.1f, tick);
            fighter->motion->EndMotion(false);
            return;
    }
}
