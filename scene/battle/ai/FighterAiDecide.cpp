/*
 * Holds the rules by which a computer-controlled fighter picks its next mode. Rows of the AI file
 * are added into one weight per mode, masks remove the modes that the situation rules out, and a
 * random draw picks among the rest in proportion to weight. The condition checks turn a row's
 * codes into yes or no from health, heat, actions and boss state; an unknown code is false.
 * Zeroing masks belong after the last added row, because a later row would bring weight back to
 * most masked modes.
 */
#include "scene/battle/ai/FighterAiDecide.h"

#include <cmath>
#include <initializer_list>

#include "common/bytes/Bytes.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGetup.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

FighterAiWeighing::FighterAiWeighing() : opening(0), crowding(kAiKeepAll), special(kAiKeepAll), targetFound{} {
    // -1 stands for no row, since 0 is a valid row index.
    for (int8_t& r : adjustRow) r = -1;
}

// A missing table, a section out of range and a negative count all read as empty, so loops over
// the count need no checks of their own.
int FighterAiRows::Count(int section) const {
    if (!rows_ || !counts_ || section < 0 || section >= kAiSections) return 0;
    return counts_[section] > 0 ? counts_[section] : 0;
}

// Sections lie back to back, so a row's place is its index plus the counts before it: with counts
// 5 and 3, section 1 index 2 is row 7 of the whole. The 64-bit sum cannot overflow on large
// counts.
const uint8_t* FighterAiRows::Row(int section, int index) const {
    if (index < 0 || index >= Count(section)) return nullptr;
    int64_t at = index;
    for (int s = 0; s < section; ++s) at += Count(s);
    return rows_ + at * kRowSize;
}

int FighterAiRows::RowId(const uint8_t* row) { return ReadU16LE(row); }

// The order of calls matters for modes 49 and up: a weight of 20 for mode 50 is ignored while its
// sum is 0, but raises a sum of 10 to 30.
void AiAddRow(int weights[kAiWeightedModes], const uint8_t* row) {
    for (int m = 0; m < kAiWeightedModes; ++m) {
        // The boss modes stay off unless the situation row enabled them.
        if (m >= 49 && weights[m] <= 0) continue;
        weights[m] += FighterAiRows::Weight(row, m);
    }
}

// Leaves modes 0 to 12 and 36 to 43 as they are.
void AiMaskOpening(int weights[kAiWeightedModes]) {
    for (int m = 0; m < kAiWeightedModes; ++m)
        if (!(m <= 12 || (m >= 36 && m <= 43))) weights[m] = 0;
}

namespace {
bool Keeps(FighterAiKeep keep, int m) {
    switch (keep) {
        case kAiKeepAll:
            return true;
        case kAiKeepNone:
            return false;
        case kAiKeepApproach:
            return m <= 7 || m == 12 || m == 21;
        case kAiKeepCalm:
            return m <= 7;
        case kAiKeepWatch:
            return m <= 2;
    }
    // A value outside the enumeration masks nothing.
    return true;
}
}  // namespace

void AiKeepOnly(int weights[kAiWeightedModes], FighterAiKeep keep) {
    if (keep == kAiKeepAll) return;
    for (int m = 0; m < kAiWeightedModes; ++m)
        if (!Keeps(keep, m)) weights[m] = 0;
}

void AiMaskTargets(int weights[kAiWeightedModes], const uint8_t found[kAiTargetCount]) {
    // Mode 31 carries to a teammate, 32 to a bystander, 33 to an unspent
    // face, 34 to a spent one.
    static const int kModeOf[kAiTargetCount] = {31, 32, 34, 33};
    // The last two targets are crossed: index 2 belongs to mode 34 and index 3 to mode 33. Unlike
    // a zero, -99 also outlasts rows added later, as long as they total no more than 99.
    for (int t = 0; t < kAiTargetCount; ++t)
        if (!found[t]) weights[kModeOf[t]] = -99;
}

