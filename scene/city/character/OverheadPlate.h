// The name plate over a player's head in a network session: a tinted
// background, a gauge and a name of up to nine characters, fading out
// between 500 and 755 units from the camera and shown only within 80
// degrees of the view.
#pragma once
#include <cstdint>

#include "host/Types.h"

class GaugeBar;

namespace city {

class OverheadPlate {
public:
    static constexpr int kNameLength = 9;
    static constexpr float kFadeStart = 500.0f, kMaxAngle = 80.0f, kMinWidth = 70.0f;
    static constexpr uint32_t kDefaultColour = 0x8888FF33u;  // ARGB

    OverheadPlate() = default;
    ~OverheadPlate();
    OverheadPlate(const OverheadPlate&) = delete;
    OverheadPlate& operator=(const OverheadPlate&) = delete;

    void Init();
    void Release();
    void SetWorldPosition(float x, float y, float z) { world = Vector3{x, y, z}; }
    // `eye` and `target` the camera's position and the point it looks at
    // (null: no camera, only the anchor is projected).
    void Update(const Vector3* eye, const Vector3* target, float dt);
    void Draw();
    float GetWidth() const;
    void SetName(const uint16_t* text);
    void SetGaugeValues(int a, int b, int c);
    void SetColour(uint32_t argb) { colour = argb; }
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }
    // The anchor's height above the character for a camera `distance` away.
    static float AnchorRise(float distance);
    // 255 within 500 units, 0 from 755 on.
    static int Fade(float distance);

    uint16_t name[kNameLength + 1] = {};
    Vector3 world{0.0f, 0.0f, 0.0f};
    Vector3 screen{0.0f, 0.0f, 0.0f};
    uint32_t colour = kDefaultColour;
    GaugeBar* gauge = nullptr;
    uint8_t enabled = 1;
    uint8_t visible = 0;
    uint8_t fade = 0;
};
}  // namespace city
