// The decision half of the fighter AI in its least form, until its own
// files replace this one: the shared judgements are whole; the choice of the
// next mode reads only the situation rows without conditions.
#include <cmath>

#include "host/Bytes.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/Fighter.h"

namespace {
constexpr int kConditionBytes = 6;
constexpr int kWeightsAt = 8;
}  // namespace

// Rows with any condition code, the adjustment sections, the masks and the
// attack-turn wait are not applied yet. No row with a positive weight sum
// gives mode 1 (as does an AI without a file).
int FighterAi::Decide() {
    int32_t weights[kWeightedModes] = {};
    for (int r = 0; r < sectionRows[0]; ++r) {
        const uint8_t* row = Row(r);
        if (!row) break;
        bool conditional = false;
        for (int c = 0; c < kConditionBytes; ++c) conditional = conditional || row[2 + c] != 0;
        if (conditional) continue;
        lastRowId = ReadU16LE(row);
        for (int i = 0; i < kWeightedModes; ++i) weights[i] += int8_t(row[kWeightsAt + i]);
    }
    int32_t total = 0;
    for (int32_t& w : weights) {
        if (w < 0) w = 0;
        total += w;
    }
    int chosen = kModeWatch;
    if (total > 0) {
        int32_t pick = int32_t(BattleRandom01() * float(total));
        if (pick >= total) pick = total - 1;
        for (int i = 0; i < kWeightedModes; ++i) {
            if (pick < weights[i]) {
                chosen = i;
                break;
            }
            pick -= weights[i];
        }
    }
    lastMode = chosen;
    return chosen;
}

// The nearby-target searches are not built yet: nothing is found.
void FighterAi::Survey() {
    modeChanges = 0;
    teammateNear = crowdNear = spentFaceNear = unspentFaceNear = NearTarget{};
}

// The boss combo's length is not chosen yet: 0 lets the strike pick its own.
int FighterAi::GetBossComboLength() const { return 0; }

bool FighterAi::RollAggression() { return BattleRandomChance(float(settings[3]) / 100.0f); }

bool FighterAi::ChoosePunchButton() { return !BattleRandomChance(float(settings[0] + 100) / 200.0f); }

// The opponent's region-4 damage ratio (aim mode 1) is not read yet.
bool FighterAi::ChooseAimHigh() { return !BattleRandomChance(float(settings[1] + 100) / 200.0f); }

int FighterAi::GetDistanceClass() const {
    const Fighter* o = fighter ? fighter->opponent : nullptr;
    if (!o) return 2;
    const float d = DistanceXZ(&fighter->GetPosition(), &o->GetPosition());
    return d < 17.0f ? 0 : (d < 40.0f ? 1 : 2);
}

void FighterAi::SteerTo(float yaw) {
    Vector3 v{0, 0, 0};
    DirectionFromAngle(&v, AngleDiff(yaw, ActionWalk::CameraYaw(fighter)), 1.0f);
    pad.stickX = v.x;
    pad.stickY = v.z;
}

void FighterAi::SteerRelative(int direction) {
    static const float kOffset[4] = {0.0f, 180.0f, 90.0f, -90.0f};
    const Fighter* o = fighter->opponent;
    const float toward = o ? AngleToXZ(&fighter->GetPosition(), &o->GetPosition()) : fighter->GetYaw();
    SteerTo(AngleAdd(toward, kOffset[direction & 3]));
}

// The stage's wall search is not built yet: no wall is ever ahead.
bool FighterAi::IsWallAhead(float, float) const { return false; }
