// How much larger or smaller than the standard model a fighter is drawn.
#pragma once
#include "host/Types.h"

class Fighter;

class FighterBodyScale {
public:
    void SetUp(Fighter* f);
    // (x + z) / 2 of the node-1 scale for node 1, of the node-9/13 scale for
    // nodes 9 and 13, of the whole scale for every other node.
    float GetNodeScale(int node) const;

    Fighter* fighter = nullptr;
    Vector3 node1{1, 1, 1};
    Vector3 whole{1, 1, 1};
    Vector3 node9And13{1, 1, 1};
};
