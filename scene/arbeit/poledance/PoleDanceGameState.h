// The playing part of the pole dance (state 2): the intro banners, the play
// clock, walking and serving, the bookkeeping of successes, misses, lives,
// combo and tips, and the choice of what follows: a level-up dance, the
// service dance of a cleared game or the game over.
#pragma once
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class PoleDanceGameState : public PoleDanceState {
public:
    enum Step {
        kWaitFadeIn, kWaitCentre, kWaitReady, kGoal, kWaitGoal, kWaitLevelUp, kWaitStart, kWaitStart2, kPlay,
        kWaitEnd, kWaitIdle, kFadeOut
    };
    static constexpr int kQuitQuestion = 0;

    explicit PoleDanceGameState(PoleDanceResource* res);
    ~PoleDanceGameState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    void OnServed(int tip, int grade);
    void OnLost(bool wrongButton);
    void BankTips(int amount);
    void EndPlay();
    void OnTimeUp();
    void ShowTime(float oldTime, float newTime);
    // One frame of play (sub-state 8).
    void Play(float dt);

    int subState;
    int nextState;
    ArbeitCountMoneySprite countMoney;
    ArbeitPreupMoneySprite preup;
    ArbeitCountComboSprite comboSprite;
    bool hudShown;
    float commentClock;
    PoleDanceCommentBalloon comment;
    int pendingTips;
    ArbeitEffectModel crowdEffect;

private:
    static void OnCustomerEvent(PoleDanceCustomerManager* m, void* user, int kind, int value, int grade);
    void PlayAnim(int hud, int anim);
    bool Stopped(int hud);
    void SetDigits(int hud, int value, int onesBase, int tensBase, bool hideZeroTens);
};
