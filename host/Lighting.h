// hostcore's lighting: light sets, the heat light of a hot stage and the
// ground probe that finds the plane under a position (for shadows).
#pragma once
#include "host/Graphics.h"
#include "host/SharedPtrFwd.h"
#include "host/Types.h"

class DirectionalLight;

// A scene's lights: up to four directional lights by slot, lit around a
// position between Begin and End.
class LightSet {
public:
    static constexpr int kSlots = 4;
    LightSet();
    ~LightSet();
    // A copy shares the lights of the set copied.
    LightSet(const LightSet& other);
    LightSet& operator=(const LightSet& other);
    void Prepare(int count);
    void Begin(int lightReference);
    void Begin(const Vector3* position);
    void End();
    // Every slot emptied.
    void Clear();
    // The light of `slot` (0..3; others are ignored); the set shares it.
    void AddLight(int slot, const boost::shared_ptr<DirectionalLight>& light);
    // The light of `slot`, null when empty or outside 0..3.
    DirectionalLight* GetLight(int slot) const;
    int Count() const;

private:
    // The shared lights by slot, made once with the set.
    struct Slots;
    Slots* slots_;
};

// One directional light of the renderer's four: its number (0..3) and
// hostcore's light value, where it points and its three colours; Apply
// hands it to the renderer (the caller enables its state).
class DirectionalLight {
public:
    void SetNumber(int number, int value);
    void SetDirection(const Vector3* direction);
    void SetColours(ColorArgb colour1, ColorArgb colour2, ColorArgb colour3);
    void Apply();
    int number() const { return number_; }
    const Vector3& direction() const { return direction_; }

private:
    int number_ = 0;
    Vector3 direction_{0.0f, 0.0f, 1.0f};
};

class HeatLight {
public:
    void Begin(int level, LightSet* lights, const Vector3* facing);
    void End();
};

class GroundProbe {
public:
    void Query(const Vector3* position);
    // Whether the last query found ground (the stand-in answers no unless a
    // test sets "GroundProbe::Found").
    bool Found();
    float Intensity();
    const ::Plane* Plane() const { return &plane_; }

private:
    ::Plane plane_ = {0.0f, 1.0f, 0.0f, 0.0f};
};

// The town stage's light that characters are lit by while they draw.
namespace StageLight {
void SetPosition(const Vector3* position);
void Begin();
void End();
}  // namespace StageLight
