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

// The game's switches as a player has them: the button hints on (0x2),
// everything drawn and updated.
void SwitchBlock::Load() {
    HOST_CALL();
    word = 0x2;
}
void SwitchBlock::Reset() { HOST_CALL(); }
void SwitchBlock::Unload() { HOST_CALL(); }

void DebugState::Load() { HOST_CALL(); }
void DebugState::Reset() { HOST_CALL(); }
void DebugState::Unload() { HOST_CALL(); }
