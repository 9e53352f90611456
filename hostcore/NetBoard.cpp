#include "host/NetBoard.h"

#include "common/bytes/Bytes.h"
#include "host/Trace.h"

namespace NetBoard {
uint8_t* Get() { return NetStatePtr ? NetStatePtr->Bytes(kBoardOffset, kSize) : nullptr; }
void SetCurrent(uint8_t* board, int value) {
    HOST_CALL(value);
    if (board) WriteU32LE(board + kCurrent, uint32_t(value));
}
}  // namespace NetBoard

namespace NetLadder {
GameRecord* Get() { return NetStatePtr; }
int GetTargetRank(GameRecord* ladder, int) { return ladder ? ladder->S32(kLadderOffset + kTargetRank) : 0; }
// The stand-in's ladder lists the board in rank order.
int EntryAt(GameRecord*, int position, int) { return position; }
void Settle(GameRecord*, int which) { HOST_CALL(which); }
void Beat(GameRecord* ladder, int id, int a, int which) {
    HOST_CALL(id, a, which);
    if (!ladder) return;
    const int rank = GetTargetRank(ladder, which);
    if (rank > 0) ladder->SetS32(kLadderOffset + kTargetRank, rank - 1);
}
}  // namespace NetLadder

// The stand-in's prize table is the entry's first prize byte, signed.
int PrizeIndexFor(const uint8_t* prizeBytes, int key) {
    HOST_CALL(key);
    return prizeBytes ? int(int8_t(prizeBytes[0])) : -1;
}
