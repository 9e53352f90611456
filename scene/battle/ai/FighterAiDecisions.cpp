// The thinking half of the computer player: what the fighters' state says
// about each decision, handed to the numeric choices of FighterAiDecide.
#include <cmath>

#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/action/ActionWeapon.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/ai/FighterAiDecide.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

// Turns the live state of the battle into the inputs of a weighted draw for the computer player's
// next mode. Decide fills one FighterAiWeighing with adjustment rows and masks, and AiChooseMode
// then walks the rows of section 0, calling back PassesConditions for each row it tries. Survey
// stores what it finds near the fighter in the NearTarget fields; the target mask and the battle
// conditions read only those fields, so their answers are as old as the last Survey. The last...
// fields record what the latest decision saw. The steering functions near the end write the
// virtual pad's stick for the mode handlers.
OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kNearTarget = 34.0f;
constexpr float kNearFace = 30.0f;
constexpr size_t kDecisionLowHealthRatio = 96;  // parameter table: float
constexpr float kWallProbe = 12.0f;
constexpr float kIdleStand = 300.0f;
constexpr size_t kLowStamina = 108;     // parameter table: int
constexpr size_t kAiLevelAdjust = 220;  // battle request fighter record: signed byte

// Null without a battle or a fighter manager, and the slot itself may be empty, so the loops over
// slots test the result before using it.
Fighter* DecisionSlotFighter(int slot) {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->FighterGet(slot) : nullptr;
}

float DecisionDistance(const Fighter* a, const Fighter* b) { return DistanceXZ(&a->GetPosition(), &b->GetPosition()); }

bool InAdhocMode3() {
    const BattleManager* m = BattleManager::Current();
    return m && m->AdhocMode() == 3;
}

// The player's AI-level adjustment from the battle request.
int PlayerLevelAdjustment() {
    BattleManager* m = BattleManager::Current();
    Fighter* player = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (!player || !BattleSetupPtr || !BattleSetup::IsRecordIndex(player->slot)) return 0;
    // The signed cast lets the record lower the level as well as raise it: a byte of 0xFF counts
    // as -1, not 255.
    return int8_t(BattleSetupPtr->U8(BattleSetup::RecordOffset(player->slot) + kAiLevelAdjust));
}
}  // namespace

