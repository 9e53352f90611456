// hostcore's system record (SystemDataPtr): the options the battle reads.
// Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace SystemData {
constexpr size_t kDifficulty = 0;  // word: the difficulty chosen in the options

int GetDifficulty(GameRecord* system);
constexpr size_t kGamePhase = 4;    // word
constexpr size_t kTitleFlags = 8;   // word, kTitle* bits
constexpr size_t kStartMode = 12;   // word (GameData::SetStartMode)
constexpr size_t kExtraValue = 16;  // word
constexpr size_t kOptionSubtitles = 20;  // word: movies show their subtitles
constexpr size_t kOptionMovieSkip = 24;  // word: movies may be skipped
constexpr size_t kOptionAreaNames = 28;  // word: the town names the areas walked into
constexpr uint32_t kTitleSecondMusic = 0x01;
constexpr uint32_t kTitleStartupTaskDone = 0x02;
constexpr uint32_t kTitleContinueDefault = 0x04;

void SetDifficulty(GameRecord* system, int difficulty);
// A mode query on the system record (word kQueryFlag non-zero); the battle
// only tests its truth.
constexpr size_t kQueryFlag = 32;
bool QueryFlag(GameRecord* system);
int GetGamePhase(GameRecord* system);
void SetGamePhase(GameRecord* system, int phase);
int UseSecondTitleMusic(GameRecord* system);
int IsStartupTaskDone(GameRecord* system);
void SetStartupTaskDone(GameRecord* system, int done);
int IsContinueDefault(GameRecord* system);
// What the ending leaves for the title: its second music, continue first.
void SetSecondTitleMusic(GameRecord* system, int on);
void SetContinueDefault(GameRecord* system, int on);
void SetExtraValue(GameRecord* system, int value);
// The options screen's settings of the system record: 1 subtitles, 2 area
// names, 3 movie skip allowed (each 0 or 1); any other option is 0.
int GetOption(int option);
void SetOption(int option, int value);
}  // namespace SystemData
