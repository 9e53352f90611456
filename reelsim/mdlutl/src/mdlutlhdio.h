// The hall application's record set: its current date, and the outcome of
// the save-data service's load and save (answers as the diary's, PdLoadAnswer).
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdio.h"
#include "mdlutl/src/utlhdata.h"

// A viewed hall's latest date when it is a day of the calendar, else today.
uint32_t hdDateFromHall(const HallEntry* entry);
// The end of a load: utility result 0 reads the image into the store (the
// unsaved flag cleared); 2 asks to try again; anything else, or an image the
// save pack refuses, fails with the store and the flag as they were.
int hdLoadFinish(HallStore* store, uint8_t* unsaved, int32_t result, uint8_t* image, uint32_t size);
// The end of a save: only a saved record set clears the unsaved flag.
void hdSaveFinish(uint8_t* unsaved, int32_t result);