int FighterAi::Decide() {
    const FighterAiRows table(rows, sectionRows);
    FighterAiWeighing w;
    lastLevel = ChooseLevel();
    // Levels 0 to 3 serve directly as row numbers of the level section, so this adjustment is
    // requested in each decision, unlike the ones below.
    w.adjustRow[kAiAdjustLevel] = int8_t(lastLevel);
    const int distanceClass = GetDistanceClass();
    lastDistanceClass = distanceClass;
    // Class 0 leaves the row unset, so the plain weights of section 0 are the ones for close
    // range. A distance of 25 is class 1 and takes row 0; one of 50 is class 2 and takes row 1.
    if (distanceClass == 1 || distanceClass == 2) w.adjustRow[kAiAdjustDistance] = int8_t(distanceClass - 1);
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    const int heat = o && o->heat ? o->heat->GetLevel() : 0;
    lastOpponentHeat = heat;
    // Same scheme as the distance: heat level 0, or no opponent, adds nothing, level 1 takes row 0
    // and level 2 takes row 1.
    if (heat == 1 || heat == 2) w.adjustRow[kAiAdjustOpponentHeat] = int8_t(heat - 1);
    lastWall = WallRow();
    // No test is needed here, because WallRow answers -1 for no wall and -1 is also the mark of an
    // adjustment that is not applied.
    w.adjustRow[kAiAdjustWall] = int8_t(lastWall);
    lastIdle = IsIdleTooLong();
    if (lastIdle) w.adjustRow[kAiAdjustIdle] = 0;
    lastDamaged = fighter && fighter->damage && fighter->damage->GetValue() > 0.5f;
    if (lastDamaged) w.adjustRow[kAiAdjustDamaged] = 0;
    lastLowStamina = IsLowOnStamina();
    if (lastLowStamina) w.adjustRow[kAiAdjustLowStamina] = 0;
    const BattleManager* manager = BattleManager::Current();
    // The search for a weapon runs only when the fighter could pick one up at all, since the &&
    // chain stops at the first failure.
    lastWeaponNear = ActionWeapon::CanPickUp(fighter) && manager && manager->weapons &&
                     manager->weapons->FindPickable(fighter) != nullptr;
    if (lastWeaponNear) w.adjustRow[kAiAdjustWeaponNear] = 0;
    lastArmed = fighter && (fighter->flags & kFighterHoldsWeapon) != 0;
    if (lastArmed) w.adjustRow[kAiAdjustArmed] = 0;
    // Unlike the checks around it, this one changes state: it can start or end the fighter's
    // waiting, so call it once per decision.
    lastUntargeted = ApplyUntargeted();
    if (lastUntargeted) w.adjustRow[kAiAdjustUntargeted] = 0;
    lastFlanked = IsFlanked();
    if (lastFlanked) w.adjustRow[kAiAdjustFlanked] = 0;
    w.opening = MaskOpening();
    w.crowding = MaskCrowding();
    w.special = MaskSpecial();
    MaskTargets(w.targetFound);

    // AiChooseMode writes the id only when a row decides, so a local copy keeps lastRowId intact
    // on failure.
    int32_t rowId = lastRowId;
    const int mode = AiChooseMode(
        table, w, [this](const uint8_t* row) { return PassesConditions(row); }, &rowId);
    // No row passed with a positive sum: the fighter watches, while lastRowId and lastMode still
    // describe the last decision that a row made.
    if (mode < 0) return kModeWatch;
    lastRowId = rowId;
    lastMode = mode;
    return mode;
}

// A condition byte of 0 asks nothing, so a row with six zero bytes passes at once. The nonzero
// ones must all hold; the first that fails rejects the row and the later checks are not run.
bool FighterAi::PassesConditions(const uint8_t* row) const {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    const int own = FighterAiRows::Condition(row, 0), opp = FighterAiRows::Condition(row, 1),
              health = FighterAiRows::Condition(row, 2), oppHealth = FighterAiRows::Condition(row, 3),
              battle = FighterAiRows::Condition(row, 4), heat = FighterAiRows::Condition(row, 5);
    if (own && !CheckOwnSituation(own)) return false;
    if (opp && !CheckOpponentSituation(opp)) return false;
    if (health && !CheckHealth(fighter, health)) return false;
    if (oppHealth && !CheckHealth(o, oppHealth)) return false;
    if (battle && !CheckBattleCondition(battle)) return false;
    if (heat && !CheckHeat(fighter, heat)) return false;
    return true;
}

bool FighterAi::CheckOwnSituation(int code) const { return AiCheckOwnAction(fighter, code); }

bool FighterAi::CheckOpponentSituation(int code) const {
    return fighter && AiCheckOpponentAction(fighter, fighter->opponent, code);
}

// A missing fighter or health record fails the check, so a row that asks about the opponent's
// health cannot pass without an opponent.
bool FighterAi::CheckHealth(const Fighter* f, int code) const {
    return f && f->health && AiCheckHealthRatio(f->health->ratio, code);
}

bool FighterAi::CheckBattleCondition(int code) const {
    const BattleManager* m = BattleManager::Current();
    // During an active lesson the code is compared with lessonValue alone; the boss level and the
    // nearby targets are not consulted.
    if (m && m->lessons && m->lessons->IsActive()) return code == lessonValue;
    const int bossLevel = m && m->bossScript ? m->bossScript->GetLevel() : 0;
    uint8_t found[kAiTargetCount];
    MaskTargets(found);
    return AiCheckBattleCode(code, bossLevel, found);
}

