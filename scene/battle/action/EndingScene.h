// What the two scenes after a decided fight share: the points between the
// first two start points they are placed on and the fighters the judge's
// log names.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

struct EndingPoints {
    Vector3 mid;    // between start points 0 and 1, on the ground
    float yaw;      // from start point 0 towards start point 1
    Vector3 front;  // mid - 10 along yaw (the winner)
    Vector3 back;   // mid + 10 along yaw
};

EndingPoints GetEndingPoints();
// The fighter in the attacker (or victim) slot of the judge's first (or
// last) event; null without events.
Fighter* JudgeEventFighter(bool lastEvent, bool attacker);
// The fighter in `slot` of the fighter manager, or null.
Fighter* FighterInSlot(int slot);
void PlaceFighterAt(Fighter* f, const Vector3& at);
void SetFighterYaw(Fighter* f, float yaw);
// Plays a motion of the battle's common pack on the fighter.
void PlayCommonMotion(Fighter* f, uint32_t key, uint32_t playFlags);
