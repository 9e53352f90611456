// The neutral state: standing, walking, catching breath; commands are read here.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionWalk : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    // The walk direction of world yaw `yaw` against the facing: 0 ahead,
    // 1 and 3 the sides (3 when the yaw lies on the negative side), 2 behind.
    int GetDirectionIndex(float yaw) const;
};
