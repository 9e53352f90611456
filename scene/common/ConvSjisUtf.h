// The two Shift-JIS/UCS-2 code-table blocks an overlay loads from its data
// pack and lends to the host (host/TextCodes.h): one pair at a time, shared
// by every overlay that needs number and name texts converted.
#pragma once
#include <cstdint>

class PackReader;

// Allocates both blocks (OperatorNewArray, zeroed). 0 on success, 1 when the
// first (JIS-to-UCS) allocation failed, 2 when the second did; a block
// allocated before a failure stays until Util_FreeConvSjisUtf.
int Util_AllocConvSjisUtf();
uint8_t* Util_ConvSjisUtfJis2Ucs();
uint8_t* Util_ConvSjisUtfUcs2Jis();
// Copies the pack entry `name` into `block` (kSjisUcsTableBytes) and returns
// its size; a missing entry (-1) or one larger than the block (its size) is
// refused and copies nothing.
int64_t Util_CopyConvSjisUtfEntry(const PackReader* pack, const char* name, uint8_t* block);
// Lends both blocks to the host.
void Util_InstallConvSjisUtf();
// Takes the tables back from the host, releases both blocks and clears both
// pointers (nothing to do when none is allocated).
void Util_FreeConvSjisUtf();
