// hostcore's sound module: the sound-effect player (cues of loaded banks by
// bank key), the stream player (music and ambience slots) and the sound
// system that owns the loaded banks. The stand-in records every call and
// keeps what tests ask about (hostcore/control/SoundControl.h).
#pragma once
#include <cstdint>

class SePlayer {
public:
    void PlayCue(uint32_t bankKey, int cue, int flags);
    void PlayCueVolume(uint32_t bankKey, int cue, int volume);
    void StopKey(uint32_t bankKey, int flags);
    bool IsPlayingKey(uint32_t bankKey);
    // Hold or resume every sound effect (a pause).
    void SetPaused(int paused);
    // Play a menu cue by its key (open, back, decide, cursor...).
    void PlayByKey(uint32_t key);
    // Stop the cue PlayByKey started under `key`, fading over `fade` seconds.
    void StopByKey(uint32_t key, float fade);
    // Play a cue of the loaded banks by its name; the handle (> 0) names the
    // sound for IsPlayingHandle.
    int PlayByName(const char* name);
    // Cues by bank and cue key with a fade-in; the handle (> 0) names the sound.
    int PlayCueFade(uint32_t bankKey, uint32_t cueKey, float fade);
    void FadeHandle(int handle, int volume, float seconds);
    // Stop the sound of a handle from PlayCueFade or PlayCueHandle.
    void StopHandle(int handle, float fade);
    void StopCue(uint32_t bankKey, uint32_t cueKey);
    void SetHandleParam(int handle, float value);
    // PlayCue that hands back the sound's handle (> 0) for StopHandle.
    int PlayCueHandle(uint32_t bankKey, int cue, int flags);
    // The sound of a PlayCueHandle or PlayByName handle still plays (in the
    // stand-in a cue lasts SoundControl's cue length in frames, unless stopped).
    bool IsPlayingHandle(int handle);
    // Every sound effect's volume to `volume` (0..128) over `seconds`.
    void FadeAll(int volume, float seconds);
    // Every sound effect stopped, fading over `fadeFrames`.
    void StopAll(int fadeFrames);
    // A cue of the bank registered under `bankKey`, by name: its voice's
    // handle (negative when nothing plays: no such bank loaded).
    int PlayNameInBank(uint32_t bankKey, const char* name);
    void StopByName(const char* name, float fadeSeconds);
    void SetVolumeByName(const char* name, int volume, float seconds);
};
SePlayer* GetSePlayer();

// The voices playing (the named cues' handles): ListActiveVoices(null)
// counts them, with an array it also fills it.
int ListActiveVoices(int* handles);
// The cue name a voice plays ("" for an unknown handle).
const char* GetVoiceCueName(int handle);
class VoiceManager {
public:
    void SetVoiceLevels(int handle, int mode, int volume, int pan);
    bool IsVoiceValid(int handle);
};
VoiceManager* GetVoiceManager();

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
    // Start the music stream `path` with a fade-in (the menus' one stream).
    void Play(const char* path, int fadeInFrames, int flags);
    // Start a stream entry in memory at `seconds` with a fade-in.
    void PlayFrom(const void* entry, int fadeFrames, int a, int b, float seconds);
    // The music slots 0..3 (the club switches between 0 and 1, the town's
    // ambience uses all four): a file loaded into a slot (at once in the
    // stand-in) without playing, played with a fade-in; its position and
    // length in seconds. PlayFrom plays on slot 1.
    void LoadSlot(int slot, const char* path, int flags);
    bool IsSlotLoaded(int slot);
    // Reads a loaded slot's start so that PlaySlot starts it without delay
    // (IsPlaying reports it at once; SoundControl can hold a stream back).
    void PrepareSlot(int slot);
    void PlaySlot(int slot, int fadeFrames, int a, int b);
    float GetSlotPosition(int slot);
    float GetSlotLength(int slot);
    void SetSlotPosition(int slot, float seconds);
    // A stream still plays (Stop ends it at once in the stand-in).
    bool IsPlaying();
    // The play position in seconds (0 when nothing plays).
    float GetPosition(int which);
    void SetPause(bool paused);
    // Closes every slot.
    void CloseAll();
};
StreamPlayer* GetStreamPlayer();

class SoundSystem {
public:
    // Load a bank file (".sgd") by path; its key is the path's name key.
    // Every overload takes the file from the disc or the mounted vector-movie
    // archive; a bank on neither is an error naming it, and is not loaded.
    void LoadBank(const char* path);
    // Load a bank file under a shared key: several files answer to one key
    // (the key of `keyPath`), e.g. a town's voices under one name.
    void LoadBank(const char* keyPath, const char* path);
    // Load a bank file under an explicit key. The path is a disc file or a
    // file of the mounted vector-movie archive; GetBankState tells: 1 loaded,
    // kBankLoading while it loads, kBankFailed when there is no such file.
    static constexpr int kBankLoading = -1;
    static constexpr int kBankFailed = -2;
    void LoadBank(uint32_t key, const char* path);
    int GetBankState(uint32_t key);
    // The sound system's tick (loading goes on).
    void Update(float ticks, float seconds);
    // Release every bank the running scene loaded (they also go with its overlay).
    void UnloadBanks();
    // Register a bank already in memory under its key.
    void AddBankFromMemory(uint32_t key, const void* data, int flags);
    // Stop every sound effect.
    void StopAll();
    // The movie scene's sound set-up: SelectMovieMode(1) gives the streamed
    // sound the channels the effects would use; SetMovieState(1) while a
    // movie plays, 0 once it is over. Recorded; the stand-in keeps the state.
    void SelectMovieMode(int mode);
    void SetMovieState(int state);
};
SoundSystem* GetSoundSystem();
