// The ramen stall's three windows: the difficulty choice, the pay-out with
// its lines, and the rank result that counts a rank attempt and applies a
// promotion.
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class RamenResource;

class RamenDifficultSelectState : public ArbeitJobDifficultSelectState<RamenResource> {
public:
    explicit RamenDifficultSelectState(RamenResource* res);
    ~RamenDifficultSelectState() override;
};

class RamenResultState : public ArbeitJobResultState<RamenResource> {
public:
    explicit RamenResultState(RamenResource* res);
    ~RamenResultState() override;
};

class RamenRankResultState : public ArbeitJobRankResultState<RamenResource> {
public:
    explicit RamenRankResultState(RamenResource* res);
    ~RamenRankResultState() override;
};
