/*
 * Assembles a fighter from its parts, prepares it for a battle slot and answers questions that
 * span several parts. BuildParts allocates and links the parts, SetUp gives the fighter its
 * identity, resets the parts and finds its opponent and teammates through the battle manager, and
 * Activate marks it ready with its motion paused. Start values come from the manager's start info,
 * the battle setup records and a start-point table shared by all fighters, which LoadStartPoints
 * must fill before PlaceForEntry can use it. Step then runs the action and reads the motion's
 * windows afterwards.
 */
#include "scene/battle/fighter/Fighter.h"

#include <cmath>
#include <cstring>

#include "host/BattleSetup.h"
#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterLockOn.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTargeting.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/common/EntryCopy.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

uint8_t Fighter::startPoints_[Fighter::kStartPointBytes];

namespace {
// Opponent, teammate A, teammate B of each slot, by vs-mode 0..6.
const FighterLinks kVsModeLinks[4][Fighter::kVsModeCount] = {
    {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 1}, {2, 1, 1}},
    {{0, 1, 1}, {2, 1, 1}, {2, 1, 1}, {0, 2, 2}, {0, 2, 3}, {2, 0, 0}, {3, 0, 0}},
    {{0, 0, 0}, {0, 2, 2}, {3, 2, 2}, {0, 1, 1}, {0, 1, 3}, {0, 2, 2}, {0, 3, 3}},
    {{0, 0, 0}, {0, 0, 0}, {0, 3, 3}, {0, 0, 0}, {0, 1, 2}, {0, 0, 0}, {1, 2, 2}},
};
// The same for ad hoc team battles, by arrangement: teams {0,1}/{2,3},
// {0,2}/{1,3}, {0,3}/{1,2}.
const FighterLinks kAdhocLinks[4][Fighter::kArrangementCount] = {
    {{2, 1, 1}, {1, 2, 2}, {1, 3, 3}},
    {{3, 0, 0}, {0, 3, 3}, {0, 2, 2}},
    {{0, 3, 3}, {3, 0, 0}, {3, 1, 1}},
    {{1, 2, 2}, {2, 1, 1}, {2, 0, 0}},
};

const int32_t kVoicelessCodes[] = {36101, 38001, 38101, 38201};

// Null without a manager or start info, or for a slot out of range. Callers then use defaults,
// such as style 0 at level 1 in SetUp.
const StartFighter* StartRecord(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return nullptr;
    return &m->startInfo->fighters[slot];
}

// A part that already exists is kept, so BuildParts can run again without replacing or leaking it.
template <class T>
void MakePart(T*& part) {
    if (!part) part = SceneNew<T>();
}

template <class T>
void LinkPart(T* part, Fighter* f) {
    if (part) part->fighter = f;
}

template <class T>
void DeletePart(T*& part) {
    SceneDelete(part);
}
}  // namespace

// Slot -1 matches no start record and no row of the link tables, so an unprepared fighter gets
// neither. The teammate pointers stay null until SetUp points them at the fighter itself.
Fighter::Fighter()
    : model(nullptr),
      extraHandle{nullptr, nullptr},
      shadeStrength(0),
      slot(-1),
      code(0),
      style(0),
      styleLevel(1),
      recordIndex(-1),
      opponent(nullptr),
      lastAttacker(nullptr),
      teammateA(nullptr),
      teammateB(nullptr),
      pairPartner(nullptr),
      heatPartner(nullptr),
      body(nullptr),
      facing(nullptr),
      bodyScale(nullptr),
      nodeRadii(nullptr),
      motion(nullptr),
      pad(nullptr),
      commandInput(nullptr),
      recoveryTimer(nullptr),
      abilities(nullptr),
      health(nullptr),
      heat(nullptr),
      damage(nullptr),
      stamina(nullptr),
      opponentValues(nullptr),
      turnRequest(nullptr),
      pairAlign(nullptr),
      targeting(nullptr),
      lockOn(nullptr),
      fade(nullptr),
      push(nullptr),
      hitChain(nullptr),
      ai(nullptr),
      optionWord(nullptr),
      attackFlags(0),
      action(nullptr),
      heldWeapon(nullptr),
      contactRequested(0),
      stageContact{},
      stageResult{},
      partnerAction(0),
      killCount(0),
      flags(0) {}

Fighter::~Fighter() { DestroyParts(); }

