#include "scene/battle/ai/FighterAi.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterAi::Clear() {
    file = nullptr;
    fileSize = 0;
    mode = 0;
}

void FighterAi::Load(const void* data, uint32_t size) {
    if (!data || size == 0) {
        Clear();
        return;
    }
    file = static_cast<const uint8_t*>(data);
    fileSize = size;
}

void FighterAi::Reset() { mode = 0; }
