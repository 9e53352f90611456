/*
 * Converts a hall's latest day into the packed current date and turns the save service's results
 * into answers and the unsaved flag.
 */
#include "mdlutl/src/mdlutlhdio.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlsavepack.h"

uint32_t hdDateFromHall(const HallEntry* e) {
    // The block must reach past the two bytes read at kHbLatest.
    if (!e || !e->block || e->size < kHbLatest + 2) return utlHdataToday();
    const uint16_t day = ReadU16LE(e->block + kHbLatest);
    if (!utlDateIsInRange(day)) return utlHdataToday();
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(day, &y, &m, &d);
    if (!utlDateIsValidYear(y)) return utlHdataToday();
    // Years since 2005 fill bits 0..3, the month bits 4..7, the day starts at bit 8: 2007-03-09 is
    // 2 + 48 + 2304 = 2354.
    return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8;
}

int hdLoadFinish(HallStore* store, uint8_t* unsaved, int32_t result, uint8_t* image, uint32_t size) {
    if (result == 2) return kPdLoadAgain;
    if (result != 0 || !image) return kPdLoadFailed;
    // The save pack checks the image before it touches the store.
    if (!utlSavePackReadHall(store, image, size)) {
        std::printf("hd: the save could not be read; the halls are kept\n");
        return kPdLoadFailed;
    }
    *unsaved = 0;
    return kPdLoadDone;
}

void hdSaveFinish(uint8_t* unsaved, int32_t result) {
    if (result == 0) *unsaved = 0;
}
