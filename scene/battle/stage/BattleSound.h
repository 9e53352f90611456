// The battle's sound: cue and voice tables, music choice, voice banks and
// the volume factors.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class Fighter;

class BattleSound {
public:
    static constexpr int kCueCount = 86;  // battle cues 0..69, voice cues 70..85
    // Voice table rows {key u32, flags, voice, 2 bytes}; music table rows
    // {key u16, flags, track}; both end at the first key 0.
    static constexpr uint32_t kVoiceRecordSize = 8;
    static constexpr uint32_t kMusicRecordSize = 4;

    BattleSound();
    ~BattleSound();
    // Copies the voice and music tables (missing tables stay empty; a table
    // ending in a part row is reported and read up to its last whole row).
    void Load(const void* voice, uint32_t voiceSize, const void* music, uint32_t musicSize);
    void Reset();
    void ResetForRetry();
    void Unload();
    // The battle bank, a voice bank per fighter slot and, in boss battles,
    // the announcer banks.
    void LoadVoices();
    // With wait the stream is started at once and waited for (at most
    // kMusicWaitFrames frames, then reported and left to start on its own).
    void StartMusic(bool wait);
    static constexpr int kMusicWaitFrames = 300;
    // The voice number of a character (-1 when none can be drawn): a voice
    // index remembered in request record `recordIndex` wins over the table;
    // `index` gets the voice's index in the voice list (-1 unlisted).
    int ChooseVoice(int characterId, int recordIndex, int* voice, int* index, bool resetPool);
    // A newcomer's fighter slot takes the voice bank of a shareable slot.
    void ShareBank(Fighter* fighter);
    // Battle cue 0..85 (others play nothing).
    int PlayCue(int index);
    // As PlayCue; cue 10 is also silent for a fighter other than the player
    // while it walks (action 0).
    int PlayFighterCue(Fighter* fighter, int index);
    // The heat cue of a level change: mode -1 a level lost, else the new level.
    void PlayHeatCue(Fighter* fighter, int mode);
    // Voice cue n (0..15) from the fighter's voice bank, after stopping what
    // the bank plays; a quiet fighter speaks at volume 64.
    int PlayVoice(Fighter* fighter, int n);
    // The voice watch looks after the fighter's next line.
    void WatchVoice(Fighter* fighter);
    int PlayAnnouncer(int cue);
    int PlayBossAnnouncer(int cue);
    bool IsAnnouncerPlaying();
    bool IsBossAnnouncerPlaying();
    void StopAnnouncer();
    void StopBossAnnouncer();
    // The boss announcer bank of a boss id (null outside 21..32).
    static const char* BossAnnouncerBank(int bossId);
    void PlayGameOverMusic();
    void SetLevelFactor(float a);
    void SetDuckFactor(float b);
    // The voice watch: factor B returns to 1.0 once the watched voices end.
    void Update(float seconds);

    // The music track StartMusic chooses (groups resolved).
    int ChooseTrack() const;

    EntryCopy voiceTable;
    EntryCopy musicTable;
    uint32_t voiceRows;
    uint32_t musicRows;
    uint32_t voiceBankKey[4];
    uint32_t announcerBankKey;
    uint32_t bossAnnouncerBankKey;
    int32_t bankSlot[4];
    uint8_t shareable[4];
    uint8_t watched[4];
    uint8_t quiet[4];
    float factorA;
    float factorB;
    uint8_t voicePoolUsed[7];

private:
    void FreeTables();
};
