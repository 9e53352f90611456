/*
 * Keeps the yaw that Turn accumulates and, on each Update, derives the motion yaw by taking the
 * heading of body node 0 off it.
 */
#include "scene/battle/fighter/FighterFacing.h"

#include <cmath>

#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterFacing::SetUp(Fighter* f) {
    fighter = f;
    angles = motionAngles = Vector3{0, 0, 0};
}

float FighterFacing::Turn(float delta) {
    angles.y = AngleAdd(angles.y, delta);
    return angles.y;
}

void FighterFacing::Update() {
    if (!fighter) return;
    // Under either flag, or without a body, node 0 is not read and both yaws agree.
    if ((fighter->flags & (kFighterSnapBody | kFighterPlaced)) || !fighter->body) {
        motionAngles.y = angles.y;
        return;
    }
    const float* m = fighter->body->nodes[0].m;
    const float heading = std::atan2(-m[8], m[10]);
    motionAngles.y = AngleWrap(angles.y - heading * 180.0f / 3.14159265f);
}
