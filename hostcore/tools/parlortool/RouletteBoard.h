// The roulette's bet-spot table from its readable source: each spot's
// numbers become its count and 38-number mask, and its place on the board
// gives its LEFT/RIGHT/UP/DOWN neighbours (161 records of 11 bytes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace RouletteBoard {
constexpr int kSpotCount = 161;
constexpr int kRecordSize = 11;

struct Spot {
    float x, y;
    std::vector<int> numbers;  // 1 "00", 2 "0", n + 2 for 1..36
};

// Parses the source; false with `error` ("line N: what") on a fault.
bool Parse(const std::string& text, std::vector<Spot>* out, std::string* error);
// The table: record s - 1 for spot s; the neighbour of a direction is the
// nearest spot that way (distance along it, plus twice the distance across).
std::vector<uint8_t> Build(const std::vector<Spot>& spots);
}  // namespace RouletteBoard
