// Base of the display board: tick accumulators and the lamp history.
#pragma once

#include "LampHistory.h"

class MachineDriver;

class MachineDisplayBase {
public:
    explicit MachineDisplayBase(MachineDriver* driver) : driver_(driver) {}
    virtual ~MachineDisplayBase() = default;
    virtual void Init();
    LampHistory& History() { return history_; }
    const LampHistory& History() const { return history_; }

protected:
    float msAccumulator_ = 0;
    float tickAccumulator_ = 0;
    LampHistory history_;
    MachineDriver* driver_;
};
