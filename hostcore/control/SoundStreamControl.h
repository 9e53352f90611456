// The streamed sound seen from tests: the stream opened last, its clock, and
// how long a stream takes to be ready.
#pragma once
#include "host/SoundStream.h"

namespace SoundStreamControl {
// The stream opened last and still open (null when none).
SoundStream* Live();
// Updates a stream opened from now on waits before IsReady (default 0).
void SetReadyDelay(int updates);
int ReadyDelay();
void SetTime(SoundStream* stream, float seconds);
float Speed(const SoundStream* stream);
bool IsPaused(const SoundStream* stream);
}  // namespace SoundStreamControl
