// hostcore's health gauge widget: a bar of health against its maximum with
// the level beside it, drawn at a screen position.
#pragma once

class GaugeBar {
public:
    GaugeBar();
    virtual ~GaugeBar();
    GaugeBar(const GaugeBar&) = delete;
    GaugeBar& operator=(const GaugeBar&) = delete;
    void Init();
    void Release();
    void Update(float dt);
    void Draw();
    void SetValues(int health, int maximum, int level);
    // Health, maximum and level from the player record.
    void SetFromPlayer();
    void SetPosition(float x, float y);
    // The drawn width in pixels (the stand-in's bar is 60 wide) and the
    // alpha the next draws use (0..255).
    float GetWidth() const { return 60.0f; }
    void SetAlpha(int value) { alpha = value; }

    int health = 0;
    int maximum = 0;
    int level = 0;
    float x = 0.0f, y = 0.0f;
    int alpha = 255;
};
