// hostcore's book record (BookRecordsPtr): which story stages the player has
// reached and read the introduction of, one bit per stage 1..31.
#pragma once

class GameRecord;

namespace BookRecords {
constexpr unsigned kStagesOpened = 0;  // word of bits
constexpr unsigned kStagesRead = 4;    // word of bits
void OpenStage(GameRecord* book, int stage);
void MarkStageRead(GameRecord* book, int stage);
}  // namespace BookRecords
