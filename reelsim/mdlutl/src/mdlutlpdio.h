// The play diary's record set: start date, data clear, and the outcome of the
// save-data service's load and save.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

// The clock's date when its year is 2006..2009, else 2006-01-01.
PdDate pdStartDate(int year, int month, int day);
// Drops every entry and parlour name and adds the default parlour again.
int pdDataClear(PdataStore* store);

enum PdLoadAnswer { kPdLoadFailed = 0, kPdLoadDone = 2, kPdLoadAgain = 3 };
constexpr int kPdLoadAttempts = 3;
// The end of a load: utility result 0 unpacks the image into the store
// (kPdLoadDone, `modified` cleared); result 2 asks to try again; anything
// else, or an image the save pack refuses, fails with the store and
// `modified` as they were.
int pdLoadFinish(PdataStore* store, PdView* view, int32_t result, uint8_t* image, uint32_t size);
// Whether a load that answered `answer` on attempt `attempt` (1-based) is tried again.
bool pdLoadRetry(int answer, int attempt);
// The end of a save: only a saved record set clears `modified`.
void pdSaveFinish(PdView* view, int32_t result);
