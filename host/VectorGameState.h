// hostcore's vector game record (VectorGameStatePtr): the vector-movie
// mini-games' state and the town's reward hand-out. Offsets to +216 are the
// mini-game scene's; the completion word, the reward ids and the guide bits
// are the stand-in's, after them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace VectorGameState {
constexpr size_t kPlays = 4;            // word: plays paid for
constexpr size_t kWonValues = 8;        // kWonValueCount int16
constexpr int kWonValueCount = 20;
constexpr size_t kGame1Table = 48;      // 10 x {u16, u8, u8}
constexpr size_t kGame2Table = 88;      // 10 x {u16, u16}
constexpr size_t kGame5Table = 128;     // 10 x 3 int16
constexpr size_t kGame1Latest = 188;
constexpr size_t kGame2Latest = 192;
constexpr size_t kGame5Latest = 196;
constexpr size_t kCategoryFlags = 202;  // 3 int16
constexpr size_t kGame2Mode = 208;      // byte
constexpr size_t kGameNumber = 209;     // byte: the game the scene runs / the last one
constexpr size_t kStake = 212;          // word: money per play, 0 = free
constexpr size_t kSelector = 216;       // word
// The mirrored block (plays to the category flags).
constexpr size_t kMirrorStart = 4;
constexpr size_t kMirrorSize = 204;
constexpr size_t kCompletion = 220;     // word
constexpr size_t kRewards = 224;        // kRewardCount words: item ids, 0 = none
constexpr int kRewardCount = 20;
constexpr size_t kGuideShown = 304;     // word: bit n, game n's guide was shown

bool HasRewards(GameRecord* record);
// Games 4, 6 and 7 are part-time jobs.
bool IsJobGame(GameRecord* record, int game);
// The how-to guide of `game` has not been shown yet.
bool NeedsGuide(GameRecord* record, int game);
void SetGuideShown(GameRecord* record, int game, int shown);
}  // namespace VectorGameState
