// Leaving and re-entering the fight.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionReEntry : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
