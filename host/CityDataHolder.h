// hostcore's holder of the town's shared data tables (area names and the
// like), found by 32-bit name key. The stand-in reads the disc's
// "city/city_data.pack" once, when first asked.
#pragma once
#include <cstdint>

class CityDataHolder {
public:
    // The entry's data, or null; `size` (optional) gets its size.
    static const void* Find(CityDataHolder* holder, uint32_t key, uint32_t* size = nullptr);
};
CityDataHolder* GetCityDataHolder();
