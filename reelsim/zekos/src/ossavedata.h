// Save identity, the save-block check and the save-data utility wrapper.
#pragma once
#include <cstdint>

#include "console/Utility.h"

constexpr uint32_t kSaveHeaderSize = 24;
constexpr uint32_t kSaveChecksumSeed = 0x5020;

void osSaveSetGameName(const char* code);
const char* osSaveGetGameName();
const char* osSaveGetName(int kind);
uint32_t osSaveGetHeaderSize();
const char* osSaveGetFileName();
const char* osSaveGetNameBase(int kind);
// Adler-32 started from `seed` in place of 1.
uint32_t osSaveChecksum(const uint8_t* data, uint32_t size, uint32_t seed);
uint32_t osSaveSetCheck(uint8_t* block, uint32_t totalSize);
// The data (block + 24) when the stored checksum is that of the stored data
// size's bytes, and that size fits in the `size` bytes read; else null.
uint8_t* osSaveVerify(uint8_t* block, uint32_t size);

char* osSavedataMsgSleep(char* buffer);
char* osSavedataMsgBroken(char* buffer);
char* osSavedataMsgNoSpace(char* buffer, int kind, uint32_t kilobytes);
char* osSavedataMakeDetail(int parlours, int diaryEntries, int64_t balance);
void osSavedataFreeDetail(char* text);

struct SavedataFileRecord {
    void* buffer;
    uint32_t bufferSize, size, reserved;
};

struct SavedataRequest {
    SavedataFileRecord icon0, icon1, pic1, snd0;
    SavedataFileRecord newDataIcon;
    void* dataBuffer;
    uint32_t dataBufferSize;
    uint32_t dataSize;
    const char* detail;
    int32_t rawResult;
    int32_t result;  // 0 success, 1 the utility reported 1 or 2, 2 anything else
    uint32_t operation;
    uint32_t kind;
    int32_t saveNumber;
    uint32_t overwrite;
};

void osSavedataInit();
void osSavedataTerm();
int osSavedataStart(SavedataRequest* request, int* doneFlag);
void osSavedataUpdate(int speed);
bool osSavedataIsBusy();
uint32_t osSavedataGetUsedKB();
// The product title the utility shows (two lines).
const char* osSavedataProductTitle();