// Weighted draw in which negative weights count as zero. With 3 on mode 2, -5 on mode 4 and 1 on
// mode 7 the sum is 4: draws 0 to 2 give mode 2 and draw 3 gives mode 7. When nothing is left
// above zero the result is -1, which callers must not use as a mode.
int AiDrawMode(const int weights[kAiWeightedModes]) {
    int sum = 0;
    for (int m = 0; m < kAiWeightedModes; ++m) sum += weights[m] > 0 ? weights[m] : 0;
    if (sum <= 0) return -1;
    const int n = BattleRandomInt(unsigned(sum));
    int running = 0;
    for (int m = 0; m < kAiWeightedModes; ++m) {
        running += weights[m] > 0 ? weights[m] : 0;
        if (running > n) return m;
    }
    return -1;
}

// The bounds belong to the farther class: exactly 17 is class 1 and exactly 40 is class 2.
int AiDistanceClass(float distance) {
    if (distance < 17.0f) return 0;
    if (distance < 40.0f) return 1;
    return 2;
}

// Both directions include the bound, so a ratio of exactly 0.5 meets codes 2 and 5 alike. The
// codes overlap: 0.8 meets 1, 2 and 3.
bool AiCheckHealthRatio(float r, int code) {
    switch (code) {
        case 1:
            return r >= 0.75f;
        case 2:
            return r >= 0.5f;
        case 3:
            return r >= 0.25f;
        case 4:
            return r <= 0.75f;
        case 5:
            return r <= 0.5f;
        case 6:
            return r <= 0.25f;
        case 7:
            return r <= 0.0f;
    }
    return false;
}

// Codes 2 and 3 are the same test, and code 5 ignores the level and passes the caller's flag
// through.
bool AiCheckHeatLevel(int level, int code, bool bossPowerMove) {
    switch (code) {
        case 1:
            return level == 1;
        case 2:
        case 3:
            return level == 2;
        case 4:
            return level > 0;
        case 5:
            return bossPowerMove;
    }
    return false;
}

// Codes 1 to 8 ask for exactly that boss level, 9 for any level above zero, and 19 for at least
// one nearby target of any kind.
bool AiCheckBattleCode(int code, int bossLevel, const uint8_t found[kAiTargetCount]) {
    if (code >= 1 && code <= 8) return bossLevel == code;
    switch (code) {
        case 9:
            return bossLevel > 0;
        case 10:
            return found[kAiTeammate] != 0;
        case 11:
            return found[kAiPinion] != 0;
        case 12:
            return found[kAiSpentFace] != 0;
        case 13:
            return found[kAiUnspentFace] != 0;
        case 19:
            return found[kAiTeammate] || found[kAiPinion] || found[kAiSpentFace] || found[kAiUnspentFace];
    }
    return false;
}

namespace {
bool IsAnyOf(int id, std::initializer_list<int> ids) {
    for (int v : ids)
        if (id == v) return true;
    return false;
}

// Zero when there is no strike action, so callers pair it with an action id test to tell that from
// a combo's first strike.
int StrikeCount(const Fighter* f) { return f->action && f->action->k1 ? f->action->k1->attack.comboCount : 0; }

bool InCombo(int id) { return id == 8 || id == 9 || id == 10; }

bool DownAboutToRise(const Fighter* f) {
    return f->GetActionId() == 33 && f->action && f->action->down && f->action->down->IsAboutToRise();
}

bool KneelAboutToRise(const Fighter* f) {
    return f->GetActionId() == 34 && f->action && f->action->kneel && f->action->kneel->IsAboutToRise();
}

int BossId() {
    const BattleManager* m = BattleManager::Current();
    return m ? m->GetBossId() : 0;
}
}  // namespace

