/*
 * Reads and writes typed fields at fixed offsets inside the game's byte records: options, items,
 * player, honours, death match, network, flags and play totals. Most functions take the record as
 * an argument, while the death-match block, flags and rewards also reach records through the
 * global pointers. Indexes are mostly checked here, a bad one being ignored on write and read as
 * zero or a default. SaveBlock and LoadBlock share one layout, which both the backup in the extras
 * record and a caller's stash buffer use.
 */
#include "host/GameRecords.h"

#include <cstdint>
#include <cstring>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
// The player's death-match values, in one block: bag 0, difficulty, skill
// slots, style values, free skills.
constexpr size_t kBagBytes = ItemStore::kBagSlots * ItemStore::kSlotSize;
// Each offset starts where the section before it ends, so inserting or resizing a section moves
// all later ones. Blocks already written with the old layout would then load wrongly.
constexpr size_t kDifficultyAt = kBagBytes;
constexpr size_t kSkillsAt = kDifficultyAt + 4;
constexpr size_t kStylesAt = kSkillsAt + 4 * PlayerData::kSkillSlotCount;
constexpr size_t kFreeAt = kStylesAt + 4 * PlayerData::kStyleValueCount;
// The 7 is the free-skill count that the loops in SaveBlock and LoadBlock also use; the three must
// change together.
constexpr size_t kPlayerBlock = kFreeAt + 4 * 7;
static_assert(kPlayerBlock <= DeathMatch::kStashSize, "the stash holds the block");
// Without this, a grown block would let a backup overwrite the win counts that RecordWin keeps.
static_assert(DeathMatch::kBackup + kPlayerBlock <= DeathMatch::kWins, "backup and wins do not overlap");

// Needs kPlayerBlock writable bytes at out. Bag 0 sits first in the bag area, so it is copied raw;
// the other values go through their accessors as little-endian words. Difficulty and the bag come
// from the global records, not from player.
void SaveBlock(GameRecord* player, uint8_t* out) {
    std::memcpy(out, ItemStorePtr->Bytes(ItemStore::kBags, kBagBytes), kBagBytes);
    WriteS32LE(out + kDifficultyAt, SystemData::GetDifficulty(SystemDataPtr));
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i)
        WriteS32LE(out + kSkillsAt + 4 * i, PlayerData::GetSkillSlot(player, i));
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i)
        WriteS32LE(out + kStylesAt + 4 * i, PlayerData::GetStyleValue(player, i));
    for (int i = 0; i < 7; ++i) WriteS32LE(out + kFreeAt + 4 * i, GetFreeSkill(player, i));
}

// The mirror of SaveBlock, in the same order and at the same offsets. It overwrites bag 0 and the
// difficulty in the global records as well as the player's values, but leaves the per-item counts
// of the item store alone.
void LoadBlock(GameRecord* player, const uint8_t* in) {
    std::memcpy(ItemStorePtr->Bytes(ItemStore::kBags, kBagBytes), in, kBagBytes);
    SystemData::SetDifficulty(SystemDataPtr, ReadS32LE(in + kDifficultyAt));
    for (int i = 0; i < PlayerData::kSkillSlotCount; ++i) SetSkillSlot(player, i, ReadS32LE(in + kSkillsAt + 4 * i));
    for (int i = 0; i < PlayerData::kStyleValueCount; ++i) SetStyleValue(player, i, ReadS32LE(in + kStylesAt + 4 * i));
    for (int i = 0; i < 7; ++i) PlayerData::SetFreeSkill(player, i, ReadS32LE(in + kFreeAt + 4 * i));
}

HostTask g_hostTask;
HostEnv g_hostEnv = {{0, 0, 0, 0}};

void ResetRecords() {
    // Assigned in place, so HostTaskPtr and HostEnvPtr, which hold the addresses of these objects,
    // stay valid across a reset.
    g_hostTask = HostTask();
    g_hostEnv = HostEnv{{0, 0, 0, 0}};
}
StandIn::Module g_module("GameRecords", &ResetRecords);
}  // namespace

HostTask* HostTaskPtr = &g_hostTask;
HostEnv* HostEnvPtr = &g_hostEnv;
void HostTask::Reset() {
    HOST_CALL();
    ++resets_;
}
void HostTask::Begin() { HOST_CALL(); }

void GameData::SetStartMode(const int* mode) {
    HOST_CALL(mode ? *mode : 0);
    // A null mode is logged as 0 but leaves the stored start mode as it was.
    if (mode) records[kSystemData]->SetS32(SystemData::kStartMode, *mode);
}

