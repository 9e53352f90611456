// The battle intro: loads its script, shows the fighters' entry and hands
// over to the fight.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class BattleIntro {
public:
    // [0..2] player side motions, [3] player camera, [4..6] enemy side
    // motions, [7] enemy camera.
    static constexpr int kNameCount = 8;
    static constexpr uint32_t kNamesKey = 0xE60906DF;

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

    uint32_t names[kNameCount];  // name keys
    int32_t nameCount;           // names read from the entry
    int32_t step;
    int32_t loadingCursor;  // fighter slot being reloaded
    float waitingTime;      // frames counted by the retry wait
    float timer;
    uint8_t running;
    uint8_t skipped;
    uint8_t endedThisFrame;

private:
    void End();
};