// All parts are allocated before the first is linked, so motion->SetUp and action->Bind already
// find their sibling pointers filled in.
void Fighter::BuildParts() {
    MakePart(body);
    MakePart(facing);
    MakePart(bodyScale);
    MakePart(nodeRadii);
    MakePart(motion);
    MakePart(pad);
    MakePart(commandInput);
    MakePart(recoveryTimer);
    MakePart(abilities);
    MakePart(health);
    MakePart(heat);
    MakePart(damage);
    MakePart(stamina);
    MakePart(opponentValues);
    MakePart(turnRequest);
    MakePart(pairAlign);
    MakePart(targeting);
    MakePart(lockOn);
    MakePart(fade);
    MakePart(push);
    MakePart(hitChain);
    MakePart(ai);
    MakePart(optionWord);
    MakePart(action);
    // The parts link back to their fighter at once; set-up repeats it.
    LinkPart(body, this);
    LinkPart(facing, this);
    LinkPart(bodyScale, this);
    LinkPart(nodeRadii, this);
    if (motion) motion->SetUp(this);
    LinkPart(pad, this);
    LinkPart(commandInput, this);
    LinkPart(recoveryTimer, this);
    LinkPart(abilities, this);
    LinkPart(health, this);
    LinkPart(heat, this);
    LinkPart(damage, this);
    LinkPart(stamina, this);
    LinkPart(opponentValues, this);
    LinkPart(turnRequest, this);
    LinkPart(pairAlign, this);
    LinkPart(targeting, this);
    LinkPart(lockOn, this);
    LinkPart(fade, this);
    LinkPart(push, this);
    LinkPart(hitChain, this);
    LinkPart(optionWord, this);
    if (action) action->Bind(this);
}

// The model is released while the parts still exist, and motion and ai are cleared before they are
// deleted. The destructor ends here too, so a pointer left dangling by an earlier call would be
// deleted twice.
void Fighter::DestroyParts() {
    ReleaseModel();
    DeletePart(body);
    DeletePart(facing);
    DeletePart(bodyScale);
    DeletePart(nodeRadii);
    if (motion) motion->ClearLibrary();
    DeletePart(motion);
    DeletePart(pad);
    DeletePart(commandInput);
    DeletePart(recoveryTimer);
    DeletePart(abilities);
    DeletePart(health);
    DeletePart(heat);
    DeletePart(damage);
    DeletePart(stamina);
    DeletePart(opponentValues);
    DeletePart(turnRequest);
    DeletePart(pairAlign);
    DeletePart(targeting);
    DeletePart(lockOn);
    DeletePart(fade);
    DeletePart(push);
    DeletePart(hitChain);
    if (ai) ai->Clear();
    DeletePart(ai);
    DeletePart(optionWord);
    DeletePart(action);
}