bool AiCheckOwnAction(const Fighter* f, int code) {
    if (!f) return false;
    const int id = f->GetActionId();
    const int count = StrikeCount(f);
    // Exact counts: code 1 is a count of 0 and code 5 a count of 4. The next four codes are
    // minimums, so a count of 9 meets codes 6, 7 and 8.
    if (code >= 1 && code <= 5) return InCombo(id) && count == code - 1;
    if (code >= 6 && code <= 9) {
        static const int kAtLeast[4] = {1, 4, 9, 14};
        return InCombo(id) && count >= kAtLeast[code - 6];
    }
    // Codes 25 to 33 stand for counts 0 to 8 during action 73, so code 28 needs a count of 3.
    if (code >= 25 && code <= 33) return id == 73 && code == count + 25;
    switch (code) {
        case 10:
            return id == 2;
        case 11:
            // Codes 11 and 23 split action 33 between them: one holds until the fighter is about
            // to rise, the other from then on. Codes 18 and 13 split action 34 in the same way.
            return id == 33 && !DownAboutToRise(f);
        case 12:
            return id == 0;
        case 13:
            return KneelAboutToRise(f) || id == 38;
        case 14:
            return id == 41;
        case 15:
            return id == 79 || id == 80;
        case 16:
            return IsAnyOf(id, {42, 44, 46, 52, 55});
        case 17:
            return id == 3 || id == 4;
        case 18:
            return id == 34 && !KneelAboutToRise(f);
        case 19:
            return id == 35 || id == 36;
        case 20:
            return id >= 23 && id <= 32 && id != 25 && id != 30;
        case 21:
            return id == 1;
        case 22:
            return id == 1 && f->action->stepAction && f->action->stepAction->counterFlag;
        case 23:
            return DownAboutToRise(f);
        case 24:
            return id == 72;
        case 34:
            return IsAnyOf(BossId(), {4, 10, 28, 29}) && id == 74;
        case 46:
            return id == 87 || id == 88;
        case 47:
            return id == 89 || id == 90;
    }
    // The rushing bosses count their rushes (37-41) and, in the special
    // phase, their rests (42-45) on the boss control's counter.
    if (code >= 37 && code <= 45 && IsAnyOf(BossId(), {3, 8, 10})) {
        const BattleManager* m = BattleManager::Current();
        const BattleBossControl* control = m ? m->bossScript : nullptr;
        if (!control) return false;
        // Code 37 matches a counter of 1 and code 41 a counter of 5. On the line below the count
        // starts again, with code 42 for 1 and code 45 for 4.
        if (code <= 41) return id == 75 && code == control->counter + 36;
        return id == 0 && control->IsSpecialPhase() && code == control->counter + 41;
    }
    return false;
}

bool AiCheckOpponentAction(const Fighter* self, const Fighter* o, int code) {
    if (!self || !o) return false;
    const int id = o->GetActionId();
    // The same minimums as the own-action codes 6 to 9, here numbered from 13.
    if (code >= 13 && code <= 16) {
        static const int kAtLeast[4] = {1, 4, 9, 14};
        return InCombo(id) && StrikeCount(o) >= kAtLeast[code - 13];
    }
    switch (code) {
        case 1:
            return id == 0;
        case 2:
            // The flag also catches an opponent lying down during an action other than 33.
            return id == 33 || (o->flags & kFighterLying) != 0;
        case 3:
            return id == 34;
        case 4:
            return id >= 35 && id <= 37;
        case 5:
            return id == 0 && o->action && o->action->walk && o->action->walk->IsResting();
        case 6:
            return id == 6 || id == 7;
        case 7:
            return id == 3;
        case 8:
            return id == 4;
        case 9:
            return IsAnyOf(id, {9, 10, 12, 14, 15, 16, 64, 66});
        case 10:
            return id == 8 || id == 63;
        case 11:
            return id == 14;
        case 12:
            return o->action && o->action->k1 && o->action->k1->IsChargingVanish();
        case 17:
            return IsAnyOf(id, {23, 26, 27, 28, 29, 31, 32});
        case 18:
            return id == 24 || id == 25;
        case 19:
            return id == 2;
        case 20:
        case 21: {
            if (id != 2 || !o->action || !o->action->dash) return false;
            const float toward = AngleToXZ(&o->GetPosition(), &self->GetPosition());
            // Compares the dash direction with the line from the opponent to this fighter. Up to
            // 45 degrees off counts as dashing at it, over 135 as dashing away; a sideways dash at
            // 90 meets neither code.
            const float off = std::fabs(AngleDiff(o->action->dash->dashYaw, toward));
            return code == 20 ? off <= 45.0f : off > 135.0f;
        }
        case 22:
            return id == 1;
        case 23:
            return (o->flags & kFighterHoldsWeapon) != 0;
        case 24:
            return id == 70;
        case 25:
            // A missed grab is recorded on the grapple action and a missed strike on the strike
            // action, so action 7 has to be looked up separately.
            if (id == 7) return o->action && o->action->grapple && o->action->grapple->attack.whiffed;
            return IsAnyOf(id, {10, 12, 15, 16, 64, 66}) && o->action && o->action->k1 && o->action->k1->attack.whiffed;
        case 27:
            return o->action && o->action->getup && o->action->getup->IsRolling() &&
                   std::fabs(AngleDiff(o->action->getup->GetRollYaw(), self->GetYaw())) <= 45.0f;
        case 28:
            return id == 36;
        case 29:
            return id == 91 || (o->action && o->action->dizzy && o->action->dizzy->IsTimerless());
    }
    return false;
}

