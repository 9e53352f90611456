// Record save packs and one-hall images come from the memory card or another
// console: every reader takes any bytes. Each input is read as it is and
// again with its block check made to match, so that the chunk walk is reached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/Control.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossavedata.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(record_pack) {
    static bool up = [] {
        console::control::SetClock({2007, 1, 1, 0, 0, 0, 0});
        osMemInitHeaps();
        osSaveSetGameName("QTVR40817");
        utlDateInit();
        utlDayMarkInit(utlDateEnd());
        utlJournalInit(utlDateSpan());
        return true;
    }();
    (void)up;
    if (size > 600000) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> a(data, data + size);
        if (pass == 1) {
            if (a.size() < kSaveHeaderSize) break;
            osSaveSetCheck(a.data(), uint32_t(a.size()));
        }
        HallStore halls{};
        utlHdataInit(&halls, kHallBudget);
        std::vector<uint8_t> b = a;
        utlSavePackReadHall(&halls, b.data(), uint32_t(b.size()));
        uint32_t out = 0, count = 0;
        utlSavePackFree(utlSavePackWriteHall(&halls, &out, &count));
        b = a;
        utlSavePackReadOneHall(&halls, b.data(), uint32_t(b.size()));
        for (int l = 0; l < kHallLists; ++l)
            for (int i = 0; HallEntry* e = utlHdataEntryAt(&halls, l, i); ++i)
                if (utlHdataOpen(&halls, e->block, e->size)) utlSavePackFree(utlHdataExportAll(&halls, &out));
        utlHdataTerm(&halls);

        PdataStore diary{};
        utlPdataInit(&diary, osTag("PDBS"), kSavePackDiaryCapacity);
        b = a;
        utlSavePackReadDiary(&diary, b.data(), uint32_t(b.size()));
        utlSavePackFree(utlSavePackWriteDiary(&diary, &out));
        utlPdataTerm(&diary);
    }
    return 0;
}
