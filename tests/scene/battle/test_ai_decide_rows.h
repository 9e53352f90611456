// AI files for the decision tests: rows added to sections, given back as the
// row view or as a whole file (two header words, 14 counts, the rows).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/bytes/Bytes.h"
#include "scene/battle/ai/FighterAiDecide.h"

// Collects rows by section and serialises them on demand. Rows and File both run Pack, which
// rebuilds the buffer from scratch, so rows may be added or edited between calls.
class RowTable {
public:
    struct Row {
        uint16_t id = 0;
        uint8_t conditions[kAiConditions] = {};
        int8_t weights[kAiWeightedModes] = {};
    };

    // The reference holds until the next Add to the same section, which may reallocate the vector;
    // fill one row before adding another there.
    Row& Add(int section, uint16_t id) {
        sections_[section].push_back(Row{});
        sections_[section].back().id = id;
        return sections_[section].back();
    }

    // The view is built on bytes_ and counts_, which the next Rows or File call rewrites.
    FighterAiRows Rows() {
        Pack();
        return FighterAiRows(bytes_.data() + kHeader, counts_);
    }

    std::vector<uint8_t> File() {
        Pack();
        return bytes_;
    }

private:
    static constexpr size_t kHeader = 64;

    void Pack() {
        bytes_.assign(kHeader, 0);
        for (int s = 0; s < kAiSections; ++s) {
            counts_[s] = int32_t(sections_[s].size());
            // Section 13 lands at 8 + 4 * 13 = 60, the last word of the 64-byte header.
            WriteU32LE(bytes_.data() + 8 + 4 * s, uint32_t(counts_[s]));
        }
        // Rows follow in section order with no separators, so a section's start is the sum of the
        // counts before it.
        for (int s = 0; s < kAiSections; ++s) {
            for (const Row& r : sections_[s]) {
                uint8_t b[FighterAiRows::kRowSize] = {};
                WriteU16LE(b, r.id);
                std::memcpy(b + 2, r.conditions, kAiConditions);
                std::memcpy(b + 8, r.weights, kAiWeightedModes);
                bytes_.insert(bytes_.end(), b, b + sizeof b);
            }
        }
    }

    std::vector<Row> sections_[kAiSections];
    std::vector<uint8_t> bytes_;
    int32_t counts_[kAiSections] = {};
};
