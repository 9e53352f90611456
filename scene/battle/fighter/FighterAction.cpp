/*
 * Runs one action at a time for a fighter by picking an object from a fixed set, made once and
 * reused, through a table from action id to object. Bind hands the fighter to the objects,
 * ChangeAction leaves the old action and starts the new one, and Step then updates whichever
 * object is current. A locked change made during an update asks Step for another pass at once,
 * through the shared rerun flag, while a plain change waits for the next step. Two fighters can
 * also be tied together under a pair of actions, and the next change of action on either side
 * unties both.
 */
#include "scene/battle/fighter/FighterAction.h"

#include "host/Console.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionAppeal.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDogeza.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionFatality.h"
#include "scene/battle/action/ActionGetup.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionInjury.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/action/ActionRaiseup.h"
#include "scene/battle/action/ActionReEntry.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Index into the member order of the object each action id 0..93 selects.
enum : int8_t {
    // The order has to match the array in ObjectAt, since these values are used as indices into
    // it.
    kWalk,
    kStep,
    kDash,
    kK1,
    kGrapple,
    kGrappleWaza,
    kOuch,
    kCatch,
    kGuard,
    kIntro,
    kKneel,
    kDown,
    kDizzy,
    kLean,
    kGetup,
    kRaiseup,
    kWeapon,
    kHeat,
    kInjury,
    kAppeal,
    kTukamiai,
    kReEntry,
    kFatality,
    kDogeza,
    kBoss,
    kPinion,
    kNaguriai,
};

// The position in the table is the action id: id 33 holds kDown, which is 11, and entry 11 of
// ObjectAt is the down object. Several ids may share one object. If kLastId grows without new
// entries here, the added ids are filled with 0 and silently select the walk.
const int8_t kObjectOfId[FighterAction::kLastId + 1] = {
    kWalk,        kStep,        kDash,        kGuard,       kGuard,       kGuard,       kGrapple,     kGrapple,
    kK1,          kK1,          kK1,          kK1,          kK1,          kK1,          kK1,          kK1,
    kK1,          kCatch,       kCatch,       kCatch,       kCatch,       kCatch,       kCatch,       kOuch,
    kOuch,        kOuch,        kOuch,        kOuch,        kOuch,        kOuch,        kOuch,        kOuch,
    kOuch,        kDown,        kKneel,       kDizzy,       kLean,        kInjury,      kGetup,       kGetup,
    kGetup,       kGrappleWaza, kGrappleWaza, kGrappleWaza, kGrappleWaza, kGrappleWaza, kGrappleWaza, kGrappleWaza,
    kGrappleWaza, kGrappleWaza, kGrappleWaza, kHeat,        kHeat,        kHeat,        kHeat,        kHeat,
    kIntro,       kIntro,       kRaiseup,     kRaiseup,     kWeapon,      kWeapon,      kWeapon,      kK1,
    kK1,          kK1,          kK1,          kWeapon,      kCatch,       kCatch,       kAppeal,      kBoss,
    kBoss,        kK1,          kBoss,        kK1,          kBoss,        kBoss,        kK1,          kTukamiai,
    kTukamiai,    kReEntry,     kReEntry,     kFatality,    kFatality,    kDogeza,      kDogeza,      kPinion,
    kOuch,        kNaguriai,    kNaguriai,    kOuch,        kBoss,        kBoss,
};

// Takes the member by reference to deduce its class and fill it in place; the pointer may stay
// null, so users of the objects check it.
template <class T>
void Make(T*& p) {
    p = SceneNew<T>();
}
}  // namespace

// No action is started here: currentId 0 reads as the walk, but current is null and Step does
// nothing until the first ChangeAction.
FighterAction::FighterAction()
    : currentId(0),
      previousId(0),
      walk(nullptr),
      stepAction(nullptr),
      dash(nullptr),
      k1(nullptr),
      grapple(nullptr),
      grappleWaza(nullptr),
      ouch(nullptr),
      catchAction(nullptr),
      guard(nullptr),
      intro(nullptr),
      kneel(nullptr),
      down(nullptr),
      dizzy(nullptr),
      lean(nullptr),
      getup(nullptr),
      raiseup(nullptr),
      weapon(nullptr),
      heat(nullptr),
      injury(nullptr),
      appeal(nullptr),
      tukamiai(nullptr),
      reEntry(nullptr),
      fatality(nullptr),
      dogeza(nullptr),
      boss(nullptr),
      pinion(nullptr),
      naguriai(nullptr),
      fighter(nullptr),
      current(nullptr),
      rerun(0) {
    Make(walk);
    Make(stepAction);
    Make(dash);
    Make(k1);
    Make(grapple);
    Make(grappleWaza);
    Make(ouch);
    Make(catchAction);
    Make(guard);
    Make(intro);
    Make(kneel);
    Make(down);
    Make(dizzy);
    Make(lean);
    Make(getup);
    Make(raiseup);
    Make(weapon);
    Make(heat);
    Make(injury);
    Make(appeal);
    Make(tukamiai);
    Make(reEntry);
    Make(fatality);
    Make(dogeza);
    Make(boss);
    Make(pinion);
    Make(naguriai);
}

