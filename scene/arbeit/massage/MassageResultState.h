// The massage result (state 4, the last): the play score goes to the job
// records, the board shows the level, the play and bonus scores, their
// total and the best total; the total picks a grade whose share of the
// maximum health is restored over a second and whose experience is granted
// after the health message; then the job scene is left.
#pragma once
#include <cstdint>

#include "scene/arbeit/massage/MassageResource.h"

class ArbeitSprite;

class MassageResultState : public MassageState {
public:
    enum Step { kFadeIn, kStart, kCountUp, kMessageClosed, kExpShown, kDone, kLeaving };

    explicit MassageResultState(MassageResource* res);
    ~MassageResultState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    // 0..4: one step per threshold reached, in order, stopping at the first
    // threshold above the total.
    static int GradeOf(const MassageParameterFile* params, int level, uint32_t total);
    // The health message's label by the grade's health ratio.
    static const char* HealthLabel(float ratio);

    int step;
    float elapsed;
    ArbeitSprite* board;
    float healthRatio;
    uint16_t experience;
    uint8_t newBest;
    int targetHealth;
    int startHealth;
    int grade;
};
