/*
 * Zooms the 3D picture around a chosen world point and maps world points to pixels of the zoomed
 * picture. SetFocus turns the point and the zoom into a stored rectangle, Apply hands that
 * rectangle to Graphics, and WorldToScreen repeats the shift for single points. Projection reads
 * the view-projection matrix current at the call, so the camera has to be set before SetFocus or
 * WorldToScreen.
 */
#include "scene/city/world/ScreenViewport.h"

#include "host/Graphics.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
ScreenViewport* g_viewport = nullptr;

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// Clip coordinates of a world point; false when W is 0.
bool Clip(const Vector3& world, float out[4]) {
    Matrix4 m;
    Graphics::GetViewProjection(&m);
    Graphics::TransformPoint(&m, &world, out);
    return out[3] != 0.0f;
}
}  // namespace

ScreenViewport::ScreenViewport()
    : centreX(2048.0f), centreY(2048.0f), width(480.0f), height(272.0f), focus{0, 0, 0}, zoom(1.0f) {}

ScreenViewport* ScreenViewport::Instance() {
    if (!g_viewport) g_viewport = SceneNew<ScreenViewport>();
    return g_viewport;
}
bool ScreenViewport::Exists() { return g_viewport != nullptr; }

void ScreenViewport::Destroy() {
    if (!g_viewport) return;
    g_viewport->centreX = g_viewport->centreY = 2048.0f;
    g_viewport->width = 480.0f, g_viewport->height = 272.0f;
    SceneDelete(g_viewport);
    g_viewport = nullptr;
}

void ScreenViewport::Project(const Vector3& world, Vector3* out) {
    float c[4];
    // A point with W = 0 (in the camera's plane) has no screen position:
    // the centre is given rather than a division by zero.
    if (!Clip(world, c)) {
        *out = Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    *out = Vector3{c[0] / c[3], -(c[1] / c[3]), 0.0f};
}

void ScreenViewport::SetFocus(const Vector3& point, float newZoom) {
    Vector3 p;
    Project(point, &p);
    const float z = newZoom > 1.0f ? newZoom : 1.0f;
    // Moving the centre against the focus keeps the point where it was unzoomed: at zoom 2 with
    // p.x = 0.5 the centre becomes 1928, and half of the 480 half-width puts the point at 2168,
    // 120 right of 2048 as before. The clamp keeps the enlarged rectangle covering the screen when
    // the point lies outside the view.
    centreX = float(2048 - int((z - 1.0f) * 240.0f * Clamp1(p.x)));
    centreY = float(2048 - int((z - 1.0f) * 136.0f * Clamp1(p.y)));
    width = z * 480.0f;
    height = z * 272.0f;
    zoom = z;
    focus = point;
}

void ScreenViewport::Apply() const { Graphics::SetViewport(int(centreX), int(centreY), int(width), int(height)); }

void ScreenViewport::WorldToScreen(Vector3* out, const Vector3& world) const {
    float c[4], f[4];
    if (!Clip(world, c) || !Clip(focus, f)) {
        *out = Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    const float sx = c[0] / c[3] * zoom, sy = -(c[1] / c[3]) * zoom;
    const float d = (zoom > 1.0f ? zoom : 1.0f) - 1.0f;
    // With the focus at 0.5 and zoom 2, sx is 1 and shiftX is 120, so the focus lands on pixel
    // 360, the same as without zoom.
    const float shiftX = 240.0f * d * (f[0] / f[3]), shiftY = 136.0f * d * (-(f[1] / f[3]));
    *out = Vector3{(sx + 1.0f) * 240.0f - shiftX, (sy + 1.0f) * 136.0f - shiftY, 0.0f};
}
