// The hit reactions; also the fighter's reaction record that the hitting side writes.
#pragma once
#include "scene/battle/action/BattleActionBase.h"

class Fighter;

class ActionOuch : public BattleActionBase {
public:
    void Bind(Fighter* f) { fighter = f; }
    void Update(float step) override;
    const char* GetName() override;

    Fighter* fighter = nullptr;
};