namespace SystemData {
void SetDifficulty(GameRecord* system, int difficulty) { system->SetS32(kDifficulty, difficulty); }
int GetGamePhase(GameRecord* system) { return system->S32(kGamePhase); }
int UseSecondTitleMusic(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleSecondMusic) != 0; }
int IsStartupTaskDone(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleStartupTaskDone) != 0; }
// The title flags share one word, so it is read first and only this bit changes.
void SetStartupTaskDone(GameRecord* system, int done) {
    const uint32_t flags = system->U32(kTitleFlags);
    system->SetU32(kTitleFlags, done ? flags | kTitleStartupTaskDone : flags & ~kTitleStartupTaskDone);
}
int IsContinueDefault(GameRecord* system) { return (system->U32(kTitleFlags) & kTitleContinueDefault) != 0; }
void SetExtraValue(GameRecord* system, int value) { system->SetS32(kExtraValue, value); }
}  // namespace SystemData

namespace ItemStore {
void SetCount(GameRecord* store, int item, int count) {
    if (item < 0 || item >= kItemCount) return;
    // Counts are 16 bits wide, so item 5 lies 10 bytes into the table.
    store->SetU16(kCounts + 2 * size_t(item), uint16_t(count));
}
int GetCount(GameRecord* store, int item) {
    if (item < 0 || item >= kItemCount) return 0;
    return store->U16(kCounts + 2 * size_t(item));
}
}  // namespace ItemStore

// A slot out of range falls back to slot 0, so reading a bad slot gives slot 0's contents. The
// writers check the slot before calling this, otherwise a bad slot would overwrite slot 0. Bags
// lie one after another: bag 1, slot 2 is entry kBagSlots + 2.
size_t ItemBag::Offset(int slot) const {
    const int s = slot >= 0 && slot < ItemStore::kBagSlots ? slot : 0;
    return ItemStore::kBags + (size_t(bag_) * ItemStore::kBagSlots + size_t(s)) * ItemStore::kSlotSize;
}
void ItemBag::ClearSlot(int slot) {
    if (slot < 0 || slot >= ItemStore::kBagSlots) return;
    // One 32-bit zero clears both halves of the slot, the item in the first two bytes and the
    // count in the next two.
    store_->SetU32(Offset(slot), 0);
}
void ItemBag::SetSlot(int slot, int item, int count) {
    if (slot < 0 || slot >= ItemStore::kBagSlots) return;
    store_->SetU16(Offset(slot), uint16_t(item));
    store_->SetU16(Offset(slot) + 2, uint16_t(count));
}
int ItemBag::SlotItem(int slot) const { return store_->U16(Offset(slot)); }
int ItemBag::SlotCount(int slot) const { return store_->U16(Offset(slot) + 2); }
ItemBag GetItemBag(GameRecord* store, int bag) {
    // An unknown bag number gives bag 0, so the returned bag stays within the bag area.
    return ItemBag(store, bag >= 0 && bag < ItemStore::kBagCount ? bag : 0);
}

namespace PlayerData {
void ResetSession(GameRecord* player) {
    HOST_CALL();
    player->SetS32(kSessionWord, 0);
}
void PrepareSpecialMode(GameRecord* player) {
    HOST_CALL();
    // The same byte that SetPlayMode writes, so this replaces the current play mode; the base play
    // mode is kept apart.
    player->SetU8(kPlayMode, 1);
}
int GetSkillSlot(GameRecord* player, int index) {
    return index >= 0 && index < kSkillSlotCount ? player->S32(kSkillSlots + 4 * size_t(index)) : 0;
}
int GetStyleValue(GameRecord* player, int index) {
    return index >= 0 && index < kStyleValueCount ? player->S32(kStyleValues + 4 * size_t(index)) : 0;
}
}  // namespace PlayerData

void SetPlayMode(GameRecord* player, int mode) { player->SetU8(PlayerData::kPlayMode, uint8_t(mode)); }
int GetPlayMode(GameRecord* player) { return player->U8(PlayerData::kPlayMode); }
int GetBasePlayMode(GameRecord* player) { return player->U8(PlayerData::kBasePlayMode); }
void SetSkillSlot(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kSkillSlotCount)
        player->SetS32(PlayerData::kSkillSlots + 4 * size_t(index), value);
}
void SetStyleValue(GameRecord* player, int index, int value) {
    if (index >= 0 && index < PlayerData::kStyleValueCount)
        player->SetS32(PlayerData::kStyleValues + 4 * size_t(index), value);
}
const char* GetStyleName(GameRecord* player) {
    static const char* const kNames[] = {"STY_0000", "STY_0001", "STY_0002", "STY_0003",
                                         "STY_0004", "STY_0005", "STY_0006", "STY_0007"};
    const int style = GetStyle(player);
    // A style outside 0..7 gets the first name. The strings are static, so callers must not free
    // them.
    return kNames[style >= 0 && style < 8 ? style : 0];
}

