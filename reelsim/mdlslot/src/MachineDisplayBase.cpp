/*
 * Puts both time accumulators back to zero and empties the lamp history.
 */
#include "MachineDisplayBase.h"

void MachineDisplayBase::Init() {
    msAccumulator_ = 0;
    tickAccumulator_ = 0;
    history_.Clear();
}
