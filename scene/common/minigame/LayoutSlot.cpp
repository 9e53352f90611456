/*
 * Both calls empty an already constructed slot, dropping whatever handles it held.
 */
#include "scene/common/minigame/LayoutSlot.h"

void CseSlot_Construct(LayoutSlot* slot) { *slot = LayoutSlot(); }

void CseSlot_Destroy(LayoutSlot* slot) {
    slot->textures.reset();
    slot->cse.reset();
}
