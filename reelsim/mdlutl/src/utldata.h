// Data slots (owned copies of byte blocks) and the per-day colour marks.
#pragma once
#include <cstdint>

struct DataSlot {
    void* data;
    uint32_t size;
};
void utlDataInit(DataSlot* slot);
// Replaces the slot's copy; false (the slot emptied) when the copy cannot be made.
bool utlDataSet(DataSlot* slot, const void* bytes, uint32_t size);
void utlDataFree(DataSlot* slot);
void* utlDataGet(DataSlot* slot);
void utlDataClear12(void* record);

int utlDayMarkInit(uint32_t size);
void utlDayMarkTerm();
int utlDayMarkGet(uint16_t year, uint8_t month, uint8_t day);
uint16_t utlDayMarkStep(uint16_t year, uint8_t month, uint8_t day);
// Two bits a day from 2006-01-01; the caller clears the buffer (utlDayMarkPackSize bytes).
void utlDayMarkPack(uint8_t* buffer);
void utlDayMarkUnpack(const uint8_t* buffer);
uint32_t utlDayMarkPackSize();
