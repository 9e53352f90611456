/*
 * Story flags are single bits in the flag record, reached through a key, and a latch remembers
 * that one was written. HasChanged reads and clears that latch.
 */
#include "host/GameFlags.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
// The flag record's bit of `key` (byte, mask).
size_t FlagByte(uint32_t key) { return (key & 0x1FFFFu) >> 3; }
// Key 0x20013 keeps its low 17 bits, 0x13, so it lands in byte 2 with mask 8.
uint8_t FlagMask(uint32_t key) { return uint8_t(1u << (key & 7u)); }
bool g_gameFlagsChanged = false;
void ResetGameFlagsChange() { g_gameFlagsChanged = false; }
StandIn::Module g_gameFlagsModule("GameFlags", &ResetGameFlagsChange, nullptr, nullptr);
}  // namespace

bool GameFlagTest(uint32_t key) { return HOST_RETURN((GameFlagsPtr->U8(FlagByte(key)) & FlagMask(key)) != 0, key); }
void GameFlagSet(uint32_t key) {
    HOST_CALL(key);
    // Set even when the bit already had this value.
    g_gameFlagsChanged = true;
    GameFlagsPtr->SetU8(FlagByte(key), uint8_t(GameFlagsPtr->U8(FlagByte(key)) | FlagMask(key)));
}
void GameFlagClear(uint32_t key) {
    HOST_CALL(key);
    g_gameFlagsChanged = true;
    GameFlagsPtr->SetU8(FlagByte(key), uint8_t(GameFlagsPtr->U8(FlagByte(key)) & ~FlagMask(key)));
}
bool GameFlags::HasChanged() {
    const bool changed = g_gameFlagsChanged;
    g_gameFlagsChanged = false;
    return changed;
}
