#include "mdlutl/src/mdlutlpdio.h"

#include "mdlutl/src/utlsavepack.h"

PdDate pdStartDate(int year, int month, int day) {
    if (year < 2006 || year > 2009) return {2006, 1, 1};
    return {uint16_t(year), uint8_t(month), uint8_t(day)};
}

int pdDataClear(PdataStore* store) {
    if (!utlPdataReset(store)) return 0;
    return pdAddDefaultName(store) != nullptr;
}

int pdLoadFinish(PdataStore* store, PdView* view, int32_t result, uint8_t* image, uint32_t size) {
    if (result == 2) return kPdLoadAgain;
    if (result != 0 || !image) return kPdLoadFailed;
    // Unpack into a scratch store first: a refused image must not cost the diary its records.
    PdataStore scratch{};
    if (!utlPdataInit(&scratch, store->tag, store->capacity)) return kPdLoadFailed;
    pdAddDefaultName(&scratch);
    int accepted = utlSavePackReadDiary(&scratch, image, size);
    utlPdataTerm(&scratch);
    if (!accepted) return kPdLoadFailed;
    if (!pdDataClear(store) || !utlSavePackReadDiary(store, image, size)) return kPdLoadFailed;
    view->modified = 0;
    return kPdLoadDone;
}

// At most kPdLoadAttempts tries: a save utility that kept answering "try
// again" would hold the start on its checking screen for ever.
bool pdLoadRetry(int answer, int attempt) { return answer == kPdLoadAgain && attempt < kPdLoadAttempts; }

void pdSaveFinish(PdView* view, int32_t result) {
    if (result == 0) view->modified = 0;
}
