#include "host/BattleSupport.h"

#include "host/Trace.h"

namespace BattleSupport {
void Prepare() { HOST_CALL(); }
void GetStageVariants(int stage, int adhoc, int* a, int* b) {
    int va = HOST_RETURN(0, stage, adhoc);
    if (a) *a = va;
    if (b) *b = va;
}
}  // namespace BattleSupport

void SwitchBlock::Load() { HOST_CALL(); }
void SwitchBlock::Reset() { HOST_CALL(); }
void SwitchBlock::Unload() { HOST_CALL(); }

void DebugState::Load() { HOST_CALL(); }
void DebugState::Reset() { HOST_CALL(); }
void DebugState::Unload() { HOST_CALL(); }
