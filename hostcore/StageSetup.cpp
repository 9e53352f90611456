/*
 * Hands the calls on one shared StageSetup to HOST_CALL and keeps no state; FindFilterData gives
 * null for every key.
 */
#include "host/StageSetup.h"

#include "host/Trace.h"

void StageSetup::Select(uint32_t key) { HOST_CALL(key); }
void StageSetup::BeginBuild() { HOST_CALL(); }
void StageSetup::EndBuild() { HOST_CALL(); }
void StageSetup::Apply() { HOST_CALL(); }
const void* StageSetup::FindFilterData(uint32_t key) {
    HOST_CALL(key);
    return nullptr;
}
StageSetup* GetStageSetup() {
    static StageSetup setup;
    return &setup;
}
