// The death match's bookkeeping in hostcore's extras record; the extras
// record's bytes +4, +5, +6 and +46 are the menus' own (they read and write
// them directly). Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

// The death match plays with the player's carried items, skills and styles
// set aside: BackupPlayer keeps them in the extras record, RestorePlayer puts
// them back (as often as asked; the copy stays until the next backup),
// StashPlayer / UnstashPlayer keep the death match's own values in a caller's
// buffer of kStashSize bytes around a save. RecordWin counts a won fight and
// unlocks the next opponent when the newest one was beaten.
namespace DeathMatch {
constexpr size_t kProgressByte = 5;  // bits 0..4 unlocked opponents, 0x40 newest started
constexpr size_t kBackupHeld = 256;  // byte
constexpr size_t kBackup = 260;
constexpr size_t kWins = 600;  // 16-bit count per (opponent 1..10, style 1..6)
constexpr int kOpponents = 10;
constexpr int kStyles = 6;
constexpr size_t kStashSize = 328;
void BackupPlayer(GameRecord* extras, GameRecord* player);
void RestorePlayer(GameRecord* extras, GameRecord* player);
bool HasBackup(GameRecord* extras);
// The player leaves the death match: the player's own values come back.
void EndSession(GameRecord* extras, GameRecord* player);
void StashPlayer(GameRecord* extras, GameRecord* player, uint8_t* buffer);
void UnstashPlayer(GameRecord* extras, GameRecord* player, const uint8_t* buffer);
// `opponent` 1..10, `style` 1..6; other values are refused (recorded only).
void RecordWin(GameRecord* extras, int opponent, int style);
int Wins(GameRecord* extras, int opponent, int style);
}  // namespace DeathMatch
