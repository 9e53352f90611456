// The neutral state: standing, walking, catching breath; commands are read here.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionWalk : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
