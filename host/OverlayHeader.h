// The overlay image format: the 16-byte header, the module's checksum, the
// static-initialiser table and the global-destructor records. Header-only
// (it needs zlib only), so that hostcore's loader, the packing tool and the
// fuzzer share one reading of it without linking any scene code.
//
// Image layout (all words little-endian):
//
//     0         OverlayHeader (16 bytes)
//     16        u32 payload length L
//     20        u32 CRC-32 (zlib's) of the L module bytes
//     24        payload: the module (ELF) bytes, zero-padded to a multiple of 4
//     T         static-initialiser table: count x u32        (T = 24 + L rounded up to 4)
//     T+4n      pointers to the destructor records: count x u32
//     T+4n+4m   GlobalDestructorEntry records: count x 12 bytes; the image ends here
//
// How the header's 32-bit address fields are kept on this 64-bit host: the
// image is not placed at the console's overlay address and its code is a host
// module, so no 32-bit word can hold a host address. Addresses of places in
// the image (the table's start and end, the record pointers) are kept as the
// console's addresses, kOverlayBaseAddress + the byte offset in the image.
// Words that would hold the address of code or data inside the module (table
// entries, a record's object and destructor) hold 32-bit indexes instead: a
// table entry indexes the module's "hs_sinit" section (its initialisers in
// link order), a record's object and destructor index the module's "hs_gdtor"
// section (its GlobalObjectRecords in link order). The loader resolves them
// after loading the module.
//
// The checksum is ours, outside the 16-byte header: the dynamic loader trusts
// the module's ELF headers, and a damaged one would fault inside it, so a
// module whose bytes changed is refused before anything of it is mapped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"

constexpr uint32_t kOverlayBaseAddress = 0x08BF12E0u;
constexpr size_t kOverlayHeaderSize = 16;
constexpr size_t kOverlayChecksumOffset = kOverlayHeaderSize + 4;
constexpr size_t kOverlayPayloadOffset = kOverlayHeaderSize + 8;
constexpr size_t kGlobalDestructorEntrySize = 12;
// Largest image the loader accepts (the disc's file limit).
constexpr size_t kOverlayMaxImageSize = 64u * 1024u * 1024u;

struct OverlayHeader {
    uint32_t overlayId;
    uint16_t staticInitCount;
    uint16_t globalDestructorCount;
    uint32_t staticInitStart;  // address of the table's first entry
    uint32_t staticInitEnd;    // address one past its last entry
};

// {0, object, destructor}; object and destructor are indexes into the
// module's "hs_gdtor" list (see above).
struct GlobalDestructorEntry {
    uint32_t zero;
    uint32_t object;
    uint32_t destructor;
};

// A checked image: where the payload lies and what the tables say.
struct OverlayImage {
    OverlayHeader header;
    size_t payloadOffset;
    uint32_t payloadSize;
    uint32_t payloadCrc;
    std::vector<uint32_t> staticInits;               // module initialiser index, in table order
    std::vector<GlobalDestructorEntry> destructors;  // in the order of the pointer array
};

inline OverlayHeader ReadOverlayHeader(const uint8_t* p) {
    OverlayHeader h;
    h.overlayId = ReadU32LE(p + 0);
    h.staticInitCount = ReadU16LE(p + 4);
    h.globalDestructorCount = ReadU16LE(p + 6);
    h.staticInitStart = ReadU32LE(p + 8);
    h.staticInitEnd = ReadU32LE(p + 12);
    return h;
}

inline void WriteOverlayHeader(uint8_t* p, const OverlayHeader& h) {
    WriteU32LE(p + 0, h.overlayId);
    WriteU16LE(p + 4, h.staticInitCount);
    WriteU16LE(p + 6, h.globalDestructorCount);
    WriteU32LE(p + 8, h.staticInitStart);
    WriteU32LE(p + 12, h.staticInitEnd);
}

