// A motion library seen from tests: what it was given, and the lengths of
// its motions.
#pragma once
#include <cstdint>
#include <vector>

#include "host/Motion.h"

namespace MotionControl {
// Length, in motion frames, of a motion nothing gave a length.
constexpr int kDefaultFrames = 30;

// The first word of each pack loaded (tells packs apart after their
// temporary memory is gone), in load order.
const std::vector<uint32_t>& PackTags(const MotionLibrary* library);
// The keys of the entries added, in order.
const std::vector<uint32_t>& EntryKeys(const MotionLibrary* library);
// Motion `key` of `frames` motion frames in `library`; with a null library,
// in every library (a library's own motion of that key comes first). Reset
// forgets the lengths given for every library.
void SetLength(MotionLibrary* library, uint32_t key, int frames);
// Length of the motions nothing gave a length (kDefaultFrames after Reset).
void SetDefaultLength(int frames);
}  // namespace MotionControl
