// The utility service seen from tests and roads: how long a capture keeps
// the service busy, a platform that refuses the next captures, and the
// captures started.
#pragma once

namespace UtilityServiceControl {
// Frames a started capture keeps the service busy (the stand-in's: 20).
constexpr int kCaptureFrames = 20;
void SetRefuse(bool refuse);
int CapturesStarted();
void Reset();
}  // namespace UtilityServiceControl
