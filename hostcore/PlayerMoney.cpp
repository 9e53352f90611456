/*
 * Keeps money, chips, tokens and points as single words in a record; a null record reads as 0 and
 * ignores writes. AddMoney and SetCasinoChips limit what they store, while the other setters store
 * the value as given.
 */
#include "host/PlayerMoney.h"

#include <cstdint>

#include "host/GameData.h"
#include "host/Trace.h"

int GetMoney(GameRecord* player) { return player ? player->S32(PlayerMoney::kMoney) : 0; }

void SetMoney(GameRecord* player, int money) {
    HOST_CALL(money);
    if (player) player->SetS32(PlayerMoney::kMoney, money);
}

void AddMoney(GameRecord* player, int delta) {
    HOST_CALL(delta);
    if (!player) return;
    // Summing in 64 bits keeps a large delta from overflowing int before the clamp to 0 and kMax.
    const int64_t sum = int64_t(player->S32(PlayerMoney::kMoney)) + delta;
    player->SetS32(PlayerMoney::kMoney, int32_t(sum < 0 ? 0 : sum > PlayerMoney::kMax ? PlayerMoney::kMax : sum));
}

int GetCasinoChips(GameRecord* player) {
    HOST_CALL();
    return player ? player->S32(CasinoChips::kChips) : 0;
}

void SetCasinoChips(GameRecord* player, int chips, int cap) {
    HOST_CALL(chips, cap);
    if (!player) return;
    // Without this, 50 chips with a cap of -1 would be stored as -1.
    if (cap < 0) cap = 0;
    player->SetS32(CasinoChips::kChips, chips < 0 ? 0 : chips > cap ? cap : chips);
}

int GetDenTokens(GameRecord* player) { return player ? player->S32(DenTokens::kTokens) : 0; }

void SetDenTokens(GameRecord* player, int tokens) {
    HOST_CALL(tokens);
    if (player) player->SetS32(DenTokens::kTokens, tokens);
}

int GetMahjongPoints(GameRecord* miniGames) { return miniGames ? miniGames->S32(MahjongPoints::kPoints) : 0; }

void SetMahjongPoints(GameRecord* miniGames, int points) {
    HOST_CALL(points);
    if (miniGames) miniGames->SetS32(MahjongPoints::kPoints, points);
}

void PlayerData_UpdateMahjongPoints(GameRecord* player) { HOST_CALL(static_cast<const void*>(player)); }
