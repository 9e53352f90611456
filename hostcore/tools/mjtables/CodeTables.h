// The Shift-JIS / UCS-2 code tables of the mahjong parlour, built from the
// CP932 definition through the C library's iconv. Each table holds 65,536
// little-endian 16-bit entries (131,072 bytes), indexed by a code of the other
// side, 0 where the code has no counterpart:
//   "jis2ucs.bin": index = a Shift-JIS code (a single byte, or lead << 8 | trail)
//   "ucs2jis.bin": index = a UCS-2 code; where CP932 gives one character two
//                  codes, the entry is the code iconv encodes the character to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CodeTables {

constexpr size_t kTableBytes = 131072;

// A Shift-JIS code as its bytes (one or two).
std::string SjisBytes(unsigned code);
// Both tables; false with `error` set when iconv has no CP932.
bool Build(std::vector<uint8_t>* jis2ucs, std::vector<uint8_t>* ucs2jis, std::string* error);

}  // namespace CodeTables
