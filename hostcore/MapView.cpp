/*
 * Holds what the map screen shows: a view with centre, zoom and bounds, a set of icons and a goal
 * marker. Most methods store a value or record the call; WorldToMap and GetRect do the arithmetic,
 * the first placing a world point on the screen, the second finding which part of the district map
 * is in view. Both divide world units by 10 and turn z round, so a larger z gives a smaller y.
 */
#include "host/MapView.h"

#include "host/Layout.h"
#include "host/Trace.h"

void MapView::SetCentre(MapView* view, float x, float z, float extent) {
    view->centreX = x;
    view->centreZ = z;
    view->extentX = view->extentY = extent;
}
void MapView::SetZoom(MapView* view, float zoom) {
    HOST_CALL(zoom);
    view->zoom = zoom;
}
void MapView::SetDistrict(MapView* view, int district) {
    HOST_CALL(district);
    view->district = district;
}
void MapView::SetTexture(MapView* view, const TextureEntry* texture) { view->texture = texture; }
void MapView::ReleaseTexture(MapView* view) { view->texture = nullptr; }
// With zoom 2 and factor 1 the scale is 0.2: for a centre of (100, 50) at screen (320, 240), the
// point (150, 100) lands at (330, 230).
void MapView::WorldToMap(const MapView* view, float* outX, float* outY, float x, float z, float factor) {
    const float scale = view->zoom * factor / 10.0f;
    *outX = view->screenX + (x - view->centreX) * scale;
    *outY = view->screenY - (z - view->centreZ) * scale;
}
// Gives the window as fractions of the map. With bounds -100 to 100, centre 0, extent 400 and zoom
// 2, half is 10 and x runs from 0.45 to 0.55. Results are not clamped, so near an edge they can
// leave 0 to 1; bounds without a span give the whole map.
void MapView::GetRect(const MapView* view, float* x0, float* y0, float* x1, float* y1) {
    // The district map spans the bounds; the window is the extent around the centre.
    const float span = view->boundMax - view->boundMin;
    // A zoom of 0 or less would spoil the division; half is then 0 and the window shrinks to the
    // centre.
    const float half = view->zoom > 0.0f ? view->extentX / (2.0f * view->zoom * 10.0f) : 0.0f;
    *x0 = span > 0.0f ? (view->centreX / 10.0f - half - view->boundMin) / span : 0.0f;
    *y0 = span > 0.0f ? (-view->centreZ / 10.0f - half - view->boundMin) / span : 0.0f;
    *x1 = span > 0.0f ? (view->centreX / 10.0f + half - view->boundMin) / span : 1.0f;
    *y1 = span > 0.0f ? (-view->centreZ / 10.0f + half - view->boundMin) / span : 1.0f;
}
void MapView::SetViewport(MapView*, int a, int b, int c, int d, int e) { HOST_CALL(a, b, c, d, e); }
void MapView::SetIconSize(MapView* view, float size) { view->iconSize = size; }
void MapView::Flush(MapView*) { HOST_CALL(); }
void MapView::Update(MapView* view, float dt) { HOST_CALL(dt, view->district, view->mode); }
void MapView::Draw(const MapView* view) {
    HOST_CALL(view->district, view->texture ? int64_t(view->texture->Key()) : int64_t(0), view->screenX, view->screenY);
}

void MapIconSet::Init(MapIconSet* set, int* handle, const void* texturePack, uint32_t size, const RouteGraph*) {
    HOST_CALL(texturePack, size);
    set->ready = true;
    set->drawn = 0;
    // The handle is optional and gets a fixed 1.
    if (handle) *handle = 1;
}
void MapIconSet::Term(MapIconSet* set) {
    HOST_CALL();
    set->ready = false;
}
void MapIconSet::Update(MapIconSet*, float) {}
void MapIconSet::Draw(MapIconSet* set, int kind, uint32_t argb, float x, float y, float scale, float rotation) {
    HOST_CALL(kind, argb, x, y, scale, rotation);
    // Counts the icons drawn since Init; Term leaves the count.
    ++set->drawn;
}

void MapGoalMarker::Init(MapGoalMarker* marker, const RouteGraph*, MapView* view) {
    *marker = MapGoalMarker();
    marker->view = view;
}
void MapGoalMarker::Term(MapGoalMarker* marker) { marker->view = nullptr; }
void MapGoalMarker::Show(MapGoalMarker* marker, int on) { marker->shown = on; }
// Hides the marker and starts a countdown from 1 that Update runs down; IsIdle is true again once
// it reaches 0. With a dt of 0.25 that takes four updates.
void MapGoalMarker::Reach(MapGoalMarker* marker) {
    HOST_CALL();
    marker->shown = 0;
    marker->arrival = 1.0f;
}
void MapGoalMarker::Update(MapGoalMarker* marker, float dt) {
    if (marker->arrival > 0.0f) marker->arrival = marker->arrival > dt ? marker->arrival - dt : 0.0f;
}
void MapGoalMarker::SetAlpha(MapGoalMarker* marker, int alpha) { marker->alpha = alpha; }
bool MapGoalMarker::IsIdle(const MapGoalMarker* marker) { return marker->arrival <= 0.0f; }
void MapGoalMarker::Draw(MapGoalMarker* marker) { HOST_CALL(marker->shown, marker->alpha); }
