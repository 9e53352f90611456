// The kneel-and-beg scene at the end of an ad hoc mode 2 match: the winner
// (85) and each defeated fighter (86).
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionDogeza : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // The scene as the flow runs it.
    static void StartSequence();
    static bool IsSequenceDone();
};
