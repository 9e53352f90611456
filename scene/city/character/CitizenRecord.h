// Fields of the 68-byte citizen records ("CTIF" tables) that the citizen
// manager and the town's events read.
#pragma once
#include <cstdint>

#include "common/bytes/Bytes.h"
#include "host/GameFlags.h"

namespace city {
namespace citizen_record {
inline int RecModel(const uint8_t* r) { return ReadS16LE(r); }
inline int32_t RecKey(const uint8_t* r) { return ReadS32LE(r + 4); }
// The place (camera area) the record belongs to.
inline int RecArea(const uint8_t* r) { return ReadS16LE(r + 8); }
inline int RecKind(const uint8_t* r) { return ReadS16LE(r + 18); }
inline int32_t RecEvent(const uint8_t* r) { return ReadS32LE(r + 36); }
inline int32_t RecEventLabel(const uint8_t* r) { return ReadS32LE(r + 40); }
inline uint32_t RecMustSet(const uint8_t* r) { return ReadU32LE(r + 44); }
inline uint32_t RecMustClear(const uint8_t* r) { return ReadU32LE(r + 48); }
inline uint32_t RecChunk(const uint8_t* r) { return ReadU32LE(r + 52); }
inline uint32_t RecPresence(const uint8_t* r) { return ReadU32LE(r + 60); }
inline uint32_t RecAbsence(const uint8_t* r) { return ReadU32LE(r + 64); }

inline bool FlagSetOrZero(uint32_t f) { return f == 0 || GameFlagTest(f); }
inline bool FlagClearOrZero(uint32_t f) { return f == 0 || !GameFlagTest(f); }
// The record's must-set and must-clear flags hold (0: no condition).
inline bool Required(const uint8_t* r) { return FlagSetOrZero(RecMustSet(r)) && FlagClearOrZero(RecMustClear(r)); }
}  // namespace citizen_record
}  // namespace city
