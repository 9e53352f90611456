// The pole dance's camera. Its end-of-motion test is shared with the
// passage camera, which holds the same host camera member.
#pragma once
#include "host/Camera.h"

class PoleDanceCamera {
public:
    // The camera motion has ended: its length is at most its time.
    static bool IsMotionDone(const Camera& camera);
};
