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

private:
    bool NearMotionEnd() const;
};
