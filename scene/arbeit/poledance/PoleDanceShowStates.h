// The four states in which the dancer performs and the player mostly
// watches: the opening (1), the level-up dance (6), the service dance of a
// cleared game (5) and the game over (3). Each fades in, runs a dancer
// motion under switching or fixed cameras with the audience's cheers, lets
// CIRCLE skip where offered, fades out and hands over.
#pragma once
#include "scene/arbeit/poledance/PoleDanceResource.h"

// What the dance states share: the circle guide, the CIRCLE skip and the
// draw of the dance.
class PoleDanceShowState : public PoleDanceState {
public:
    explicit PoleDanceShowState(PoleDanceResource* res) : PoleDanceState(res) {}
    bool IsInputEnabled(const InputState* input, float dt) override;
    void Leave() override;
    void Draw() override;

    // The sub-state CIRCLE skips in, the one it leads to, and whether the
    // skip fades out at once.
    virtual int SkippableStep() const = 0;
    virtual int SkipStep() const = 0;
    virtual bool FadesOnSkip() const { return true; }
    virtual bool DrawsCameraSide() const { return true; }

    static void ResetGuide();
    static void ShowCircleGuide();
    // The show's length for motion `name`: a fraction of it, in seconds.
    float ShowLength(const char* name, float fraction);

    int subState = 0;
    float cheerClock = 0.0f;
};

class PoleDanceOpeningState : public PoleDanceShowState {
public:
    explicit PoleDanceOpeningState(PoleDanceResource* res);
    void Enter() override;
    void UpdateMain(float dt) override;
    int SkippableStep() const override { return 2; }
    int SkipStep() const override { return 3; }
    bool FadesOnSkip() const override { return false; }
    bool DrawsCameraSide() const override { return false; }
    void BeginShow();

    float timeLeft = 0.0f;
    bool firstVisit;
    float startOffset = 0.0f;
};

class PoleDanceLevelupState : public PoleDanceShowState {
public:
    explicit PoleDanceLevelupState(PoleDanceResource* res) : PoleDanceShowState(res) { cheerClock = 8.0f; }
    void Enter() override;
    void Leave() override;
    void UpdateMain(float dt) override;
    int SkippableStep() const override { return 1; }
    int SkipStep() const override { return 2; }

    float showTime = 0.0f;
};

class PoleDanceServiceState : public PoleDanceShowState {
public:
    explicit PoleDanceServiceState(PoleDanceResource* res) : PoleDanceShowState(res) {}
    void Enter() override;
    void Leave() override;
    void UpdateMain(float dt) override;
    int SkippableStep() const override { return 1; }
    int SkipStep() const override { return 2; }

    float timeLeft = 0.0f;
};

class PoleDanceGameOverState : public PoleDanceState {
public:
    explicit PoleDanceGameOverState(PoleDanceResource* res) : PoleDanceState(res) {}
    void Enter() override;
    void UpdateMain(float dt) override;
    void Draw() override;

    int subState = 0;
    float timeLeft = 0.0f;
};
