/*
 * Writes a bank as a header of fixed-size records beside token sample bodies, and a stream as a
 * 16-byte header before zeroed blocks.
 */
#include "SoundWriter.h"

#include <cstring>

#include "PictureWriter.h"

namespace reeltools {

void WriteSoundBank(const std::vector<BankProgram>& programs, std::vector<uint8_t>& header,
                    std::vector<uint8_t>& samples) {
    header.assign({'P', 'H', 'D', '0'});
    Put32(header, uint32_t(programs.size()));
    samples.clear();
    for (size_t i = 0; i < programs.size(); ++i) {
        Put32(header, programs[i].rate);
        Put32(header, programs[i].frames);
        // The offset must be taken before the body is added: program 2 starts at 32.
        Put32(header, uint32_t(samples.size()));
        samples.resize(samples.size() + 16, uint8_t(i));  // a token body: the library sounds by length
    }
}

std::vector<uint8_t> WriteStream(uint32_t frames, bool loop, uint32_t blockBytes) {
    // A part block counts as a whole one, so 1025 frames need 2 blocks.
    uint32_t blocks = (frames + 1023) / 1024;
    std::vector<uint8_t> out{'R', 'S', 'T', 'M'};
    Put32(out, frames);
    Put32(out, loop ? 1 : 0);
    Put32(out, blockBytes);
    out.resize(16 + size_t(blocks) * blockBytes, 0);
    return out;
}

}  // namespace reeltools
