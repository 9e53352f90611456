// Motion attack tables for tests: packed records written field by field as a
// bit stream (most significant bit first, no alignment) and the table of
// rows {key, offset} in front of them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"

namespace attack_table {

typedef std::vector<uint8_t> Bytes;

class Record {
public:
    Record(uint32_t presence, uint32_t events) : presence_(presence), events_(events) {}

    // The next field: `bits` bits of `value`.
    Record& Put(int bits, uint32_t value) {
        for (int i = bits - 1; i >= 0; --i) {
            if (bitCount_ % 8 == 0) stream_.push_back(0);
            if ((value >> i) & 1) stream_.back() |= uint8_t(0x80 >> (bitCount_ % 8));
            ++bitCount_;
        }
        return *this;
    }

    uint32_t StreamBits() const { return bitCount_; }

    Bytes Build() const {
        // Sized once: GCC warns (falsely) on growing a six-byte vector.
        Bytes b(6 + stream_.size());
        WriteU16LE(&b[0], uint16_t(presence_));
        WriteU32LE(&b[2], events_);
        std::copy(stream_.begin(), stream_.end(), b.begin() + 6);
        return b;
    }

private:
    uint32_t presence_;
    uint32_t events_;
    Bytes stream_;
    uint32_t bitCount_ = 0;
};

// A record with no optional fields and no events.
inline Bytes Plain(uint32_t flags, uint32_t rate, uint32_t blend = 0) {
    return Record(0, 0)
        .Put(24, flags)
        .Put(8, rate)
        .Put(5, 0)      // kind
        .Put(4, blend)  // blend, in units of two ticks
        .Put(10, 0)     // recoverFrame
        .Put(10, 0)     // frameF
        .Build();
}

struct Row {
    uint32_t key;
    Bytes record;
};

// The table with its rows in the order given (the caller sorts them), each
// row `stride` bytes, the records after the rows in the same order.
inline Bytes Table(const std::vector<Row>& rows, uint32_t stride = 8) {
    Bytes b(12 + rows.size() * stride, 0);
    WriteU32LE(&b[4], stride);
    WriteU32LE(&b[8], uint32_t(rows.size()));
    Bytes packed;
    for (size_t i = 0; i < rows.size(); ++i) {
        WriteU32LE(&b[12 + i * stride], rows[i].key);
        WriteU32LE(&b[12 + i * stride + 4], uint32_t(packed.size()));
        packed.insert(packed.end(), rows[i].record.begin(), rows[i].record.end());
    }
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

}  // namespace attack_table
