// hostcore's minimap point list: the marks the town puts on the map (kind,
// id, the character it follows or null, colour and ground position).
#pragma once
#include <cstdint>

class MapPointList {
public:
    static constexpr int kCapacity = 128;
    struct Point {
        int kind;
        int id;
        const void* character;
        uint32_t colour;
        float x, z;
    };
    static void Clear(MapPointList* list);
    // Ignored when the list is full.
    static void Add(MapPointList* list, int kind, int id, const void* character, uint32_t colour, float x, float z,
                    int flags);

    Point points[kCapacity];
    int count = 0;
};
MapPointList* GetMapPointList();
