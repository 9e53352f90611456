// Getting up from the ground or from a knee.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionGetup : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
