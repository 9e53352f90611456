// The parlour's Shift-JIS conversion: loads the two code tables from the
// mahjong data pack, lends them to the host and converts through it.
#pragma once
#include <cstdint>

class PackReader;

// Loads "jis2ucs.bin" and "ucs2jis.bin" from the pack and installs them;
// nothing when already initialised. A table entry that is missing or not
// exactly 131,072 bytes is reported and leaves the conversion off.
void mj_ConvSjisUtf_Init(const PackReader* pack);
// UCS-2 text to Shift-JIS through the host; without tables, out is unchanged.
void mj_ConvSjisUtf_Utf16ToSjis(char* out, int outSize, const uint16_t* in);
// Frees both tables and takes them back from the host.
void mj_ConvSjisUtf_Term();
int mj_ConvSjisUtf_IsInitialized();
