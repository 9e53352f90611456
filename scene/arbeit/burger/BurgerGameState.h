// One burger shift, from the opening banner to the closing fade: the order
// cycle, lane moves and catches from the pad, a wage per catch, a life per
// miss, lives earned back by wages, and the end when the lives or the orders
// run out or the player quits.
#pragma once
#include "scene/arbeit/burger/BurgerOrderBalloon.h"
#include "scene/arbeit/burger/BurgerOrderList.h"
#include "scene/arbeit/burger/BurgerState.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class ArbeitSprite;

class BurgerGameState : public BurgerState {
public:
    enum Phase { kWaitFade, kGuide, kReady, kGo, kPlay, kEndBanner, kEndWait, kFadeOut };
    enum OrderStep { kNext, kLevelBanner, kOrderOpening, kServing };
    static constexpr int kLanes = 5;
    static constexpr int kLifeIcons = 4;

    explicit BurgerGameState(BurgerResource* res);
    ~BurgerGameState() override;
    // The first input handler: quit question, lane moves, catches.
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    int phase;
    int orderStep;
    bool showGuide;
    BurgerOrderBalloon balloon;
    BurgerOrderList orderList;
    ArbeitSprite* lifeIcons[kLifeIcons];
    ArbeitAddMoneySprite addMoney[kLanes];
    ArbeitMiniResultSprite grades[kLanes];
    ArbeitPreupMoneySprite preup;
    ArbeitCountMoneySprite count;
    ArbeitLifeUpSprite lifeUp;
    int lifePoints;
    int pendingWage;

private:
    void StartIntro();
    void StartOrder(bool first);
    void UpdateOrderCycle();
    void Score(int grade);
    void Miss(bool wrong);
    void AddLifePoints(int points, int lane);
    void Pay(int amount);
    void EndGame();
    int PlayerLane();
    void PlayCue(int cue, int slot = -1);
};
