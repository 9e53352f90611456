// A pack whose header claims far more bytes than it holds: its total size
// near 2 GB and its entry table 256 MB on, with a group that holds the entry,
// so that a reader bounded only by the header reads far past the bytes. A
// reader opening it within the size loaded refuses it by the fault's name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"

namespace oversized_pack {
inline std::vector<uint8_t> Make(uint32_t groupKey, uint32_t entryKey) {
    std::vector<uint8_t> pack(68, 0);
    const uint32_t header[] = {PackFormat::kMagic, PackFormat::kVersion, 0x7FFFFFF0u, 1, 32, 1, 0x10000000u, 0};
    for (int i = 0; i < 8; ++i) WriteU32LE(pack.data() + 4 * i, header[i]);
    const uint32_t records[] = {groupKey, 0, 1, entryKey, 0, 64, 4};
    for (int i = 0; i < 7; ++i) WriteU32LE(pack.data() + 32 + 4 * i, records[i]);
    return pack;
}
// Whether the run's errors name the refusal.
inline bool Refused() {
    for (const std::string& e : Console::Errors())
        if (e.find("corrupt pack (total size outside the data)") != std::string::npos) return true;
    return false;
}
}  // namespace oversized_pack
