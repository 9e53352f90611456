// Writers of the simulator's sound files: a bank (".phd" header with its
// programs, ".pbd" samples) and a stream file ("RSTM": header, then blocks of
// 1024 silent frames).
#pragma once
#include <cstdint>
#include <vector>

namespace reeltools {

struct BankProgram {
    uint32_t rate;    // sample rate
    uint32_t frames;  // length in sample frames
};
void WriteSoundBank(const std::vector<BankProgram>& programs, std::vector<uint8_t>& header,
                    std::vector<uint8_t>& samples);
std::vector<uint8_t> WriteStream(uint32_t frames, bool loop, uint32_t blockBytes);

}  // namespace reeltools
