// Lying on the ground until the down time runs out, and the fade out of a
// knocked-out fighter.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionDown : public FighterActionBase {
public:
    static constexpr float kOutLieTicks = 90.0f;  // a knocked-out fighter lies this long before fading
    static constexpr float kLongDownTicks = 180.0f;

    void Update(float step) override;
    const char* GetName() override;
    void Start() override;
    void SetInjuryMark(int mark, int slot) {
        injuryMark = uint8_t(mark);
        injurySlot = slot;
    }
    void ShortenDownTime();
    bool IsAboutToRise() const;
    // Going down or walking again resets the dizziness and leaning counted in a row.
    static void ClearReactionsInRow(Fighter* f);

    int32_t downCount = 0;
    int32_t downsByOpponent = 0;
    uint8_t pendingFollowUp = 0;
    uint8_t injuryMark = 0;
    int32_t injurySlot = 0;
    float fadeTimer = 0.0f;
    int32_t longDown = 0;

private:
    uint32_t LyingKey() const;
};
