// The card-game services seen from tests: what node clones drew, the clones
// alive and the input mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Layout.h"
#include "host/NodeClone.h"

namespace CardKitControl {
struct CloneDraw {
    uint32_t anim;
    float frame;
    bool visible;
    float sx, sy;
    int x, y;
    uint32_t colour;
};
// Every CSENodeClone::Draw since the last ClearDraws, oldest first.
const std::vector<CloneDraw>& Draws();
void ClearDraws();
size_t LiveClones();
CloneDraw View(const CSENodeClone* clone);
int InputMode();
// The colour last set on a layout node (opaque white when none was).
uint32_t NodeColour(const CSENode* node);
}  // namespace CardKitControl