// The controller owns the objects made in the constructor. The current pointer is only an alias of
// one of them and must not be deleted as well.
FighterAction::~FighterAction() {
    SceneDelete(walk);
    SceneDelete(stepAction);
    SceneDelete(dash);
    SceneDelete(k1);
    SceneDelete(grapple);
    SceneDelete(grappleWaza);
    SceneDelete(ouch);
    SceneDelete(catchAction);
    SceneDelete(guard);
    SceneDelete(intro);
    SceneDelete(kneel);
    SceneDelete(down);
    SceneDelete(dizzy);
    SceneDelete(lean);
    SceneDelete(getup);
    SceneDelete(raiseup);
    SceneDelete(weapon);
    SceneDelete(heat);
    SceneDelete(injury);
    SceneDelete(appeal);
    SceneDelete(tukamiai);
    SceneDelete(reEntry);
    SceneDelete(fatality);
    SceneDelete(dogeza);
    SceneDelete(boss);
    SceneDelete(pinion);
    SceneDelete(naguriai);
}

// The array is built from the members at each call, and the conversion to the base class needs the
// full definition of each action class, hence the long list of headers.
BattleActionBase* FighterAction::ObjectAt(int index) const {
    BattleActionBase* const all[kActionCount] = {
        walk,   stepAction, dash,     k1,      grapple,  grappleWaza, ouch,    catchAction, guard,
        intro,  kneel,      down,     dizzy,   lean,     getup,       raiseup, weapon,      heat,
        injury, appeal,     tukamiai, reEntry, fatality, dogeza,      boss,    pinion,      naguriai,
    };
    return (index >= 0 && index < kActionCount) ? all[index] : nullptr;
}

// An id outside the table falls back to the walk object, while ChangeAction still records the id
// as it was given.
BattleActionBase* FighterAction::ObjectFor(int id) const {
    return ObjectAt((id >= 0 && id <= kLastId) ? int(kObjectOfId[id]) : int(kWalk));
}

// Some classes take the fighter through SetOwner and the others through Bind. A new action class
// needs its line here too, or its object is never given the fighter.
void FighterAction::Bind(Fighter* f) {
    fighter = f;
    if (walk) walk->Bind(f);
    if (stepAction) stepAction->Bind(f);
    if (dash) dash->Bind(f);
    if (k1) k1->SetOwner(f);
    if (grapple) grapple->SetOwner(f);
    if (grappleWaza) grappleWaza->SetOwner(f);
    if (ouch) ouch->Bind(f);
    if (catchAction) catchAction->SetOwner(f);
    if (guard) guard->SetOwner(f);
    if (intro) intro->Bind(f);
    if (kneel) kneel->Bind(f);
    if (down) down->Bind(f);
    if (dizzy) dizzy->Bind(f);
    if (lean) lean->Bind(f);
    if (getup) getup->Bind(f);
    if (raiseup) raiseup->Bind(f);
    if (weapon) weapon->Bind(f);
    if (heat) heat->Bind(f);
    if (injury) injury->Bind(f);
    if (appeal) appeal->Bind(f);
    if (tukamiai) tukamiai->SetOwner(f);
    if (reEntry) reEntry->Bind(f);
    if (fatality) fatality->Bind(f);
    if (dogeza) dogeza->Bind(f);
    if (boss) boss->Bind(f);
    if (pinion) pinion->Bind(f);
    if (naguriai) naguriai->Bind(f);
}

// Undoes a pairing from either side. The partner is reached through our link, so its flags and
// link are cleared before our own link is dropped. Only the tie goes: the partner's action runs
// on, and the opponent, lastAttacker and partnerAction values stay. On an unpaired fighter it
// changes nothing that matters, which lets ChangeAction call it unconditionally.
void FighterAction::ReleasePair() {
    if (!fighter) return;
    const uint32_t paired = kFighterPairLead | kFighterPairPartner;
    if ((fighter->flags & paired) && fighter->pairPartner) {
        fighter->pairPartner->flags &= ~paired;
        fighter->pairPartner->pairPartner = nullptr;
    }
    fighter->flags &= ~paired;
    fighter->pairPartner = nullptr;
}

