// Helpers of the records the job states hand to hostcore's windows.
#pragma once
#include <cstdint>

#include "host/Bytes.h"

// A text field of 32 16-bit characters: zero-filled, then the job's text
// copied as it is (never used as a format), at most 31 characters.
inline void ArbeitCopyText(uint8_t* field, const uint16_t* text) {
    for (int i = 0; i < 64; ++i) field[i] = 0;
    if (!text) return;
    for (int i = 0; i < 31 && text[i]; ++i) WriteU16LE(field + 2 * i, text[i]);
}
