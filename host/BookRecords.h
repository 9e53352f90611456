// hostcore's book record (BookRecordsPtr): which story stages the player has
// reached and read the introduction of, one bit per stage 1..31.
#pragma once

class GameRecord;

namespace BookRecords {
// Each book reads its bytes at the offsets it defines from the start of its
// own block: the target book's block starts at byte 0 (level at 4, the state
// of page id at 4 + id: 0 never shown, 1 new, 2 seen), the profile book's at
// kProfileBlock (main-story progress at 15, profile id's new flag and stage at
// 14 + 2 x id and 15 + 2 x id, ids 1 to 64). Laid on one base the two
// overlapped: a target page's state would have changed a profile's stage.
// The stage words sit after both blocks.
constexpr unsigned kTargetLevel = 4;
constexpr unsigned kTargetPageStates = 4;
constexpr unsigned kProfileBlock = 64;
constexpr unsigned kStoryProgress = kProfileBlock + 15;
constexpr unsigned kProfileNew = kProfileBlock + 14;
constexpr unsigned kProfileStage = kProfileBlock + 15;
constexpr unsigned kStagesOpened = 256;  // word of bits
constexpr unsigned kStagesRead = 260;    // word of bits
void OpenStage(GameRecord* book, int stage);
void MarkStageRead(GameRecord* book, int stage);
}  // namespace BookRecords
