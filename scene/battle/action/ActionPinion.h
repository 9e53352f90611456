// Being held from behind by a bystander.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionPinion : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
