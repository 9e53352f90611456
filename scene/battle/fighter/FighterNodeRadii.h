// The size of each of a fighter's 20 body points, for hit and contact tests.
#pragma once
#include "scene/battle/fighter/FighterBody.h"

class Fighter;

class FighterNodeRadii {
public:
    void SetUp(Fighter* f);
    // The node's radius times its body scale; 0 for a node outside 0..19.
    float Get(int node) const;

    Fighter* fighter = nullptr;
    float radii[FighterBody::kPointCount] = {};
};
