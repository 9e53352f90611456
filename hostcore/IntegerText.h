// Integers written as text in hostcore's inputs (the command line, pad
// scripts, pack manifests, XML files): decimal or 0x-hexadecimal, an optional
// sign, and nothing else in the text.
#pragma once
#include <cstdint>

struct IntegerText {
    uint64_t magnitude;
    bool negative;
    bool hex;
};

// False for anything that is not such a number, or one past 64 bits.
bool ReadIntegerText(const char* begin, const char* end, IntegerText* out);
// The number, when it is one and lies in [min, max].
bool ParseIntegerIn(const char* begin, const char* end, long long min, long long max, long long* out);
