// hostcore's name hash: the 32-bit key of pack entries, sound banks and cues,
// script labels and commands, effects and game flags.
#pragma once
#include <cstddef>
#include <cstdint>

// Key of a zero-terminated name. Equal names give equal keys on every run.
uint32_t HashName(const char* name);

// The same key worked out when the code is built, for names fixed in the
// code (a list of dozens hashed in one frame costs nothing then).
constexpr uint32_t kNameHashBasis = 2166136261u;
constexpr uint32_t kNameHashPrime = 16777619u;
constexpr uint32_t HashNameConst(const char* name) {
    uint32_t key = kNameHashBasis;
    for (; *name; ++name) key = (key ^ static_cast<unsigned char>(*name)) * kNameHashPrime;
    return key;
}

// Key of `length` bytes of text, as HashName of the same text would give
// (for a caller that knows the length anyway).
uint32_t HashNameBytes(const char* text, size_t length);

// Continue an existing key: HashName("ab") == NameHashAppend(HashName("a"), "b").
uint32_t NameHashAppend(uint32_t key, const char* text);

// Continue a key with `number` written in decimal with at least `digits` digits
// (zero-padded), as if the digits had been appended as text.
uint32_t NameHashAppendNumber(uint32_t key, uint32_t number, int digits);
