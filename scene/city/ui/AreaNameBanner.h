// The banner that names the street or area the player has just walked into:
// slides in, holds a second, slides out; once per area.
#pragma once
#include <cstdint>

#include "host/AreaNameTable.h"
#include "host/Layout.h"

namespace city {
class AreaNameBanner {
public:
    enum State { kHidden = 0, kSlideIn = 1, kHolding = 2, kSlideOut = 3 };
    static constexpr uint32_t kLayoutKey = 0x5B980D01u;
    static constexpr uint32_t kAreaDataKey = 0x5BD04543u;
    static constexpr int kAnimNode = 392, kTextNode = 442;
    static constexpr uint32_t kSlideInKey = 0x33895C42u, kHoldKey = 0xB24E7FD9u, kSlideOutKey = 0x05512007u;
    // The tables by place category (0 streets, 1 interiors) and district.
    static constexpr uint32_t kStreetTable[2] = {0x4C497B1Au, 0xF6A0949Cu};
    static constexpr uint32_t kInteriorTable[2] = {0x819C49AFu, 0xA79A0EE9u};
    // The player's setting that allows area names.
    static constexpr int kAreaNameOption = 2;

    AreaNameBanner();
    ~AreaNameBanner();
    void Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures, const void* areaData);
    void SetDistrictTable(int areaId);
    void Update(float dt, float x, float z);
    void Draw();

    int state;
    int holdCounter;
    CSE layout;
    AreaNameTable table;
    AreaNameTable::Record current;
    uint8_t visible;
    uint8_t enabled;
    float offsetX, offsetZ;

private:
    void LookUp(float x, float z);
};
}  // namespace city
