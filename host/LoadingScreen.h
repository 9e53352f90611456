// hostcore's loading screen: shown over a frame that blocks on a file load
// (after `delayFrames` frames of waiting it appears), gone with Stop.
#pragma once

namespace LoadingScreen {
void Prepare();
void Start(int delayFrames);
void Stop();
bool IsRunning();
// The loading display switched on at once and off again (recorded); the
// same display Start and Stop run.
void Show();
void Hide();
// The busy indicator (a small spinner in a corner) while a scene waits for
// data; each call is recorded.
void ShowBusy();
void HideBusy();
bool IsBusyShown();
}  // namespace LoadingScreen
