// A fighter model's opacity, set at once or faded over time.
#pragma once
#include <cstdint>

class Fighter;

class FighterFade {
public:
    void SetUp(Fighter* f);
    void Set(float value);
    void FadeTo(float target, float seconds);
    void Update(float frameStep);
    bool IsDone() const { return !fading; }
    float GetAlpha() const { return alpha; }

    Fighter* fighter = nullptr;
    float alpha = 1.0f;
    uint8_t fading = 0;
    float target = 0.0f;
    float rate = 0.0f;  // per tick
    // What the figure was told last.
    uint8_t translucent = 0;

private:
    void Apply(float value, bool seeThrough);
};