bool FighterAi::CheckHeat(const Fighter* f, int code) const {
    const BattleManager* m = BattleManager::Current();
    const bool powerMove = m && m->bossScript && m->bossScript->CanUsePowerMove(f);
    return f && f->heat && AiCheckHeatLevel(f->heat->GetLevel(), code, powerMove);
}

int FighterAi::ChooseLevel() const {
    const BattleManager* m = BattleManager::Current();
    // A negative AdhocMode means that no ad hoc battle is running, hence the test for 0 or more
    // before the comparison with 3.
    const bool adhocNotMode3 = m && m->AdhocMode() >= 0 && m->AdhocMode() != 3;
    const int difficulty = m && m->startInfo ? m->startInfo->difficulty : 0;
    const bool playerOpponent = fighter && fighter->IsPlayerOpponent();
    return AiLevel(adhocNotMode3, difficulty, playerOpponent, playerOpponent ? PlayerLevelAdjustment() : 0);
}

// Probes behind the fighter first, then at -90 and at +90 degrees, and answers the index of the
// first wall found. With walls both behind and at +90 the result is 0. The direction ahead is not
// probed.
int FighterAi::WallRow() const {
    if (!fighter) return -1;
    static const float kOffset[3] = {180.0f, -90.0f, 90.0f};
    for (int i = 0; i < 3; ++i)
        if (IsWallAhead(AngleAdd(fighter->GetYaw(), kOffset[i]), kWallProbe)) return i;
    return -1;
}

bool FighterAi::IsIdleTooLong() const {
    return fighter && fighter->GetActionId() == 0 && fighter->action && fighter->action->walk &&
           fighter->action->walk->standTime >= kIdleStand;
}

bool FighterAi::IsLowOnStamina() const {
    return fighter && fighter->stamina &&
           fighter->stamina->current < float(BattleParameterTable::GetInt(kLowStamina) + 10);
}

// Looks for a living enemy, other than the current opponent, who has chosen this fighter as his
// opponent and stands behind him.
bool FighterAi::IsFlanked() const {
    if (!fighter) return false;
    for (int s = 0; s < 4; ++s) {
        const Fighter* f = DecisionSlotFighter(s);
        if (!f || f == fighter || f == fighter->opponent || !fighter->IsOpponent(f) || f->opponent != fighter) continue;
        if (!f->IsAlive()) continue;
        const float toward = AngleToXZ(&fighter->GetPosition(), &f->GetPosition());
        // Behind means more than 90 degrees off the facing: with yaw 0, an enemy at bearing 120
        // flanks the fighter and one at bearing 60 does not.
        if (std::fabs(AngleDiff(toward, fighter->GetYaw())) > 90.0f) return true;
    }
    return false;
}

// True while none of the other living fighters in slots 0 to 3 that are not out has this one as
// opponent. A fighter who already holds the turn, and ad hoc mode 3, leave the waiting state
// untouched.
bool FighterAi::ApplyUntargeted() {
    if (!fighter || InAdhocMode3() || onTurn) return false;
    bool targeted = false;
    for (int s = 0; s < 4 && !targeted; ++s) {
        const Fighter* f = DecisionSlotFighter(s);
        targeted = f && f != fighter && f->IsAlive() && !(f->flags & kFighterOut) && f->opponent == fighter;
    }
    // Being targeted ends the wait and clears both clocks, so a later wait starts from 0.
    if (targeted) {
        waiting = onTurn = 0;
        waitTime = turnTime = 0.0f;
        return false;
    }
    // The clock is reset only when the wait begins; otherwise each new decision would start it
    // over.
    if (!waiting) {
        waiting = 1;
        waitTime = 0.0f;
    }
    return true;
}

bool FighterAi::MaskOpening() const { return opening != 0; }

