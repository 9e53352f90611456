// hostcore's companion record (CompanionDataPtr): the companion the battle
// shows among the bystanders. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace CompanionData {
constexpr size_t kId = 0;     // word: the current companion's character id
constexpr size_t kState = 4;  // word: 1 while the companion walks with the player

int GetId(GameRecord* companion);
int GetState(GameRecord* companion);

// Flag bits by number. Bits 0 and 1 are the request event's: 0 while the
// companion's request runs, 1 once the player has answered it (nothing in
// the stand-in answers: a prepared game or a test sets the bit).
constexpr size_t kFlags = 8;     // word
constexpr size_t kChanges = 16;  // word: companion changes begun
// The current companion's id is the kId word (-1 or 0: none).
int GetCurrent(GameRecord* companion);
void SetCurrent(GameRecord* companion, int id);
// Walk with the player (on 1) or not; `target` -1 keeps the current companion.
void SetMode(GameRecord* companion, int on, int target);
void SetFlag(GameRecord* companion, int flag);
void ClearFlag(GameRecord* companion, int flag);
bool TestFlag(GameRecord* companion, int flag);
void BeginChange(GameRecord* companion);
// Two state words a script's companion change writes for hostcore's next
// Update: state A 3, the new companion walks with the player (the walk state
// word becomes 1); state B 2, its request event starts over (timer, stage,
// answers and the request flag 0). Update clears a word it has taken;
// other values are left as they are.
constexpr size_t kStateA = 20;  // word
constexpr size_t kStateB = 24;  // word
constexpr int kStateJoined = 3, kStateRequestReset = 2;
void SetStateA(GameRecord* companion, int value);
void SetStateB(GameRecord* companion, int value);
int GetStateA(GameRecord* companion);
int GetStateB(GameRecord* companion);
// hostcore's frame of the companion record (the town calls it every frame).
void Update(GameRecord* companion, float dt);
// A companion event waits: event flag 1 is set while a companion walks
// with the player (current id above 0). Clearing the two event flags ends it.
bool HasPendingEvent(GameRecord* companion);

// The three companion slots hostcore keeps over a scene change (the town
// writes them when it is left and reads them back on entering).
constexpr int kSlotCount = 3;
constexpr size_t kSlots = 32;     // kSlotCount x kSlotSize
constexpr size_t kSlotSize = 32;  // {id, model, place, x, y, z, yaw, flags}
int FindSlot(GameRecord* companion, int id);  // -1: none
// Slot `slot` (-1: every slot) back to id -1 and zeros.
void ClearSlots(GameRecord* companion, int slot);
void SetSlotId(GameRecord* companion, int slot, int id);
void SetSlotModel(GameRecord* companion, int slot, int model);
void SetSlotPlace(GameRecord* companion, int slot, int place);
void SetSlotPosition(GameRecord* companion, int slot, const float xyz[3]);
void SetSlotYaw(GameRecord* companion, int slot, float yaw);
void SetSlotFlags(GameRecord* companion, int slot, uint32_t flags);
int GetSlotId(GameRecord* companion, int slot);
int GetSlotPlace(GameRecord* companion, int slot);
void GetSlotPosition(GameRecord* companion, int slot, float xyz[3]);
float GetSlotYaw(GameRecord* companion, int slot);

// The request event: a timer in seconds, the time of its next check, the
// urgency stage and a count of answers.
constexpr size_t kRequestTimer = 128;  // float
constexpr size_t kRequestCheck = 132;  // float: the timer value of the next check
constexpr size_t kRequestStage = 136;  // word
constexpr size_t kRequestCount = 140;  // word
float GetRequestTimer(GameRecord* companion);
void AdvanceRequestTimer(GameRecord* companion, float dt);
// Also puts the next check at the new time.
void SetRequestTimer(GameRecord* companion, float t);
float GetRequestCheck(GameRecord* companion);
// The next check `interval` seconds after the timer's present value.
void SetRequestCheck(GameRecord* companion, float interval);
bool IsRequestActive(GameRecord* companion);  // companion flag 0
int GetRequestStage(GameRecord* companion);
void SetRequestStage(GameRecord* companion, int stage);
void ResetRequestCount(GameRecord* companion);

// The companion table: a count, then entries {id, model, flag A, flag B,
// parameter id} of 20 bytes; the parameter records: a count, then records
// of 48 bytes whose first 16-bit word is their parameter id.
constexpr size_t kEntryCount = 256;
constexpr size_t kEntries = 260;
constexpr size_t kEntrySize = 20;
constexpr int kMaxEntries = 32;
constexpr size_t kParamCount = 1024;
constexpr size_t kParams = 1028;
constexpr size_t kParamSize = 48;
constexpr int kMaxParams = 32;
// Entry of companion `id` (a window of kEntrySize bytes), null when none.
const uint8_t* FindCompanion(GameRecord* companion, int id);
const uint8_t* GetCurrentEntry(GameRecord* companion);
// Parameter record by its id; by its index; null when none.
const uint8_t* GetParams(GameRecord* companion, int paramsId);
const uint8_t* GetParamsAt(GameRecord* companion, int index);
}  // namespace CompanionData
