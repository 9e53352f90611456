/*
 * Keeps two bit masks in a game record, one for stages opened and one for stages read; stage 3
 * sets 0x8, and setting it again changes nothing.
 */
#include "host/BookRecords.h"

#include "host/GameData.h"
#include "host/Trace.h"

namespace BookRecords {
namespace {
void SetBit(GameRecord* book, unsigned offset, int stage) {
    if (stage < 1 || stage > 31) return;
    book->SetU32(offset, book->U32(offset) | 1u << stage);
}
}  // namespace
void OpenStage(GameRecord* book, int stage) {
    HOST_CALL(stage);
    SetBit(book, kStagesOpened, stage);
}
void MarkStageRead(GameRecord* book, int stage) {
    HOST_CALL(stage);
    SetBit(book, kStagesRead, stage);
}
}  // namespace BookRecords
