// Crowd placement entries for tests, written section by section as the
// battle's data pack holds them.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"

// One spot takes eleven 4-byte words, 44 bytes, in the entry. The defaults give full 360 degree
// arcs, so a test sets only the fields it is about.
struct CrowdSpotFields {
    int32_t kind = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    float turnArc = 360.0f;
    float stanceArc = 360.0f;
    int32_t listBPercent = 0;
    int32_t noAdhoc = 0;
    int32_t extras = 0;
};

struct CrowdModelFields {
    int32_t model;
    std::array<uint8_t, 8> states;
};

// The fields of one entry; Bytes fixes their order. Lists may have any length, as each is written
// behind its own count.
struct CrowdEntryFields {
    int32_t crowdChance = 100;
    std::vector<CrowdModelFields> lists[3];
    int32_t exciteChance = 0;
    std::array<int32_t, 5> throwChance{};
    std::array<int32_t, 5> pinionChance{};
    std::vector<uint32_t> groups;
    std::vector<CrowdSpotFields> spots;
    std::vector<std::array<int32_t, 3>> guestRows;
    std::vector<CrowdSpotFields> guestSpots;

    // Sections follow each other without padding, so every offset after a list depends on that
    // list's length. An entry left at its defaults is 24 words, 96 bytes.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        auto word = [&](uint32_t v) {
            uint8_t w[4];
            WriteU32LE(w, v);
            out.insert(out.end(), w, w + 4);
        };
        auto real = [&](float f) {
            uint8_t w[4];
            WriteF32LE(w, f);
            out.insert(out.end(), w, w + 4);
        };
        auto spot = [&](const CrowdSpotFields& s) {
            word(uint32_t(s.kind));
            real(s.x), real(s.y), real(s.z), real(s.heading), real(s.turnArc), real(s.stanceArc);
            word(uint32_t(s.listBPercent));
            // A zero word with no field in CrowdSpotFields; it keeps the two words after it in
            // their places.
            word(0);
            word(uint32_t(s.noAdhoc));
            word(uint32_t(s.extras));
        };
        word(uint32_t(crowdChance));
        // All three lists are written, an empty one as just a count of 0. Each model adds 12
        // bytes: its number and eight state bytes.
        for (const auto& list : lists) {
            word(uint32_t(list.size()));
            for (const CrowdModelFields& m : list) {
                word(uint32_t(m.model));
                out.insert(out.end(), m.states.begin(), m.states.end());
            }
        }
        word(uint32_t(exciteChance));
        for (int32_t c : throwChance) word(uint32_t(c));
        for (int32_t c : pinionChance) word(uint32_t(c));
        // Five zero words without a field here; leaving them out would move the group count and
        // all after it 20 bytes forward.
        for (int i = 0; i < 5; ++i) word(0);
        word(uint32_t(groups.size()));
        for (uint32_t g : groups) word(g);
        word(uint32_t(spots.size()));
        for (const CrowdSpotFields& s : spots) spot(s);
        // The count is of rows, not words: two rows give a 2 followed by six words.
        word(uint32_t(guestRows.size()));
        for (const auto& r : guestRows)
            for (int32_t v : r) word(uint32_t(v));
        word(uint32_t(guestSpots.size()));
        for (const CrowdSpotFields& s : guestSpots) spot(s);
        return out;
    }
};

// Every variation of `model` available.
inline CrowdModelFields AllVariations(int32_t model) { return CrowdModelFields{model, {1, 1, 1, 1, 1, 1, 1, 1}}; }
