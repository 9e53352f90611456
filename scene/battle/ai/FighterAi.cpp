/*
 * Runs one fighter as a state machine whose only output to the fighter's controls is a virtual
 * pad. Load checks the AI file's row counts and keeps a copy; Reset takes the start settings
 * through the bound fighter's slot, so Bind has to come first. Each Step clears the pad, advances
 * the timers, reads what both fighters are doing, lets interrupts replace the mode, runs that
 * mode's handler and hands the pad over. That order matters: the interrupts use the flags read
 * just before, and a mode they set is handled within the same step.
 */
#include "scene/battle/ai/FighterAi.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kAiWhat = "AI file";
constexpr float kOpeningTicks = 180.0f;
constexpr float kBattleTimeCap = 60000.0f;
constexpr float kTurnTicks = 600.0f;
// Lies above both wait limits in UpdateTimers (1200 and 300), so capping waitTime never keeps a
// wait from ending.
constexpr float kWaitCap = 6000.0f;
constexpr float kStandTicks = 360.0f;

bool IsAttackAction(int id) { return (id >= 6 && id <= 16) || (id >= 63 && id <= 66); }
// The gaps count: 30, 32 and 33 are not reactions, and CheckInterrupts tests action 33 by itself.
bool IsReactionAction(int id) { return (id >= 23 && id <= 29) || id == 31 || (id >= 34 && id <= 37); }
// Action 0 covers more than resting, so the id alone is not enough and the walk action has to
// confirm it.
bool IsResting(const Fighter* f) {
    return f->action && f->action->currentId == 0 && f->action->walk && f->action->walk->IsResting();
}
}  // namespace

void FighterAi::Bind(Fighter* f) {
    fighter = f;
    lastRowId = lastMode = 0;
    lastLevel = lastDistanceClass = lastOpponentHeat = lastWall = lastIdle = lastDamaged = lastLowStamina =
        lastWeaponNear = lastArmed = lastUntargeted = lastFlanked = 0;
    prevMode = prevStep = 0;
}

void FighterAi::Clear() {
    file.Free();
    rows = nullptr;
    headerWord = 0;
    totalRows = 0;
    for (int32_t& n : sectionRows) n = 0;
}

