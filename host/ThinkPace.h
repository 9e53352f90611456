// The pace a run asks of the mahjong table's computer thinking. The game
// keeps its own (a share of thinking a frame that makes every decision
// within the seat's thinking frames); a test may ask for another, to see
// the same decisions spread over more frames or made at once.
#pragma once
#include <cstdint>

// Thinking steps a frame the run asks for; 0: the game's own.
int32_t ThinkPaceShare();