namespace overlay_detail {
inline bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}
inline uint32_t Crc32(const uint8_t* data, size_t size) { return ::Crc32(data, size); }
inline std::string Hex(uint32_t v) {
    char buf[16];
    static const char digits[] = "0123456789ABCDEF";
    buf[0] = '0';
    buf[1] = 'x';
    for (int i = 0; i < 8; ++i) buf[2 + i] = digits[(v >> (28 - 4 * i)) & 15];
    return std::string(buf, 10);
}
// Offset in the image of a console address, when it lies in [0, limit].
inline bool OffsetOf(uint32_t address, size_t limit, size_t* offset) {
    if (address < kOverlayBaseAddress) return false;
    size_t off = address - kOverlayBaseAddress;
    if (off > limit) return false;
    *offset = off;
    return true;
}
}  // namespace overlay_detail

// Check an image of `size` bytes and describe it. Everything is read within
// the given bytes; a refused image sets `error` to the reason. The overlay id
// is not checked here (the loader knows which overlay it wants).
inline bool ParseOverlayImage(const uint8_t* data, size_t size, OverlayImage* out, std::string* error) {
    using overlay_detail::Fail;
    using overlay_detail::Hex;
    const std::string bytes = std::to_string(size) + " bytes";
    if (size < kOverlayPayloadOffset) return Fail(error, "image too short for its header (" + bytes + ")");
    if (size > kOverlayMaxImageSize) return Fail(error, "image too large (" + bytes + ")");
    const OverlayHeader h = ReadOverlayHeader(data);

    const uint32_t payloadSize = ReadU32LE(data + kOverlayHeaderSize);
    if (payloadSize == 0) return Fail(error, "image holds no module");
    if (payloadSize > size - kOverlayPayloadOffset)
        return Fail(error,
                    "module length " + std::to_string(payloadSize) + " runs past the end of the image (" + bytes + ")");
    const uint32_t crc = ReadU32LE(data + kOverlayChecksumOffset);
    const uint32_t actual = overlay_detail::Crc32(data + kOverlayPayloadOffset, payloadSize);
    if (crc != actual)
        return Fail(error, "its module is damaged: checksum " + Hex(actual) + ", the image records " + Hex(crc));
    const size_t tableOffset = (kOverlayPayloadOffset + payloadSize + 3) & ~size_t(3);

    size_t start = 0, end = 0;
    if (!overlay_detail::OffsetOf(h.staticInitStart, size, &start) ||
        !overlay_detail::OffsetOf(h.staticInitEnd, size, &end) || end < start)
        return Fail(error, "static-initialiser table " + Hex(h.staticInitStart) + ".." + Hex(h.staticInitEnd) +
                               " lies outside the image " + Hex(kOverlayBaseAddress) + ".." +
                               Hex(uint32_t(kOverlayBaseAddress + size)));
    if ((end - start) % 4 != 0 || (end - start) / 4 != h.staticInitCount)
        return Fail(error, "static-initialiser count " + std::to_string(h.staticInitCount) +
                               " does not match the table of " + std::to_string(end - start) + " bytes");
    if (start != tableOffset)
        return Fail(error, "static-initialiser table at " + Hex(h.staticInitStart) +
                               " does not follow the module (expected " +
                               Hex(uint32_t(kOverlayBaseAddress + tableOffset)) + ")");

    const size_t n = h.staticInitCount, m = h.globalDestructorCount;
    const size_t pointerOffset = end;
    const size_t recordOffset = pointerOffset + 4 * m;
    const size_t imageEnd = recordOffset + kGlobalDestructorEntrySize * m;
    if (size < imageEnd)
        return Fail(error, "image truncated: " + bytes + ", its tables need " + std::to_string(imageEnd));
    if (size > imageEnd)
        return Fail(error, "image has " + std::to_string(size - imageEnd) + " bytes behind its last record");

    OverlayImage image;
    image.header = h;
    image.payloadOffset = kOverlayPayloadOffset;
    image.payloadSize = payloadSize;
    image.payloadCrc = crc;
    image.staticInits.resize(n);
    std::vector<bool> seen(n > m ? n : m, false);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = ReadU32LE(data + start + 4 * i);
        if (index >= n || seen[index])
            return Fail(error, "static-initialiser table entry " + std::to_string(i) + " (" + std::to_string(index) +
                                   ") is out of range or repeated");
        seen[index] = true;
        image.staticInits[i] = index;
    }

    std::fill(seen.begin(), seen.end(), false);
    std::vector<bool> recordUsed(m, false);
    image.destructors.resize(m);
    for (size_t i = 0; i < m; ++i) {
        const uint32_t pointer = ReadU32LE(data + pointerOffset + 4 * i);
        size_t off = 0;
        if (!overlay_detail::OffsetOf(pointer, size, &off) || off < recordOffset ||
            (off - recordOffset) % kGlobalDestructorEntrySize != 0 || off + kGlobalDestructorEntrySize > size)
            return Fail(error, "destructor record pointer " + std::to_string(i) + " (" + Hex(pointer) +
                                   ") does not point at a record of the image");
        const size_t record = (off - recordOffset) / kGlobalDestructorEntrySize;
        if (recordUsed[record]) return Fail(error, "destructor record " + std::to_string(record) + " is listed twice");
        recordUsed[record] = true;
        GlobalDestructorEntry e;
        e.zero = ReadU32LE(data + off);
        e.object = ReadU32LE(data + off + 4);
        e.destructor = ReadU32LE(data + off + 8);
        if (e.zero != 0) return Fail(error, "destructor record " + std::to_string(record) + " does not start with 0");
        // Object and destructor come from one module record; each object is destroyed once.
        if (e.object >= m || e.destructor != e.object || seen[e.object])
            return Fail(error, "destructor record " + std::to_string(record) + " names a bad or repeated object");
        seen[e.object] = true;
        image.destructors[i] = e;
    }
    if (out) *out = std::move(image);
    return true;
}

