// hostcore's minimap point list: the marks the town puts on the map (kind,
// id, the character it follows or null, colour and ground position), the
// goal the map leads to, and the blink switch of the marked points.
#pragma once
#include <cstdint>

class MapPointList {
public:
    // The minimap keeps one record per point and has room for 100.
    static constexpr int kCapacity = 100;
    struct Point {
        int kind;
        int id;
        const void* character;
        uint32_t colour;
        float x, z;
    };
    static void Clear(MapPointList* list);
    // Ignored with a message when the list is full.
    static void Add(MapPointList* list, int kind, int id, const void* character, uint32_t colour, float x, float z,
                    int flags);

    static MapPointList::Point* At(MapPointList* list, int index);
    static void SetGoal(MapPointList* list, float x, float z);
    static void ClearGoal(MapPointList* list);

    Point points[kCapacity];
    int count = 0;
    float goalX = 0.0f, goalZ = 0.0f;
    uint8_t goalActive = 0;
    uint8_t blink = 0;
};
MapPointList* GetMapPointList();
