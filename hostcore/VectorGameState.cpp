/*
 * Reads and writes game state held at fixed offsets in a GameRecord: reward words, a guide bit
 * mask, the game number and the stake. The record pointer passed to the query functions must not
 * be null where they read it.
 */
#include "host/VectorGameState.h"

#include "host/Trace.h"
#include "hostcore/control/VectorGameStateControl.h"

namespace VectorGameState {
bool HasRewards(GameRecord* record) {
    bool any = false;
    // Rewards are consecutive 32-bit words; the scan stops at the first non-zero one.
    for (int i = 0; i < kRewardCount && !any; ++i) any = record->U32(kRewards + 4 * size_t(i)) != 0;
    return HOST_RETURN(any);
}

bool IsJobGame(GameRecord*, int game) { return HOST_RETURN(game == 4 || game == 6 || game == 7, game); }

bool NeedsGuide(GameRecord* record, int game) {
    // One bit per game: with a mask of 0x20, game 5 needs no guide and game 4 does. The range test
    // comes first because shifting a 32-bit value by 32 or more is undefined.
    const bool needs = game >= 0 && game < 32 && ((record->U32(kGuideShown) >> game) & 1u) == 0;
    return HOST_RETURN(needs, game);
}

void SetGuideShown(GameRecord* record, int game, int shown) {
    HOST_CALL(game, shown);
    if (game < 0 || game >= 32) return;
    uint32_t bits = record->U32(kGuideShown);
    bits = shown ? (bits | (1u << game)) : (bits & ~(1u << game));
    record->SetU32(kGuideShown, bits);
}
}  // namespace VectorGameState

namespace VectorGameStateControl {
void TakeSceneRequest(const SceneRequest& request) {
    if (request.sceneId != kVectorplayScene || !VectorGameStatePtr) return;
    // A zero argument means "not given" and keeps the stored value; the same holds for the stake
    // below.
    if (request.arg[0] != 0) VectorGameStatePtr->SetU8(VectorGameState::kGameNumber, uint8_t(request.arg[0]));
    if (request.arg[1] != 0) VectorGameStatePtr->SetS32(VectorGameState::kStake, request.arg[1]);
}
}  // namespace VectorGameStateControl
