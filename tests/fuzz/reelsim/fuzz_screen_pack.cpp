// Screen packs and pac archives: every entry read stays inside the archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zekos/src/osmem.h"
#include "zekutl/src/utlpack.h"
#include "zekutl/src/utlpac.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// Volatile, so the compiler can't drop the reads stored here.
volatile uint8_t g_entrySink;
// Aborts when an entry's range leaves the archive. A null pointer counts as no entry, and an empty
// range is checked but not read.
void Touch(const std::vector<uint8_t>& a, const void* p, uint32_t size) {
    if (!p) return;
    auto* b = static_cast<const uint8_t*>(p);
    if (b < a.data() || b + size > a.data() + a.size()) std::abort();
    if (size) g_entrySink = b[size - 1];
}
}  // namespace

HS_FUZZ_TARGET(screen_pack) {
    static bool up = [] {
        osMemInitHeaps();
        return true;
    }();
    (void)up;
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> a(data, data + size);
    if (UtlPack* p = utlPackOpen(a.data(), uint32_t(a.size()))) {
        // Index -1 and the count itself are asked for too: a count of 2 gives -1, 0, 1, 2.
        for (int i = -1; i <= utlPackGetCount(p) && i < 4096; ++i) {
            Touch(a, utlPackGetData(p, i), utlPackGetSize(p, i));
            const char* name = utlPackGetName(p, i);
            // strlen needs a terminated, non-null name even at the out-of-range indices.
            g_entrySink = uint8_t(std::strlen(name));
        }
        utlPackClose(p);
    }
    PacHandle h;
    int n = pacAttach(&h, a.data(), uint32_t(a.size()));
    // Goes one past the count again; a negative n skips the loop.
    for (int i = 0; i <= n && i < 4096; ++i) {
        const uint8_t* d = nullptr;
        uint32_t s = 0;
        int kind = 0;
        if (pacGetEntryInfo(&h, &d, &s, &kind, i)) Touch(a, d, s);
    }
    return 0;
}
