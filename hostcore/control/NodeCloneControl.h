// Layout node clones seen from tests: what they drew, the clones alive and
// the colours set on nodes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Layout.h"
#include "host/NodeClone.h"

namespace NodeCloneControl {
struct CloneDraw {
    uint32_t anim;
    float frame;
    bool visible;
    float sx, sy;
    int x, y;
    uint32_t colour;
};
// Every CSENodeClone::Draw of the current frame (HostTrace::BeginFrame) since
// the last ClearDraws, oldest first.
const std::vector<CloneDraw>& Draws();
void ClearDraws();
size_t LiveClones();
CloneDraw View(const CSENodeClone* clone);
// The colour last set on a layout node (opaque white when none was).
uint32_t NodeColour(const CSENode* node);
}  // namespace NodeCloneControl
