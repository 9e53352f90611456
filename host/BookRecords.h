// hostcore's book record (BookRecordsPtr): which story stages the player has
// reached and read the introduction of, one bit per stage 1..31.
#pragma once

class GameRecord;

namespace BookRecords {
constexpr unsigned kStagesOpened = 0;  // word of bits
constexpr unsigned kStagesRead = 4;    // word of bits
// The books' bytes (the target and profile books read and write them):
// byte 4 the target book's level, byte 4 + id the state of target page id
// (0 never shown, 1 new, 2 seen); byte 15 the main-story progress the
// profile book reads, bytes 14 + 2 x id and 15 + 2 x id profile id's new
// flag and stage (ids 1 to 64). The layout overlaps itself and the stage
// words above as the books define it.
constexpr unsigned kTargetLevel = 4;
constexpr unsigned kTargetPageStates = 4;
constexpr unsigned kStoryProgress = 15;
constexpr unsigned kProfileNew = 14;
constexpr unsigned kProfileStage = 15;
void OpenStage(GameRecord* book, int stage);
void MarkStageRead(GameRecord* book, int stage);
}  // namespace BookRecords
