/*
 * Copies a fixed set of player values into a flat byte block and back, and counts wins by opponent
 * and style in the extras record. Saving and loading share one layout, so the same block can live
 * in the extras record as a backup or in a buffer of the caller's. The bag and the difficulty come
 * from the global item store and system data, not from the player record passed in. A restore does
 * nothing until a backup has set the held flag.
 */
#include "host/DeathMatch.h"

#include <cstring>

#include "host/ItemStore.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/Trace.h"

namespace {
// The player's death-match values, in one block: bag 0, difficulty, skill
// slots, style values, free skills.
constexpr size_t kBagBytes = ItemStore::kBagSlots * ItemStore::kSlotSize;
constexpr size_t kDifficultyAt = kBagBytes;
constexpr size_t kSkillsAt = kDifficultyAt + 4;
constexpr size_t kStylesAt = kSkillsAt + 4 * PlayerData::kSkillSlotCount;
constexpr size_t kFreeAt = kStylesAt + 4 * PlayerData::kStyleValueCount;
constexpr size_t kPlayerBlock = kFreeAt + 4 * 7;
static_assert(kPlayerBlock <= DeathMatch::kStashSize, "the stash holds the block");
static_assert(DeathMatch::kBackup + kPlayerBlock <= DeathMatch::kWins, "backup and wins do not overlap");

void SaveBlock(GameRecord* player, uint8_t* out) {
    std::memcpy(out, ItemStorePtr->Bytes(ItemStore::kBags, kBagBytes), kBagBytes);
    WriteS32LE(out + kDifficultyAt, SystemData::GetDifficulty(SystemDataPtr));
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i)
        WriteS32LE(out + kSkillsAt + 4 * i, PlayerData::GetSkillSlot(player, i));
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i)
        WriteS32LE(out + kStylesAt + 4 * i, PlayerData::GetStyleValue(player, i));
    for (int i = 0; i < 7; ++i) WriteS32LE(out + kFreeAt + 4 * i, GetFreeSkill(player, i));
}

// Reads from the offsets SaveBlock writes to, so a value added to one must be added to the other
// and to the offset constants.
void LoadBlock(GameRecord* player, const uint8_t* in) {
    std::memcpy(ItemStorePtr->Bytes(ItemStore::kBags, kBagBytes), in, kBagBytes);
    SystemData::SetDifficulty(SystemDataPtr, ReadS32LE(in + kDifficultyAt));
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i) SetSkillSlot(player, i, ReadS32LE(in + kSkillsAt + 4 * i));
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i) SetStyleValue(player, i, ReadS32LE(in + kStylesAt + 4 * i));
    for (int i = 0; i < 7; ++i) PlayerData::SetFreeSkill(player, i, ReadS32LE(in + kFreeAt + 4 * i));
}

}  // namespace

namespace DeathMatch {
void BackupPlayer(GameRecord* extras, GameRecord* player) {
    HOST_CALL();
    SaveBlock(player, extras->Bytes(kBackup, kPlayerBlock));
    extras->SetU8(kBackupHeld, 1);
}
// The held flag stays set, so a later call loads the same backup again.
void RestorePlayer(GameRecord* extras, GameRecord* player) {
    HOST_CALL();
    if (extras->U8(kBackupHeld)) LoadBlock(player, extras->Bytes(kBackup, kPlayerBlock));
}
void EndSession(GameRecord* extras, GameRecord* player) { RestorePlayer(extras, player); }
bool HasBackup(GameRecord* extras) { return extras->U8(kBackupHeld) != 0; }
void StashPlayer(GameRecord*, GameRecord* player, uint8_t* buffer) {
    HOST_CALL();
    if (buffer) SaveBlock(player, buffer);
}
void UnstashPlayer(GameRecord*, GameRecord* player, const uint8_t* buffer) {
    HOST_CALL();
    if (buffer) LoadBlock(player, buffer);
}
void RecordWin(GameRecord* extras, int opponent, int style) {
    HOST_CALL(opponent, style);
    if (opponent < 1 || opponent > kOpponents || style < 1 || style > kStyles) return;
    // Opponents and styles count from 1: opponent 1 with style 1 is the first two-byte counter,
    // and opponent 2 begins kStyles counters later.
    const size_t at = kWins + 2 * size_t((opponent - 1) * kStyles + (style - 1));
    extras->SetU16(at, uint16_t(extras->U16(at) + 1));
    const uint8_t progress = extras->U8(kProgressByte);
    // The low five bits hold the newest unlocked opponent. From 0x63 that is 3; a win over
    // opponent 3 keeps only bits 0x80 and 0x20 and writes 0x24, which clears 0x40.
    const int unlocked = progress & 0x1F;
    // Beating the newest opponent unlocks the next one, not yet started.
    if (opponent == unlocked && unlocked < kOpponents)
        extras->SetU8(kProgressByte, uint8_t((progress & 0xA0) | (unlocked + 1)));
}
int Wins(GameRecord* extras, int opponent, int style) {
    if (opponent < 1 || opponent > kOpponents || style < 1 || style > kStyles) return 0;
    return extras->U16(kWins + 2 * size_t((opponent - 1) * kStyles + (style - 1)));
}
}  // namespace DeathMatch