// The order of the tests is the priority: an opponent who is gone, then holding the turn, then a
// teammate off stage, and only then who stands nearer.
FighterAiKeep FighterAi::MaskCrowding() const {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    if (!o) return kAiKeepAll;
    // Keeping no mode leaves no positive sum in any row, so Decide falls back to watching. This
    // stands before the turn test and so binds the turn's holder too.
    if (o->flags & (kFighterOffStage | kFighterWithdrawn | kFighterFadingOut)) return kAiKeepNone;
    if (onTurn) return kAiKeepAll;
    for (const Fighter* t : {fighter->teammateA, fighter->teammateB})
        if (t && (t->flags & (kFighterOffStage | kFighterWithdrawn))) return kAiKeepAll;
    const float own = DecisionDistance(fighter, o);
    // The comparison is strict: at 20 from the opponent with a teammate at 15 this fighter holds
    // back, but at equal distances neither does.
    for (const Fighter* t : {fighter->teammateA, fighter->teammateB})
        if (t && t != fighter && t->IsAlive() && t->opponent == o && DecisionDistance(t, o) < own)
            return kAiKeepApproach;
    return kAiKeepAll;
}

// An exhausted boss is calmed before the exchange of blows is looked at, so the first mask wins
// when both would apply.
FighterAiKeep FighterAi::MaskSpecial() const {
    if (!fighter) return kAiKeepAll;
    const BattleManager* m = BattleManager::Current();
    if (fighter->IsBoss() && m && m->bossScript && m->bossScript->IsExhausted()) return kAiKeepCalm;
    const Fighter* o = fighter->opponent;
    const auto exchanging = [](const Fighter* f) {
        const int id = f->GetActionId();
        // The same two action ids in which ModeExchange plays its rounds.
        return id == 89 || id == 90;
    };
    if (o && exchanging(o) && !exchanging(fighter)) return kAiKeepWatch;
    return kAiKeepAll;
}

// Indexed by the FighterAiTarget names, so the order of the fields does not matter here; the order
// of the enum does.
void FighterAi::MaskTargets(uint8_t found[kAiTargetCount]) const {
    found[kAiTeammate] = teammateNear.found;
    found[kAiPinion] = crowdNear.found;
    found[kAiSpentFace] = spentFaceNear.found;
    found[kAiUnspentFace] = unspentFaceNear.found;
}

// Each search clears its own result before any early return, so a target that has gone does not
// linger from an earlier survey.
void FighterAi::Survey() {
    modeChanges = 0;
    FindFreeTeammate();
    FindPinionBystander();
    FindSpentFace();
    FindUnspentFace();
}

// Described as "ground distance from the fighter's previous body position
// to the teammate's body position": the body record keeps no previous
// position, so the current one serves.
void FighterAi::FindFreeTeammate() {
    teammateNear = NearTarget{};
    if (!fighter || !fighter->lastAttacker) return;
    // The limit doubles as the running best: a teammate must stand nearer than 34, and each hit
    // narrows the range to its own distance, so the nearest one remains.
    float best = kNearTarget;
    for (const Fighter* t : {fighter->teammateA, fighter->teammateB}) {
        if (!t || t == fighter || !t->IsAlive() || t->GetActionId() != 0 || t->opponent != fighter->lastAttacker)
            continue;
        const float d = DecisionDistance(fighter, t);
        if (d >= best) continue;
        best = d;
        teammateNear = NearTarget{1, AngleToXZ(&fighter->GetPosition(), &t->GetPosition())};
    }
}

void FighterAi::FindPinionBystander() {
    crowdNear = NearTarget{};
    BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->crowd) return;
    float best = kNearTarget;
    for (int i = 0; i < BattleCrowdManager::kMemberCount; ++i) {
        const CrowdMember* c = m->crowd->GetMember(i);
        // Only active crowd members whose action type is 3 qualify; the nearest within 34 is kept,
        // as for the teammate.
        if (!c || !c->IsActive() || c->ActionType() != 3) continue;
        const float d = DistanceXZ(&fighter->GetPosition(), &c->position);
        if (d >= best) continue;
        best = d;
        crowdNear = NearTarget{1, AngleToXZ(&fighter->GetPosition(), &c->position)};
    }
}

