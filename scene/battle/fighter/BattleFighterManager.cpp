/*
 * Holds the four fighter records of a battle and runs them through each frame. Update works in
 * passes over all slots, not fighter by fighter, so that one stage is finished for everyone before
 * the next begins: input is read, cleared or produced by the AI, then StepActions consumes it,
 * then pushes and stage contact settle where the fighters stand, and last the motions advance and
 * the models follow. The passes talk to each other through the fighters' flags, their pads and the
 * action's rerun mark, so moving a pass changes what the later ones see.
 */
#include "scene/battle/fighter/BattleFighterManager.h"

#include "host/Adhoc.h"
#include "host/Console.h"
#include "host/Memory.h"
#include "host/NetState.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterLockOn.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Manager flags that take the fighters' input away (with kBattleDogeza
// keeping it): not started, decided, result shown.
constexpr uint32_t kNoInputFlags = kBattleNotStarted | kBattleDecided | kBattleResultShown;

// The ad hoc connection of an ad hoc battle, else null.
const AdhocConnection* AdhocConnectionOf(const BattleManager* m) {
    // The session is asked for only when the battle is an ad hoc one.
    return (m && m->adhoc) ? GetAdhocSession()->GetConnection() : nullptr;
}

bool IntroRunning(const BattleManager* m) { return m->intro && m->intro->running; }
bool IntroEnded(const BattleManager* m) { return m->intro && m->intro->endedThisFrame; }
}  // namespace

// Only the records are made here; their parts come with BuildFighters.
BattleFighterManager::BattleFighterManager() : fighters(nullptr), orderToggle(0) {
    fighters = SceneNewArray<Fighter>(kCount);
}

BattleFighterManager::~BattleFighterManager() { DestroyFighters(); }

void BattleFighterManager::BuildFighters() {
    if (fighters)
        for (int i = 0; i < kCount; ++i) fighters[i].BuildParts();
    // The first frame after a build steps the slots as 0..3.
    orderToggle = 0;
}

void BattleFighterManager::ResetForRetry() {
    if (!fighters) return;
    BattleManager* m = BattleManager::Current();
    // A battle that skips its intro gets the full set-up, including the body scale; otherwise
    // SetUp is told so by its last argument.
    const bool full = m && m->SkipsIntro();
    for (int i = 0; i < kCount; ++i) {
        Fighter& f = fighters[i];
        // Code 0 marks a slot without a fighter to set up again.
        if (f.code == 0) continue;
        f.SetUp(f.slot, f.code, -1, !full);
        if (full) f.ApplyBodyScale();
    }
    orderToggle = 0;
}

void BattleFighterManager::DestroyFighters() {
    if (!fighters) return;
    // The parts go first, because they are reached through the records that are deleted next.
    for (int i = 0; i < kCount; ++i) fighters[i].DestroyParts();
    SceneDeleteArray(fighters, kCount);
}

Fighter* BattleFighterManager::FighterGet(int objNo) {
    if (objNo < 0 || objNo >= kCount) {
        HostPrintf("err!! BattleFighterManager::FighterGet() obj_no=%d\n", objNo);
        return nullptr;
    }
    return fighters ? &fighters[objNo] : nullptr;
}

Fighter* BattleFighterManager::AliveFighterGet(int objNo) {
    if (objNo < 0 || objNo >= kCount) {
        HostPrintf("err!! BattleFighterManager::AliveFighterGet() obj_no=%d\n", objNo);
        return nullptr;
    }
    // A dead fighter and missing records give the same null, so the loops of Update skip both with
    // one test.
    if (!fighters || !fighters[objNo].IsAlive()) return nullptr;
    return &fighters[objNo];
}

Fighter* BattleFighterManager::PlayerFighterGet() {
    BattleManager* m = BattleManager::Current();
    // Without a battle, slot 0 counts as the player's. The record is returned whether alive or
    // not, so callers test that themselves.
    const int slot = m ? m->playerSlot : 0;
    if (!fighters || slot < 0 || slot >= kCount) return nullptr;
    return &fighters[slot];
}

