// A saved machine state from outside: load it into a powered-on machine, then
// play a few games, fast and in real time, on whatever it restored.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "reelsim/mdlslot/src/MachineDriver.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
void Quiet(const char*) {}
}  // namespace

HS_FUZZ_TARGET(machine_state) {
    SetMachineMessageSink(&Quiet);
    std::unique_ptr<MachineDriver> d(CreateMachineDriver(0));
    d->SetParam(0, 1 + (size % 6));
    d->Reset(uint32_t(size));
    if (!d->LoadState(data, int(size > 4096 ? 4096 : size))) return 0;
    uint8_t again[MachineDriver::kStateSize];
    d->SaveState(again, sizeof again);
    d->Update(0.05f);
    d->Core()->Regs().playMode = 4;
    d->Run(3);
    for (int i = 0; i < 26; ++i) d->GetInfo(i);
    return 0;
}
