/*
 * Turns the roulette board's text into its binary table in two steps. Parse reads one spot a line
 * and accepts only a full board of valid numbers; Build then derives each record from that list.
 * The order of the spots matters: a spot's place in the list is the place of its record, and
 * neighbours are stored as that place plus one.
 */
#include "hostcore/tools/parlortool/RouletteBoard.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace RouletteBoard {
namespace {
// "00" is matched first because strtol would read it as 0 and give it the 2 that belongs to "0";
// "36" becomes 38.
bool NumberOf(const std::string& word, int* out) {
    if (word == "00") return *out = 1, true;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end || v < 0 || v > 36) return false;
    *out = int(v) + 2;
    return true;
}
}  // namespace

bool Parse(const std::string& text, std::vector<Spot>* out, std::string* error) {
    out->clear();
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so an error names the line's true place in the
        // source.
        ++n;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        Spot spot;
        if (!(words >> spot.x >> spot.y)) {
            *error = "line " + std::to_string(n) + ": a spot needs its kind, x and y";
            return false;
        }
        std::string word;
        while (words >> word) {
            int number = 0;
            if (!NumberOf(word, &number)) {
                *error = "line " + std::to_string(n) + ": \"" + word + "\" is not a roulette number";
                return false;
            }
            spot.numbers.push_back(number);
        }
        if (spot.numbers.empty()) {
            *error = "line " + std::to_string(n) + ": a spot covers at least one number";
            return false;
        }
        out->push_back(spot);
    }
    if (int(out->size()) != kSpotCount) {
        *error = "the board has " + std::to_string(out->size()) + " spots, not " + std::to_string(kSpotCount);
        return false;
    }
    return true;
}

std::vector<uint8_t> Build(const std::vector<Spot>& spots) {
    std::vector<uint8_t> table(size_t(kSpotCount) * kRecordSize, 0);
    // LEFT, RIGHT, UP, DOWN as steps on the board.
    static const int kDir[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int count = int(spots.size()) < kSpotCount ? int(spots.size()) : kSpotCount;
    for (int s = 0; s < count; ++s) {
        uint8_t* r = &table[size_t(s) * kRecordSize];
        for (int d = 0; d < 4; ++d) {
            // 0 means no spot lies that way, which is why spots are stored from 1; the highest,
            // 161, still fits the byte.
            int best = 0;
            float bestScore = 0.0f;
            for (int t = 0; t < count; ++t) {
                const float dx = spots[t].x - spots[s].x, dy = spots[t].y - spots[s].y;
                const float along = dx * float(kDir[d][0]) + dy * float(kDir[d][1]);
                // This also drops the spot itself, whose distance is 0.
                if (along <= 0.0f) continue;
                const float across = std::fabs(dx * float(kDir[d][1]) + dy * float(kDir[d][0]));
                const float score = along + 2.0f * across;
                // Going right, a spot at dx 3, dy 1 scores 3 + 2 = 5 and loses to one at dx 4, dy
                // 0 with 4. On a tie the earlier spot stays.
                if (best == 0 || score < bestScore) best = t + 1, bestScore = score;
            }
            r[1 + d] = uint8_t(best);
        }
        int distinct = 0;
        for (int number : spots[s].numbers) {
            // Numbers must lie in 1..38, as Parse ensures: 38 sets bit 5 of byte 10, the record's
            // last. A number listed twice counts once.
            uint8_t& byte = r[6 + (number - 1) / 8];
            const uint8_t bit = uint8_t(1u << ((number - 1) % 8));
            if (!(byte & bit)) ++distinct;
            byte |= bit;
        }
        r[5] = uint8_t(distinct);
    }
    return table;
}
}  // namespace RouletteBoard
