// The ready-made windows seen from tests: the open windows with their records
// and callbacks, and the player acting in them.
#pragma once
#include <cstdint>
#include <vector>

#include "host/JobWindow.h"

namespace JobWindowControl {
// The open window of a kind (0 difficulty select, 1 result, 2 rank result), or null.
JobWindow* OpenWindow(int kind);
const std::vector<uint8_t>& Record(JobWindow* window);
const JobWindowLinks& Links(JobWindow* window);
// The player acts in the open window: the difficulty decision (a, b), or the
// window's callback `which` of its notify list (result: 0 commit, 1 close;
// rank result: 0 close, 1 event). False when no such window or callback.
bool Decide(uint8_t a, uint8_t b);
bool Notify(int kind, int which);
bool AskText(int kind, uint16_t* out, int capacity, int line);
}  // namespace JobWindowControl
