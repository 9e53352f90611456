// hostcore's game records as the menu screens use them: the system record's
// title fields, the item store, the player's play mode, skills and styles,
// honours, the extras record's death-match bookkeeping and the network
// state's menu fields. Offsets are the stand-in's layout; the extras
// record's bytes +4, +5, +6 and +46 are the menus' own (they read and write
// them directly).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/SystemData.h"

namespace SystemData {
constexpr size_t kGamePhase = 4;    // word
constexpr size_t kTitleFlags = 8;   // word, kTitle* bits
constexpr size_t kStartMode = 12;   // word (GameData::SetStartMode)
constexpr size_t kExtraValue = 16;  // word
constexpr uint32_t kTitleSecondMusic = 0x01;
constexpr uint32_t kTitleStartupTaskDone = 0x02;
constexpr uint32_t kTitleContinueDefault = 0x04;

void SetDifficulty(GameRecord* system, int difficulty);
int GetGamePhase(GameRecord* system);
int UseSecondTitleMusic(GameRecord* system);
int IsStartupTaskDone(GameRecord* system);
void SetStartupTaskDone(GameRecord* system, int done);
int IsContinueDefault(GameRecord* system);
void SetExtraValue(GameRecord* system, int value);
}  // namespace SystemData

// The game's flags by key: the stand-in keeps one bit per key (the key's
// low 17 bits index the 16 KB flag record; two keys may share a bit).
bool GameFlagTest(uint32_t key);
void GameFlagSet(uint32_t key);
void GameFlagClear(uint32_t key);

// The story's chapter (the story-progress record's first word).
int GetStoryChapter();

// The vector game's record (VectorGameStatePtr): the last finished game,
// its completion word and the rewards it left to hand out.
namespace VectorGameState {
constexpr size_t kGameNumber = 0;  // word
constexpr size_t kCompletion = 4;  // word
constexpr size_t kRewards = 8;     // kRewardCount words: item ids, 0 = none
constexpr int kRewardCount = 20;
bool HasRewards(GameRecord* record);
}  // namespace VectorGameState

// hostcore's reward system: a granted item goes into the item store and is
// shown to the player. The stand-in shows nothing: it is never busy.
class RewardSystem {
public:
    void Grant(int item, int count, int a, int b);
    bool IsBusy();
};
RewardSystem* GetRewardSystem();

// The play records (PlayRecordsPtr): Refresh brings the derived values up to
// date (the stand-in keeps none); SetValue writes word `slot` of the table at
// byte `offset`.
void PlayRecords_Refresh(GameRecord* records);
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value);
// The play records' running totals: word `id` of the totals table.
namespace PlayRecordTotals {
constexpr size_t kTotals = 4096;  // 64 words in the play records
constexpr int kCount = 64;
}  // namespace PlayRecordTotals
// Adds `amount` to total `id` (0..63; another id is reported and ignored);
// the total stays within 0..2,147,483,647.
void PlayRecords_AddValue(GameRecord* records, int id, int amount);
int PlayRecords_GetValue(GameRecord* records, int id);
// The play counters: word `id` (0..63) of the counters table; another id is
// reported and ignored. A counter stays within 0..2,147,483,647.
namespace PlayRecordCounters {
constexpr size_t kCounters = 4352;  // 64 words, after the running totals
constexpr int kCount = 64;
}  // namespace PlayRecordCounters
void PlayRecords_AddCount(GameRecord* records, int id, int count);
int PlayRecords_GetCount(GameRecord* records, int id);
// The club's bill total, the word at `block` + kClubBillTotal: the bill is
// added, the total held at INT32_MAX.
constexpr size_t kClubBillTotal = 28;
void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill);
namespace MiniGameRecords {
constexpr size_t kShootingGallery = 0;  // word
}  // namespace MiniGameRecords

