#include "mdlutl/src/mdlutlhdctrl.h"

#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlhdata.h"

namespace {
uint32_t Pack(uint16_t y, uint8_t m, uint8_t d) { return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8; }
int DaysIn(int y, int m) {
    const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
    return utlDateToDay(uint16_t(ny), uint8_t(nm), 1) - utlDateToDay(uint16_t(y), uint8_t(m), 1);
}
}  // namespace

bool hdCtrlDateStep(uint32_t* date, int kind, int step) {
    const uint16_t first = utlDateToDay(2006, 1, 1), last = utlDateToDay(2009, 12, 31);
    const uint16_t now = utlHdataDayNumber(*date);
    if (now == kDateInvalid) return false;
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(now, &y, &m, &d);
    int to;
    if (kind == kHdStepMonth) {
        const int months = (y * 12 + (m - 1)) + step;
        const int ny = months / 12, nm = months % 12 + 1;
        if (ny < 2006 || ny > 2009) return false;
        const int days = DaysIn(ny, nm);
        to = utlDateToDay(uint16_t(ny), uint8_t(nm), uint8_t(d > days ? days : d));
    } else {
        to = now + step;
    }
    if (to < first || to > last) return false;
    utlDateFromDay(uint16_t(to), &y, &m, &d);
    *date = Pack(y, m, d);
    return true;
}

int32_t hdCtrlRatio(uint32_t games, uint32_t count) {
    return count > 0 && games >= count ? int32_t(uint64_t(games) * 10 / count) : 0;
}
