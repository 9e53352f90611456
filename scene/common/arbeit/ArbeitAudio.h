// The sound of a job: its effect and voice banks and its music streams, taken
// from the job archive by job id; effects and voices played by index into the
// cue table all jobs share; four effect slots whose sound a new one replaces;
// and a music stream that comes back where it left off when something else
// stopped it.
#pragma once
#include <cstdint>

class ArbeitResource;

struct ArbeitCue {
    uint32_t bankKey;
    uint32_t cueKey;
};

class ArbeitAudio {
public:
    static constexpr int kCueCount = 264;
    static constexpr int kSeSlots = 4;
    static constexpr int kStreamCount = 9;

    ArbeitAudio();
    virtual ~ArbeitAudio();
    void Load(ArbeitResource* res);
    void Unload();
    void RegisterBanks();
    void Update();
    // Plays cue `cue`; slot 0..3 stops the sound the slot kept and keeps the
    // new one, any other slot keeps nothing. -1 for a cue outside the table.
    int PlaySe(int cue, int slot, float fade);
    void StopSe(int cue);
    void StopSeHandle(int handle, float fade);
    void SetSeParam(int handle, float value);
    void PlayStream(int index, int fadeFrames);
    void StopStream(int fadeFrames);
    void StopAll();
    void SetStreamPaused(bool paused);
    bool IsStreamPaused() const { return paused != 0; }
    float GetStreamPosition() const { return position; }
    // Row `cue` of the cue table; null outside 0..263.
    static const ArbeitCue* GetCue(int cue);

    int seHandles[kSeSlots];
    const void* seBank;
    const void* voiceBank;
    const void* streams[kStreamCount];
    int currentStream;
    float timer;
    int jobId;
    uint8_t paused;
    float position;
};
