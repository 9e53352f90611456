// The computer player's choices that depend only on numbers: the AI file's
// weight rows, the condition codes on gauges, the adjustment and mask
// arithmetic with its weighted draw, and the small shared judgements. The
// FighterAi gathers the fighters' state and asks these.
#pragma once
#include <cstdint>

class Fighter;

// Modes a row weighs (0..55), and the file's sections.
constexpr int kAiWeightedModes = 56;
constexpr int kAiSections = 14;
constexpr int kAiConditions = 6;

// Adjustment sections, in the order a decision adds them.
enum FighterAiAdjust {
    kAiAdjustLevel = 1,
    kAiAdjustDistance,
    kAiAdjustOpponentHeat,
    kAiAdjustWall,
    kAiAdjustIdle,
    kAiAdjustDamaged,
    kAiAdjustLowStamina,
    kAiAdjustWeaponNear,
    kAiAdjustArmed,
    kAiAdjustUntargeted,
    kAiAdjustFlanked,
    kAiAdjustEnd,
};

// Which modes a mask lets keep their weights.
enum FighterAiKeep : uint8_t {
    kAiKeepAll,
    kAiKeepNone,      // the opponent is off stage, withdrawn or fading out
    kAiKeepApproach,  // a nearer teammate has the same opponent: 0-7, 12, 21
    kAiKeepCalm,      // the boss is exhausted: 0-7
    kAiKeepWatch,     // the opponent exchanges blows and this fighter not: 0-2
};

// The nearby targets of the survey, in the targets mask's order.
enum FighterAiTarget { kAiTeammate, kAiPinion, kAiSpentFace, kAiUnspentFace, kAiTargetCount };

// The situation a decision weighs every row in.
struct FighterAiWeighing {
    int8_t adjustRow[kAiAdjustEnd];  // row of each adjustment section; -1 not applied
    uint8_t opening;
    FighterAiKeep crowding;
    FighterAiKeep special;
    uint8_t targetFound[kAiTargetCount];

    FighterAiWeighing();
};

// The rows of an AI file, section after section (64 bytes each).
class FighterAiRows {
public:
    static constexpr int kRowSize = 64;

    FighterAiRows(const uint8_t* rows, const int32_t* sectionRows) : rows_(rows), counts_(sectionRows) {}
    int Count(int section) const;
    // Row `index` of `section`; null outside the section.
    const uint8_t* Row(int section, int index) const;

    static int RowId(const uint8_t* row);
    static int Condition(const uint8_t* row, int which) { return row[2 + which]; }
    static int Weight(const uint8_t* row, int mode) { return int8_t(row[8 + mode]); }

private:
    const uint8_t* rows_;
    const int32_t* counts_;
};

// Adds a row's weights; modes 49-55 only change while already above 0.
void AiAddRow(int weights[kAiWeightedModes], const uint8_t* row);
// Every weight outside modes 0-12 and 36-43 becomes 0.
void AiMaskOpening(int weights[kAiWeightedModes]);
void AiKeepOnly(int weights[kAiWeightedModes], FighterAiKeep keep);
// Modes 31-34 get -99 unless their target was found.
void AiMaskTargets(int weights[kAiWeightedModes], const uint8_t found[kAiTargetCount]);
// Negative weights count 0; a weighted draw over the rest (BattleRandomInt
// of the sum); -1 when they sum to 0.
int AiDrawMode(const int weights[kAiWeightedModes]);

// The weighted choice over section 0: the first row that passes its
// conditions and sums above 0 decides; -1 when none does. `pass` tests a
// row's condition bytes.
template <class Pass>
int AiChooseMode(const FighterAiRows& rows, const FighterAiWeighing& w, Pass pass, int32_t* rowId);

// 0 below 17, 1 below 40, else 2.
int AiDistanceClass(float distance);
// Health codes 1..7 on a health ratio.
bool AiCheckHealthRatio(float ratio, int code);
// Own-heat codes 1..4 on a heat level 0..2 (code 5 needs the boss: `bossPowerMove`).
bool AiCheckHeatLevel(int level, int code, bool bossPowerMove);
// Battle-condition codes outside a lesson: the boss level and the four
// nearby targets.
bool AiCheckBattleCode(int code, int bossLevel, const uint8_t found[kAiTargetCount]);
// Own-situation codes that read the fighter's action and strike.
bool AiCheckOwnAction(const Fighter* f, int code);
// Opponent-situation codes, `self` asking about `opponent`.
bool AiCheckOpponentAction(const Fighter* self, const Fighter* opponent, int code);
// The AI level 0..3: 2 in an ad hoc battle not of mode 3, else the
// difficulty; the player's adjustment added for the player's opponents.
int AiLevel(bool adhocNotMode3, int difficulty, bool playerOpponent, int playerAdjustment);
// The boss combo's length: the run of section-0 rows for boss level `level`.
int AiBossComboLength(const FighterAiRows& rows, int level);

// Shared judgements, each one draw of the battle random numbers.
bool AiRollAggression(int aggression);
// true: punch (0x8000); false: kick (0x1000).
bool AiChoosePunch(int punchBias);
// false pulls the stick toward the camera (a low strike).
bool AiChooseAimHigh(int aimBias, int aimMode, float regionRatio);
// The stick for a world yaw, read against the fighter's camera yaw.
void AiStickFor(float yaw, float cameraYaw, float* stickX, float* stickY);

template <class Pass>
int AiChooseMode(const FighterAiRows& rows, const FighterAiWeighing& w, Pass pass, int32_t* rowId) {
    const int count = rows.Count(0);
    for (int r = 0; r < count; ++r) {
        const uint8_t* row = rows.Row(0, r);
        if (!pass(row)) continue;
        int weights[kAiWeightedModes];
        for (int m = 0; m < kAiWeightedModes; ++m) weights[m] = FighterAiRows::Weight(row, m);
        for (int s = kAiAdjustLevel; s < kAiAdjustEnd; ++s) {
            if (w.adjustRow[s] < 0) continue;
            if (const uint8_t* add = rows.Row(s, w.adjustRow[s])) AiAddRow(weights, add);
        }
        if (w.opening) AiMaskOpening(weights);
        AiKeepOnly(weights, w.crowding);
        AiKeepOnly(weights, w.special);
        AiMaskTargets(weights, w.targetFound);
        const int mode = AiDrawMode(weights);
        if (mode < 0) continue;
        if (rowId) *rowId = FighterAiRows::RowId(row);
        return mode;
    }
    return -1;
}
