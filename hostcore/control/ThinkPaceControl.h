// The runner's --think-share: the pace of the mahjong table's computer
// thinking it asks for (host/ThinkPace.h).
#pragma once
#include <cstdint>

namespace ThinkPaceControl {
// The least and most a run may ask: below the least a frame could not begin
// the dearest piece of thinking; the most is a decision made at once.
enum : int32_t { kLeast = 70, kMost = 1000000 };
// 0 gives the game its own pace back; anything else is kept within the bounds.
void Set(int32_t share);
}  // namespace ThinkPaceControl
