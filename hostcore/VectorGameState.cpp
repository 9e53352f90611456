#include "host/VectorGameState.h"

#include "host/Trace.h"

namespace VectorGameState {
bool HasRewards(GameRecord* record) {
    bool any = false;
    for (int i = 0; i < kRewardCount && !any; ++i) any = record->U32(kRewards + 4 * size_t(i)) != 0;
    return HOST_RETURN(any);
}
}  // namespace VectorGameState