// A peer that left hands its fighter to the AI, on every machine in the
// frame the event is seen.
void BattleFighterManager::HandDepartedPeersToAi() {
    GameRecord* net = NetStatePtr;
    const uint32_t events = NetState::PeerEvents(net);
    if (!events) return;
    for (int peer = 0; peer < kCount; ++peer) {
        if (!(events & (1u << peer))) continue;
        if (NetState::IsPeerGone(net, peer)) {
            // A peer's number is not its fighter's slot: if the entry of peer 2 holds slot 1,
            // fighters[1] goes to the AI. A record whose own slot is -1 is left alone.
            const int32_t slot = net->S32(NetState::PlayerEntry(peer) + NetState::kEntrySlot);
            if (slot >= 0 && slot < kCount && fighters[slot].slot != -1) fighters[slot].flags |= kFighterCpu;
        }
        // Cleared for any event of the peer, not only for a departure, so that it is not handled
        // again next frame.
        NetState::ClearPeerEvent(net, peer);
    }
    NetState::ClearPeerEvents(net);
}

// The hit checks run inside the striking fighters' actions.
void BattleFighterManager::Update(float frameStep) {
    BattleManager* m = BattleManager::Current();
    if (!m || !fighters) return;

    if (!(m->flags & kBattleRunOnce)) {
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (!f || (f->flags & kFighterInactive)) continue;
            if (f->body) f->body->Update();
            if (f->facing) f->facing->Update();
        }
    }
    // A pause stops everything below, the trace and the order toggle included; only the body and
    // facing updates above still run.
    if (m->pauseInput && m->pauseInput->IsPausing()) return;

    // All contacts are reset and aged before any action or push of this frame runs.
    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (!f || (f->flags & kFighterInactive)) continue;
        if (f->push) {
            f->push->Reset(false);
            f->push->AgeContacts();
        }
    }
    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (f && !(f->flags & kFighterInactive) && f->opponentValues) f->opponentValues->Update();
    }

    const bool noInput = (m->flags & kNoInputFlags) || IntroRunning(m);
    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (!f) continue;
        // This loop does not skip inactive fighters: their flag is cleared and their pad read like
        // the others'.
        f->flags &= ~kFighterLoopCleared;
        // The pad is read even when its input is about to be cleared, so that its own state keeps
        // up with the frames.
        if (f->pad) {
            f->pad->Read(f->IsPlayer());
            f->pad->Update(frameStep);
        }
        if (noInput || (f->flags & kFighterNoUpkeep)) {
            // kBattleDogeza keeps the input, but the stamina and heat upkeep below is skipped all
            // the same.
            if (!(m->flags & kBattleDogeza) && f->pad) f->pad->Clear();
            continue;
        }
        if (f->stamina) {
            f->stamina->Refill(frameStep);
            f->stamina->UpdateWarning(frameStep);
        }
        if (f->heat) f->heat->Upkeep(false, frameStep);
    }

    // Comes before the AI loop, so a fighter handed over here is already played by the AI in this
    // frame.
    if (AdhocConnectionOf(m)) HandDepartedPeersToAi();

    // Computer fighters play their virtual pads; a mode change asks for
    // another AI step in the same update.
    if (!(m->flags & kBattleNotStarted) && !IntroRunning(m)) {
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (!f || !f->ai || !f->action || !(f->flags & kFighterCpu)) continue;
            if (f->flags & (kFighterOffStage | kFighterWithdrawn | kFighterInactive)) continue;
            // One survey serves all the steps of this frame.
            f->ai->Survey();
            do {
                // Cleared before each step, so only a change made by that step repeats the loop.
                // It ends with rerun at 0, and StepActions then sees just the marks set after this
                // point.
                f->action->rerun = 0;
                f->ai->Step();
            } while (f->action->rerun);
        }
    }

    // Computer fighters' input rides the exchange like a player's.
    if (m->padInput) m->padInput->RelayCpuInput();

    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (!f) continue;
        // Done after the AI and the relay, so it drops a computer fighter's input as well as a
        // player's, and before the actions could use it.
        if (f->optionWord && (f->optionWord->bits & kOptionNoInput) && f->pad) f->pad->Clear();
        if (f->flags & kFighterInactive) continue;
        // Push and stage contact are reset for all fighters before the first action steps;
        // resetting them between steps could wipe what an earlier fighter's action had set.
        if (f->push) f->push->Disable();
        if (f->lockOn) f->lockOn->Update(frameStep);
        if (f->heat) f->heat->UpdateAura();
        if (f->hitChain) f->hitChain->Tick(frameStep);
        if (m->stage) m->stage->ClearContact(f);
    }

    StepActions(frameStep);

    // In the frame the intro ends nobody is pushed, stage contact is not updated, and turn
    // requests are dropped instead of carried out.
    const bool introEnded = IntroEnded(m);
    if (!introEnded) {
        constexpr uint32_t kNoPush = kFighterAway;
        // Three separate passes: all shoves, then all pushes apart, then the stage, so that stage
        // contact is worked out from where both kinds of push have left every fighter.
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (f && !(f->flags & kNoPush) && f->push) f->push->AttackShove(frameStep);
        }
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (f && !(f->flags & kNoPush) && f->push) f->push->PushApart(frameStep);
        }
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (f && !(f->flags & kNoPush) && m->stage) m->stage->UpdateContact(f, frameStep);
        }
    }
    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (!f || (f->flags & kFighterInactive)) continue;
        if (f->turnRequest) {
            if (introEnded)
                f->turnRequest->ClearRequest();
            else
                f->turnRequest->Update(frameStep);
        }
        if (f->fade) f->fade->Update(frameStep);
    }

    if (Fighter* player = PlayerFighterGet())
        if (player->IsAlive() && player->damage) player->damage->UpdateIcons();

    // Every action has run: the motions fire their events and advance, and
    // the models take the new pose.
    for (int i = 0; i < kCount; ++i) {
        Fighter* f = AliveFighterGet(i);
        if (!f) continue;
        if (FighterMotion* motion = f->motion) {
            // The events are updated before Advance, so they work with the motion's time in this
            // frame and not with the next one.
            motion->soundEvents.Update();
            motion->effectEvents.Update();
            motion->signalEvents.Update();
            motion->Advance();
        }
        // Follows Advance to take the new pose. The placed flag is dropped only afterwards, so it
        // can still be read during the model update.
        f->UpdateModel();
        f->flags &= ~uint32_t(kFighterPlaced);
    }

    // The trace says, after every frame, where each fighter stands, facing
    // where, doing what, with what left: lockstep machines must agree on it,
    // and a road's pad reads from it where the fighters stand.
    for (int i = 0; i < kCount; ++i) {
        const Fighter* f = AliveFighterGet(i);
        if (!f || (f->flags & kFighterInactive)) continue;
        const Vector3 at = f->body ? f->body->position : Vector3{0, 0, 0};
        // A missing part is traced as a fixed value, -1 for the action and 0 for the rest, so the
        // event has the same fields for each fighter.
        HostTrace::Event("BattleFighterManager::FighterState", f->slot, f->action ? f->action->currentId : -1,
                         f->health ? f->health->current : 0.0f, f->stamina ? f->stamina->current : 0.0f, at.x, at.y,
                         at.z, f->facing ? f->facing->angles.y : 0.0f);
    }
}

