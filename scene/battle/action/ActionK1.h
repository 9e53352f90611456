// The strikes: combos, charge, down, dash, get-up, step and vanish strikes, weapon and boss strikes.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionK1 : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
