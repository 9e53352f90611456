// ParseOverlayImage on arbitrary bytes: it must stay within them, and what it
// accepts must describe the image consistently. The module checksum would
// turn away nearly every input before its tables, so each input is also
// parsed with the checksum its module bytes need.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/OverlayHeader.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
void CheckHeader(const uint8_t* data, size_t size) {
    OverlayImage image;
    std::string error;
    if (!ParseOverlayImage(data, size, &image, &error)) {
        if (error.empty()) __builtin_trap();
        return;
    }
    const size_t inits = image.header.staticInitCount, globals = image.header.globalDestructorCount;
    if (image.payloadSize == 0 || image.payloadOffset + image.payloadSize > size) __builtin_trap();
    if (image.payloadCrc != overlay_detail::Crc32(data + image.payloadOffset, image.payloadSize)) __builtin_trap();
    if (image.staticInits.size() != inits || image.destructors.size() != globals) __builtin_trap();
    for (uint32_t index : image.staticInits)
        if (index >= inits) __builtin_trap();
    for (const GlobalDestructorEntry& e : image.destructors)
        if (e.zero != 0 || e.object >= globals || e.destructor != e.object) __builtin_trap();
    // Packing the same module with the same counts gives an image of the same size that checks.
    std::vector<uint8_t> again = BuildOverlayImage(image.header.overlayId, data + image.payloadOffset,
                                                   image.payloadSize, uint16_t(inits), uint16_t(globals));
    if (again.size() != size || !ParseOverlayImage(again.data(), again.size(), nullptr, &error)) __builtin_trap();
}
}  // namespace

HS_FUZZ_TARGET(overlay_header) {
    CheckHeader(data, size);
    if (size < kOverlayPayloadOffset) return 0;
    const uint32_t length = ReadU32LE(data + kOverlayHeaderSize);
    if (length == 0 || length > size - kOverlayPayloadOffset) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    WriteU32LE(fixed.data() + kOverlayChecksumOffset, overlay_detail::Crc32(data + kOverlayPayloadOffset, length));
    CheckHeader(fixed.data(), fixed.size());
    return 0;
}
