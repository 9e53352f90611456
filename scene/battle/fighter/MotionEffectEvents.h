// Turns the timed effect events of a fighter's current motion into hit
// sparks, dust, trails and hit flashes.
#pragma once
#include <cstdint>

#include "host/Types.h"

struct AttackData;
class Fighter;

class MotionEffectEvents {
public:
    void SetUp(Fighter* f, const AttackData* a) {
        fighter = f;
        attack = a;
        suppressed = 0;
        noFollowUp = 0;
    }
    // Fires the events the motion passed in its last advance; nothing while
    // suppressed, muted (motion flag 0x2000) or paused.
    void Update();
    // The hit effect of event code `code` (event number 1..79); quiet plays
    // neither the hit flash nor the follow-up effect.
    void FireHitEffect(int code, bool quiet);

    // The rotation an event code gives: pitch and yaw (added to the fighter's
    // yaw) in steps of 22.5 degrees, no roll.
    static Vector3 CodeRotation(int code, float fighterYaw);
    // The body point a trail event starts at, by the hit part that follows it.
    static int TrailPoint(int eventNumber, int part);

    Fighter* fighter = nullptr;
    const AttackData* attack = nullptr;
    uint8_t suppressed = 0;  // the rest of the motion's effect events are dropped
    uint8_t noFollowUp = 0;  // hit effects start no follow-up effect

private:
    void Fire(int code, int eventFrame);
    void FireTrail(int eventNumber, int eventFrame);
    void FireWallEffect();
    bool EffectsOff() const;
};
