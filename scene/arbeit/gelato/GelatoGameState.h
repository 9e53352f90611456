// One shift at the gelato stand: customers one by one, a gauge run for the
// scoops of each order, tips, lives, combo and comments, and the end when
// the last customer is served, the last life is lost or the player quits.
#pragma once
#include "scene/arbeit/gelato/GelatoBalloons.h"
#include "scene/arbeit/gelato/GelatoState.h"
#include "scene/arbeit/gelato/GelatoTimingControl.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class ArbeitSprite;

class GelatoGameState : public GelatoState {
public:
    enum Phase { kWaitFade, kGuide, kStartBanner, kStartBanner2, kPlaying, kEndBanner, kWaitQuiet, kFadeOut };
    enum PlayState { kNewCustomer, kConeIn, kGauge, kGaugeOver, kOrderOver, kConeOut };
    static constexpr int kLifeIcons = 4;
    static constexpr int kMarkers = GelatoTimingControl::kMarkers;

    explicit GelatoGameState(GelatoResource* res);
    ~GelatoGameState() override;
    // The first input handler: quit question and presses on the gauge.
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    void FinishShift();
    void StartRound();
    void EndOrder();
    void AwardTip(const PressResult& result);
    void AddLifeProgress(int tip);
    void BankTips(int amount);
    void ShowScoopsLeft(int placed);

    int state;
    int playState;
    bool firstTime;
    GelatoOrderBalloon orderBalloon;
    GelatoCommentBalloon commentBalloon;
    ArbeitSprite* lifeIcons[kLifeIcons];
    ArbeitAddMoneySprite tipPopups[kMarkers];
    ArbeitMiniResultSprite gradeMarks[kMarkers];
    ArbeitPreupMoneySprite pendingDisplay;
    ArbeitCountMoneySprite tipCounter;
    ArbeitLifeUpSprite lifeUp;
    int lifeProgress;
    int pendingTips;
    int placed;
    uint8_t resultsRead;
    uint8_t greatStreak;
    uint8_t normalSinceSpecial;
    // The digits the scoops-left counter shows (-1: none, -2: not set yet).
    int shownOnes;
    int shownTens;

private:
    void StartBanner();
    void UpdatePlay(float dt);
    void HandleResult();
    void CustomerComment();
    void Comment(int mood, int line);
    void PlayCue(int cue, int slot = -1);
    void Restart(ArbeitSprite* s);
};
