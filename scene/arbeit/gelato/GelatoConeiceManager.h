// The customer's cone: it slides in and out, takes the gauge's press results
// from a queue, lets the tool scoop and drops each scoop onto the stack with
// its landing effects. The queue lets the gauge run ahead of the animation.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitItemModel.h"

class GelatoResource;

struct ScoopRecord {
    int32_t kind;      // 0 empty slot, 1 miss, 2 good, 3 great, 4 perfect
    float sideOffset;  // +-100 for a miss, 0 for a hit
    uint8_t big;
    float screenX;  // where the hit marker was on screen
};

class GelatoItemModelIce {
public:
    GelatoItemModelIce();
    void Init(GelatoResource* res);
    // Flavour f's scoop: "iar003_03".."iar003_10", big ones 13..20.
    void Create(int flavour, bool big);
    void Release();

    GelatoResource* resource;
    ArbeitItemModel model;
    uint8_t shown;
    int flavour;
    bool isBig;
};

class GelatoItemModelCone {
public:
    GelatoItemModelCone();
    void Create(GelatoResource* res);
    void Release();

    ArbeitItemModel model;
    uint8_t shown;
};

class GelatoConeiceManager {
public:
    static constexpr int kQueueSlots = 32;
    static constexpr int kStack = 20;
    enum State {
        kAway,
        kMovingIn,
        kIdle,
        kWaitTool,
        kMovingOut,
        kFallPerfect,
        kFallGreat,
        kFallGood,
        kFallMiss,
    };
    struct Entry {
        GelatoItemModelIce normal;
        GelatoItemModelIce big;
        uint8_t isBig;
        float sideOffset;
        float drop;
    };

    GelatoConeiceManager();
    ~GelatoConeiceManager();
    void Create(GelatoResource* res);
    void Release();
    void Update(float dt);
    void Draw();
    void ResetStack();
    void Enqueue(const ScoopRecord& record);
    void MoveIn(bool fromLeft, float screenX);
    void MoveOut();
    bool IsMovingIn() const { return state == kMovingIn; }
    bool IsIdle() const { return queue[readPos].kind == 0 && state == kIdle; }
    bool IsMovingOut() const { return state == kMovingOut; }
    int GetCount() const { return count; }
    // How far the settled scoops above the fifth sink the stack.
    float ComputeSink() const;
    // The world x under a screen x on the cone's plane.
    float ScreenToWorldX(float screenX) const;
    // The stacked position of the top scoop.
    Vector3 TopPosition() const;

    GelatoResource* resource;
    ScoopRecord queue[kQueueSlots];
    int readPos;
    int writePos;
    Entry stack[kStack];
    GelatoItemModelCone cone;
    Vector3 conePosition;
    Vector3 stackOffset;
    ArbeitEffectModel effectA;
    ArbeitEffectModel effectB;
    ArbeitEffectModel effectC;
    int state;
    float time;
    int count;
    Vector3 moveTarget;
    Vector3 moveStart;
    float moveDuration;

private:
    void Land(int state, const ScoopRecord& record);
    void PlayLandingEffects();
    void MoveCone();
    int ScoopsPerOrder() const;
    bool IsSpecial() const;
};
