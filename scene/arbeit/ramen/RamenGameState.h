// One ramen shift: for every bowl a gauge of three targets set up from the
// level, presses judged and paid, lives lost on misses, level and soul level
// raised and lowered, and the special move when the soul level is full; the
// end when the orders or the lives run out or the player quits.
#pragma once
#include "scene/arbeit/ramen/RamenCharacters.h"
#include "scene/arbeit/ramen/RamenTimingControl.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"
#include "scene/common/arbeit/ArbeitState.h"

class ArbeitSprite;
class RamenResource;

// The ramen's base of its own states: the guide on the ramen's guide layout.
class RamenState : public ArbeitState {
public:
    explicit RamenState(RamenResource* res);
    ~RamenState() override;
    void Enter() override;
    void Leave() override;

    RamenResource* res;
};

class RamenGameState : public RamenState {
public:
    enum ServeStep { kNone, kNewBowl, kWaitReady, kGauge, kSpecialIntro, kWaitIdle };
    enum SpecialStep { kSpecialNone, kBegin, kSpecialWaitReady, kPressing, kSettle, kSpecialWaitIdle };
    enum Phase { kWaitFade, kGuide, kReady, kGo, kServing, kSpecial, kEndBanner, kEndWait, kFadeOut };
    static constexpr int kLifeIcons = 4;
    static constexpr int kTargets = RamenTimingControl::kTargets;

    explicit RamenGameState(RamenResource* res);
    ~RamenGameState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    void Miss();
    void CheckBowl();
    void AddLifePay(int amount, const Vector3& pos, bool special);
    void AddEarned(int amount);
    void EndShift();
    // lo + trunc((hi - lo) x (r mod 101) / 100), as a byte.
    static uint8_t RandomBetween(uint8_t lo, uint8_t hi, uint32_t r);

    int serveStep;
    int specialStep;
    int phase;
    bool showGuide;
    RamenOrderBalloon orderBalloon;
    RamenCommentBalloon commentBalloon;
    int auraStep;
    bool auraEnd;
    bool levelUpPending;
    ArbeitSprite* lifeIcons[kLifeIcons];
    ArbeitAddMoneySprite targetMoney[kTargets];
    ArbeitAddMoneySprite specialMoney[3];
    ArbeitPreupMoneySprite preup;
    ArbeitCountMoneySprite count;
    ArbeitGetMoneySprite getMoney;
    ArbeitLifeUpSprite lifeUp;
    ArbeitMiniResultSprite grades[kTargets];
    RamenSoulEffect souls[kTargets];
    int nextSpecialMoney;
    int specialTotal;
    int bowlWage;
    int lifePay;
    bool noComment;

private:
    void StartIntro();
    void PlayStep(float dt);
    void ServeStepUpdate();
    void SpecialStepUpdate();
    void UpdateAura(float dt);
    void UpdateSparks(float dt);
    void Sparks();
    void PlayCue(int cue, int slot = -1);
    void Restart(ArbeitSprite* s);
};
