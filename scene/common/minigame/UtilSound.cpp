/*
 * Plays a mini-game's sounds by index, looking each index up in the tables last given to
 * Util_SetSoundTables. Every play function goes through Entry, and a null from it ends the call
 * with nothing played. Until tables are set each play request is therefore reported and dropped,
 * while Util_StopBgm works without them.
 */
#include "scene/common/minigame/UtilSound.h"

#include <cstdio>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/Sound.h"

namespace {

const UtilSoundTables* s_util_sound_tables = nullptr;

// The entry of a table, null (reported) for an index outside it: the callers
// pass only indices of their tables, so one outside is a fault of the game.
template <typename T>
const T* Entry(const T* table, int count, int index, const char* what) {
    // The count is exclusive: with musicCount 3, indices 0 to 2 pass and 3 is reported.
    if (!s_util_sound_tables || !table || index < 0 || index >= count) {
        HostError("%s %d is not in the game's sound tables", what, index);
        return nullptr;
    }
    return &table[index];
}

}  // namespace

void Util_SetSoundTables(const UtilSoundTables* tables) { s_util_sound_tables = tables; }

void Util_PlayBgm(int index) {
    // The tables are tested here as well because the arguments are evaluated before Entry can make
    // its own check.
    const char* const* name = Entry(s_util_sound_tables ? s_util_sound_tables->music : nullptr, s_util_sound_tables ? s_util_sound_tables->musicCount : 0, index,
                                    "music");
    if (!name) return;
    char path[128];
    // A long name is cut, not overrun: after "sound/" and the terminator 121 characters remain for
    // it.
    std::snprintf(path, sizeof path, "sound/%s", *name);
    StreamPlayer* player = GetStreamPlayer();
    player->Stop(1);
    player->CloseAll();
    player->LoadSlot(0, path, 0);
    player->PlaySlot(0, 30, 0, 0);
}

void Util_StopBgm() { GetStreamPlayer()->Stop(30); }

void Util_PlaySeByName(int index) {
    const char* const* name = Entry(s_util_sound_tables ? s_util_sound_tables->effects : nullptr, s_util_sound_tables ? s_util_sound_tables->effectCount : 0,
                                    index, "sound effect");
    if (name) GetSePlayer()->PlayByName(*name);
}

void Util_PlayVoice(int index) {
    const char* const* name = Entry(s_util_sound_tables ? s_util_sound_tables->voices : nullptr, s_util_sound_tables ? s_util_sound_tables->voiceCount : 0, index,
                                    "voice");
    // Voices are kept as names and hashed on each call, unlike the system sounds, whose table
    // already holds keys.
    if (name) GetSePlayer()->PlayByKey(HashName(*name));
}

void Util_PlaySystemSe(int index) {
    const uint32_t* key = Entry(s_util_sound_tables ? s_util_sound_tables->systemKeys : nullptr, s_util_sound_tables ? s_util_sound_tables->systemKeyCount : 0,
                                index, "system sound");
    if (key) GetSePlayer()->PlayByKey(*key);
}
