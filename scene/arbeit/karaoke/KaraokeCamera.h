// The karaoke job's perspective camera; here only the two setters that hand
// its matrices to the graphics device (the roulette camera uses them).
#pragma once
#include "host/Camera.h"

class KaraokeCamera : public Camera {
public:
    void ApplyProjection();
    void ApplyView();
};