// Item counts by item id and the carried bags of 16 slots.
namespace ItemStore {
constexpr int kItemCount = 1024;
constexpr size_t kCounts = 0;  // 16-bit count per item
constexpr size_t kBags = 4096;
constexpr int kBagCount = 4;
constexpr int kBagSlots = 16;
constexpr size_t kSlotSize = 4;  // item id, count (16 bits each)
// An item outside 0..1023 is ignored (count 0).
void SetCount(GameRecord* store, int item, int count);
int GetCount(GameRecord* store, int item);
}  // namespace ItemStore

class ItemBag {
public:
    ItemBag(GameRecord* store, int bag) : store_(store), bag_(bag) {}
    void ClearSlot(int slot);
    void SetSlot(int slot, int item, int count);
    int SlotItem(int slot) const;
    int SlotCount(int slot) const;

private:
    size_t Offset(int slot) const;
    GameRecord* store_;
    int bag_;
};
// Bag 0..3 of the item store (another number is bag 0).
ItemBag GetItemBag(GameRecord* store, int bag);

// The player's play mode, skill slots and style values.
namespace PlayerData {
constexpr size_t kBasePlayMode = 149;  // byte
constexpr size_t kSkillSlots = 152;    // 7 words
constexpr int kSkillSlotCount = 7;
constexpr size_t kStyleValues = 180;  // 43 words
constexpr int kStyleValueCount = 43;
constexpr size_t kSessionWord = 352;  // word: the running session's state
void ResetSession(GameRecord* player);
void PrepareSpecialMode(GameRecord* player);
int GetSkillSlot(GameRecord* player, int index);
int GetStyleValue(GameRecord* player, int index);
}  // namespace PlayerData
void SetPlayMode(GameRecord* player, int mode);
int GetPlayMode(GameRecord* player);
int GetBasePlayMode(GameRecord* player);
void SetSkillSlot(GameRecord* player, int index, int value);
void SetStyleValue(GameRecord* player, int index, int value);
// The name of the player's current style (a label of the message table).
const char* GetStyleName(GameRecord* player);

namespace HonourRecord {
// Honour 0..255 earned.
void Award(GameRecord* honours, int honour);
bool IsAwarded(GameRecord* honours, int honour);
}  // namespace HonourRecord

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
void StashPlayer(GameRecord* extras, GameRecord* player, uint8_t* buffer);
void UnstashPlayer(GameRecord* extras, GameRecord* player, const uint8_t* buffer);
// `opponent` 1..10, `style` 1..6; other values are refused (recorded only).
void RecordWin(GameRecord* extras, int opponent, int style);
int Wins(GameRecord* extras, int opponent, int style);
}  // namespace DeathMatch

// A death-match fight for the battle scene: the player as fighter
// `fighter` (101.. by style) against battle `battleId`.
namespace BattleRequest {
void SetupDeathMatch(GameRecord* setup, int fighter, int battleId, int flags);
}  // namespace BattleRequest

// What the menus set of the network state.
namespace NetState {
constexpr size_t kTitleFlag = 3628;      // word
constexpr size_t kReturnRequests = 484;  // three SceneRequests: hand-over, return, error
void SetMode(GameRecord* state, int mode);
void SetTitleFlag(GameRecord* state, int flag);
void SetReturnRequest(GameRecord* state, int slot, const SceneRequest* request);
SceneRequest GetReturnRequest(const GameRecord* state, int slot);
}  // namespace NetState

namespace CityState {
constexpr size_t kUseStoredPosition = 20372;  // byte
void ResetForTitle(GameRecord* city);
}  // namespace CityState

namespace EditData {
constexpr size_t kNeedsEdit = 0;  // word: the player has no edited character yet
int NeedsEdit(GameRecord* edit);
}  // namespace EditData

// The host's background task list (HostTaskPtr).
class HostTask {
public:
    void Reset();
    void Begin();
    int Resets() const { return resets_; }

private:
    int resets_ = 0;
};
extern HostTask* HostTaskPtr;

// hostcore's environment record: word 1 tells how the host runs (2: the
// third title item shows a notice in place of its task).
struct HostEnv {
    int32_t words[4];
};
extern HostEnv* HostEnvPtr;
