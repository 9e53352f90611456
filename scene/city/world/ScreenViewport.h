// The town's 3D viewport: larger than the screen when zoomed in, shifted so
// that the focus point stays in view. One instance, made on first use.
#pragma once
#include "host/Types.h"

struct SceneMemoryAccess;

class ScreenViewport {
public:
    static ScreenViewport* Instance();
    static bool Exists();
    // Back to the plain screen, then deleted and forgotten.
    static void Destroy();

    void SetFocus(const Vector3& point, float zoom);
    // Graphics::SetViewport with the integer parts of the rectangle.
    void Apply() const;
    // The normalised screen position (x, -y of clip / W) of a world point
    // through the device's current view and projection; (0, 0) when W is 0.
    static void Project(const Vector3& world, Vector3* out);
    // The pixel position of a world point on the zoomed screen; (0, 0, 0)
    // when the point or the stored focus projects with W = 0.
    void WorldToScreen(Vector3* out, const Vector3& world) const;

    float centreX, centreY, width, height;
    Vector3 focus;
    float zoom;

private:
    friend struct ::SceneMemoryAccess;
    ScreenViewport();
};
