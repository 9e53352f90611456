// The battle's sound: cue and voice tables, music choice, voice banks and
// the volume factors.
#pragma once
#include <cstdint>

class BattleSound {
public:
    static constexpr int kCueCount = 86;  // battle cues 0..69, voice cues 70..85

    BattleSound();
    ~BattleSound();
    // Copies the voice and music tables (missing tables stay empty).
    void Load(const void* voice, uint32_t voiceSize, const void* music, uint32_t musicSize);
    void Reset();
    void ResetForRetry();
    void Unload();
    void LoadVoices();
    void StartMusic(bool wait);
    int PlayCue(int index);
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
    void Update(float seconds);

    // The music track StartMusic chooses (groups resolved).
    int ChooseTrack() const;

    uint8_t* voiceTable;
    uint32_t voiceSize;
    uint8_t* musicTable;
    uint32_t musicSize;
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
};
