// Start-up reading of the record applications: a list of files read on a
// thread of its own while the loading screen plays, and the automatic load of
// the utility save run as a job while a checking screen plays.
#pragma once
#include <cstdint>

struct FileEntry {
    uint32_t key;
    const char* path;
    void* data;
    uint32_t size;
};
struct FilePair {
    uint32_t key;
    const char* path;
};

// Reads of one file before it is given up (a file that stays unreadable was
// once read for ever).
constexpr int kFileReadAttempts = 8;

void utlFileListInit(FileEntry* entries, const FilePair* pairs, int count);
void utlFileListFree(FileEntry* entries, int count);
// The number of files that could not be read (each left without data); the
// frames the sequence ran through `frames` when given.
int utlFileReadAll(FileEntry* entries, int count, int* frames = nullptr);

using AutoLoadJob = void (*)();
// The frames the sequence ran.
int utlAutoLoadRun(AutoLoadJob job, const void* screenData, uint32_t screenSize, bool ownScreens);

void utlSetColourMode(bool full);
