// Guarding, a guarded hit and the counter.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionGuard : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
