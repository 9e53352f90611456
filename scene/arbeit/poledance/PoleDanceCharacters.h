// The pole dance's figures: the waiter the player walks along the counter,
// the dancer on the stage, the background audience, and the five counter
// seats with their customers.
#pragma once
#include <cstdint>

#include "host/Motion.h"
#include "scene/arbeit/poledance/PoleDanceBalloons.h"
#include "scene/common/arbeit/ArbeitCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class PoleDanceResource;

MotionRef PoleDanceMotion(PoleDanceResource* res, const char* name);

class PoleDancePlayerCharacter {
public:
    static constexpr float kWalkSpeed = 8.0f;  // seats a second

    void Create(PoleDanceResource* res);
    void Release();
    void SetTarget(int seat);
    int GetTarget() const { return target; }
    float GetSeatValue();
    int GetSeat() { return int(GetSeatValue() + 0.5f); }
    bool IsAtCentre() { return GetSeatValue() == 2.0f; }
    void HitReaction();
    void ServeMotion();
    void Update(float dt);
    void Draw();

    int walking = 0;
    PoleDanceResource* resource = nullptr;
    ArbeitCharacter figure;
    int target = 2;
    ArbeitEffectModel hitEffect;

private:
    void SetSeatValue(float seat);
};

class PoleDanceDancerCharacter {
public:
    void Create(PoleDanceResource* res);
    void Release() { figure.ReleaseFigure(); }
    void SetLoopMotion(const char* name, float blend);
    void PlayMotion(const char* name, float blend);
    void Update(float dt) { figure.Update(dt); }
    void Draw();

    ArbeitCharacter figure;
    PoleDanceResource* resource = nullptr;
};

class PoleDanceOtherCharacter {
public:
    void Create(PoleDanceResource* res, int row, int place, int entry);
    void Release() { figure.ReleaseFigure(); }
    void SetWaitMotion();
    void Update(float dt) { figure.Update(dt); }
    void Draw();

    PoleDanceResource* resource = nullptr;
    ArbeitCharacter figure;
};

class PoleDanceCustomerCharacter;
typedef void (*PoleDanceTimeoutFn)(PoleDanceCustomerCharacter* customer, void* user);

class PoleDanceCustomerCharacter {
public:
    enum State { kFree, kArriving, kWaiting, kReturning, kServed, kServedEffect, kLeaving };
    // A button no service button has: a fill customer is never served.
    static constexpr int kNoButton = 1;

    void Create(PoleDanceResource* res, int figureSlot, PoleDanceTimeoutFn fn, void* user);
    void Release();
    void SetSeat(int seat, bool show);
    bool IsFree() const { return state == kFree; }
    bool IsWaiting() const { return state == kWaiting; }
    int GetButton() const { return button; }
    void Arrive(int button, float patience);
    int Serve();
    void LeaveAngry();
    void ReturnToIdle();
    void Reset();
    void SetFillFlag() { fill = true; }
    void Update(float dt);
    void Draw();
    void DrawBalloon() { balloon.Draw(); }

    PoleDanceResource* resource = nullptr;
    int state = kFree;
    float patience = 3.0f;
    ArbeitCharacter figure;
    ArbeitEffectModel servedEffect, leftArm, rightArm, head;
    int seat = 0;
    float clock = 0.0f;
    bool fill = false;
    PoleDanceTimeoutFn listener = nullptr;
    void* listenerUser = nullptr;
    PoleDanceCommandBalloon balloon;
    int button = 0;

private:
    void FadeBillboards();
    bool OneShotEnded() const { return !figure.IsMotionPlaying(); }
};

// kind 1 served (value the tip, grade 0..2), kind 0 lost (value 1 after a
// wrong button, 0 after a timeout).
class PoleDanceCustomerManager;
typedef void (*PoleDanceCustomerFn)(PoleDanceCustomerManager* manager, void* user, int kind, int value, int grade);

class PoleDanceCustomerManager {
public:
    static constexpr int kSeats = 5;
    enum Kind { kLost = 0, kServedKind = 1 };

    void Create(PoleDanceResource* res);
    void Destroy();
    void Update(float dt);
    void UpdateSpawning(float dt);
    void OnButton(int seat, int button);
    void DrawCustomers();
    void DrawHud();
    void FillSeats();
    void ClearAll();
    void MoveToShowPositions();
    bool IsLevelUp() const { return levelUp; }
    void SetListener(PoleDanceCustomerFn fn, void* user) { listener = fn, listenerUser = user; }
    int CountFree() const;
    // The customer type of a draw r (0..99) under type mix `mix`: the first
    // of types 1..11 whose running percentage exceeds r, else 12.
    int DrawType(uint8_t mix, int r) const;
    void AddLifeMoney(int seat, int amount);
    void CustomerLeaves(int seat, bool wrong);

    PoleDanceCustomerCharacter customers[kSeats];
    PoleDanceResource* resource = nullptr;
    bool levelUp = false;
    ArbeitAddMoneySprite tipPops[kSeats];
    ArbeitLifeUpSprite lifeUp;
    float spawnClock = 0.0f;
    PoleDanceCustomerFn listener = nullptr;
    void* listenerUser = nullptr;

private:
    static void OnTimeout(PoleDanceCustomerCharacter* customer, void* user);
};
