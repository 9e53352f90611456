// The gelato gauge: up to five markers on a bar centred on the screen, a
// cursor sweeping it right and back for at most three passes, the bar
// shrinking after each pass, and one graded result per press of CIRCLE.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"

class ArbeitSprite;
class GelatoResource;

struct GaugeMarker {
    uint8_t active;
    uint8_t good;   // zone widths in pixels at zoom 1
    uint8_t great;
    uint8_t position;  // 0..8
    uint8_t big;
};

struct PressResult {
    int32_t grade;   // 0 not written, 1 miss, 2 good, 3 great, 4 perfect
    float distance;  // marker x - cursor x
    uint8_t marker;
    uint8_t big;
    float screenX;
};

class GelatoTimingControl {
public:
    static constexpr int kMarkers = 5;
    static constexpr int kMaxPasses = 3;
    static constexpr float kPerfectPixels = 3.0f;
    enum State { kIdle, kRunning, kShrinking, kFinishing };
    enum Grade { kNone, kMiss, kGood, kGreat, kPerfect };
    // The sprites, in the order they are made.
    enum SpriteIndex {
        kBar = 0,
        kPassBanner = 1,
        kGoodZones = 2,
        kGreatZones = kGoodZones + kMarkers,
        kIcons = kGreatZones + kMarkers,
        kCursors = kIcons + kMarkers,
        kMissMarks = kCursors + kMarkers,
        kSpriteCount = kMissMarks + kMarkers,
    };

    GelatoTimingControl();
    ~GelatoTimingControl();
    void Create(GelatoResource* res);
    void Release();
    // The markers of a run of pattern `pattern`; returns the cursor speed.
    float Prepare(uint8_t pattern, bool bigMarkers);
    void Start();
    void Press();
    void MoveCursor(float dt);
    void Update(float dt);
    void Draw();
    void Finish();
    bool IsIdle() const { return state == kIdle; }
    float GetCursorX();
    float LeftEnd() const { return 240.0f - 210.0f * zoom; }
    float RightEnd() const { return 240.0f + 210.0f * zoom; }
    // Position 0..7 whose running weight first exceeds r (0..99), else 8.
    static int PickPosition(const uint8_t weights[8], int r);
    int DrawPosition(uint8_t row);
    float Layout(float t, float fromZoom);
    Vector3 ScreenToWorld(const Vector3& screen) const;

    GelatoResource* resource;
    int state;
    float speed;
    float direction;
    float time;
    uint8_t passes;
    ArbeitEffectModel effect;
    GaugeMarker markers[kMarkers];
    uint8_t pressIndex;
    uint8_t markerCount;
    PressResult results[kMarkers];
    ArbeitSprite* sprites[kSpriteCount];
    float zoom;

private:
    float SpriteX(int index);
    void PlaceSprite(int index, float x);
    void ShowSprite(int index);
    void HideSprite(int index);
};
