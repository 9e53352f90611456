// The packed file system's index: parsed and searched within its bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zekos/src/osptfs.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(reel_ptfs_index) {
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> index(data, data + size);  // exactly the bytes read, no slack
    PtfsIndex parsed;
    if (!ptfsParseIndex(index.data(), uint32_t(index.size()), &parsed)) return 0;
    for (const char* path : {"snd/at3/a.at3", "SND/BANK0.PHD", "snd//bank0.phd", "a/b/c/d/e/f", "x"}) {
        int e = ptfsLookup(parsed, path);
        if (e >= 0) {
            ptfsIsDirectory(parsed, e);
            ptfsEntryOffset(parsed, e);
            ptfsEntrySize(parsed, e);
        }
    }
    return 0;
}
