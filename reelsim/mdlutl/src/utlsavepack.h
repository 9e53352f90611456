// The record save pack: the two record applications' records as one chunked
// byte image behind the save-block header, and the one-hall image of the data
// link. Images are read with their byte count: they come from the memory card
// or from another console.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"
#include "mdlutl/src/utlpdata.h"

constexpr uint32_t kSavePackChunkHeader = 16;
constexpr uint32_t kSavePackDiaryCapacity = 2000;

// The largest full image: every chunk at its true maximum.
uint32_t utlSavePackMaxSize();
uint8_t* utlSavePackWriteHall(HallStore* store, uint32_t* size, uint32_t* hallCount);
uint8_t* utlSavePackWriteDiary(PdataStore* store, uint32_t* size);
// 1 on success; 0 when the check, the first chunk or the chunk walk fails
// (the store is then left as it was).
int utlSavePackReadHall(HallStore* store, uint8_t* image, uint32_t size);
int utlSavePackReadDiary(PdataStore* store, uint8_t* image, uint32_t size);
// The largest one-hall image: what a receiver may be offered at most.
uint32_t utlSavePackMaxOneHallSize();
// The hall handed to the pop-ups (store->popupHall, list store->popupMode).
uint8_t* utlSavePackWriteOneHall(HallStore* store, uint32_t* size);
int utlSavePackReadOneHall(HallStore* store, uint8_t* image, uint32_t size);
void utlSavePackFree(uint8_t* image);
// Names and records the last read could not keep (name table or store full).
int utlSavePackDropped();
