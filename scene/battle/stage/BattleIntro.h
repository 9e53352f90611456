// The battle intro: keeps the fighters hidden while their models load, then
// stages the enemy side and the player side in their opening poses (or a
// versus cut-in, a happen intro, a fixed set-up), lets the player skip, and
// puts every fighter at its start position, ready to fight.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class BattleManager;
class Fighter;

class BattleIntro {
public:
    // [0..2] player side motions, [3] player camera, [4..6] enemy side
    // motions, [7] enemy camera.
    static constexpr int kNameCount = 8;
    static constexpr uint32_t kNamesKey = 0xE60906DF;
    static constexpr uint32_t kSkipButton = 0x2000;
    static constexpr int kSkipMessage = 514;

    static constexpr int kStepEnemySide = 0;
    static constexpr int kStepPlayerSide = 1;
    static constexpr int kStepPlayerWait = 2;
    static constexpr int kStepVersus = 100;
    static constexpr int kStepVersusWait = 101;
    static constexpr int kStepHappen = 200;
    static constexpr int kStepHappenWait = 201;
    static constexpr int kStepEnd = 300;
    static constexpr int kStepFixed = 400;

    BattleIntro();
    void Clear();
    void ClearState();
    // The intro names entry: each name followed by a comma, read within the
    // entry's size; names past the eighth, or one without its comma, are not
    // read (their keys stay 0).
    void LoadNames(const void* data, uint32_t size);
    void Prepare(bool retry);
    // One loading step a frame: rebuilds each named fighter's model and
    // brings it into play, or on a retry that keeps the fighters only waits;
    // 1 while loading continues, 0 when done.
    bool StepLoading();
    bool Start();
    // 1 while the intro runs, 0 once it has ended.
    bool Update();

    // The versus cut-in's number for an intro id (801 outside its ranges).
    static int VersusNumber(int introId);
    // Offset entry (0..3) of the i-th of `count` fighters of a side.
    static int OffsetEntry(int count, int i);

    uint8_t running;
    int32_t step;
    int32_t introId;
    int32_t happenKind;
    int32_t loadingCursor;  // fighter slot being reloaded
    float waitingTime;      // frames counted by the retry wait
    uint8_t skipped;
    uint8_t endedThisFrame;
    int32_t enemyCount;
    int32_t playerCount;
    float filterTimer;
    int32_t filterPhase;
    float savedLevel;
    Fighter* happenPair[2];  // player side, enemy side
    uint32_t names[kNameCount];
    int32_t nameCount;  // names read from the entry

private:
    void StageSide(bool enemy);
    void AnimateFilter(float frames);
    void CutFilter();
    void StageVersus();
    void StageHappen();
    bool SideDone(bool enemy) const;
    bool AllDone() const;
    bool SkipRequested();
    void ShowSkipPrompt(bool show) const;
    void End();
    // Each slot's start weapon into its fighter's hands.
    static void GiveStartWeapons(BattleManager* m);
};
