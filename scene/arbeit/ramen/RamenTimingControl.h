// The ramen gauge of one bowl: a 446-pixel bar with three targets, a cursor
// that sweeps it left to right in a set time, and each press judged against
// the first target not yet judged.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"

class ArbeitSprite;
class RamenResource;

class RamenTimingControl {
public:
    enum State { kIdle, kSlideIn, kReady, kRunning, kSlideOut };
    static constexpr int kTargets = 3;
    static constexpr int kSpriteCount = 18;
    static constexpr float kLeft = 17.0f;
    static constexpr float kRight = 463.0f;
    static constexpr float kWidth = 446.0f;
    static constexpr float kKindShift = 24.777779f;
    static constexpr int kSweepCue = 83;

    RamenTimingControl();
    ~RamenTimingControl();
    void Create(RamenResource* res);
    void Destroy();
    void Draw();
    void SetTarget(int slot, int outer, int middle, int kind);
    void Show();
    void Start(float sweepTime);
    void Update(float dt);
    // 0 nothing judged, -1 a miss, 1..3 the grade; `pos` where the press was.
    int Judge(Vector3* pos);
    int CountJudged() const;
    bool AllHit() const;
    bool AllPerfect() const;
    bool AllGood() const;
    float GetCursorOffset();
    void StopSound();
    void ResumeSound();
    void SetPaused(bool on);
    // Offset of target j's centre from the gauge's left end.
    float CentreOf(int j) const;
    static float TargetCentre(int j);

    RamenResource* resource;
    int results[kTargets];
    int state;
    float sweepTime;
    int8_t kind[kTargets];
    int8_t outer[kTargets];
    int8_t middle[kTargets];
    float time;
    bool passedThisFrame;
    Vector3 missPosition;
    ArbeitEffectModel effects[kTargets];
    int soundHandle;
    bool paused;
    ArbeitSprite* sprites[kSpriteCount];

private:
    enum Sprite { kBody = 0, kOuter = 1, kMiddle = 4, kFrame = 7, kMarker = 8, kCursor = 11, kPress = 12, kMissMark = 15 };
    Vector3 PositionOf(int sprite);
    void MoveTo(int sprite, const Vector3& at);
    void MoveX(int sprite, float x);
    void AlignParts();
    void SetEffect(int j, const char* name);
    Vector3 ScreenToWorld(const Vector3& p) const;
    void StartSound();
    void TraceWindowEntered(float from, float to) const;
    void Slide(const Vector3& from, const Vector3& to);
};

// The press window of a special move: for `specialTime` seconds every press
// counts.
class RamenSpecialControl {
public:
    enum State { kIdle, kPreparing, kReady, kPressing, kEnding };

    RamenSpecialControl();
    ~RamenSpecialControl();
    void Create(RamenResource* res);
    void Destroy();
    void Prepare();
    void Start();
    bool Press(Vector3* pos, int* count);
    int GetPressCount() const { return pressCount; }
    void Update(float dt);
    void Draw();

    RamenResource* resource;
    ArbeitSprite* sprite;
    int state;
    float time;
    int pressCount;
};

// The soul that flies from a good press to the middle of the screen along a
// cubic Hermite curve.
class RamenSoulEffect {
public:
    RamenSoulEffect();
    ~RamenSoulEffect();
    void Init(RamenResource* res);
    void Release();
    void Start(const Vector3& from, const Vector3& to);
    void Update(float dt);
    bool IsActive() const { return effect.visible != 0; }
    static Vector3 Hermite(const Vector3& p0, const Vector3& t0, const Vector3& p1, const Vector3& t1, float s);

    RamenResource* resource;
    ArbeitEffectModel effect;
    Vector3 p0, t0, p1, t1;
    float s;

private:
    Vector3 ScreenToWorld(const Vector3& p) const;
};
