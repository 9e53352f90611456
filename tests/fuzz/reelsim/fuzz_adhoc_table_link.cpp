// Requests of a joined node as the hosting process reads them from the link's
// stream: each runs against a fresh node table. The calls that wait for
// another node (accept, connect, receive) are left out: they wait seconds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"
#include "console/Adhoc.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(adhoc_table_link) {
    if (size >= 4) {
        const uint32_t call = ReadU32LE(data);
        if (call == 25 || call == 27 || call == 29) return 0;
    }
    console::control::ResetAdhoc();
    std::vector<uint8_t> answer;
    console::control::AdhocLinkServeRequest(data, size, &answer);
    return 0;
}
