// The burger's base of its own states: the operation guide on the burger's
// guide layout.
#pragma once
#include "scene/common/arbeit/ArbeitState.h"

class BurgerResource;

class BurgerState : public ArbeitState {
public:
    explicit BurgerState(BurgerResource* res);
    ~BurgerState() override;
    void Enter() override;
    void Leave() override;

    BurgerResource* res;
};
