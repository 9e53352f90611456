/*
 * Keeps the map's points in a fixed array with a count, and beside them a goal position with its
 * own flag. Add appends, At reads by index, and clearing only sets the count to 0, so old entries
 * stay in memory but out of reach of At.
 */
#include "host/MapPointList.h"

#include "host/Console.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
MapPointList g_points;
// The points name the overlay's characters: forgotten with it.
void ClearPoints() {
    g_points.count = 0;
    g_points.goalActive = g_points.blink = 0;
}
// Reports the characters that points still refer to; points without one are left out.
void ListMapPointsHeld(std::vector<const void*>* out) {
    for (int i = 0; i < g_points.count; ++i)
        if (g_points.points[i].character) out->push_back(g_points.points[i].character);
}
StandIn::Module g_mapPointModule("MapPointList", &ClearPoints, &ClearPoints, &ListMapPointsHeld);
}  // namespace

// The goal stays, unlike in ClearPoints, which ends it too.
void MapPointList::Clear(MapPointList* list) { list->count = 0; }

void MapPointList::Add(MapPointList* list, int kind, int id, const void* character, uint32_t colour, float x, float z,
                       int) {
    HOST_CALL(kind, id, x, z);
    // A full list keeps its points and drops the new one.
    if (list->count >= kCapacity) {
        HostError("map point list: full (%d points), point of kind %d ignored", kCapacity, kind);
        return;
    }
    list->points[list->count++] = Point{kind, id, character, colour, x, z};
}

MapPointList* GetMapPointList() { return &g_points; }

// The pointer leads into the array, so after a Clear and new Adds it shows another point.
MapPointList::Point* MapPointList::At(MapPointList* list, int index) {
    return index >= 0 && index < list->count ? &list->points[index] : nullptr;
}
void MapPointList::SetGoal(MapPointList* list, float x, float z) {
    HOST_CALL(x, z);
    list->goalX = x;
    list->goalZ = z;
    list->goalActive = 1;
}
void MapPointList::ClearGoal(MapPointList* list) {
    HOST_CALL();
    list->goalActive = 0;
}
