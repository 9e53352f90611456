// The pace a run asks of the mahjong table's computer thinking. The game
// keeps its own (a share of thinking a frame that holds the table's frame
// budget); a road that plays whole table games may ask for the pace of a
// decision made at once, so that its scripted pad meets the same turns in
// few frames.
#pragma once
#include <cstdint>

// Thinking steps a frame the run asks for; 0: the game's own.
int32_t ThinkPaceShare();
