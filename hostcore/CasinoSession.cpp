/*
 * Reads and writes bet limits, as consecutive 32-bit words from kMinBet, and single flag bits in a
 * session record, which must not be null.
 */
#include "host/CasinoSession.h"

#include "host/GameData.h"

namespace CasinoSession {

void SetTableLimits(GameRecord* session, const int32_t limits[kLimitCount]) {
    for (size_t i = 0; i < kLimitCount; ++i) session->SetS32(kMinBet + 4 * i, limits[i]);
}

void GetTableLimits(const GameRecord* session, int32_t limits[kLimitCount]) {
    for (size_t i = 0; i < kLimitCount; ++i) limits[i] = session->S32(kMinBet + 4 * i);
}

bool TestFlag(const GameRecord* session, size_t flagByte, uint8_t bit) { return (session->U8(flagByte) & bit) != 0; }

void SetFlag(GameRecord* session, size_t flagByte, uint8_t bit) {
    session->SetU8(flagByte, uint8_t(session->U8(flagByte) | bit));
}

// True on the first call for a bit, which it sets, and false on later calls while that bit stays
// set.
bool TakeFirstVisit(GameRecord* session, size_t flagByte, uint8_t guideBit) {
    if (TestFlag(session, flagByte, guideBit)) return false;
    SetFlag(session, flagByte, guideBit);
    return true;
}

}  // namespace CasinoSession
