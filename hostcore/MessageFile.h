// The message files of the disc: the texts MessageTable gives by label. The
// readable source (data/*/messages/*.txt), one text a line:
//   LABEL TEXT...     the label, then the text after one run of spaces or tabs
//                     (a label "@XXXXXXXX" gives the text's key in hex, and
//                     "@XXXXXXXX+0012" a numbered text: the key continued
//                     with the digits as written, NameHashAppendNumber's key)
//                     ("\n" in the text is a line break, "\\" a backslash)
//   # ...             a comment; empty lines are skipped
// The `msgc` tool writes the file, little-endian 32-bit words:
//   header (16 bytes): magic "HMSG", version 1, text count N, text bytes T
//   N records of 8 bytes, by rising key: HashName(label), text offset
//   T bytes of texts, each ended by a zero byte
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace MessageFile {
constexpr uint32_t kMagic = 0x47534D48u;  // "HMSG" as stored
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kRecordSize = 8;
constexpr uint32_t kMaxTexts = 1u << 16;
constexpr size_t kMaxLabel = 31;

struct Text {
    uint32_t key;
    std::string label;
    std::string text;
};

// Adds the texts of one source to `out`; false with "LINE: why" in `errors`
// for a malformed line or a label (or its key) given twice.
bool Parse(const std::string& source, std::vector<Text>* out, std::vector<std::string>* errors);
std::vector<uint8_t> Write(std::vector<Text> texts);
// Reads a file back, checking its sizes, the order of its keys and every
// offset; false with `why` for a damaged file. `out` gets key and text.
bool Read(const uint8_t* data, size_t size, std::vector<Text>* out, std::string* why);
}  // namespace MessageFile
