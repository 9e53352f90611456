// The mini-game kit's music, sound effects, voices and system sounds, each
// by an index into the tables the linking game provides. System sounds used
// throughout: 0 cancel, 1 cursor move, 3 confirm, 14 a value stepped.
#pragma once
#include <cstdint>

enum { UTIL_SE_CANCEL = 0, UTIL_SE_CURSOR = 1, UTIL_SE_CONFIRM = 3, UTIL_SE_STEP = 14, UTIL_SE_MENU_OPEN = 20 };

struct UtilSoundTables {
    const char* const* music;  // file names under "sound/"
    int musicCount;
    const char* const* effects;  // cue names
    int effectCount;
    const char* const* voices;  // cue names
    int voiceCount;
    const uint32_t* systemKeys;  // cue keys of the common cues
    int systemKeyCount;
};

// The game's tables (kept by pointer; null forgets them).
void Util_SetSoundTables(const UtilSoundTables* tables);

void Util_PlayBgm(int index);
void Util_StopBgm();
void Util_PlaySeByName(int index);
void Util_PlayVoice(int index);
void Util_PlaySystemSe(int index);
