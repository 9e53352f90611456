/*
 * Gives a fighter its own copy of a fixed radius table and answers with a radius multiplied by the
 * fighter's body scale.
 */
#include "scene/battle/fighter/FighterNodeRadii.h"

#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const float kRadii[FighterBody::kPointCount] = {4, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
}  // namespace

void FighterNodeRadii::SetUp(Fighter* f) {
    fighter = f;
    for (int i = 0; i < FighterBody::kPointCount; ++i) radii[i] = kRadii[i];
}

float FighterNodeRadii::Get(int node) const {
    if (node < 0 || node >= FighterBody::kPointCount) return 0.0f;
    // Without a fighter or a body scale the factor is 1, so the plain radius comes back.
    const float scale = fighter && fighter->bodyScale ? fighter->bodyScale->GetNodeScale(node) : 1.0f;
    return radii[node] * scale;
}
