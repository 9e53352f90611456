// One ingredient on a lane: it slides from the top of its lane to the
// counter in its lane's travel time, shows its catch window with a ring and
// an effect, and plays what happened to it (caught, wrong, cleared, missed).
#pragma once
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitItemModel.h"

class BurgerResource;

class BurgerItemModelBurger {
public:
    enum Phase { kFree = 0, kMoving = 1, kFinishing = 2 };
    // The catch window and its grade bounds, in progress along the lane.
    static constexpr float kWindowStart = 0.54f;
    static constexpr float kWindowEnd = 0.84f;

    BurgerItemModelBurger();
    virtual ~BurgerItemModelBurger();
    void Init(BurgerResource* res);
    void SetLane(int lane);
    void Start(int kind);
    // 1 caught, 2 cleared with its order, 3 the wrong ingredient.
    void Finish(int result);
    int GetGrade() const;
    void Update(float dt);
    void Draw();
    void Release();
    float GetProgress() const;

    BurgerResource* resource;
    ArbeitItemModel model;
    ArbeitEffectModel ring;
    ArbeitEffectModel result;
    int lane;
    int phase;
    int kind;
    bool missed;
    float duration;
    float remaining;

private:
    void UpdatePosition();
    void SetResultEffect(const char* name, bool once);
};