// The order matters: the pair is untied, the old action leaves while the ids still name it, and
// only then are ids, flags and target renewed, so that Start already finds the new state. Changing
// to the running id is a full restart, with Leave and Start both called and previousId equal to
// currentId.
void FighterAction::ChangeAction(int id) {
    ReleasePair();
    // The action left is told so, though a switch otherwise leaves it as it
    // is: a strike cut short would drop the ground its motion's root had run
    // and the fighter would jump back to where the strike began.
    if (current) current->Leave();
    previousId = currentId;
    currentId = id;
    if (fighter) {
        fighter->flags &= ~uint32_t(kFighterStayDown);
        // Both evade bits are set from the change on; the next pass of Step clears them before its
        // update, as kFighterRerunCleared contains them. kFighterStayDown is not in that mask, so
        // it has to be cleared here.
        fighter->flags |= kFighterEvading;
        if (fighter->targeting) fighter->targeting->Clear();
    }
    current = ObjectFor(id);
    if (current) current->Start();
    // Every move a fight makes is told in the trace with what the fighter
    // has left, so that a road can follow the moves and their effect.
    if (fighter)
        HostTrace::Event("FighterAction::Change", fighter->slot, previousId, id,
                         fighter->health ? fighter->health->current : 0.0f, fighter->heat ? fighter->heat->value : 0.0f);
}

// Makes the new action take its first update within the running step. This works only from inside
// an update: Step clears rerun before it updates, so a request made between steps is dropped and
// the action simply runs at the next step.
void FighterAction::ChangeActionLocked(int id) {
    ChangeAction(id);
    rerun = 1;
}

// Called with id 6 and partnerId 7, the fighter runs 6 and keeps 7 in partnerAction, while the
// partner runs 7 and keeps 6.
void FighterAction::ChangePairedAction(int id, Fighter* partner, int partnerId) {
    ChangeAction(id);
    // Without a partner that has a controller, the fighter's own change stands and it stays
    // unpaired.
    if (!partner || !partner->action || !fighter) return;
    // Both changes have to come before the flags and links below, because each calls ReleasePair
    // and would wipe a pairing already set. The partner's change also frees any third fighter it
    // was still tied to.
    partner->action->ChangeAction(partnerId);
    fighter->flags |= kFighterPairLead | kFighterStepped;
    partner->flags |= kFighterPairPartner | kFighterStepped;
    fighter->pairPartner = fighter->opponent = fighter->lastAttacker = partner;
    fighter->partnerAction = partnerId;
    partner->partnerAction = id;
    partner->pairPartner = partner->opponent = partner->lastAttacker = fighter;
}

// Writes to the object current at the time of the call, so a step meant for a new action has to be
// set after the change.
void FighterAction::SetActionStep(int value) {
    if (current) current->step = value;
}

// Normally makes one pass; each locked change during an update adds another pass for the action
// then current.
void FighterAction::Step(float frameStep) {
    if (!current) return;
    int updates = 0;
    do {
        // Tested before the update, so ten updates run and an eleventh does not. The action chosen
        // last has been started already and gets its first update at the next step.
        if (updates == kRerunLimit) {
            HostPrintf("FighterAction::Step slot=%d: %d locked changes in one step, id %d left for the next step\n",
                       fighter ? fighter->slot : -1, updates, currentId);
            rerun = 0;
            break;
        }
        ++updates;
        // Cleared ahead of the update, so that only a locked change made in this pass can cause
        // another one.
        rerun = 0;
        // The full frame step is added in each pass, so an action entered by a locked change has
        // this frame's time on its clock before its first update.
        current->elapsed += frameStep;
        if (fighter) {
            // Flags, turn request and push flags are reset in each pass, not once per step, so
            // what a replaced action had set does not carry over into its successor's update.
            fighter->flags &= ~kFighterRerunCleared;
            if (fighter->turnRequest) fighter->turnRequest->ClearRequest();
            if (fighter->push) fighter->push->ClearStepFlags();
            BattleManager* m = BattleManager::Current();
            // While the result shows, actions see no input (unless the kneel-and-beg scene runs).
            if (m && (m->flags & kBattleResultShown) && !(m->flags & kBattleDogeza) && fighter->pad)
                fighter->pad->Clear();
        }
        // The update may change the current pointer through ChangeAction, so nothing after this
        // call may assume the same object is still current.
        current->Update(frameStep);
    } while (rerun && current);
}
