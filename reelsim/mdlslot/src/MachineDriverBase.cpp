/*
 * Forwards machine events to the application's callback table, with fixed answers where an entry
 * is empty, so the machine also runs with no application attached.
 */
#include "MachineDriverBase.h"

int32_t MachineDriverBase::Call(int index, int32_t a, int32_t b, int32_t c) {
    if (!callbacks_ || index < 0 || index >= MachineCallbacks::kCount || !callbacks_->fn[index]) return 0;
    return callbacks_->fn[index](a, b, c);
}

void MachineDriverBase::Reset(uint32_t /*seed*/) { cycleBudget_ = 0; }

void MachineDriverBase::OnReelStopped(int reel, int position, int extra) {
    // The stop is stored before the callback runs, so the application can already read it through
    // Reel.
    Reel(reel).stopPosition = position;
    Reel(reel).stopExtra = extra;
    Call(11, reel);
}

void MachineDriverBase::OnGameEnd(int /*a*/, int /*b*/, int c) { Call(16, c); }

int MachineDriverBase::TakeMedal() {
    if (!callbacks_ || !callbacks_->fn[17]) return 1;
    return callbacks_->fn[17](1, 0, 0);
}

int MachineDriverBase::HasMedals() {
    if (!callbacks_ || !callbacks_->fn[18]) return 1;
    return callbacks_->fn[18](0, 0, 0);
}
