// The two massage states between play and the result. The bonus stage
// (state 2): a countdown, then ten seconds of CIRCLE presses whose number
// shrinks the further the score went above its target; the gauge filling
// gives the bonus clear, the presses give bonus points. The outcome scene
// (state 3): a short staged cut telling bonus clear, game clear or game
// over, waiting for CIRCLE.
#pragma once
#include <cstdint>

#include "scene/arbeit/massage/MassageResource.h"

class ArbeitSprite;

class MassageBonusState : public MassageState {
public:
    enum Step { kFadeIn, kCountdown, kGo, kPressing, kPause, kWaitConfirm, kFadeOut };

    explicit MassageBonusState(MassageResource* res);
    ~MassageBonusState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    // Presses the stage asks for: the base less the reduction per unit above
    // the target, kept to 1..255 (a unit of 0 reduces nothing).
    static uint8_t PressesNeeded(const MassageParameterFile* params, int level, uint32_t score);
    // The gauge's step towards presses made / needed: at least 0.01 a frame,
    // never past the target.
    static float StepGauge(float progress, float target, float dt);
    void ShowTime(float seconds);

    int step;
    float elapsed;
    float hintTimer;
    uint8_t pressesMade;
    uint8_t pressesNeeded;
    float timeLimit;
    ArbeitEffectModel gauge;
    ArbeitSprite* banner;
    ArbeitSprite* frame;
    ArbeitSprite* caption;
    ArbeitSprite* hint;
    ArbeitEffectModel pressEffect;
    ArbeitEffectModel endEffect;
    float progress;

private:
    void EndPressing();
};

class MassagePreresultState : public MassageState {
public:
    enum Step { kHold, kFadeIn, kWaitConfirm, kFadeOut };

    explicit MassagePreresultState(MassageResource* res);
    ~MassagePreresultState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    int step;
    int ending;
    ArbeitSprite* caption;
};
