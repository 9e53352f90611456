/*
 * Keeps three per-axis draw scales, all 1 after set-up, and averages x and z for a node, ignoring
 * height.
 */
#include "scene/battle/fighter/FighterBodyScale.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterBodyScale::SetUp(Fighter* f) {
    fighter = f;
    node1 = whole = node9And13 = Vector3{1, 1, 1};
}

float FighterBodyScale::GetNodeScale(int node) const {
    const Vector3& v = node == 1 ? node1 : (node == 9 || node == 13) ? node9And13 : whole;
    return (v.x + v.z) / 2.0f;
}