// Build an image around a module: table entries 0..n-1 in order, record i
// for the module's destructor record i. Counts are the caller's (the loader
// checks them against the module).
inline std::vector<uint8_t> BuildOverlayImage(uint32_t overlayId, const uint8_t* payload, uint32_t payloadSize,
                                              uint16_t staticInitCount, uint16_t destructorCount) {
    const size_t tableOffset = (kOverlayPayloadOffset + payloadSize + 3) & ~size_t(3);
    const size_t pointerOffset = tableOffset + 4u * staticInitCount;
    const size_t recordOffset = pointerOffset + 4u * destructorCount;
    std::vector<uint8_t> image(recordOffset + kGlobalDestructorEntrySize * destructorCount, 0);
    OverlayHeader h;
    h.overlayId = overlayId;
    h.staticInitCount = staticInitCount;
    h.globalDestructorCount = destructorCount;
    h.staticInitStart = uint32_t(kOverlayBaseAddress + tableOffset);
    h.staticInitEnd = uint32_t(kOverlayBaseAddress + pointerOffset);
    WriteOverlayHeader(image.data(), h);
    WriteU32LE(image.data() + kOverlayHeaderSize, payloadSize);
    WriteU32LE(image.data() + kOverlayChecksumOffset, overlay_detail::Crc32(payload, payloadSize));
    if (payloadSize) std::memcpy(image.data() + kOverlayPayloadOffset, payload, payloadSize);
    for (uint32_t i = 0; i < staticInitCount; ++i) WriteU32LE(image.data() + tableOffset + 4 * i, i);
    for (uint32_t i = 0; i < destructorCount; ++i) {
        const size_t record = recordOffset + kGlobalDestructorEntrySize * i;
        WriteU32LE(image.data() + pointerOffset + 4 * i, uint32_t(kOverlayBaseAddress + record));
        WriteU32LE(image.data() + record, 0);
        WriteU32LE(image.data() + record + 4, i);
        WriteU32LE(image.data() + record + 8, i);
    }
    return image;
}