// The adjustment applies only against a player, and the result is held to 0..3: difficulty 3 with
// +1 stays 3, and 0 with -1 stays 0. An ad hoc battle outside mode 3 starts from 2 whatever the
// difficulty.
int AiLevel(bool adhocNotMode3, int difficulty, bool playerOpponent, int playerAdjustment) {
    int level = adhocNotMode3 ? 2 : difficulty;
    if (playerOpponent) level += playerAdjustment;
    return level < 0 ? 0 : level > 3 ? 3 : level;
}

namespace {
// A row belongs to the level's combo when its condition 4 equals the level and it gives weight to
// at least one of modes 50 to 52.
bool IsBossComboRow(const uint8_t* row, int level) {
    if (FighterAiRows::Condition(row, 4) != level) return false;
    return FighterAiRows::Weight(row, 50) > 0 || FighterAiRows::Weight(row, 51) > 0 ||
           FighterAiRows::Weight(row, 52) > 0;
}
bool IsPassedOver(const uint8_t* row) {
    const int own = FighterAiRows::Condition(row, 0);
    return own >= 34 && own <= 36;
}
}  // namespace

// Finds the level's first combo row in section 0 and counts the run from there. Passed-over rows
// neither count nor end the run, so combo, passed-over, combo, other, combo gives 2. No matching
// row, or a level of 0 or less, gives 0.
int AiBossComboLength(const FighterAiRows& rows, int level) {
    if (level <= 0) return 0;
    const int count = rows.Count(0);
    int r = 0;
    while (r < count && !IsBossComboRow(rows.Row(0, r), level)) ++r;
    int length = 0;
    for (; r < count; ++r) {
        const uint8_t* row = rows.Row(0, r);
        if (IsPassedOver(row)) continue;
        if (!IsBossComboRow(row, level)) break;
        ++length;
    }
    return length;
}

// The setting is a percentage: 30 gives a chance of 0.3.
bool AiRollAggression(int aggression) { return BattleRandomChance(float(aggression) / 100.0f); }

// Maps -100..100 to a chance of 0..1 for the false result, with 0 an even split. FighterAi's
// AttackButton turns false into the kick, so a higher value means more kicks.
bool AiChoosePunch(int punchBias) { return !BattleRandomChance(float(punchBias + 100) / 200.0f); }

bool AiChooseAimHigh(int aimBias, int aimMode, float regionRatio) {
    int share = aimBias + 100;
    // Aim mode 1 adds up to 100 for a ratio of 1, which favours the low aim: a bias of 0 and a
    // ratio of 0.5 make (100 + 50) / 200, a 0.75 chance of false.
    if (aimMode == 1) share += int(100.0f * regionRatio);
    return !BattleRandomChance(float(share) / 200.0f);
}

// Stick directions are relative to the camera, so its yaw is taken off first. The difference is
// wrapped because subtracting two angles can leave their normal range, and length 1 means full
// deflection.
void AiStickFor(float yaw, float cameraYaw, float* stickX, float* stickY) {
    Vector3 d;
    DirectionFromAngle(&d, AngleWrap(yaw - cameraYaw), 1.0f);
    *stickX = d.x;
    *stickY = d.z;
}
