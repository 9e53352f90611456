// The heat actions' set-up table (a copy of its pack entry).
#pragma once
#include <cstdint>

class HeatSetupTable {
public:
    HeatSetupTable();
    ~HeatSetupTable();
    // A missing entry (null or size 0) leaves the table empty.
    void Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();

    uint8_t* data;
    uint32_t size;
};
