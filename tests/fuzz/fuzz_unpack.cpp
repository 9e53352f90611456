// The resource unpack calls on arbitrary (possibly packed) resources.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/ResourceManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(unpack) {
    Console::Clear();  // the console keeps what every input reported
    if (size > 0xFFFFFFFFu) return 0;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    uint32_t n = uint32_t(size);
    uint32_t unpacked = ResourceUnpackedSize(copy.get(), n);
    void* temp = ResourceUnpackTemp(copy.get(), n);
    // A header that looks right may still hold a corrupt stream, but nothing unpacks without one.
    if (temp && !unpacked) __builtin_trap();
    if (unpacked && unpacked <= (1u << 20)) {
        std::vector<uint8_t> out(unpacked);
        bool ok = ResourceUnpack(out.data(), unpacked, copy.get(), n);
        if (ok != (temp != nullptr)) __builtin_trap();
        if (ok && std::memcmp(out.data(), temp, unpacked) != 0) __builtin_trap();
    }
    ResourceFreeTemp();
    return 0;
}
