// The queue of enemies that enter an endless fight in waves after the first
// ones: the wave's slots, its entry camera, formation and motion.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class BattleEntryQueue {
public:
    static constexpr int kMaxWave = 3;
    static constexpr int kSlots = 4;

    BattleEntryQueue() { Reset(); }
    void Reset();
    void Update(float frameTime);
    bool IsFieldClear() const { return fieldClear != 0; }
    // A fighter of a wave is being brought in: from its set-up to the end of
    // the wave's presentation (not while the wave only waits for its time).
    bool IsEntering() const { return state >= 2 && state <= 8; }
    bool AllWavesEntered() const;
    // The entry key row of an entry kind (0 or 1; others read row 0): two
    // entry cameras, the normal entry motion, the special entry camera and motion.
    static void GetEntryKeys(int kind, uint32_t keys[5]);
    // Point i of a wave of `size` in the formation of the entry kind (the
    // special formation when `special`); a wave of one takes the centre.
    static Vector3 FormationPoint(int kind, bool special, int size, int i);
    // Wave sizes from requests and peers are outside input: 1..3.
    static int ClampWaveSize(int size) { return size < 1 ? 1 : (size > kMaxWave ? kMaxWave : size); }

    int32_t state;
    int32_t entered;
    int32_t timeShift;
    float timer;
    int32_t size;
    int32_t pos;
    int32_t slots[kSlots];
    uint8_t fieldClear;
    uint8_t special;
    uint32_t queueFlags;

private:
    bool TryStartWave();
    bool ChooseSlots(int count, bool needStartSlot);
    void RefreshFieldClear();
    void BringIn();
    bool Activate();
    void BeginPresentation();
    void EndPresentation();
    static void AssignTargets(Fighter* f);
};
