// The full-screen black cover every job state draws last. It lives in the
// job resource, so a state that fades out hands a covered screen to the next
// state, which fades in. States: 0 fading out (value rising), 1 covered,
// 2 fading in (value falling), 3 clear.
#pragma once
#include "host/FadeQuad.h"

class ArbeitScreenFader {
public:
    ArbeitScreenFader();
    ~ArbeitScreenFader();
    void Update(float dt);
    // Start a fade-out (from clear) or a fade-in (from covered).
    void StartFadeOut();
    void StartFadeIn();
    // The cover as the last draw of a frame: alpha from the value, blending on.
    void Draw();

    float speed;
    float value;
    float min, max;
    FadeQuad quad;
    int state;
};
