// Model files in the block format the model library reads: commands (short
// blocks of words), blocks with children, and the file around the models.
#pragma once
#include <cstdint>
#include <vector>

namespace reeltools {

using GmoBytes = std::vector<uint8_t>;
// A command: a short-form block of 32-bit words.
GmoBytes GmoCommand(uint16_t type, const std::vector<uint32_t>& words);
GmoBytes GmoFloats(uint16_t type, const std::vector<float>& values);
// A long-form block (16-byte header) with its children.
GmoBytes GmoBlock(uint16_t type, const std::vector<GmoBytes>& children);
// The file: signature, "PSP", and a root block holding the model blocks (type 3).
GmoBytes GmoFile(const std::vector<GmoBytes>& models);

}  // namespace reeltools
