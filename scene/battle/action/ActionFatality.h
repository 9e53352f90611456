// The finishing move offered after a won fight: the winner (83) and the
// loser (84).
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionFatality : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // Whether a finishing move can be offered (a fighter able to perform it
    // stands next to a beaten opponent).
    static bool IsAvailable();
    static void Prepare();
    static void OpenChoice();
    // 0 while the choice runs, else its result.
    static int GetResult();
};