// The action order alternates every frame: 0..3, then 3..0, by the local
// toggle, or in an ad hoc battle by the connection's shared frame word so
// that every machine steps the same order. A paired couple goes first, lead
// before partner; a fighter another one changed with a locked change after
// its own step runs once more at the end.
void BattleFighterManager::StepActions(float frameStep) {
    int orderBit;
    if (const AdhocConnection* connection = AdhocConnectionOf(BattleManager::Current())) {
        // The local toggle is left untouched here, since machines could differ in it.
        orderBit = int(connection->FrameWord() & 1u);
    } else {
        orderBit = orderToggle & 1;
        orderToggle ^= 1;
    }
    int order[kCount];
    // With the bit set, order[0] is 3 and order[3] is 0.
    for (int i = 0; i < kCount; ++i) order[i] = orderBit ? kCount - 1 - i : i;

    // Pairs first: if slot 2 leads slot 0 and the order is 0..3, the steps run 2, 0, 1, 3. Each
    // pass asks again who is alive, as a step may have changed it.
    for (int slot : order) {
        Fighter* f = AliveFighterGet(slot);
        if (!f || !(f->flags & kFighterPairLead) || (f->flags & kFighterStepped)) continue;
        f->Step(frameStep);
        // Read after the lead's step, so a partner that step has changed or let go is taken as it
        // now is.
        Fighter* partner = f->pairPartner;
        if (partner && !(partner->flags & kFighterStepped)) partner->Step(frameStep);
    }
    // Everyone not stepped as part of a pair; the stepped flag prevents a second turn.
    for (int slot : order) {
        Fighter* f = AliveFighterGet(slot);
        if (f && !(f->flags & kFighterStepped)) f->Step(frameStep);
    }
    // Ignores the stepped flag on purpose, and gives each marked fighter at most one extra step
    // per frame.
    for (int slot : order) {
        Fighter* f = AliveFighterGet(slot);
        if (f && f->action && f->action->rerun) f->Step(frameStep);
    }
}
