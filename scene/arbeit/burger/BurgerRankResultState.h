// The burger's rank result: a rank-attempt shift counts towards the next
// rank before the window opens; a promotion is written when the state goes.
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class BurgerResource;

class BurgerRankResultState : public ArbeitJobRankResultState<BurgerResource> {
public:
    explicit BurgerRankResultState(BurgerResource* res);
    ~BurgerRankResultState() override;
};
