// The massage's free viewer (state 0, made only when a scene asks for it):
// L and R walk through the pose sets, LEFT and RIGHT through the pose's
// camera motions, SQUARE and TRIANGLE switch the motion variant, UP and
// DOWN the screen effect's level, CIRCLE replays; START leaves for the
// outcome scene.
#pragma once
#include "scene/arbeit/massage/MassageResource.h"

class MassageViewerState : public MassageState {
public:
    enum Step { kFadeIn, kBrowsing, kFadeOut };

    explicit MassageViewerState(MassageResource* res) : MassageState(res) {}
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override { return step != kFadeIn; }
    void Enter() override;
    void Draw() override {}

    void ApplyPose();
    void PlayCamera();

    int step = kFadeIn;
    int poseCount = 6;
    int poseIndex = 0;
    int cameraIndex = 0;
    bool special = false;
    bool medium = false;
};
