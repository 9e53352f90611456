// The photo booth's camera. Its projection setter is shared with the
// passage camera, which holds the same host camera member.
#pragma once
#include "host/Camera.h"

class StelboCamera {
public:
    // The camera's projection matrix to the renderer.
    static void ApplyProjection(const Camera& camera);
};
