// The burger's result: the framework's window pays the shift's total and
// shows the burger's pay lines.
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class BurgerResource;

class BurgerResultState : public ArbeitJobResultState<BurgerResource> {
public:
    explicit BurgerResultState(BurgerResource* res);
    ~BurgerResultState() override;
};
