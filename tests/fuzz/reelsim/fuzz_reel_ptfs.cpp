// The packed file system as set-up judges it: an index (the input after its
// first four bytes) against a body whose size those bytes give. A body the
// check passes holds every file the index names; the blame goes to one file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "tests/fuzz/FuzzTarget.h"
#include "zekos/src/osptfs.h"

using FuzzTargets::Require;

HS_FUZZ_TARGET(reel_ptfs) {
    if (size < 4 || size > (1 << 20) + 4) return 0;
    const uint64_t body = uint64_t(ReadU32LE(data)) * 16;
    std::vector<uint8_t> index(data + 4, data + size);  // exactly the bytes read, no slack
    PtfsIndex parsed;
    if (!ptfsParseIndex(index.data(), uint32_t(index.size()), &parsed)) return 0;
    bool indexAtFault = true;
    const std::string problem = ptfsBodyProblem(parsed, body, &indexAtFault);
    Require(!problem.empty() || !indexAtFault);
    for (uint32_t e = 1; e < parsed.count; ++e) {
        if (ptfsIsDirectory(parsed, int(e))) continue;
        const uint64_t end = ptfsEntryOffset(parsed, int(e)) + ptfsEntrySize(parsed, int(e));
        Require(!problem.empty() || end <= body);
    }
    for (const char* path : {"movie/mervo_logo.pmf", "snd/bank0.phd", "a/b.bin", "c.bin", "x"}) {
        const int e = ptfsLookup(parsed, path);
        Require(e < 0 || uint32_t(e) < parsed.count);
    }
    return 0;
}
