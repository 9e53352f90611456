// The loader's checks of an image before anything of it is mapped
// (OverlayLoader::CheckImage: container, checksum, then the module's ELF and
// program headers), on arbitrary bytes taken as a whole image and as a module
// packed into a good container. Whatever passes must have every loaded
// segment within the module.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostcore/control/OverlayControl.h"
#include "host/OverlayHeader.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(overlay_module) {
    std::string error;
    OverlayImage image;
    if (!OverlayLoader::CheckImage(data, size, &image, &error) && error.empty()) __builtin_trap();

    if (size == 0 || size > kOverlayMaxImageSize - 1024) return 0;
    const std::vector<uint8_t> packed = BuildOverlayImage(90, data, uint32_t(size), 0, 0);
    if (!OverlayLoader::CheckImage(packed.data(), packed.size(), &image, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // Accepted: a 64-bit little-endian shared object (this host) whose program
    // headers and segments lie in the module; check them again here.
    const uint8_t* d = packed.data() + image.payloadOffset;
    const size_t n = image.payloadSize;
    if (n < 64 || d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F') __builtin_trap();
    auto word = [&](size_t at) { return uint64_t(ReadU32LE(d + at)) | uint64_t(ReadU32LE(d + at + 4)) << 32; };
    const uint64_t phoff = word(32);
    const uint64_t entry = ReadU16LE(d + 54), count = ReadU16LE(d + 56);
    if (phoff > n || entry * count > n - phoff) __builtin_trap();
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* ph = d + phoff + entry * i;
        const uint64_t offset = word(ph - d + 8), filesz = word(ph - d + 32);
        if (offset > n || filesz > n - offset) __builtin_trap();
    }
    return 0;
}
