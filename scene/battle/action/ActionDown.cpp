/*
 * Keeps a fighter on the ground and then sends it one of two ways. Step 0 picks the lying motion,
 * sets the down time in entry 0 of the recovery timer and takes the fighter out of pushing; from
 * step 2 on, a fighter still in the fight gets up by action 38 when the timer runs out. One that
 * is out lies for a while, fades, leaves the stage and then rests in step 5 or, in an endless
 * battle, goes to action 81.
 */
#include "scene/battle/action/ActionDown.h"

#include "host/Adhoc.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionLean.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDownPlayFlags = 7;
constexpr uint32_t kPlayFresh = 6;
constexpr uint32_t kDownProbeBody = 683;
constexpr uint32_t kLyingFlags = kFighterEvading;  // 0x18000
constexpr int kGetupDown = 38;
constexpr int kDownReEntry = 81;
constexpr uint32_t kLyingLong = 0x01644947;

// The lying key by the kind of the motion that put the fighter down.
uint32_t LyingByKind(int kind) {
    switch (kind) {
        case 9:
            return 0x01644944;
        case 10:
            return 0x01644945;
        case 11:
            return 0x01644942;
        case 12:
        case 14:
        case 18:
        case 20:
            return 0x01644943;
        case 13:
        case 15:
        case 19:
        case 21:
            return 0x01644940;
        case 16:
            return 0x0164494F;
        case 17:
            return 0x8280E70B;
        default:
            return kLyingLong;
    }
}

}  // namespace

// Clears longDown, so a long down has to be asked for after Start and before the first Update,
// which reads it at step 0.
void ActionDown::Start() {
    FighterActionBase::Start();
    ClearReactionsInRow(fighter);
    longDown = 0;
}

// Clearing dizziesInRow gives the next dizziness its full length again, since
// ActionDizzy::Duration takes a second off for each one in a row.
void ActionDown::ClearReactionsInRow(Fighter* f) {
    if (!f || !f->action) return;
    if (f->action->dizzy) f->action->dizzy->dizziesInRow = 0;
    if (f->action->lean) f->action->lean->leansInRow = 0;
}

const char* ActionDown::GetName() { return "DOWN"; }

// Works on entry 0, the one step 0 sets, so nine calls use up a long down of 180 ticks.
void ActionDown::ShortenDownTime() {
    if (fighter && fighter->recoveryTimer) fighter->recoveryTimer->Add(0, -20.0f);
}

// True in the last 8 ticks of the down time. Once the battle is decided it stays false, even
// though Update would still start the get-up.
bool ActionDown::IsAboutToRise() const {
    return fighter && step == 2 && !(fighter->flags & kFighterOut) && !IsBattleDecided() && fighter->recoveryTimer &&
           fighter->recoveryTimer->time < 8.0f;
}

// Used for a follow-up, where the key comes from the injury mark and the lying flag and not from a
// motion kind. For example, a mark with slot 1 and kFighterLying1 clear gives 0x01644942, the same
// key LyingByKind gives for kind 11.
uint32_t ActionDown::LyingKey() const {
    const bool class1 = (fighter->flags & kFighterLying1) != 0;
    if (!injuryMark) return class1 ? kLyingLong : 0x01644944;
    if (injurySlot == 1) return class1 ? 0x01644945 : 0x01644942;
    return class1 ? 0x01644943 : 0x01644940;
}