// A record of -1 asks for the index to be worked out from the slot and the kind of battle. With
// keepModel, bodyScale and motion keep their present state while the other parts set up here start
// over.
void Fighter::SetUp(int startSlot, int fighterCode, int record, bool keepModel) {
    BattleManager* m = BattleManager::Current();
    const StartFighter* start = StartRecord(startSlot);
    slot = startSlot;
    code = fighterCode;
    style = start ? start->styleId : 0;
    styleLevel = start ? start->styleLevel : 1;
    if (record == -1) {
        const bool adhoc = m && m->adhoc;
        const GameRecord* setup = BattleSetupPtr;
        const bool deathMatch = setup->U8(BattleSetup::kByte10687) != 0 || setup->U8(BattleSetup::kByte10688) != 0;
        // An ordinary battle counts records from the first opponent: slot 1 gets record 0, and
        // slot 0 gets -1, for which ApplyBodyScale reads the start info instead. In the other
        // battles the record is the slot, moved on by two per round when adhocMode is 0: slot 1 in
        // round 2 gives 1 + 4 = 5.
        if (!adhoc && !deathMatch)
            record = startSlot - 1;
        else if (m && m->startInfo && m->startInfo->adhocMode == 0)
            record = startSlot + 2 * m->round;
        else
            record = startSlot;
    }
    recordIndex = record;

    // Assigned, not added, so bits from an earlier battle are gone, including the ready bit that
    // Activate sets.
    flags = kFighterPresent | kFighterSnapBody;
    attackFlags = 0;
    opponent = lastAttacker = nullptr;
    // A fighter without partners is its own teammate, so these pointers can be followed without a
    // null test. SetUpLinks overwrites them only when it finds a fighter.
    teammateA = teammateB = this;
    pairPartner = nullptr;
    if (start && start->ai) flags |= kFighterCpu;
    if (start && start->enemy) flags |= kFighterEnemy;

    // The parts receive this fighter only now, when slot, code, style, record and flags are
    // settled and can be read from it.
    if (body) body->SetUp(this);
    if (facing) facing->SetUp(this);
    if (bodyScale && !keepModel) bodyScale->SetUp(this);
    if (nodeRadii) nodeRadii->SetUp(this);
    if (motion && !keepModel) motion->SetUp(this);
    if (pad) pad->SetUp(this);
    if (commandInput) commandInput->SetUp(this);
    if (recoveryTimer) recoveryTimer->SetUp(this);
    if (abilities) abilities->SetUp(this);
    if (health) health->SetUp(this);
    if (heat) heat->SetUp(this);
    if (damage) damage->SetUp(this);
    if (stamina) stamina->SetUp(this);
    if (opponentValues) opponentValues->SetUp(this);
    if (turnRequest) turnRequest->SetUp(this);
    if (pairAlign) pairAlign->SetUp(this);
    if (targeting) targeting->SetUp(this);
    if (lockOn) lockOn->SetUp(this);
    if (fade) fade->SetUp(this);
    if (push) push->SetUp(this);
    if (hitChain) hitChain->SetUp(this);
    if (optionWord) optionWord->SetUp(this);
    if (action) action->Bind(this);

    contactRequested = 0;
    stageContact = StageContactRequest{};
    stageResult = StageContactResult{};
    // Both contact points begin where the body stands, so this has to follow body->SetUp.
    stageResult.contact[0] = stageResult.contact[1] = GetPosition();
    heldWeapon = nullptr;
    killCount = 0;
    // Comes after the defaults above, which would otherwise wipe the links it finds.
    SetUpLinks();
}

Fighter* Fighter::SlotFighter(int s) const {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->FighterGet(s) : nullptr;
}

// A vs-mode outside the table leaves the fighter alone on its side with no
// opponent. Ad hoc team battles are described only as far as "In an ad hoc
// battle whose battle setup's team mode is 1, the ad hoc link table is used
// instead, indexed by slot and the battle setup's team arrangement 0..2":
// the set-up record's layout names neither byte, so the vs-mode table serves.
void Fighter::SetUpLinks() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo) return;
    const FighterLinks* links = VsModeLinks(slot, m->startInfo->vsMode);
    if (!links) return;
    // The opponent also stands in as the last attacker until something else sets it. Both are null
    // if the manager has no fighter in that slot.
    opponent = lastAttacker = SlotFighter(links->opponent);
    if (Fighter* a = SlotFighter(links->teammateA)) teammateA = a;
    if (Fighter* b = SlotFighter(links->teammateB)) teammateB = b;
}

// Returns a pointer into the static table, or null out of range. Slot 1 in mode 5 gives {2, 0, 0}:
// the opponent is in slot 2 and both teammate links lead to slot 0.
const FighterLinks* Fighter::VsModeLinks(int s, int vsMode) {
    if (s < 0 || s >= 4 || vsMode < 0 || vsMode >= kVsModeCount) return nullptr;
    return &kVsModeLinks[s][vsMode];
}

// Slot 1 in arrangement 1 gives {0, 3, 3}: the opponent is in slot 0 and both teammate links lead
// to slot 3.
const FighterLinks* Fighter::AdhocLinks(int s, int arrangement) {
    if (s < 0 || s >= 4 || arrangement < 0 || arrangement >= kArrangementCount) return nullptr;
    return &kAdhocLinks[s][arrangement];
}

void Fighter::Activate(bool resetAction) {
    flags |= kFighterReady;
    shadeStrength = 0.0f;
    // A rebuilt model shows the wear its regions already have.
    if (damage) damage->ReapplyLooks();
    if (fade) fade->Set(1.0f);
    if (resetAction) {
        ResetAction(false);
        PlayIdleMotion();
    }
    // Has to come after PlayIdleMotion: a start in BattleMotionBase rewrites the flags and would
    // drop an earlier pause.
    if (motion) motion->SetPaused(true);
}

