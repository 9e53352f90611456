// A powered-on machine for the tests, with every callback counted.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reelsim/mdlslot/src/MachineDriver.h"

namespace slot_test {

struct Events {
    int count[MachineCallbacks::kCount] = {};
    std::vector<int> last[MachineCallbacks::kCount];
    int medalsHeld = 1000000;  // callback 17/18: the player's holdings
    MachineDriver* driver = nullptr;
    std::vector<int> rolesAtAim;              // role at each aim choice
    int restExtra[3] = {}, restStep[3] = {};  // the reels when all three came to rest
};
Events& TheEvents();
MachineCallbacks CountingCallbacks();

// Messages from the machine, kept for the tests that expect one.
std::vector<std::string>& Messages();
void CaptureMessages();

class Machine {
public:
    explicit Machine(int setting = 1, uint32_t seed = 1) {
        TheEvents() = Events{};
        CaptureMessages();
        driver.reset(CreateMachineDriver(0));
        TheEvents().driver = driver.get();
        callbacks = CountingCallbacks();
        driver->SetCallbacks(&callbacks);
        driver->SetParam(0, setting);
        driver->Reset(seed);
    }
    MachineCore& core() { return *driver->Core(); }
    MachineDisplay& display() { return *driver->Display(); }
    Events& ev() { return TheEvents(); }
    // Steps and interrupts until pred holds (false after limit steps).
    template <class Pred>
    bool StepUntil(Pred pred, int limit = 200000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            driver->StepOnce();
        }
        return pred();
    }
    // Max-bet from a credit of 50 (given first), until the bet is complete.
    bool BetMax() {
        if (core().B(0x7E0E) == 0) core().SetB(0x7E0E, 0x50);
        Press([&](int l) { core().SetMaxBet(l); });
        return StepUntil([&] { return (core().B(0x7E18) & 0x01) && (Step() == 0x43C || Step() == 0x444); }, 2000);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) driver->StepOnce();
    }
    int Step() const { return driver->Core()->Regs().step; }
    // A button held for a few interrupts, then released.
    template <class Set>
    void Press(Set set) {
        set(1);
        Steps(3);
        set(0);
        Steps(3);
    }

    std::unique_ptr<MachineDriver> driver;
    MachineCallbacks callbacks;
};

}  // namespace slot_test
