// The screen's zoom and pan over the 3D camera: a focus point near the
// followed character with an eased horizontal correction, the area's base
// zoom, a script zoom-in and a distance term, handed to the screen viewport
// and the background stage every frame.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
class CharacterBase;

// Eases a value towards a target inside a range, one step a frame.
struct EaseFollower {
    float value, target, start, mid;
    float acceleration, speed, step, maximumSpeed;
    float rangeMin, rangeMax;

    void Reset(bool resetTuning);
    void SetRange(float a, float b);
    void SetTarget(float t);
    void Step();
};

// A typed view over a pack entry of rows: a 32-bit row count, a word, then
// the rows.
template <class Row>
class CCsvDataPack {
public:
    explicit CCsvDataPack(const void* entry = nullptr, uint32_t size = 0) { Bind(entry, size); }
    virtual ~CCsvDataPack() {}
    virtual int32_t RowKey(int) const { return -1; }
    void Bind(const void* entry, uint32_t size);
    int Count() const { return int(count_); }
    // Row i (null when outside the rows).
    const uint8_t* RowAt(int i) const { return i >= 0 && uint32_t(i) < count_ ? rows_ + Row::kSize * i : nullptr; }

private:
    const uint8_t* rows_ = nullptr;
    uint32_t count_ = 0;
};

// A camera-speed row: key, pan acceleration per second, pan maximum speed, a word.
struct CameraSpeedT {
    static constexpr uint32_t kSize = 16;
};

class CCsvDataPack_CameraSpeed : public CCsvDataPack<CameraSpeedT> {
public:
    using CCsvDataPack<CameraSpeedT>::CCsvDataPack;
    int32_t RowKey(int i) const override;
};

class CameraAdjust {
public:
    static constexpr uint32_t kSpeedEntryKey = 0x0C7483CEu;
    static constexpr float kZoomIn = 0.6f;

    CameraAdjust();
    virtual ~CameraAdjust();

    void Setup(CharacterBase* character, const void* speedEntry, uint32_t size);
    void StartZoom(CharacterBase* character);
    void EndZoom();
    void Update(float dt);
    // The leave hook holds nothing to release.
    void Release() {}

    int state;
    CharacterBase* owner;
    CharacterBase* followed;
    bool enabled;
    bool distanceZoom;
    float height;
    EaseFollower pan;
    const void* speedEntry;
    int32_t speedKey;
    float speedAcceleration;
    float speedMaximum;
    uint32_t speedWord;
    Vector3 focus;
    float baseZoom;
    float zoomOffset;
    float zoomTarget;
    float zoomSpeed;

private:
    bool StepZoom(float dt);
    void BasePoint(Vector3* out) const;
    void Pan(float dt);
    void Hold();
};
}  // namespace city
