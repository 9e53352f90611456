// hostcore's loading screen: shown over a frame that blocks on a file load
// (after `delayFrames` frames of waiting it appears), gone with Stop.
#pragma once

namespace LoadingScreen {
void Prepare();
void Start(int delayFrames);
void Stop();
bool IsRunning();
}  // namespace LoadingScreen