void ActionDown::Update(float tick) {
    if (!fighter) return;
    BattleManager* m = BattleManager::Current();
    fighter->flags |= kFighterFeetFootprint;
    if (!(fighter->flags & kFighterReactionMark) && m && m->stage)
        m->stage->SetContact(fighter, kDownProbeBody, nullptr, 0.25f);
    FighterMotion* motion = fighter->motion;
    FighterRecoveryTimer* timer = fighter->recoveryTimer;
    switch (step) {
        case 0:
            // A follow-up continues a down that has already been counted: it changes the motion
            // but leaves the down counts, the timer and the hits taken as they are.
            if (pendingFollowUp) {
                if (motion) motion->Change(LyingKey(), kDownPlayFlags, true, nullptr);
            } else {
                ++downCount;
                if (fighter->lastAttacker && fighter->IsOpponent(fighter->lastAttacker)) ++downsByOpponent;
                if (timer) {
                    timer->SetByHealth(0);
                    // Must come after SetByHealth, whose time it replaces.
                    if (longDown) timer->Set(0, kLongDownTicks);
                }
                if (ActionOuch* ouch = fighter->action ? fighter->action->ouch : nullptr) ouch->hitsTaken = 0;
                // The kind is read before Play starts the lying motion, while the motion still
                // describes the attack that felled the fighter.
                if (motion) motion->Play(LyingByKind(motion->attack.kind), kPlayFresh, true, nullptr);
            }
            OpenMashPrompt();
            fighter->flags |= kLyingFlags;
            if (fighter->push) fighter->push->Disable();
            // Knocking the fighter down ends the attacker's run of connecting strikes.
            if (fighter->lastAttacker && fighter->lastAttacker->hitChain) fighter->lastAttacker->hitChain->Close();
            step = 1;
            return;
        case 1:
            step = 2;
            return;
        case 2:
            if (fighter->flags & kFighterOut) {
                fighter->flags |= kFighterOutSeen;
                fadeTimer = 0.0f;
                if (m && m->effects) m->effects->ClearFighterEffects(fighter);
                step = 3;
                return;
            }
            if (fighter->flags & kFighterWon) fighter->flags |= kFighterWonSeen;
            // The timer is not updated for a fighter that is out, since the branch above returns
            // first; without a timer the fighter stays down.
            if (timer && timer->Update() && fighter->action) fighter->action->ChangeActionLocked(kGetupDown);
            return;
        case 3: {
            fadeTimer += m ? m->frameTicks : tick;
            if (fadeTimer <= kOutLieTicks) return;
            // The high value keeps the time test passed, so a fighter held back by the check below
            // is looked at again on every update without a new 90 tick wait.
            fadeTimer = 6000.0f;
            // The last knockout of a decided fight keeps lying.
            if (IsBattleDecided() && m->judge && m->judge->eventCount > 0 &&
                m->judge->events[m->judge->eventCount - 1].victimSlot == fighter->slot)
                return;
            fighter->flags |= kLyingFlags | kFighterFadingOut;
            if (fighter->fade) {
                // An ad hoc battle starts the fade from full visibility, whatever the fade value
                // was before.
                if (IsAdhocActive()) fighter->fade->Set(1.0f);
                fighter->fade->FadeTo(0.001f, 1.0f);
            }
            // The knocked-out player's camera goes on watching the one who
            // felled it, or in an ad hoc team battle its partner.
            if (fighter->IsPlayer() && m && m->cameras && m->cameras->Follow()) {
                const int mode = m->startInfo ? m->startInfo->adhocMode : 0;
                // The partner is watched only in ad hoc modes 1 and 3 and not when IsAdhocMode2
                // holds; otherwise it is the last attacker. If the chosen one is null the camera
                // keeps its slot.
                const bool partner = m->adhoc && !m->IsAdhocMode2() && (mode == 1 || mode == 3);
                const Fighter* watched = partner ? fighter->teammateA : fighter->lastAttacker;
                if (watched) m->cameras->Follow()->watchedSlot = watched->slot;
            }
            step = 4;
            return;
        }
        case 4:
            fighter->flags |= kLyingFlags;
            // A missing fade object counts as a finished fade, so the fighter still leaves the
            // stage.
            if (!fighter->fade || fighter->fade->IsDone()) {
                fighter->flags |= kFighterOffStage;
                if (motion) motion->SetPaused(true);
                if (m && m->endless && !IsBattleDecided() && fighter->action) {
                    fighter->action->ChangeAction(kDownReEntry);
                    return;
                }
                step = 5;
            }
            return;
        default:
            fighter->flags |= kLyingFlags;
            return;
    }
}
