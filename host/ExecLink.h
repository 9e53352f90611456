// The game's side of the hand-over with the slot simulator: its exec-link
// operations (the simulator carries the same) and the exec-link record that
// holds the boot block the game fills before a visit. The formats are
// common/execlink's.
#pragma once
#include <cstdint>

#include "common/execlink/ExecLinkFormat.h"

class GameRecord;

// The exec-link record (ExecLinkPtr): from byte 4 the 356-byte boot block,
// then the number of the info picture the next visit shows.
namespace ExecLinkRecord {
constexpr uint32_t kBootBlock = 4;
constexpr uint32_t kInfoPicture = kBootBlock + ExecLinkFormat::kParamSize;
uint8_t* BootBlock(GameRecord* record);
int GetInfoPicture(GameRecord* record);
// The slot machine's setting (1..6) in the boot block's parameters.
int GetSlotSetting(GameRecord* record);
void SetSlotSetting(GameRecord* record, int setting);
// The next visit shows the next of the three pictures.
void AfterInfoPicture(GameRecord* record);
// The record's preparation before the slot scene is requested: the game's
// boot program (the simulator boots it on return) and the purse brought in
// (Money1, from the player's money). The other inputs stay as they are.
constexpr char kGameBootProgram[] = "disc0:/PSP_GAME/SYSDIR/BOOT.BIN";
void Prepare(GameRecord* record);
}  // namespace ExecLinkRecord

ExecLinkState* ExecLinkInstance();
void* ExecLinkGetBlockA(ExecLinkState* state);
void* ExecLinkGetBlockB(ExecLinkState* state);
void ExecLinkPutBlockA(ExecLinkState* state, const void* src, uint32_t size);
void ExecLinkPutBlockB(ExecLinkState* state, const void* src, uint32_t size);
void ExecLinkBeforeExec(ExecLinkState* state);
// Starts the program of `path`; returns only when the loader refuses (its
// negative code), and the game goes on.
int ExecLinkBoot(ExecLinkState* state, const char* path);
