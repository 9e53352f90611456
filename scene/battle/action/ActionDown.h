// Lying on the ground, and the fade out of a beaten fighter.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionDown : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
