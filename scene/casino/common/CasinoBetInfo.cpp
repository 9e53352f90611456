/*
 * Clamps the player's chip count both when reading it as the base of an addition and when storing
 * it, so a damaged stored count cannot distort the sum.
 */
#include "scene/casino/common/CasinoBetInfo.h"

#include "host/PlayerMoney.h"
#include "host/GameData.h"

int CasinoBetInfo::GetPlayerChips() const { return GetCasinoChips(PlayerDataPtr); }

void CasinoBetInfo::SetPlayerChips(int chips) {
    // A damaged record or a settlement gone wrong never stores a negative count.
    const int c = chips < 0 ? 0 : chips < kMaxChips + 1 ? chips : kMaxChips;
    SetCasinoChips(PlayerDataPtr, c, kMaxChips);
}

int CasinoBetInfo::AddPlayerChips(int amount) {
    int64_t before = GetPlayerChips();
    if (before < 0) before = 0;
    if (before > kMaxChips) before = kMaxChips;
    int64_t after = before + amount;
    if (after < 0) after = 0;
    if (after > kMaxChips) after = kMaxChips;
    SetPlayerChips(int(after));
    // The difference is taken after clamping: with 99,999,990 chips, adding 50 stores 99,999,999
    // and returns 9.
    return int(after - before);
}
