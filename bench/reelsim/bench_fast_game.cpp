// Fast games per second: the machine playing whole games with the automatic
// aim, the display board taking every command.
#include <benchmark/benchmark.h>

#include <memory>

#include "reelsim/mdlslot/src/MachineDriver.h"

static void BM_FastGame(benchmark::State& state) {
    std::unique_ptr<MachineDriver> d(CreateMachineDriver(0));
    d->SetParam(0, int(state.range(0)));
    d->Reset(12345);
    d->Core()->Regs().playMode = 4;
    for (auto _ : state) benchmark::DoNotOptimize(d->Core()->FastGame());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FastGame)->Arg(1)->Arg(6);

// One game per Run: the display board also advances 1/60 s a game.
static void BM_RunOneGame(benchmark::State& state) {
    std::unique_ptr<MachineDriver> d(CreateMachineDriver(0));
    d->SetParam(0, 6);
    d->Reset(12345);
    d->Core()->Regs().playMode = 4;
    for (auto _ : state) d->Run(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunOneGame);
// The same 20,000 games every run, for counting instructions a game (callgrind,
// MachineDriver::Run inclusive over the 20,000 calls): the timed run's count
// changes with the games its iteration count happens to take in.
BENCHMARK(BM_RunOneGame)->Iterations(20000);
