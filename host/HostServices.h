// hostcore's bookkeeping around a movie: it is told when a movie's resources
// are loaded and released, and keeps where a movie torn down by a suspension
// or a pulled disc resumes.
#pragma once
#include <cstdint>

namespace HostServices {
void MovieLoaded();
void MovieReleased();
}  // namespace HostServices

// Where a reloaded movie resumes: its vector sub-movie (-1: from the start)
// and the sound's frame on the 30-per-second movie clock.
extern int32_t MovieResumeSegment;
extern int32_t MovieResumeFrame;
