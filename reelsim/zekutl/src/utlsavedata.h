// The save-data sequencer: shows the module's saving and loading screens, runs
// one save-data operation and recovers from broken saves, a full memory card
// and interrupted operations, one step a frame.
#pragma once
#include <cstdint>

struct Os2dGroup;

struct UtlSavedataScreenSet {
    const void* movie;  // a movie's data; null leaves the set empty
    int32_t size;       // its bytes; 0 or less leaves the set empty
};
struct UtlSavedataFile {
    void* buffer;
    uint32_t size;
};
struct UtlSavedataRequest {
    UtlSavedataScreenSet screens[3];  // 0 while saving, 1 while loading, 2 while deleting or checking
    UtlSavedataFile icon0, icon1, pic1, snd0;
    void* data;
    uint32_t dataSize;
    Os2dGroup* screenParam;  // the draw group the screen sets are opened in
    uint16_t screenOption;   // their depth in it
    int32_t kind;      // sequence kind 0..8
    int32_t saveKind;  // 0..2
    const char* detail;
    int32_t check;  // 1 runs the recovery checks after the operation
};

constexpr uint32_t kSavedataScreenGroup = 0x80000000;
constexpr int32_t kSavedataBroken = int32_t(0x80110306);
constexpr int32_t kSavedataNoSpace = int32_t(0x80110383);
constexpr int32_t kSavedataSizesNoSpace = int32_t(0x801103C7);

void utlSavedataInit();
void utlSavedataTerm();
int utlSavedataStart(const UtlSavedataRequest* request);
int utlSavedataUpdate(int speed);
bool utlSavedataIsEnd();
bool utlSavedataIsBusy();
int32_t utlSavedataGetResult();
void utlSavedataClose();
// Runs a request's sequence to its end, one step and one vertical blank a
// frame, and closes it: the utility's result, or -1 when the request was
// refused or did not end within maxFrames.
int32_t utlSavedataRun(const UtlSavedataRequest* request, int maxFrames);
