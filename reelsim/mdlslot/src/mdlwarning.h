// The start-up warning (shown while the system sound banks load) and the
// three modules that delete one of the simulator's save data.
#pragma once
#include <cstdint>

int32_t mdlWarningMain(int32_t, int32_t);
int32_t mdlDelSimulationMain(int32_t, int32_t);
int32_t mdlDelUtilityMain(int32_t, int32_t);
int32_t mdlDelMiniGameMain(int32_t, int32_t);

// Delete work: kind 0 utility, 1 mini game, 2 simulation.
struct SdDeleteWork;
SdDeleteWork* mdlSdDeleteCreate(int32_t kind);
void mdlSdDeleteFree(SdDeleteWork* work);
void mdlSdDeleteRun(SdDeleteWork* work);
// The save kind a delete module's kind removes (-1 for no such kind).
int32_t mdlSdDeleteSaveKind(int32_t kind);

// What the warning's bank thread does (the system banks 0 and 1 by default;
// tests give a loader that takes its time). Null restores the default.
void mdlWarningSetBankLoader(void (*load)());
