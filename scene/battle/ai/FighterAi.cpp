#include "scene/battle/ai/FighterAi.h"

#include <cstring>

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterAi::Clear() {
    OperatorDelete(file);
    file = nullptr;
    fileSize = 0;
    mode = 0;
}

void FighterAi::Load(const void* data, uint32_t size) {
    Clear();
    if (!data || size == 0) return;
    file = static_cast<uint8_t*>(OperatorNew(size));
    if (!file) return;
    std::memcpy(file, data, size);
    fileSize = size;
}

void FighterAi::Reset() { mode = 0; }
