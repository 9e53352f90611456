// The pole dance's two balloons: the request balloon above a seated customer
// (the wanted button inside a countdown ring, then a grade or miss mark) and
// the speech balloon through which a lost customer complains.
#pragma once
#include "host/TimerRing.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class PoleDanceResource;
class ArbeitSprite;

class PoleDanceCommandBalloon {
public:
    enum State { kHidden, kWaiting, kServed, kMissed };
    static constexpr int kCircleIcon = 16, kOtherIcon = 36;

    void Create(PoleDanceResource* res);
    void Destroy();
    void SetSeat(int seat);
    void Show(int button, float patience);
    // The grade of a service now: 2 with more than three quarters of the
    // patience left, 1 with more than half, else 0.
    int ShowHit();
    void ShowMiss();
    void Hide();
    void SetSelected(bool highlighted);
    void Update(float dt);
    void Draw();
    static int GradeFor(float patience, float elapsed);

    PoleDanceResource* resource = nullptr;
    ArbeitSprite* sprites[4] = {};
    ArbeitEffectModel effect;
    int seat = 0;
    TimerRing ring;
    float patience = 0.0f;
    ArbeitMiniResultSprite mark;
    int state = kHidden;
    float timer = 0.0f;

private:
    void PlaceEffect(const char* name);
};

class PoleDanceCommentBalloon {
public:
    enum State { kHidden, kOpening, kHolding, kClosing };
    void Create(PoleDanceResource* res);
    void Destroy();
    void Show(const char* text);
    void Update(float dt);
    void Draw();

    int state = kHidden;
    ArbeitSprite* sprite = nullptr;
    float timer = 0.0f;
};
