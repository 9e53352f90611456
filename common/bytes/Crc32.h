// CRC-32 (zlib's) of byte ranges: the checksum overlay images, packs and
// save images carry. A range may be summed in pieces by passing the sum so
// far as `crc`.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    uLong sum = crc;
    // zlib takes at most a uInt at a time; images stay far below that, but say so.
    for (size_t done = 0; done < size;) {
        const uInt n = uInt(std::min<size_t>(size - done, 1u << 30));
        sum = crc32(sum, data + done, n);
        done += n;
    }
    return uint32_t(sum);
}
