#include "host/Sound.h"

#include "host/Trace.h"

void SePlayer::PlayCue(uint32_t bankKey, int cue, int flags) {
    played_.push_back(Played{bankKey, cue, 127});
    HOST_CALL(bankKey, cue, flags);
}
void SePlayer::PlayCueVolume(uint32_t bankKey, int cue, int volume) {
    played_.push_back(Played{bankKey, cue, volume});
    HOST_CALL(bankKey, cue, volume);
}
void SePlayer::StopKey(uint32_t bankKey, int flags) { HOST_CALL(bankKey, flags); }
bool SePlayer::IsPlayingKey(uint32_t bankKey) { return HOST_RETURN(false, bankKey); }
void SePlayer::SetPaused(int paused) {
    paused_ = paused;
    HOST_CALL(paused);
}
SePlayer* GetSePlayer() {
    static SePlayer player;
    return &player;
}

void StreamPlayer::Stop(int fadeFrames) {
    playing_ = false;
    HOST_CALL(fadeFrames);
}
void StreamPlayer::StopSlot(int slot, int fadeFrames) {
    playing_ = false;
    HOST_CALL(slot, fadeFrames);
}
bool StreamPlayer::AllocSlot(int slot, uint32_t bytes) {
    return HOST_RETURN(true, slot, bytes);
}
void StreamPlayer::Play(int slot, const char* path, int fadeInFrames) {
    playing_ = true;
    HOST_CALL(slot, path, fadeInFrames);
}
void StreamPlayer::SetVolume(int volume) {
    volume_ = volume;
    HOST_CALL(volume);
}
StreamPlayer* GetStreamPlayer() {
    static StreamPlayer player;
    return &player;
}

void SoundSystem::LoadBank(const char* path) { HOST_CALL(path); }
void SoundSystem::UnloadBanks() { HOST_CALL(); }
SoundSystem* GetSoundSystem() {
    static SoundSystem system;
    return &system;
}

#include "hostcore/StandInModule.h"
namespace {
void ResetSound() {
    GetSePlayer()->Reset();
    GetStreamPlayer()->Reset();
}
StandIn::Module g_soundModule("Sound", &ResetSound);
}  // namespace