namespace HonourRecord {
void Award(GameRecord* honours, int honour) {
    HOST_CALL(honour);
    if (honour < 0 || honour > 255) return;
    // Eight honours share a byte: honour 10 is byte 1, mask 4. The old byte is ORed in so its
    // other honours stay, and awarding twice changes nothing. The highest honour, 255, uses byte
    // 31.
    honours->SetU8(size_t(honour) / 8, uint8_t(honours->U8(size_t(honour) / 8) | (1u << (honour % 8))));
}
bool IsAwarded(GameRecord* honours, int honour) {
    return honour >= 0 && honour <= 255 && (honours->U8(size_t(honour) / 8) >> (honour % 8) & 1) != 0;
}
}  // namespace HonourRecord

namespace DeathMatch {
void BackupPlayer(GameRecord* extras, GameRecord* player) {
    HOST_CALL();
    SaveBlock(player, extras->Bytes(kBackup, kPlayerBlock));
    // Marks the block as real data; RestorePlayer does nothing until this is set.
    extras->SetU8(kBackupHeld, 1);
}
void RestorePlayer(GameRecord* extras, GameRecord* player) {
    HOST_CALL();
    // Without the check, a record that never had a backup would load its unused bytes over the
    // player. The mark is not cleared, so the same backup can be restored again.
    if (extras->U8(kBackupHeld)) LoadBlock(player, extras->Bytes(kBackup, kPlayerBlock));
}
bool HasBackup(GameRecord* extras) { return extras->U8(kBackupHeld) != 0; }
// Writes the same block as BackupPlayer, but into the caller's buffer, leaving the extras record
// and its backup mark untouched. The buffer must hold at least kPlayerBlock bytes; a null one is
// skipped.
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
    // A table of 16-bit counts, one row per opponent and one column per style, both numbered from
    // 1. Opponent 2 with style 3 is entry kStyles + 2. Wins uses the same formula.
    const size_t at = kWins + 2 * size_t((opponent - 1) * kStyles + (style - 1));
    extras->SetU16(at, uint16_t(extras->U16(at) + 1));
    const uint8_t progress = extras->U8(kProgressByte);
    // The low five bits hold the newest unlocked opponent. Unlocking the next one keeps bits 7 and
    // 5 and drops bit 6: progress 0xC3 with opponent 3 beaten becomes 0x84. Beating an earlier
    // opponent only adds to the win count.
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

namespace BattleRequest {
void SetupDeathMatch(GameRecord* setup, int fighter, int battleId, int flags) {
    HOST_CALL(fighter, battleId, flags);
    setup->SetU8(BattleSetup::kRequestValid, 1);
    setup->SetS32(BattleSetup::kBattleId, battleId);
    // Fighter numbers are stored less 100, so fighter 103 is written as 3.
    setup->SetS32(BattleSetup::kCostumeFighter, fighter - 100);
    setup->SetS32(BattleSetup::kRequestOrigin, 0);
    setup->SetU32(BattleSetup::kRequestFlags, uint32_t(flags));
}
}  // namespace BattleRequest

namespace NetState {
void SetMode(GameRecord* state, int mode) { state->SetS32(kModeWord, mode); }
void SetTitleFlag(GameRecord* state, int flag) { state->SetS32(kTitleFlag, flag); }
void SetReturnRequest(GameRecord* state, int slot, const SceneRequest* request) {
    if (slot < 0 || slot > 2 || !request) return;
    // Each of the three requests takes 16 bytes, the scene id followed by three argument words, so
    // slot 2 starts 32 bytes in. GetReturnRequest must read the same layout.
    const size_t at = kReturnRequests + 16 * size_t(slot);
    state->SetS32(at, request->sceneId);
    for (int i = 0; i < 3; ++i) state->SetS32(at + 4 + 4 * size_t(i), request->arg[i]);
}
SceneRequest GetReturnRequest(const GameRecord* state, int slot) {
    // A bad slot returns this all-zero request, which looks the same as a stored request of zeros.
    SceneRequest r = {0, {0, 0, 0}};
    if (slot < 0 || slot > 2) return r;
    const size_t at = kReturnRequests + 16 * size_t(slot);
    r.sceneId = state->S32(at);
    for (int i = 0; i < 3; ++i) r.arg[i] = state->S32(at + 4 + 4 * size_t(i));
    return r;
}
}  // namespace NetState

namespace CityState {
void ResetForTitle(GameRecord* city) {
    HOST_CALL();
    city->SetU8(kReturnPending, 0);
}
}  // namespace CityState

namespace EditData {
int NeedsEdit(GameRecord* edit) { return edit->S32(kNeedsEdit) != 0; }
}  // namespace EditData

namespace {
// The flag record's bit of `key` (byte, mask).
size_t FlagByte(uint32_t key) { return (key & 0x1FFFFu) >> 3; }
// Key 11 is byte 1, mask 8. Key bits above the low 17 do not count, so keys that differ only there
// name the same flag.
uint8_t FlagMask(uint32_t key) { return uint8_t(1u << (key & 7u)); }
}  // namespace

int GetStoryChapter() { return HOST_RETURN(StoryProgressPtr ? int(StoryProgressPtr->S32(0)) : 0); }
bool GameFlagTest(uint32_t key) { return HOST_RETURN((GameFlagsPtr->U8(FlagByte(key)) & FlagMask(key)) != 0, key); }
void GameFlagSet(uint32_t key) {
    HOST_CALL(key);
    GameFlagsPtr->SetU8(FlagByte(key), uint8_t(GameFlagsPtr->U8(FlagByte(key)) | FlagMask(key)));
}
void GameFlagClear(uint32_t key) {
    HOST_CALL(key);
    // The inverted mask keeps the other seven flags of the byte.
    GameFlagsPtr->SetU8(FlagByte(key), uint8_t(GameFlagsPtr->U8(FlagByte(key)) & ~FlagMask(key)));
}

namespace VectorGameState {
bool HasRewards(GameRecord* record) {
    bool any = false;
    // Stops at the first reward word that is not zero.
    for (int i = 0; i < kRewardCount && !any; ++i) any = record->U32(kRewards + 4 * size_t(i)) != 0;
    return HOST_RETURN(any);
}
}  // namespace VectorGameState

void RewardSystem::Grant(int item, int count, int a, int b) {
    HOST_CALL(item, count, a, b);
    // Adds to the item's owned count only; no bag slot is filled. An item number out of range
    // changes nothing, since both calls check it.
    ItemStore::SetCount(ItemStorePtr, item, ItemStore::GetCount(ItemStorePtr, item) + count);
}
// Grant finishes its work at once, so there is nothing to wait for.
bool RewardSystem::IsBusy() { return HOST_RETURN(false); }
RewardSystem* GetRewardSystem() {
    static RewardSystem system;
    return &system;
}

void PlayRecords_Refresh(GameRecord* records) { HOST_CALL(records); }

namespace {
// Word `id` of a 64-word table at `table`: `add` is added, the word kept
// within 0..2,147,483,647; another id is reported and ignored.
void AddToTableWord(GameRecord* records, size_t table, int count, int id, int add, const char* what) {
    if (!records) return;
    if (id < 0 || id >= count) {
        HostError("play records: no %s %d", what, id);
        return;
    }
    const size_t at = table + 4 * size_t(id);
    // Added in 64 bits so the sum cannot overflow before it is clamped: 2,147,483,000 plus 1,000
    // ends at 2,147,483,647, and 10 plus -25 ends at 0.
    int64_t v = int64_t(records->S32(at)) + add;
    if (v < 0) v = 0;
    if (v > INT32_MAX) v = INT32_MAX;
    records->SetS32(at, int32_t(v));
}
// Unlike the adder, a bad id is not reported here and simply reads as 0.
int TableWord(GameRecord* records, size_t table, int count, int id) {
    if (!records || id < 0 || id >= count) return 0;
    return records->S32(table + 4 * size_t(id));
}
}  // namespace

void PlayRecords_AddValue(GameRecord* records, int id, int amount) {
    HOST_CALL(id, amount);
    AddToTableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id, amount, "total");
}
int PlayRecords_GetValue(GameRecord* records, int id) {
    return TableWord(records, PlayRecordTotals::kTotals, PlayRecordTotals::kCount, id);
}
void PlayRecords_AddCount(GameRecord* records, int id, int count) {
    HOST_CALL(id, count);
    AddToTableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id, count, "counter");
}
int PlayRecords_GetCount(GameRecord* records, int id) {
    return TableWord(records, PlayRecordCounters::kCounters, PlayRecordCounters::kCount, id);
}

void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill) {
    HOST_CALL(block, bill);
    const size_t at = block + kClubBillTotal;
    // The whole 4-byte total must fit in the record, because GameRecord::At aborts the program on
    // an access past the end.
    if (!records || at + 4 > records->Size()) return;
    // A negative stored total counts as 0, and the 64-bit sum leaves room for the largest bill
    // before the cap at INT32_MAX.
    const uint64_t total = uint64_t(uint32_t(records->S32(at) < 0 ? 0 : records->S32(at))) + bill;
    records->SetS32(at, total > INT32_MAX ? INT32_MAX : int32_t(total));
}
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value) {
    HOST_CALL(offset, slot, value);
    if (slot < 0) return;
    const size_t at = offset + 4 * size_t(slot);
    // The last byte of the word is what counts: offset 100, slot 3 covers bytes 112 to 115 and
    // needs a record of at least 116 bytes. A word that does not fit is dropped.
    if (at + 4 <= records->Size()) records->SetS32(at, value);
}
