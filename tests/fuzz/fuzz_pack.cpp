// PackReader::Attach and every look-up on arbitrary bytes.
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/bytes/Bytes.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(pack) {
    Console::Clear();  // the console keeps what every input reported
    if (size > 0xFFFFFFFFu) return 0;
    // An exact copy, so that a read past the end is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    PackReader r;
    if (!r.Attach(copy.get(), uint32_t(size))) return 0;
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i <= r.EntryCount() && i < 4096; ++i) {
        uint32_t key = r.EntryKeyAt(i);
        const uint8_t* d = static_cast<const uint8_t*>(r.EntryDataAt(i));
        uint32_t n = r.EntrySizeAt(i);
        if (d && n) sink = sink + d[0] + d[n - 1];
        if (r.EntryData(key) == nullptr && i < r.EntryCount()) __builtin_trap();
        sink = sink + r.EntrySize(key + 1) + r.GroupEntrySize(r.EntryGroupKeyAt(i), key);
    }
    for (uint32_t g = 0; g <= r.GroupCount() && g < 64; ++g) sink = sink + r.GroupKeyAt(g);
    if (size >= 4) sink = sink + r.EntrySize(ReadU32LE(data + size - 4));
    // The pointer-only form bounds itself by the pack's own size, which Attach checked.
    PackReader r2;
    if (!r2.Attach(copy.get())) __builtin_trap();
    return 0;
}
