// The taunt: plays the taunt motion and, once it hands over at its end,
// gains heat that shrinks with every taunt of the battle.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionAppeal : public FighterActionBase {
public:
    static constexpr int kMotionIndex = 14;
    static constexpr uint32_t kPlayFlags = 7;
    static constexpr uint32_t kStageProbe = 683;

    void Update(float step) override;
    const char* GetName() override;
    // Binding to a fighter starts the battle's count afresh.
    void Bind(Fighter* f) {
        FighterActionBase::Bind(f);
        appealCount = 0;
    }

    int32_t appealCount = 0;  // taunts completed in this battle
};
