// hostcore's town stage: the background of one map angle (its pre-rendered
// views, models and objects), built from the angle's map pack. Objects of
// kind 2 are drawn through the town's draw list; the rest the stage draws.
//
// The map pack's stage entry is "<base>.stg" (base: GetMapFileName(1, ...)),
// optional: u32 object count, u32 not read, then 16-byte records {u32 kind,
// float x, y, z}; a count that overruns the entry is cut to what fits.
#pragma once
#include <cstdint>
#include <vector>

#include "host/DrawList.h"
#include "host/Types.h"

class PackReader;

class Stage {
public:
    Stage();
    virtual ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void Init();
    void Release();
    // Builds the angle's background from `pack` (bound to the map pack);
    // false when the pack is not bound.
    bool Load(int district, int variant, int angle, PackReader* pack);
    void Unload();
    void Update(const Vector3* eye, float dt);
    void ApplyParams();
    void Draw();
    void DrawLate();
    int ObjectCount(int kind) const;
    DrawObject* ObjectAt(int kind, int index) const;
    // The screen's focus and zoom (the pre-rendered views follow them).
    void SetView(const Vector3* focus, float zoom);
    // The 3D viewport the stage gives for the next frame after a view: its
    // corner from the screen's (centre less 2048) and its size, as floats.
    // hostcore works it out from the view; the stand-in holds the last
    // values set here (recorded), the whole screen at first.
    void SetViewport(float x, float y, float width, float height);
    const float* GetViewport() const { return viewport_; }
    // The angle built (-1 none).
    int GetAngle() const { return angle_; }

private:
    class Object;
    std::vector<Object*> objects_;
    int angle_ = -1;
    float viewport_[4] = {0.0f, 0.0f, 480.0f, 272.0f};
};