// The three scales come from start record 0 when the fighter has no setup record, otherwise from
// three floats in its setup record. If neither source can be read they stay at 1, the unscaled
// size.
void Fighter::ApplyBodyScale() {
    if (!bodyScale) return;
    float whole = 1.0f, node1 = 1.0f, node9 = 1.0f;
    if (recordIndex == -1) {
        if (const StartFighter* first = StartRecord(0)) {
            whole = first->scaleBody[0];
            node1 = first->scaleBody[1];
            node9 = first->scaleBody[2];
        }
    } else if (BattleSetup::IsRecordIndex(recordIndex)) {
        const uint8_t* r = BattleSetupPtr->Bytes(BattleSetup::RecordOffset(recordIndex), BattleSetup::kRecordSize);
        if (r) {
            whole = ReadF32LE(r + 76);
            node1 = ReadF32LE(r + 80);
            node9 = ReadF32LE(r + 84);
        }
    }
    bodyScale->node1 = Vector3{node1, node1, node1};
    bodyScale->whole = Vector3{whole, whole, whole};
    bodyScale->node9And13 = Vector3{node9, node9, node9};
}

// Picks the group of four start points, one per slot, for this kind of battle. Row 0 serves
// ordinary battles outside modes 3 to 6 and is also the fallback for missing start info or values
// out of range.
int Fighter::StartPointRow() {
    BattleManager* m = BattleManager::Current();
    const BattleStartInfo* info = m ? m->startInfo : nullptr;
    if (!info) return 0;
    const int vs = info->vsMode;
    // Modes 3 to 6 map to rows 1 to 4, so mode 5 uses row 3.
    if (!m->adhoc) return (vs >= 3 && vs <= 6) ? vs - 2 : 0;
    if (info->adhocMode == 1) {
        const int p = info->adhocPlacement;
        // Placements 0 to 2 use rows 12 to 14, directly after the rows of the table below.
        return (p >= 0 && p <= 2) ? 12 + p : 0;
    }
    // Indexed by vs-mode and covering rows 5 to 11 out of order: mode 3 uses row 6, mode 1 row 10.
    static const int kAdhocRows[kVsModeCount] = {5, 10, 11, 6, 7, 8, 9};
    return (vs >= 0 && vs < kVsModeCount) ? kAdhocRows[vs] : 0;
}

// Reads three little-endian 32-bit integers and converts them to floats. An index outside the
// table gives the origin.
Vector3 Fighter::GetStartPoint(int index) {
    if (index < 0 || index >= kStartPointCount) return Vector3{0, 0, 0};
    const uint8_t* p = startPoints_ + uint32_t(index) * kStartPointSize;
    return Vector3{float(ReadS32LE(p)), float(ReadS32LE(p + 4)), float(ReadS32LE(p + 8))};
}

// Entrants stand at the stage layout's entry point 0 (a wave of several
// stacked there is parted by the push-out); the start-point table places the
// others. A layout without entry points leaves an entrant where it stands.
void Fighter::PlaceForEntry(bool atEntryPoint) {
    if (!body) return;
    if (atEntryPoint) {
        const BattleManager* m = BattleManager::Current();
        const BattleStageLayout* layout = m ? m->stageLayout : nullptr;
        if (layout && layout->GetEntryPointCount() > 0) {
            body->position = layout->GetEntryPoint(0);
            // The centre moves along with the position because IsFacingPoint measures from it; a
            // stale centre would give the angle from the old place.
            body->centre = body->position;
        }
    } else if (slot >= 0 && slot < 4) {
        // Row 6 and slot 2 give point 6 * 4 + 2 = 26.
        body->position = GetStartPoint(StartPointRow() * 4 + slot);
        body->centre = body->position;
    }
    // Runs even when no branch moved the fighter, so the push state and contact points start
    // afresh for wherever it now stands.
    if (push) push->Reset(true);
    stageResult.contact[0] = stageResult.contact[1] = body->position;
}

// Turns the fighter at once and levels the other two angles. Without an opponent or a body on
// either side it keeps its present yaw.
void Fighter::FaceOpponent() {
    if (!facing) return;
    float yaw = facing->angles.y;
    if (opponent && body && opponent->body) yaw = AngleToXZ(&body->position, &opponent->body->position);
    facing->angles = Vector3{0.0f, yaw, 0.0f};
    // IsFacingPoint reads motionAngles, so leaving them behind would make it answer for the old
    // direction.
    facing->motionAngles = facing->angles;
}

