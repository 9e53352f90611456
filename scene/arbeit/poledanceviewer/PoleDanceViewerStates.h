// The viewer's two dances: the first (state 0, skippable with CIRCLE) and
// the second (state 1, left with CROSS or at its end). In both LEFT and
// RIGHT switch cameras and SQUARE captures the screen.
#pragma once
#include "scene/arbeit/poledanceviewer/PoleDanceViewerResource.h"

class PoleDanceViewerDanceState : public PoleDanceViewerState {
public:
    enum Step { kFadeIn, kWatching, kCapturing, kOut, kWaitLeave };

    PoleDanceViewerDanceState(PoleDanceViewerResource* res, bool second);
    bool IsInputEnabled(const InputState* input, float dt) override;
    bool IsFadeFinished() override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    // One of the cheers, every 8 s while more than 3 s of the dance are left.
    void RunCheers(float dt);

    bool second;
    int subState = kFadeIn;
    float timeLeft = 0.0f;
    float cheerClock = 0.0f;
};
