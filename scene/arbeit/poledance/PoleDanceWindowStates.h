// The pole dance's three window states on the framework's windows: the
// difficulty choice (0), the pay-out (4) and the rank progress (7).
#pragma once
#include "scene/common/arbeit/ArbeitJobWindowStates.h"

class PoleDanceResource;

class PoleDanceDifficultSelectState : public ArbeitJobDifficultSelectState<PoleDanceResource, 64> {
public:
    explicit PoleDanceDifficultSelectState(PoleDanceResource* res);
};

// Its pay-out (CommitResult): the voice, the money and the pay record.
class PoleDanceResultState : public ArbeitJobResultState<PoleDanceResource, 64> {
public:
    explicit PoleDanceResultState(PoleDanceResource* res);
};

class PoleDanceRankResultState : public ArbeitJobRankResultState<PoleDanceResource, 64> {
public:
    // A rank challenge counts before the window opens.
    explicit PoleDanceRankResultState(PoleDanceResource* res);
    // A promotion moves the rank on and starts its counts anew.
    ~PoleDanceRankResultState() override;
};