// The walk action's stand: by weapon, tiredness and health, else the
// style's own motion 0.
void Fighter::PlayIdleMotion() {
    if (!motion) return;
    bool common = false;
    const uint32_t key = action && action->walk ? action->walk->GetStandMotion(&common) : motion->GetKey(0);
    motion->Play(key, 0, common, nullptr);
}

void Fighter::ResetAction(bool ready) {
    if (action) action->ChangeAction(ready ? 82 : 0);
}

void Fighter::Step(float frameStep) {
    if (!(flags & kFighterInactive) && action) {
        // The action goes first because it may start another motion; the windows below then belong
        // to the motion now playing.
        action->Step(frameStep);
        if (motion) {
            // The evade bits are only raised here and outlast their window. Recovery removes the
            // kFighterEvading bits, and being tested last it has the final word within a step.
            if (motion->InWindowA()) flags |= kFighterEvadeHigh;
            if (motion->InWindowB()) flags |= kFighterEvadeLow;
            if (motion->IsRecovered()) {
                motion->ApplyKindFlags();
                flags &= ~kFighterEvading;
            }
        }
    }
    // Set for inactive fighters as well, so the bit says that Step was called, not that an action
    // ran.
    flags |= kFighterStepped;
}

bool Fighter::IsPlayer() const {
    BattleManager* m = BattleManager::Current();
    return m && slot == m->playerSlot;
}

// A player without partners is its own teammate after SetUp, so this is also true for the player
// itself in a one-on-one battle.
bool Fighter::IsPlayerTeammate() const {
    BattleManager* m = BattleManager::Current();
    const Fighter* player = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    return player && (player->teammateA == this || player->teammateB == this);
}

// Only the fighter in slot 1 can be the boss, and a boss id of 0 means there is none.
bool Fighter::IsBoss() const {
    BattleManager* m = BattleManager::Current();
    return slot == 1 && m && m->GetBossId() != 0;
}

// Asking for id 0 is true for slot 1 when the battle has no boss.
bool Fighter::IsBossId(int id) const {
    BattleManager* m = BattleManager::Current();
    return slot == 1 && m && m->GetBossId() == id;
}

// Passing -1 asks about this fighter's own code.
bool Fighter::IsVoiceless(int fighterCode) const {
    const int c = fighterCode == -1 ? code : fighterCode;
    for (int32_t v : kVoicelessCodes)
        if (c == v) return true;
    return false;
}

bool Fighter::IsFacingPoint(const Vector3& point) const {
    if (!body || !facing) return false;
    const float toPoint = AngleToXZ(&body->centre, &point);
    // True within 90 degrees to either side of the motion's yaw; exactly 90 does not count.
    return std::fabs(AngleDiff(toPoint, facing->motionAngles.y)) < 90.0f;
}

// True means the request was refused: while the motion is holding, the old strength stays.
bool Fighter::SetShadeStrength(float value) {
    if (motion && motion->IsHolding()) return true;
    shadeStrength = value;
    return false;
}

// A held weapon the blow wore out is let go; true once, when it broke.
bool Fighter::CheckWeaponBroken() {
    // Wear is called last, so it runs only for a fighter that both has the flag and points to a
    // weapon.
    if (!(flags & kFighterHoldsWeapon) || !heldWeapon || !heldWeapon->Wear(true, true)) return false;
    // Flag and pointer are dropped together, so the next call stops at the first test. The weapon
    // object itself is not deleted here.
    flags &= ~uint32_t(kFighterHoldsWeapon);
    heldWeapon = nullptr;
    return true;
}

int Fighter::GetActionId() const { return action ? action->currentId : 0; }

float Fighter::GetYaw() const { return facing ? facing->angles.y : 0.0f; }

// Returns a reference into the body, so it follows later moves and must not outlive the body.
// Without a body it refers to a shared origin.
const Vector3& Fighter::GetPosition() const {
    static const Vector3 kOrigin{0, 0, 0};
    return body ? body->position : kOrigin;
}

void Fighter::LoadStartPoints(const void* data, uint32_t size) {
    // Cleared first, so points the data does not reach read as the origin instead of keeping
    // values from an earlier load.
    std::memset(startPoints_, 0, sizeof(startPoints_));
    if (!data || size == 0) return;
    // Data longer than the table is cut to its size, which keeps the copy below inside
    // startPoints_.
    const uint32_t take = size < kStartPointBytes ? size : kStartPointBytes;
    const uint32_t points = WholeRecords("start points", take, kStartPointSize);
    std::memcpy(startPoints_, data, points * kStartPointSize);
}
