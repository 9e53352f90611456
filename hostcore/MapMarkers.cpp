/*
 * Holds one marker record as raw bytes, zero until MapMarkersControl writes the base point into it
 * as little-endian floats. Bytes hands out the buffer itself, so a pointer taken earlier shows
 * later changes, a reset included.
 */
#include "host/MapMarkers.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/MapMarkersControl.h"

namespace {
MapMarkers g_mapMarkers;
uint8_t g_record[MapMarkers::kRecordSize] = {};
}  // namespace

const uint8_t* MapMarkers::Bytes() { return g_record; }
void MapMarkers::Refresh() { HOST_CALL(); }
MapMarkers* GetMapMarkers() { return &g_mapMarkers; }

namespace MapMarkersControl {
void SetBasePoint(float x, float z) {
    WriteF32LE(g_record + MapMarkers::kBaseX, x);
    WriteF32LE(g_record + MapMarkers::kBaseZ, z);
}
void Reset() { std::memset(g_record, 0, sizeof g_record); }
}  // namespace MapMarkersControl

namespace {
StandIn::Module g_mapMarkersModule("MapMarkers", &MapMarkersControl::Reset, nullptr, nullptr);
}  // namespace
