// hostcore's map-marker list: the record the town reads when a script places
// a character by a base point (its floats at bytes 12 and 16 are the point's
// x and z), refreshed by the place loader's quick entry.
#pragma once
#include <cstdint>

class MapMarkers {
public:
    static constexpr uint32_t kRecordSize = 32;
    static constexpr uint32_t kBaseX = 12;
    static constexpr uint32_t kBaseZ = 16;
    const uint8_t* Bytes();
    // hostcore's own upkeep of the list for the place entered (the stand-in
    // records the call; its list holds one record).
    void Refresh();
};

// The list (the stand-in's always exists; its record is zeroed unless a
// test or the runner set a base point).
MapMarkers* GetMapMarkers();
