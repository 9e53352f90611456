// hostcore's district map display: the map view (which part of the district
// map a window shows and where a ground position lands in it), the icon set
// that draws map icons by kind, and the goal marker that leads to the map
// point list's goal.
#pragma once
#include <cstdint>

class RouteGraph;
class TextureEntry;

class MapView {
public:
    static void SetCentre(MapView* view, float x, float z, float extent);
    // Clamped by the caller; the stand-in keeps what it is given.
    static void SetZoom(MapView* view, float zoom);
    static void SetDistrict(MapView* view, int district);
    static void SetTexture(MapView* view, const TextureEntry* texture);
    static void ReleaseTexture(MapView* view);
    // The window position of a ground position: the stand-in shows
    // zoom x factor / 10 pixels per ground unit, north (+z) up, around the
    // view's screen centre.
    static void WorldToMap(const MapView* view, float* outX, float* outY, float x, float z, float factor);
    // The texture window (0..1) the view shows.
    static void GetRect(const MapView* view, float* x0, float* y0, float* x1, float* y1);
    static void SetViewport(MapView* view, int a, int b, int c, int d, int e);
    static void SetIconSize(MapView* view, float size);
    static void Flush(MapView* view);
    // Steps and draws the view's window of the map (recorded).
    static void Update(MapView* view, float dt);
    static void Draw(const MapView* view);

    int district = 0;
    float zoom = 1.0f;
    float centreX = 0.0f, centreZ = 0.0f;
    float boundMin = -128.0f, boundMax = 128.0f;
    float screenX = 0.0f, screenY = 0.0f;
    float extentX = 0.0f, extentY = 0.0f;
    float iconSize = 0.0f;
    const TextureEntry* texture = nullptr;
    int mode = 0;  // how the window shows the map (hostcore's)
};

class MapIconSet {
public:
    // `handle` gets the set's texture handle (the stand-in's: 1).
    static void Init(MapIconSet* set, int* handle, const void* texturePack, uint32_t size, const RouteGraph* routes);
    static void Term(MapIconSet* set);
    static void Update(MapIconSet* set, float dt);
    // One icon of picture `kind`; recorded with its position and colour.
    static void Draw(MapIconSet* set, int kind, uint32_t argb, float x, float y, float scale, float rotation);

    bool ready = false;
    int drawn = 0;  // icons drawn since Init
};

class MapGoalMarker {
public:
    static void Init(MapGoalMarker* marker, const RouteGraph* routes, MapView* view);
    static void Term(MapGoalMarker* marker);
    static void Show(MapGoalMarker* marker, int on);
    // The goal was reached: the marker plays its arrival and goes idle.
    static void Reach(MapGoalMarker* marker);
    static void Update(MapGoalMarker* marker, float dt);
    static void SetAlpha(MapGoalMarker* marker, int alpha);
    static bool IsIdle(const MapGoalMarker* marker);
    static void Draw(MapGoalMarker* marker);

    int shown = 0;
    int alpha = 255;
    float arrival = 0.0f;  // seconds of the arrival left
    MapView* view = nullptr;
};
