// Little-endian bytes for the tables scene tests build in code: numbers
// appended to a byte vector, and a table of a count, a second word and its
// records, the layout the scenes' setting and csv tables share.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace table_bytes {
typedef std::vector<uint8_t> Bytes;

inline void PutU32(Bytes* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
inline void PutU16(Bytes* b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
inline void PutF32(Bytes* b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, v);
}
// count, word (a record size or a word the reader skips), then the records.
inline Bytes Table(uint32_t count, uint32_t word, const Bytes& records) {
    Bytes b;
    PutU32(&b, count);
    PutU32(&b, word);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}
}  // namespace table_bytes
