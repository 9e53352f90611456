// The glue between the machine driver, the application object and the shell:
// the callback table, the pad map and the automatic player's switch.
#pragma once
#include <cstdint>

class MachineDriver;
struct MachineCallbacks;
struct MachineSoundOp;

struct SlotGlue {
    MachineDriver* driver;
    int32_t autoMode;  // 1 while the machine plays by itself: no pad input reaches it
};

void mdlSlotGlueCreate();
void mdlSlotGlueFree();
SlotGlue* mdlSlotGlue();
// The table the application installs on its driver.
const MachineCallbacks* mdlSlotCallbacks();
// One machine frame (no window open): clears the inputs, feeds the pad unless
// the machine plays by itself, and runs the application for 1/60 s.
void mdlSlotMachineStep();
void mdlSlotFeedPad();
void mdlSlotStartAutoPlay();
void mdlSlotStopAutoMode();
void mdlSlotDrawMachine();
// The machine's seed. From the clock unless a source was installed (tests and
// the runner fix it).
uint32_t mdlSlotSeed();
void mdlSlotSetSeedSource(uint32_t (*source)());
// The display board's sounds onto the machine sound channels, and the
// machine's messages onto the debug line.
void mdlSlotMachineSound(void* user, const MachineSoundOp& op);
void mdlSlotMachineMessage(const char* text);
