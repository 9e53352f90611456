// The karaoke job's fixed perspective camera. A screen point (x, y) lies at
// view-space ((x - 240) x 0.02, (136 - y) x 0.02, -10) with it, which is
// where the notes' hit effects are placed. The roulette uses the two matrix
// setters too.
#pragma once
#include "host/Camera.h"

class KaraokeCamera : public Camera {
public:
    void Setup();
    void Term() {}
    void Update(float dt);
    void ApplyProjection();
    void ApplyView();
    const Matrix4* GetViewMatrix() const { return &view; }
};
