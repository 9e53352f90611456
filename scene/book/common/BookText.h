// The books' message texts with names put in: a text from the message table
// is data, so its "%s" places are filled here rather than handed to printf.
#pragma once
#include <cstddef>

// `text` with its first "%s" places replaced by a, then b (either may be
// null), cut at `size` - 1 characters into `out`.
void BookFormatText(char* out, size_t size, const char* text, const char* a, const char* b = nullptr);
