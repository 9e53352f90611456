// Wide-character (16-bit) text functions.
#pragma once
#include <cstdint>

int osWstrCmp(const uint16_t* a, const uint16_t* b);
int osWstrLen(const uint16_t* s);
uint16_t* osWstrCpy(uint16_t* dst, const uint16_t* src);
uint16_t* osWstrCat(uint16_t* dst, const uint16_t* src);
void osWstrCountLines(uint16_t* text, int width, int maxLines);
// Writes at most maxCount characters and a terminating 0 (maxCount + 1 in all).
int osUtf8ToWstr(uint16_t* dst, const char* src, int maxCount);