// The nearest breakable face within reach, spent or still unbroken.
FighterAi::NearTarget FighterAi::NearestFace(bool spent) const {
    NearTarget near{};
    const BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->stage) return near;
    float best = kNearFace;
    Vector3 centroid;
    for (int i = 0;; ++i) {
        // The search takes a starting index and gives back the index it found, and the loop's ++i
        // steps past that face: after a hit at 4 the next search starts at 5. A negative answer
        // ends the loop.
        i = spent ? m->stage->FindSpentFace(i, &centroid) : m->stage->FindUnspentFace(i, &centroid);
        if (i < 0) break;
        const float d = DistanceXZ(&fighter->GetPosition(), &centroid);
        if (d >= best) continue;
        best = d;
        near = NearTarget{1, AngleToXZ(&fighter->GetPosition(), &centroid)};
    }
    return near;
}

// A spent face only counts while the fighter's second target is low on health.
void FighterAi::FindSpentFace() {
    spentFaceNear = NearTarget{};
    const Fighter* target = fighter ? fighter->lastAttacker : nullptr;
    if (!target || !target->health || target->health->ratio >= BattleParameterTable::GetFloat(kDecisionLowHealthRatio))
        return;
    spentFaceNear = NearestFace(true);
}

void FighterAi::FindUnspentFace() { unspentFaceNear = NearestFace(false); }

// Without a boss script the level counts as 0, and the length is read from the rows for that
// level.
int FighterAi::GetBossComboLength() const {
    const BattleManager* m = BattleManager::Current();
    const int level = m && m->bossScript ? m->bossScript->GetLevel() : 0;
    return AiBossComboLength(FighterAiRows(rows, sectionRows), level);
}

bool FighterAi::RollAggression() { return AiRollAggression(settings[3]); }

bool FighterAi::ChoosePunchButton() { return AiChoosePunch(settings[0]); }

bool FighterAi::ChooseAimHigh() {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    // Without an opponent or his damage log the ratio is 0, as if region 4 had taken nothing.
    const float ratio = o && o->damage ? o->damage->GetValueB(4) : 0.0f;
    return AiChooseAimHigh(settings[1], settings[2], ratio);
}

// By the opponent values' distance of this frame (footprint to footprint).
int FighterAi::GetDistanceClass() const {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    // No opponent counts as the farthest class.
    if (!o) return 2;
    // The position distance is only the fallback for a fighter without opponent values.
    const float d = fighter->opponentValues ? fighter->opponentValues->GetOpponentDistance() : DecisionDistance(fighter, o);
    return AiDistanceClass(d);
}

void FighterAi::SteerTo(float yaw) { AiStickFor(yaw, ActionWalk::CameraYaw(fighter), &pad.stickX, &pad.stickY); }

// Directions: 0 toward the opponent, 1 away, 2 at +90, 3 at -90 degrees. The mode numbers run in a
// different order, so the walk and step modes translate them through a small table first. Without
// an opponent the fighter's own yaw is the base.
void FighterAi::SteerRelative(int direction) {
    static const float kOffset[4] = {0.0f, 180.0f, 90.0f, -90.0f};
    const Fighter* o = fighter->opponent;
    const float toward = o ? AngleToXZ(&fighter->GetPosition(), &o->GetPosition()) : fighter->GetYaw();
    // The mask keeps the index inside the table: 5 acts as 1.
    SteerTo(AngleAdd(toward, kOffset[direction & 3]));
}

// Tests the segment of the given length from the chest point along a world yaw, not one relative
// to the facing. Without a body or a stage the answer is no wall.
bool FighterAi::IsWallAhead(float yaw, float length) const {
    const BattleManager* m = BattleManager::Current();
    if (!fighter || !fighter->body || !m || !m->stage) return false;
    const Vector3& from = fighter->body->points[FighterBody::kChestPoint];
    Vector3 along;
    DirectionFromAngle(&along, yaw, length);
    const Vector3 to{from.x + along.x, from.y + along.y, from.z + along.z};
    return m->stage->FindWallOnSegment(&from, &to) != nullptr;
}
