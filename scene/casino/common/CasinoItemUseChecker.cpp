/*
 * Judges items by their kind, as the owning resource allows; without an owner every item is
 * unusable and a choice is ignored.
 */
#include "scene/casino/common/CasinoItemUseChecker.h"

#include "scene/casino/common/CasinoResource.h"

bool CasinoItemUseChecker::IsUnusable(int itemId) {
    return !owner || !owner->IsItemKindUsable(GetItemDefinition(itemId).kind);
}

void CasinoItemUseChecker::OnItemUsed(int itemId) {
    const int kind = GetItemDefinition(itemId).kind;
    if (owner && owner->IsItemKindUsable(kind)) owner->usedItemKind = kind;
}
