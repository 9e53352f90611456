#include "scene/battle/fighter/BattleMotionAppend.h"

#include <cstring>

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleMotionAppend::BattleMotionAppend() : records(nullptr), size(0) {}

BattleMotionAppend::~BattleMotionAppend() { Unload(); }

void BattleMotionAppend::Load(const void* data, uint32_t bytes) {
    Unload();
    if (!data || bytes == 0) return;
    records = static_cast<uint8_t*>(OperatorNew(bytes));
    if (!records) return;
    std::memcpy(records, data, bytes);
    size = bytes;
}

void BattleMotionAppend::Unload() {
    OperatorDelete(records);
    records = nullptr;
    size = 0;
}
