// The karaoke result (state 2): the score goes to the job and honour
// records, counts up over three seconds while health rises by the rank row's
// share, the grade shares and the rank's fanfare show, the health restored
// is told and the rank row's experience granted; CIRCLE fades to the ranking.
#pragma once
#include <cstdint>

#include "scene/arbeit/karaoke/KaraokeResource.h"

class ArbeitSprite;

class KaraokeResultState : public KaraokeState {
public:
    enum Step { kFadeIn, kCountUp, kFanfare, kHealthMessage, kMessageClosed, kExpShown, kWaitConfirm, kFadeOut };

    explicit KaraokeResultState(KaraokeResource* res);
    ~KaraokeResultState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    // The percentages of grades 3, 2, 1 and misses over `judged` (at least
    // 1), mended to sum to 100 on the largest unless they sum to 0.
    static void GradeShares(uint16_t g3, uint16_t g2, uint16_t g1, uint16_t misses, uint16_t out[4]);
    // Shows `value` in four places on the score panel, leading zeros blank.
    void ShowDigits(int value);
    void SetGauge(float fraction);

    int step;
    float timer;
    int targetHealth;
    int startHealth;
    ArbeitSprite* resultPanel;
    ArbeitSprite* scorePanel;
    ArbeitSprite* gauge;
    int lastGaugeStep;
    KaraokeRankRow rank;

private:
    void FinishCount();
    void ShowHealthMessage();
    void StartExp();
    void StartWaitConfirm();
};
