// The massage play state's score: the five-digit counter whose look follows
// whether the current zone gains or loses, the gauge effect that fills
// towards the level's target and the sparkles of a gaining run; and the
// score pop-ups, each one tick interval long, that hand their score to the
// counter half-way through.
#pragma once
#include <cstdint>

#include "scene/common/arbeit/ArbeitEffectModel.h"

class ArbeitSprite;
class MassageResource;

class MassageScoreDisplay {
public:
    static constexpr int kSparkles = 32;

    void Init(MassageResource* res);
    void Release();
    void Update(float dt);
    void Draw();
    void SetScore(uint32_t score);
    void SetTrend(float interval);
    // The five last digits of `value` on sprite B; played or paused.
    void ShowDigits(uint32_t value, bool play);
    uint32_t GetShownScore() const { return shownScore; }

    MassageResource* resource = nullptr;
    ArbeitEffectModel scoreEffect;
    ArbeitEffectModel sparkles[kSparkles];
    int sparkleIndex = 0;
    float trend = -1.0f;
    float sparkleTimer = 0.0f;
    ArbeitSprite* spriteA = nullptr;
    ArbeitSprite* spriteB = nullptr;
    uint32_t shownScore = 0;
};

class MassageScorePopup {
public:
    void Init(MassageResource* res, MassageScoreDisplay* display);
    void Release();
    void Update(float dt);
    void Draw();
    void Start(uint32_t score, bool gain);
    void SetDuration(float seconds);
    void Advance();
    bool IsActive() const { return active != 0; }

    int active = 0;
    float time = 0.0f;
    uint32_t scoreToShow = 0;
    float duration = 1.0f;
    bool gain = false;
    float progress = 0.0f;
    MassageResource* resource = nullptr;
    MassageScoreDisplay* display = nullptr;
    ArbeitEffectModel firstHalf, common, gainEffect, lossEffect;
    ArbeitEffectModel* secondHalf = nullptr;
};
