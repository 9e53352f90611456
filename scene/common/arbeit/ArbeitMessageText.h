// Message texts in the job windows. A text from the message table is data,
// never a format: a number goes into a text only where the text holds exactly
// one integer conversion ("%d", with flags and width, or "%i"/"%u"); any
// other text, "%s" or "%n" among them, is shown as it stands.
#pragma once
#include <cstddef>
#include <cstdint>

// `text` with `value` in its one integer conversion (and "%%" as "%"), or
// `text` unchanged; cut to capacity - 1 characters.
void ArbeitFormatNumberText(char* out, size_t capacity, const char* text, int value);
// `text` into 16-bit characters: the buffer zero-filled first, then at most
// capacity - 1 characters copied.
void ArbeitCopyLineText(uint16_t* out, int capacity, const char* text);