// Each section's count is checked as it is added, so no count (or sum of
// counts) can point past the copy.
void FighterAi::Load(const void* data, uint32_t size) {
    // Clearing first means that each early return below leaves an empty AI, for which Row gives
    // null, and not the previous file's rows.
    Clear();
    if (!data || size == 0) return;
    if (size < kHeaderSize) {
        ReportDamagedEntry(kAiWhat, size, "is too short");
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The header check above keeps this subtraction from wrapping. A 200-byte file holds (200 -
    // 64) / 64 = 2 whole rows; the 8 bytes left over are ignored.
    const uint64_t fits = (size - kHeaderSize) / kRowSize;
    // 64 bits wide, so 14 counts of up to 32 bits cannot wrap round to a small sum that would pass
    // the test.
    uint64_t sum = 0;
    for (int s = 0; s < kSections; ++s) {
        sum += ReadU32LE(p + 8 + 4 * s);
        if (sum > fits) {
            ReportDamagedEntry(kAiWhat, size, "claims more rows than it holds");
            return;
        }
    }
    if (!file.Load(data, size, kAiWhat, kHeaderSize)) return;
    headerWord = int32_t(ReadU32LE(p + 4));
    // The sum is at most the rows that fit, which is below 2^26 for a 32-bit size, so neither it
    // nor a single section's count overflows an int32.
    totalRows = int32_t(sum);
    for (int s = 0; s < kSections; ++s) sectionRows[s] = int32_t(ReadU32LE(p + 8 + 4 * s));
    // Points into the copy, since the caller's buffer does not last. It has to be dropped whenever
    // the copy is freed, as Clear does.
    rows = file.Data() + kHeaderSize;
}

const uint8_t* FighterAi::Row(int index) const {
    if (!rows || index < 0 || index >= totalRows) return nullptr;
    return rows + size_t(index) * kRowSize;
}

// Adds up the counts of the sections before this one. An empty section therefore shares its start
// with the next, and a section of 14 or more gives totalRows.
int FighterAi::SectionStart(int section) const {
    int start = 0;
    for (int s = 0; s < section && s < kSections; ++s) start += sectionRows[s];
    return start;
}

void FighterAi::Reset() {
    for (int32_t& v : settings) v = 0;
    pad = Pad{};
    modeChanges = 0;
    lastRowId = lastMode = 0;
    lastLevel = lastDistanceClass = lastOpponentHeat = lastWall = lastIdle = lastDamaged = lastLowStamina =
        lastWeaponNear = lastArmed = lastUntargeted = lastFlanked = 0;
    prevMode = prevStep = 0;
    mode = step = 0;
    modeTime = timer = duration = 0.0f;
    ownActionAtEntry = opponentActionAtEntry = distanceClassAtEntry = 0;
    for (int32_t& h : history) h = 0;
    interruptTaken = 0;
    ownFrame = opponentFrame = 0.0f;
    selfAttacking = selfReacting = opponentAttacking = opponentGrabbing = opponentReacting = 0;
    strikeButton = comboMark = turnSide = 0;
    pressShare = battleTime = 0.0f;
    opening = 0;
    runs = spare = lessonValue = 0;
    waiting = onTurn = 0;
    waitTime = turnTime = 0.0f;
    teammateNear = crowdNear = spentFaceNear = unspentFaceNear = NearTarget{};

    const BattleManager* m = BattleManager::Current();
    const int slot = fighter ? fighter->slot : -1;
    // The slot indexes the start record's fighters, so an unbound fighter (-1) or a slot past the
    // table must not reach the copy.
    if (slot >= 0 && slot < BattleStartInfo::kSlotCount && m && m->startInfo) {
        std::memcpy(settings, m->startInfo->fighters[slot].values, sizeof(settings));
        opening = 1;
        // Comes after the clearing above because SetMode fills the entry snapshot and history[0];
        // it also counts as the first mode change. Without a start record the mode stays 0 and the
        // opening phase stays off.
        SetMode(kModeDecide);
    } else {
        settings[3] = 100;
    }
}

int FighterAi::OwnAction() const { return fighter && fighter->action ? fighter->action->currentId : 0; }

// Gives -1 and not 0 without an opponent, because 0 is a real action id and would read as an
// opponent standing there.
int FighterAi::OpponentAction() const {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    return o && o->action ? o->action->currentId : -1;
}

float FighterAi::Tick() const {
    const BattleManager* m = BattleManager::Current();
    return m ? m->frameTicks : 0.0f;
}

int FighterAi::SetMode(int next) {
    mode = next;
    step = 0;
    spare = 0;
    modeTime = 0.0f;
    // Snapshot of both fighters on entry, for comparing later against the current state. A missing
    // opponent is stored as action -1 in distance class 2, the farthest.
    ownActionAtEntry = OwnAction();
    if (fighter && fighter->opponent) {
        opponentActionAtEntry = OpponentAction();
        distanceClassAtEntry = GetDistanceClass();
    } else {
        opponentActionAtEntry = -1;
        distanceClassAtEntry = 2;
    }
    // Shifts from the old end so that each entry is copied before it is overwritten; the tenth
    // drops out.
    for (int i = kHistory - 1; i > 0; --i) history[i] = history[i - 1];
    // Records the mode that was asked for, even when the change limit below puts the watch mode in
    // its place. The return value is the mode really in force.
    history[0] = next;
    // A rule set whose modes give up at once would otherwise never let the
    // update end: watch for a while, then decide again.
    if (++modeChanges > kModeChangeLimit) mode = kModeWatch;
    if (fighter && fighter->action) fighter->action->rerun = 1;
    return mode;
}

void FighterAi::UpdateTimers(float t) {
    const BattleManager* m = BattleManager::Current();
    // Battle time and the opening phase stand still before the start and during a pause. The turn
    // and wait timers below have no such test and run on whatever tick they are given.
    if (m && !(m->flags & kBattleNotStarted) && !m->IsPaused()) {
        battleTime = std::fmin(battleTime + t, kBattleTimeCap);
        if (battleTime > kOpeningTicks) opening = 0;
    }
    // Advanced before the wait is checked, so a turn granted at the end of this call keeps
    // turnTime 0 until the next one.
    if (onTurn) {
        turnTime += t;
        if (turnTime > kTurnTicks) onTurn = 0, turnTime = 0.0f;
    }
    if (!waiting || !fighter) return;
    waitTime = std::fmin(waitTime + t, kWaitCap);
    // The wait is short when a nearer teammate on the same opponent and the
    // player's fighter are involved outside an ad hoc battle.
    float limit = 1200.0f;
    const Fighter* o = fighter->opponent;
    if (o && m && m->fighters && fighter->opponentValues) {
        // The distances the opponent values measured this frame (footprint to footprint).
        const float own = fighter->opponentValues->GetOpponentDistance();
        for (int slot = 0; slot < 4; ++slot) {
            const Fighter* mate = m->fighters->AliveFighterGet(slot);
            if (!mate || mate == fighter || !fighter->IsTeammate(mate) || mate->opponent != o) continue;
            // Only a strictly nearer teammate shortens the wait; at equal distance neither fighter
            // gives way to the other.
            if (!mate->opponentValues || mate->opponentValues->GetOpponentDistance() >= own) continue;
            if (!m->adhoc && (mate->IsPlayer() || fighter->IsPlayer())) limit = 300.0f;
            // The first nearer teammate in slot order settles the limit, whether or not it was
            // shortened; later slots are not looked at.
            break;
        }
    }
    // The wait turns into a turn: with the long limit it ends on the first call that brings
    // waitTime above 1200, and onTurn then lasts until turnTime passes 600.
    if (waitTime > limit) {
        waiting = 0;
        waitTime = 0.0f;
        onTurn = 1;
        turnTime = 0.0f;
    }
}

// Reads the fighter without a null check, so it relies on Step having returned early when there is
// none.
void FighterAi::ReadSituation() {
    const int own = OwnAction();
    selfAttacking = IsAttackAction(own);
    selfReacting = IsReactionAction(own) || IsResting(fighter);
    const Fighter* o = fighter->opponent;
    const int other = o && o->action ? o->action->currentId : -1;
    opponentAttacking = o && IsAttackAction(other);
    // Needs no test for an opponent, since the -1 used without one matches neither id.
    opponentGrabbing = other == 6 || other == 7;
    opponentReacting = o && (IsReactionAction(other) || IsResting(o));
}

// True means an interrupt was taken in this step. On false, Step clears interruptTaken, so the
// latched checks further down fire at most every second step while their condition lasts.
bool FighterAi::CheckInterrupts() {
    const int own = OwnAction();
    const bool lyingStill = own == 33 && !(fighter->action && fighter->action->down && fighter->action->down->IsAboutToRise());
    // Modes 0, 1, 2 and 58 are left alone, so a fighter that is lying still does not restart its
    // decision on each step. This check ignores the latch.
    if ((lyingStill || own == 42 || own == 79 || own == 80) && mode != 0 && mode != 1 && mode != 2 &&
        mode != kModeDecide)
        SetMode(kModeDecide);
    // Has to come before the selfReacting branch: resting also sets selfReacting, which would send
    // the fighter to mode 58 instead of 57.
    if (own == 0 && IsResting(fighter)) {
        if (mode != kModeRest) SetMode(kModeRest);
        return false;
    }
    if (interruptTaken) return false;
    if (selfReacting) {
        opening = 0;
        // Mode 38 keeps running through a reaction, though the opening phase has ended by then.
        if (mode == 38) return false;
        interruptTaken = 1;
        SetMode(kModeDecide);
        return true;
    }
    if (own == 71) {
        interruptTaken = 1;
        SetMode(kModeIdle);
        return true;
    }
    ActionWalk* walk = fighter->action ? fighter->action->walk : nullptr;
    if (own == 0 && walk && walk->standTime >= kStandTicks) {
        interruptTaken = 1;
        SetMode(kModeDecide);
        // Without this reset the standing time would stay over the limit and force another
        // decision as soon as the latch is cleared.
        walk->standTime = 0.0f;
        return true;
    }
    return false;
}

void FighterAi::Step() {
    pad = Pad{};
    if (!fighter) return;
    // Stops at 100, so a long battle cannot overflow it. The test below skips steps 1 to 4, and
    // the fifth is the first to think.
    runs = runs + 1 > 100 ? 100 : runs + 1;
    // The first steps after a reset let the fight settle: nothing is pressed.
    if (runs > 4 && fighter->action) {
        const float t = Tick();
        UpdateTimers(t);
        ReadSituation();
        if (!CheckInterrupts()) interruptTaken = 0;
        modeTime += t;
        RunMode();
    }
    // Runs even on skipped steps, where the cleared pad releases whatever was held before.
    HandPadToFighter();
    // Saved after the handler has run, so during the next step the handlers find the frames, mode
    // and step as this one left them.
    ownFrame = fighter->motion ? fighter->motion->frame : 0.0f;
    const Fighter* o = fighter->opponent;
    opponentFrame = o && o->motion ? o->motion->frame : 0.0f;
    prevMode = mode;
    prevStep = step;
}

void FighterAi::HandPadToFighter() {
    // A pressed button also counts as held, so a handler that only calls Press still sends a
    // consistent pad.
    pad.held |= pad.pressed;
    FighterPad* p = fighter->pad;
    if (!p) return;
    p->SetFromVirtualPad(pad.held, pad.pressed, pad.stickX, pad.stickY, uint32_t(pad.unused[0]), float(pad.unused[1]),
                         uint32_t(pad.unused[2]));
    p->Update(Tick());
}

// Dispatches once per call. A handler that switches modes leaves the new mode's handler to a later
// call.
void FighterAi::RunMode() {
    switch (mode) {
        case 0:
        case 56:
            ModeIdle();
            break;
        case 1:
            ModeWatch();
            break;
        case 2:
            ModePressButton();
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            ModeWalk();
            break;
        case 7:
            ModeFlank();
            break;
        case 8:
        case 9:
        case 10:
        case 11:
        case 39:
            ModeStep();
            break;
        case 12:
            ModeDash();
            break;
        case 13:
            ModeWeakStrike();
            break;
        case 14:
            ModeStrongStrike();
            break;
        case 15:
            ModeChargeStrike();
            break;
        case 16:
        case 17:
        case 18:
            ModeVanishStrike();
            break;
        case 19:
            ModeDashStrike();
            break;
        case 20:
            ModeStepStrike();
            break;
        case 21:
        case 22:
            ModeDownStrike();
            break;
        case 23:
            ModeGetupStrike();
            break;
        case 24:
            ModeGrab();
            break;
        case 25:
            ModeHoldStrike();
            break;
        case 26:
            ModeHoldRelease();
            break;
        case 27:
            ModeDashGrab();
            break;
        case 28:
        case 29:
            ModeHoldPush();
            break;
        case 30:
            ModeWallAttack();
            break;
        case 31:
        case 32:
        case 33:
        case 34:
            ModeCarryToward();
            break;
        case 35:
            ModeRollAway();
            break;
        case 36:
            ModeGuard();
            break;
        case 37:
            ModeCatch();
            break;
        case 38:
            ModeTimedCatch();
            break;
        case 40:
            ModePickUpWeapon();
            break;
        case 41:
            ModeThrowWeapon();
            break;
        case 42:
            ModeDropWeapon();
            break;
        case 43:
            ModeTaunt();
            break;
        case 44:
            ModeLockOn();
            break;
        case 45:
        case 46:
        case 47:
        case 48:
            ModeExchange();
            break;
        case 49:
            ModeBossPhase();
            break;
        case 50:
        case 51:
        case 52:
            ModeBossCombo();
            break;
        case 53:
            ModeBossMove();
            break;
        case 54:
            ModeBossDash();
            break;
        case 55:
            ModeBossRush();
            break;
        case 57:
            ModeRest();
            break;
        case 58:
            ModeDecide();
            break;
        default:
            // Cases cover modes 0 to 58, so only a number outside that range gets here. It is
            // replaced by the decision mode, whose handler does not run in this call.
            SetMode(kModeDecide);
            break;
    }
}

// On false the mode is already 0 with its step cleared, so the calling handler should return at
// once; anything it went on to set would land in the idle mode's state.
bool FighterAi::Roll() {
    if (RollAggression()) return true;
    SetMode(kModeIdle);
    return false;
}
