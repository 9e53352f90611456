// The burger's difficulty select: the framework's window with the burger's
// rank ladder, records and difficulty names.
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class BurgerResource;

class BurgerDifficultSelectState : public ArbeitJobDifficultSelectState<BurgerResource> {
public:
    explicit BurgerDifficultSelectState(BurgerResource* res);
    ~BurgerDifficultSelectState() override;
};
