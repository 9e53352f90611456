// The loading screen: a thread plays "sys/loading.ssw" while the caller loads.
#pragma once

enum : int { kLoadingOff = 0, kLoadingStarted = 1, kLoadingRunning = 2, kLoadingStopping = 3, kLoadingStopped = 4 };

void utlLoadingStart();
void utlLoadingEnd();
int utlLoadingState();
// Frames the thread has shown since the last start.
int utlLoadingFrames();
// The movie's player while the screen is set up (null otherwise).
struct SswPlayer;
const SswPlayer* utlLoadingPlayer();
