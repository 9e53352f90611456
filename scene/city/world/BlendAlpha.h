// The opacity fader every town character owns: drives its figure's
// translucency towards a target, one step a frame by the frame's ticks.
#pragma once

class Figure;

namespace city {
class BlendAlpha {
public:
    BlendAlpha();
    virtual ~BlendAlpha();

    void Start(int mode, float target, float speed);
    // Reaches `target` from the current alpha in `ticks` display ticks.
    void StartOverTicks(int mode, unsigned ticks, float target);
    void Stop();
    // Sets the figure's translucency and opacity (and steps a running fade).
    void Apply();

    Figure* figure;
    float alpha;
    float target;
    float speed;
    int mode;
    bool enabled;
    bool running;
};
}  // namespace city
