// Full-screen movies: osMpgPlay plays a movie file of the "mov0" device with
// its sound until it ends or one of the skip buttons is newly pressed. Stream
// 1 is stopped for the movie and restarted after it; the three decoder
// modules are loaded for the movie and unloaded after it.
#pragma once
#include <cstdint>

enum : int {
    kMpgSetUp = 1,
    kMpgOpened = 2,
    kMpgStarted = 3,
    kMpgPicture = 4,
    kMpgPictureDue = 5,
    kMpgFinished = 6,
};

// Answers 0 when the movie played (to its end or skipped), -1 when it could
// not be set up or opened (a module or the file missing for good).
int osMpgPlay(const char* path, uint32_t skipButtons);

struct MoviePlayer;
using MpgAllocHook = void* (*)(uint32_t size);
using MpgFreeHook = void (*)(void* p);
// The player's allocation hook (heap 0 by default).
void osMpgSetAllocator(MpgAllocHook alloc, MpgFreeHook free);
MoviePlayer* osMpgCreate(void* frame, bool sound);
int osMpgOpen(MoviePlayer* player, const char* path);
void osMpgStart(MoviePlayer* player);
int osMpgPoll(MoviePlayer* player);
void osMpgStop(MoviePlayer* player);
void osMpgClose(MoviePlayer* player);
void osMpgDestroy(MoviePlayer* player);
