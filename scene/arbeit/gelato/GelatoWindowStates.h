// The gelato stand's three windows: the difficulty choice, the wage
// statement that pays, and the rank result that counts a rank attempt and
// applies a promotion.
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class GelatoResource;

class GelatoDifficultSelectState : public ArbeitJobDifficultSelectState<GelatoResource> {
public:
    explicit GelatoDifficultSelectState(GelatoResource* res);
    ~GelatoDifficultSelectState() override;
};

class GelatoResultState : public ArbeitJobResultState<GelatoResource> {
public:
    explicit GelatoResultState(GelatoResource* res);
    ~GelatoResultState() override;
};

class GelatoRankResultState : public ArbeitJobRankResultState<GelatoResource> {
public:
    explicit GelatoRankResultState(GelatoResource* res);
    ~GelatoRankResultState() override;
};
