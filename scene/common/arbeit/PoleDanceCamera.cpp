#include "scene/common/arbeit/PoleDanceCamera.h"

bool PoleDanceCamera::IsMotionDone(const Camera& camera) {
    return camera.GetMotionLength() <= camera.GetMotionTime();
}
