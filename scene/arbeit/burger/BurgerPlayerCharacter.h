// The player behind the counter: slides between the five lanes at eight lane
// widths a second, stopping exactly on the target lane, and swings at the
// ingredients while the order is served.
#pragma once
#include "scene/common/arbeit/ArbeitCharacter.h"

class BurgerResource;

class BurgerPlayerCharacter {
public:
    enum MotionState { kStanding = 0, kSliding = 1 };
    static constexpr int kFigureType = 12;
    static constexpr float kSlideSpeed = 8.0f;  // lanes per second

    BurgerPlayerCharacter();
    virtual ~BurgerPlayerCharacter();
    void Create(BurgerResource* res);
    void Release();
    void SetTargetLane(int lane);
    float GetLanePosition();
    void SetLanePosition(float lane);
    int CompareLane();
    void StartServing();
    void PlayCatch();
    void EndServing(bool flawless);
    void Update(float dt);
    void Draw();

    int motionState;
    BurgerResource* resource;
    ArbeitCharacter figure;
    int targetLane;
    bool serving;

private:
    MotionRef FindMotion(const char* name);
};
