// The mahjong computer players' complete-pattern bitmaps, built from their
// definition: a group's tile counts (one base-5 digit per kind, 9 kinds for a
// suit, 7 for the honours) are complete when the tiles split into sets and at
// most one pair. Bit s of a table (bit s & 7 of byte s >> 3) is set exactly
// for the complete signatures; every other bit, and the padding after the last
// signature, is 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace CompletePatterns {

constexpr size_t kSuitBytes = 248000;   // 5^9 signatures, padded
constexpr size_t kHonourBytes = 10000;  // 5^7 signatures, padded
constexpr int kSuitSignatures = 1953125;
constexpr int kHonourSignatures = 78125;

// "atbl1.bin": runs and triplets of one suit.
std::vector<uint8_t> BuildSuitTable();
// "atbl2.bin": triplets of the honours.
std::vector<uint8_t> BuildHonourTable();

}  // namespace CompletePatterns
