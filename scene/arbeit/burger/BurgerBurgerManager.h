// The rules of the burger counter: five lanes of four ingredients, the
// customer's order, spawn waves, catches graded by how far an ingredient has
// travelled, ingredients of the order that got past, and the level moving
// after each order.
#pragma once
#include <cstdint>

#include "scene/arbeit/burger/BurgerItemModelBurger.h"

class BurgerResource;

class BurgerBurgerManager {
public:
    enum Phase { kIdle = 0, kServing = 1, kOrderDone = 2, kClearing = 3 };
    static constexpr int kLanes = 5;
    static constexpr int kPerLane = 4;
    static constexpr int kKinds = 6;

    struct KindSlot {
        uint8_t count;
        int status;  // 0 unset, 1 in the order, 2 not in it
    };

    BurgerBurgerManager();
    virtual ~BurgerBurgerManager();
    void Init(BurgerResource* res);
    void Release();
    void Draw();
    void NewOrder();
    void StartServing();
    void ClearOrder();
    void Update(float dt);
    // The grade of the ingredient caught in `lane`, -1 for a wrong one, 0 none.
    int Catch(int lane);
    bool IsWanted(int kind) const;
    int GetKindCount(int kind) const;
    int GetRemainingCount() const;
    int GetOrdersLeft() const { return ordersLeft; }
    int CountMissed() const;
    bool HasMissInLane(int lane) const;
    bool GetOrderLine(int line, int* kind, int* count) const;
    // Both draw the generator's raw 32-bit value (GetRandom()->Raw()).
    float RandomFloat(float a, float b);
    uint8_t RandomRange(uint8_t a, uint8_t b);

    int phase;
    float spawnTimer;
    int ordersLeft;
    int lastWantedLane;
    float spawnInterval;
    KindSlot kinds[kKinds];
    bool flawless;
    bool levelUpShown;
    bool levelDownShown;
    bool frozen;
    BurgerResource* resource;
    BurgerItemModelBurger items[kLanes][kPerLane];

private:
    void Spawn();
    void ShuffleKinds(int order[kKinds]);
    int PickWantedKind();
    int PickDecoyKind();
    bool WantedTimesCollide(const BurgerItemModelBurger& fresh, float margin) const;
    void ChangeLevel();
    void PlayCue(int cue);
};
