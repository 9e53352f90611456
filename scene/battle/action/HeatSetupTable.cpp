#include "scene/battle/action/HeatSetupTable.h"

#include <cstring>

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

HeatSetupTable::HeatSetupTable() : data(nullptr), size(0) {}

HeatSetupTable::~HeatSetupTable() { Unload(); }

void HeatSetupTable::Load(const void* entry, uint32_t bytes) {
    Unload();
    if (!entry || bytes == 0) return;
    data = static_cast<uint8_t*>(OperatorNew(bytes));
    if (!data) return;
    std::memcpy(data, entry, bytes);
    size = bytes;
}

void HeatSetupTable::Unload() {
    OperatorDelete(data);
    data = nullptr;
    size = 0;
}
