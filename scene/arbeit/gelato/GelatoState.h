// The gelato stand's base of its own states: the operation guide on the
// gelato's guide layout.
#pragma once
#include "scene/common/arbeit/ArbeitState.h"

class GelatoResource;

class GelatoState : public ArbeitState {
public:
    explicit GelatoState(GelatoResource* res);
    ~GelatoState() override;
    void Enter() override;
    void Leave() override;

    GelatoResource* res;
};
