// The fighter's part of the battle intro: plays the opening the intro
// sequence started and reports when it is done.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionIntro : public FighterActionBase {
public:
    // An intro of kind 0 (and above 5) is done after this many ticks.
    static constexpr float kPlainTicks = 165.0f;
    // Kinds 1 and 2 are done this close to their motion's end.
    static constexpr float kEndTicks = 15.0f;
    // The prompt of kinds 3..5 lasts at least this long (seconds) when the
    // start information asks for less than kShortestPrompt.
    static constexpr float kDefaultPrompt = 1.5f;
    static constexpr float kShortestPrompt = 0.1f;
    // The prompt time in seconds for the start information's value.
    // Boss 32's intro effect frames.
    static constexpr int kBossTrailFrame = 614;
    static constexpr int kBossTurnFrame = 1490;
    static constexpr int kBossTrailEndFrame = 1505;
    static float PromptSeconds(float requested) { return requested < kShortestPrompt ? kDefaultPrompt : requested; }

    void Update(float step) override;
    const char* GetName() override;
    void Start() override;
    // Set by the intro sequence right after the change to 56 or 57.
    void SetIntro(int kind, const uint32_t* motionSet) {
        introKind = kind;
        set = motionSet;
    }

    int32_t introKind = 0;
    const uint32_t* set = nullptr;  // the happen record, when there is one
    uint8_t done = 0;
    float timer = 0.0f;
    uint8_t promptHit = 0;
    uint8_t promptHitKind5 = 0;

private:
    bool NearMotionEnd() const;
    bool MotionEnded() const;
    void UpdateFirst(float dt);
    void UpdateSecond();
    // Plays motion set word `word` from the common pack.
    void PlaySetWord(int word);
    // The hit of the motion's first entry on the opponent while it is used.
    void ApplyHit();
    bool PromptSucceeded() const;
    // The intro's camera motion for the prompt's outcome (set word 3 or 6).
    void StartOutcomeCamera(int word);
    void DriveBossEffects();
};
