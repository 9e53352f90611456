// Turns the timed signal events of a fighter's current motion into camera
// shakes and the camera cue the follow camera reads.
#pragma once
#include <cstdint>

struct AttackData;
class Fighter;

class MotionSignalEvents {
public:
    void SetUp(Fighter* f, const AttackData* a) {
        fighter = f;
        attack = a;
        signal = 0;
    }
    // Fires the events the motion passed in its last advance (none while paused).
    void Update();

    Fighter* fighter = nullptr;
    const AttackData* attack = nullptr;
    int32_t signal = 0;  // the latest camera cue 4..28, 0 none
};
