// The card-game services seen from tests: what node clones drew, the clones
// alive, item kinds, the item window's checker and the input mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/CardKit.h"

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
// The kind GetItemDefinition gives item `item`.
void SetItemKind(int item, int kind);
// The player chooses `item` in the open item window; false when none is open.
bool ChooseItem(int item);
ItemUseChecker* Checker();
int InputMode();
// The colour last set on a layout node (opaque white when none was).
uint32_t NodeColour(const CSENode* node);
}  // namespace CardKitControl
