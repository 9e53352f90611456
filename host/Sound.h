// hostcore's sound module: the sound-effect player (cues of loaded banks by
// bank key), the stream player (music and ambience slots) and the sound
// system that owns the loaded banks. The stand-in records every call and
// keeps what tests ask about: the cues played and the stream state.
#pragma once
#include <cstdint>
#include <vector>

class SePlayer {
public:
    void PlayCue(uint32_t bankKey, int cue, int flags);
    void PlayCueVolume(uint32_t bankKey, int cue, int volume);
    void StopKey(uint32_t bankKey, int flags);
    bool IsPlayingKey(uint32_t bankKey);
    // Hold or resume every sound effect (a pause).
    void SetPaused(int paused);

    // --- stand-in side ---
    struct Played {
        uint32_t bankKey;
        int cue;
        int volume;  // 127 for PlayCue
    };
    const std::vector<Played>& PlayedCues() const { return played_; }
    bool IsPaused() const { return paused_ != 0; }
    void Reset() {
        played_.clear();
        paused_ = 0;
    }

private:
    std::vector<Played> played_;
    int paused_ = 0;
};
SePlayer* GetSePlayer();

class StreamPlayer {
public:
    // Stop every stream, fading out over `fadeFrames`.
    void Stop(int fadeFrames);
    // Stop one slot (-1 fade = at once).
    void StopSlot(int slot, int fadeFrames);
    bool AllocSlot(int slot, uint32_t bytes);
    // Load a stream file into a slot and start it with a fade-in.
    void Play(int slot, const char* path, int fadeInFrames);
    void SetVolume(int volume);

    // --- stand-in side ---
    bool IsPlaying() const { return playing_; }
    int Volume() const { return volume_; }
    void Reset() {
        playing_ = false;
        volume_ = 128;
    }

private:
    bool playing_ = false;
    int volume_ = 128;
};
StreamPlayer* GetStreamPlayer();

class SoundSystem {
public:
    // Load a bank file (".sgd") by path; its key is the path's name key.
    void LoadBank(const char* path);
    // Release every bank the running scene loaded.
    void UnloadBanks();
};
SoundSystem* GetSoundSystem();
