#include "host/Sound.h"

#include "host/Trace.h"

void SePlayer::PlayCue(uint32_t bankKey, int cue, int flags) {
    played_.push_back(Played{bankKey, cue, 127});
    HostTrace::Call("SePlayer::PlayCue", {bankKey, cue, flags});
}
void SePlayer::PlayCueVolume(uint32_t bankKey, int cue, int volume) {
    played_.push_back(Played{bankKey, cue, volume});
    HostTrace::Call("SePlayer::PlayCueVolume", {bankKey, cue, volume});
}
void SePlayer::StopKey(uint32_t bankKey, int flags) { HostTrace::Call("SePlayer::StopKey", {bankKey, flags}); }
bool SePlayer::IsPlayingKey(uint32_t bankKey) { return HostTrace::Return("SePlayer::IsPlayingKey", false, {bankKey}); }
void SePlayer::SetPaused(int paused) {
    paused_ = paused;
    HostTrace::Call("SePlayer::SetPaused", {paused});
}
SePlayer* GetSePlayer() {
    static SePlayer player;
    return &player;
}

void StreamPlayer::Stop(int fadeFrames) {
    playing_ = false;
    HostTrace::Call("StreamPlayer::Stop", {fadeFrames});
}
void StreamPlayer::StopSlot(int slot, int fadeFrames) {
    playing_ = false;
    HostTrace::Call("StreamPlayer::StopSlot", {slot, fadeFrames});
}
bool StreamPlayer::AllocSlot(int slot, uint32_t bytes) {
    return HostTrace::Return("StreamPlayer::AllocSlot", true, {slot, bytes});
}
void StreamPlayer::Play(int slot, const char* path, int fadeInFrames) {
    playing_ = true;
    HostTrace::Call("StreamPlayer::Play", {slot, path, fadeInFrames});
}
void StreamPlayer::SetVolume(int volume) {
    volume_ = volume;
    HostTrace::Call("StreamPlayer::SetVolume", {volume});
}
StreamPlayer* GetStreamPlayer() {
    static StreamPlayer player;
    return &player;
}

void SoundSystem::LoadBank(const char* path) { HostTrace::Call("SoundSystem::LoadBank", {path}); }
void SoundSystem::UnloadBanks() { HostTrace::Call("SoundSystem::UnloadBanks"); }
SoundSystem* GetSoundSystem() {
    static SoundSystem system;
    return &system;
}
