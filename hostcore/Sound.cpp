/*
 * Keeps the books of a sound system without producing audio: calls go to the trace, and answers
 * come from one shared SoundState. Handles given a start frame count as playing for cueFrames
 * frames, a stream's position is worked out from the frame clock, and banks are kept as keys once
 * their file is found. SoundControl reads this state and sets what later answers will be. For a
 * named voice, the bank must be loaded under a key and reach state 1, through Update if loading
 * takes time, before PlayNameInBank gives a handle.
 */
#include "host/Sound.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SFSceneControl.h"
#include "hostcore/control/SoundControl.h"

namespace {
// ResetSound replaces this whole struct, so each field needs a default that suits a fresh start.
struct SoundState {
    std::vector<SoundControl::PlayedCue> played;
    int paused = 0;
    bool streamPlaying = false;
    int streamVolume = 128;
    std::vector<uint32_t> banks;
    // The cues of each bank registered from a pack in memory (a pack's entry
    // keys are its cue keys), and the missing cues already said.
    std::map<uint32_t, std::set<uint32_t>> bankCues;
    std::set<std::pair<uint32_t, uint32_t>> missingSaid;
    std::vector<uint32_t> menuCues;
    std::vector<std::string> namedCues;
    std::vector<std::string> streams;
    // PlayByName, PlayCueHandle, PlayCueFade and PlayNameInBank draw from this one counter, so
    // their handles don't collide between resets.
    int nextHandle = 1;
    float streamPosition = 0.0f;
    // A stream started by PlayFrom advances with the frames while it plays
    // unpaused (songs are timed by it); a position set through SoundControl
    // stands still.
    bool streamRuns = false;
    bool streamPaused = false;
    // The frame up to which streamPosition has been counted.
    uint32_t streamFrame = 0;
    std::vector<int> stoppedHandles;
    std::vector<std::pair<int, uint32_t>> handleStarts;  // handle, frame started
    // Each handle greater than the one before (false once a test hands out
    // its own handles).
    bool handlesAscending = true;
    // A handle's playing time in frames: with 20, a cue started at frame 100 plays through frame
    // 119 and has ended at 120.
    uint32_t cueFrames = 20;
    int allVolume = 128;
    int stopAllCount = 0;
    int bankLoadFrames = 0;
    bool streamStalled = false;
    std::map<uint32_t, int> keyedBanks;  // key -> state (or frames left, negative)
    // Update calls left for a keyed bank that is still loading.
    std::map<uint32_t, int> keyedBankWait;
    // Handle and cue name. No entry runs out with time: a voice stays until it is stopped by name
    // or the list is cleared.
    std::vector<std::pair<int, std::string>> voices;
    std::vector<SoundControl::VoiceLevel> voiceLevels;
    // Slot times stand still; they change only when a call sets them.
    struct Slot {
        bool loaded = false, playing = false;
        float position = 0.0f, length = 0.0f;
    } slots[4];
};

SoundState& SoundData() {
    static SoundState state;
    return state;
}
// The lists of what was played are for tests, which record; a run measured
// with recording off would only grow them (a long scene plays thousands of
// cues, and each growth moves every name kept).
bool Logging() { return HostTrace::g_ring.recording; }
// Null for a slot outside 0 to 3, so callers must test the result before using it.
SoundState::Slot* SlotOf(int slot) { return slot >= 0 && slot < 4 ? &SoundData().slots[slot] : nullptr; }
void ResetSound() { SoundData() = SoundState(); }
// Banks belong to the scene that loaded them.
void ForgetBanks() {
    SoundData().banks.clear();
    SoundData().keyedBanks.clear();
    SoundData().keyedBankWait.clear();
    SoundData().voices.clear();
}
// ResetSound wipes everything, while ForgetBanks drops only bank and voice entries and leaves the
// handle counter and the lists of played sounds.
StandIn::Module g_soundModule("Sound", &ResetSound, &ForgetBanks);

// A handle's sound starts now: IsPlayingHandle answers by its start frame.
int StartHandle(int handle) {
    SoundState& s = SoundData();
    // The binary search in IsPlayingHandle needs strictly rising handles, so a repeat counts as
    // out of order too: after 5, another 5 or a 3 clears the flag until the next reset.
    if (!s.handleStarts.empty() && s.handleStarts.back().first >= handle) s.handlesAscending = false;
    s.handleStarts.emplace_back(handle, FrameClockPtr ? FrameClockPtr->frameCount : 0u);
    return handle;
}

}  // namespace

void SePlayer::PlayCue(uint32_t bankKey, int cue, int flags) {
    // No volume is given here, so the cue is listed with 127.
    if (Logging()) SoundData().played.push_back(SoundControl::PlayedCue{bankKey, cue, 127});
    HOST_CALL(bankKey, cue, flags);
}
void SePlayer::PlayCueVolume(uint32_t bankKey, int cue, int volume) {
    if (Logging()) SoundData().played.push_back(SoundControl::PlayedCue{bankKey, cue, volume});
    HOST_CALL(bankKey, cue, volume);
}
void SePlayer::StopKey(uint32_t bankKey, int flags) { HOST_CALL(bankKey, flags); }
bool SePlayer::IsPlayingKey(uint32_t bankKey) { return HOST_RETURN(false, bankKey); }
void SePlayer::SetPaused(int paused) {
    SoundData().paused = paused;
    HOST_CALL(paused);
}
int SePlayer::PlayByName(const char* name) {
    if (Logging()) SoundData().namedCues.push_back(name ? name : "");
    return StartHandle(HOST_RETURN(SoundData().nextHandle++, name));
}
void SePlayer::PlayByKey(uint32_t key) {
    if (Logging()) SoundData().menuCues.push_back(key);
    HOST_CALL(key);
}
void SePlayer::StopByKey(uint32_t key, float fade) { HOST_CALL(key, fade); }
int SePlayer::PlayCueHandle(uint32_t bankKey, int cue, int flags) {
    if (Logging()) SoundData().played.push_back(SoundControl::PlayedCue{bankKey, cue, 127});
    return StartHandle(HOST_RETURN(SoundData().nextHandle++, bankKey, cue, flags));
}
bool SePlayer::IsPlayingHandle(int handle) {
    bool playing = false;
    const SoundState& s = SoundData();
    const uint32_t now = FrameClockPtr ? FrameClockPtr->frameCount : 0u;
    const bool stopped = std::find(s.stoppedHandles.begin(), s.stoppedHandles.end(), handle) != s.stoppedHandles.end();
    if (s.handlesAscending) {
        // A scene asks every frame, and a shift plays hundreds of cues.
        const auto h = std::lower_bound(s.handleStarts.begin(), s.handleStarts.end(), handle,
                                        [](const std::pair<int, uint32_t>& e, int v) { return e.first < v; });
        // The age is an unsigned difference, so it stays right when the frame count wraps. If the
        // clock has gone back before the start, the difference is huge and the handle counts as
        // ended.
        if (h != s.handleStarts.end() && h->first == handle) playing = !stopped && now - h->second < s.cueFrames;
    } else {
        // No early exit: when a handle was started more than once, its last start decides. Started
        // at frames 10 and 50 with cueFrames 20, it is playing at frame 55.
        for (const auto& h : s.handleStarts)
            if (h.first == handle) playing = !stopped && now - h.second < s.cueFrames;
    }
    return HOST_RETURN(playing, handle);
}
SePlayer* GetSePlayer() {
    static SePlayer player;
    return &player;
}

void StreamPlayer::Stop(int fadeFrames) {
    SoundData().streamPlaying = false;
    HOST_CALL(fadeFrames);
}
void StreamPlayer::StopSlot(int slot, int fadeFrames) {
    SoundData().streamPlaying = false;
    if (SoundState::Slot* s = SlotOf(slot)) s->playing = false;
    HOST_CALL(slot, fadeFrames);
}
bool StreamPlayer::AllocSlot(int slot, uint32_t bytes) { return HOST_RETURN(true, slot, bytes); }
void StreamPlayer::Play(int slot, const char* path, int fadeInFrames) {
    SoundData().streamPlaying = true;
    HOST_CALL(slot, path, fadeInFrames);
}
void StreamPlayer::SetVolume(int volume) {
    SoundData().streamVolume = volume;
    HOST_CALL(volume);
}
void StreamPlayer::Play(const char* path, int fadeInFrames, int flags) {
    SoundData().streamPlaying = true;
    if (Logging()) SoundData().streams.push_back(path ? path : "");
    HOST_CALL(path, fadeInFrames, flags);
}
bool StreamPlayer::IsPlaying() { return HOST_RETURN(SoundData().streamPlaying); }
StreamPlayer* GetStreamPlayer() {
    static StreamPlayer player;
    return &player;
}

namespace {
// Banks load at scene set-up, never per frame: one look at the disc per load.
// A bank on neither the disc nor the mounted archive is said and stays
// unloaded.
bool BankOnDisc(const char* path) {
    // The null test comes first so that neither lookup sees a null path; the archive is asked only
    // when the disc lacks the file.
    const bool found = path && (DiskFile().Exists(path) || SFSceneControl::MountedArchiveHas(path));
    if (!found) HostError("SoundSystem: bank \"%s\" is not on the disc", path ? path : "");
    return found;
}
// Keeps the order of first loading and holds a key once. Loads are not counted, so loading a bank
// twice leaves one entry.
void AddBankKey(uint32_t key) {
    std::vector<uint32_t>& banks = SoundData().banks;
    if (std::find(banks.begin(), banks.end(), key) == banks.end()) banks.push_back(key);
}
}  // namespace

void SoundSystem::LoadBank(const char* path) {
    HOST_CALL(path);
    // Keep the key, not the caller's text.
    if (BankOnDisc(path)) AddBankKey(HashName(path));
}
void SoundSystem::LoadBank(const char* keyPath, const char* path) {
    HOST_CALL(keyPath, path);
    // The file is looked up by `path`, but the bank is known by the hash of `keyPath`. Looking
    // first means a missing file is reported even without a `keyPath`.
    if (BankOnDisc(path) && keyPath) AddBankKey(HashName(keyPath));
}
void SoundSystem::UnloadBanks() {
    HOST_CALL();
    SoundData().banks.clear();
    SoundData().bankCues.clear();
    SoundData().keyedBanks.clear();
    SoundData().voices.clear();
}
SoundSystem* GetSoundSystem() {
    static SoundSystem system;
    return &system;
}

int SePlayer::PlayCueFade(uint32_t bankKey, uint32_t cueKey, float fade) {
    const int handle = SoundData().nextHandle++;
    // A bank that knows its cues says when it is asked for one it lacks.
    const auto bank = SoundData().bankCues.find(bankKey);
    // The insert comes last and succeeds only for a new pair, so a missing cue is printed once per
    // bank and cue, and cues the bank has are not noted. The caller gets a handle either way.
    if (bank != SoundData().bankCues.end() && !bank->second.count(cueKey) &&
        SoundData().missingSaid.insert(std::make_pair(bankKey, cueKey)).second)
        HostPrintf("SePlayer: no cue 0x%08X in bank 0x%08X\n", unsigned(cueKey), unsigned(bankKey));
    return HOST_RETURN(handle, bankKey, cueKey, fade);
}
void SePlayer::FadeHandle(int handle, int volume, float seconds) { HOST_CALL(handle, volume, seconds); }
void SePlayer::StopHandle(int handle, float fade) {
    SoundData().stoppedHandles.push_back(handle);
    HOST_CALL(handle, fade);
}
void SePlayer::StopCue(uint32_t bankKey, uint32_t cueKey) { HOST_CALL(bankKey, cueKey); }
void SePlayer::SetHandleParam(int handle, float value) { HOST_CALL(handle, value); }
void StreamPlayer::PlayFrom(const void* entry, int fadeFrames, int a, int b, float seconds) {
    SoundData().streamPlaying = entry != nullptr;
    // The stream also shows as slot 1, so the slot queries answer for it. A null entry leaves both
    // stopped.
    SoundData().slots[1].loaded = SoundData().slots[1].playing = entry != nullptr;
    SoundData().slots[1].position = seconds;
    SoundData().streamPosition = seconds;
    SoundData().streamRuns = entry != nullptr;
    SoundData().streamPaused = false;
    SoundData().streamFrame = FrameClockPtr ? FrameClockPtr->frameCount : 0;
    HOST_CALL(entry, fadeFrames, a, b, seconds);
}
namespace {
// Adds the frames since the last call to the position: from frame 100 to 160 at 1/60 second each,
// it gains one second. Without a clock `now` is 0 and can't exceed streamFrame, so the null
// pointer is not read.
void SyncStreamPosition() {
    SoundState& s = SoundData();
    const uint32_t now = FrameClockPtr ? FrameClockPtr->frameCount : 0;
    if (s.streamPlaying && s.streamRuns && !s.streamPaused && now > s.streamFrame)
        s.streamPosition += float(now - s.streamFrame) * FrameClockPtr->frameSeconds;
    // Moved on even while paused or stopped, or those frames would be added once the stream runs
    // again.
    s.streamFrame = now;
}
}  // namespace
float StreamPlayer::GetPosition(int which) {
    SyncStreamPosition();
    return HOST_RETURN(SoundData().streamPlaying ? SoundData().streamPosition : 0.0f, which);
}
void StreamPlayer::SetPause(bool paused) {
    // Must come before the flag changes, so that the frames so far are counted under the old
    // state. Otherwise pausing would lose the frames since the last sync, and resuming would add
    // the paused ones.
    SyncStreamPosition();
    SoundData().streamPaused = paused;
    HOST_CALL(paused);
}
void StreamPlayer::CloseAll() {
    SoundData().streamPlaying = false;
    for (SoundState::Slot& s : SoundData().slots) s.loaded = s.playing = false;
    HOST_CALL();
}
void SoundSystem::AddBankFromMemory(uint32_t key, const void* data, int flags) {
    HOST_CALL(key, data, flags);
    if (!data) return;
    std::vector<uint32_t>& banks = SoundData().banks;
    if (std::find(banks.begin(), banks.end(), key) == banks.end()) banks.push_back(key);
    // Only a pack lists its cues; other bank data knows none to check.
    PackReader pack;
    // Reads the first four bytes, so `data` must hold at least that many. Other formats stop here,
    // with the bank's key already listed.
    if (ReadU32LE(static_cast<const uint8_t*>(data)) != PackFormat::kMagic || !pack.Attach(data)) return;
    std::set<uint32_t>& cues = SoundData().bankCues[key];
    // A pack registered again under the same key replaces the old cue list instead of adding to
    // it.
    cues.clear();
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) cues.insert(pack.EntryKeyAt(i));
}
void SoundSystem::StopAll() { HOST_CALL(); }
void SoundSystem::SelectMovieMode(int mode) { HOST_CALL(mode); }
void SoundSystem::SetMovieState(int state) { HOST_CALL(state); }

void StreamPlayer::LoadSlot(int slot, const char* path, int flags) {
    HOST_CALL(slot, path, flags);
    // Loading stops whatever the slot was playing, and a null path leaves it empty.
    if (SoundState::Slot* s = SlotOf(slot)) s->loaded = path != nullptr, s->playing = false;
    if (path && Logging()) SoundData().streams.push_back(path);
}
bool StreamPlayer::IsSlotLoaded(int slot) {
    const SoundState::Slot* s = SlotOf(slot);
    return s && s->loaded;
}
void StreamPlayer::PrepareSlot(int slot) { HOST_CALL(slot); }
void StreamPlayer::PlaySlot(int slot, int fadeFrames, int a, int b) {
    HOST_CALL(slot, fadeFrames, a, b);
    SoundState::Slot* s = SlotOf(slot);
    // A slot that isn't loaded can't start, and while the stream is stalled a loaded one stays
    // silent too, which lets a caller's waiting be exercised.
    if (s && s->loaded && !SoundData().streamStalled) s->playing = SoundData().streamPlaying = true;
}
float StreamPlayer::GetSlotPosition(int slot) {
    const SoundState::Slot* s = SlotOf(slot);
    return s && s->playing ? s->position : 0.0f;
}
float StreamPlayer::GetSlotLength(int slot) {
    const SoundState::Slot* s = SlotOf(slot);
    return s && s->loaded ? s->length : 0.0f;
}
void StreamPlayer::SetSlotPosition(int slot, float seconds) {
    HOST_CALL(slot, seconds);
    if (SoundState::Slot* s = SlotOf(slot)) s->position = seconds;
}

namespace SoundControl {
// The age is compared at each query, so this also affects handles already started; 0 makes every
// handle count as ended.
void SetCueFrames(uint32_t frames) { SoundData().cueFrames = frames; }
void SetSlotTimes(int slot, float position, float length) {
    if (SoundState::Slot* s = SlotOf(slot)) s->position = position, s->length = length;
}
void SetStream(bool playing, float position) {
    SoundData().streamPlaying = playing;
    SoundData().streamPosition = position;
    // Holds the position just given; otherwise the next query would add frames to it.
    SoundData().streamRuns = false;
}
void SetStreamStalled(bool stalled) { SoundData().streamStalled = stalled; }
bool IsSlotPlaying(int slot) {
    const SoundState::Slot* s = SlotOf(slot);
    return s && s->playing;
}
// This and the other list getters return the live list, which later calls extend and a reset
// empties, so a caller must copy what it wants to keep.
const std::vector<PlayedCue>& PlayedCues() { return SoundData().played; }
bool IsPaused() { return SoundData().paused != 0; }
bool IsStreamPlaying() { return SoundData().streamPlaying; }
int StreamVolume() { return SoundData().streamVolume; }
const std::vector<uint32_t>& LoadedBanks() { return SoundData().banks; }
const std::vector<uint32_t>& MenuCues() { return SoundData().menuCues; }
const std::vector<std::string>& NamedCues() { return SoundData().namedCues; }
const std::vector<std::string>& StreamsStarted() { return SoundData().streams; }
const std::vector<int>& StoppedHandles() { return SoundData().stoppedHandles; }
}  // namespace SoundControl

void SePlayer::FadeAll(int volume, float seconds) {
    HOST_CALL(volume, seconds);
    SoundData().allVolume = volume;
}
void SePlayer::StopAll(int fadeFrames) {
    HOST_CALL(fadeFrames);
    ++SoundData().stopAllCount;
    SoundData().voices.clear();
}
// Gives -1, and uses up no handle, for a null name or a bank not in state 1. Banks loaded without
// an explicit key are not in keyedBanks and so give -1 as well.
int SePlayer::PlayNameInBank(uint32_t bankKey, const char* name) {
    SoundState& d = SoundData();
    const auto bank = d.keyedBanks.find(bankKey);
    int handle = -1;
    if (name && bank != d.keyedBanks.end() && bank->second == 1) {
        handle = d.nextHandle++;
        d.voices.emplace_back(handle, name);
        if (Logging()) d.namedCues.push_back(name);
    }
    return HOST_RETURN(handle, bankKey, name ? name : "");
}
void SePlayer::StopByName(const char* name, float fadeSeconds) {
    HOST_CALL(name ? name : "", fadeSeconds);
    // Comparing a std::string with a null pointer is undefined, so a null name ends here.
    // Otherwise every voice with that name goes.
    if (!name) return;
    auto& v = SoundData().voices;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const std::pair<int, std::string>& e) { return e.second == name; }),
            v.end());
}
void SePlayer::SetVolumeByName(const char* name, int volume, float seconds) {
    HOST_CALL(name ? name : "", volume, seconds);
}

// The array must have room for all active voices, as no size is passed; a call with null gives the
// count first.
int ListActiveVoices(int* handles) {
    const auto& v = SoundData().voices;
    if (handles)
        for (size_t i = 0; i < v.size(); ++i) handles[i] = v[i].first;
    return int(v.size());
}
// The text belongs to the voice's entry, so the pointer holds only until the voice list changes.
// An unknown handle gives an empty string.
const char* GetVoiceCueName(int handle) {
    for (const auto& e : SoundData().voices)
        if (e.first == handle) return e.second.c_str();
    return "";
}
void VoiceManager::SetVoiceLevels(int handle, int mode, int volume, int pan) {
    HOST_CALL(handle, mode, volume, pan);
    if (Logging()) SoundData().voiceLevels.push_back(SoundControl::VoiceLevel{handle, volume});
}
bool VoiceManager::IsVoiceValid(int handle) {
    bool valid = false;
    for (const auto& e : SoundData().voices) valid = valid || e.first == handle;
    return HOST_RETURN(valid, handle);
}
VoiceManager* GetVoiceManager() {
    static VoiceManager manager;
    return &manager;
}

void SoundSystem::LoadBank(uint32_t key, const char* path) {
    HOST_CALL(key, path ? path : "");
    SoundState& d = SoundData();
    const bool found = BankOnDisc(path);
    // With bankLoadFrames 3 the bank starts as loading and the third Update makes it 1; with 0 it
    // is 1 at once.
    d.keyedBanks[key] = found ? (d.bankLoadFrames > 0 ? kBankLoading : 1) : kBankFailed;
    d.keyedBankWait[key] = d.bankLoadFrames;
    // The key is listed as soon as the file is found, so LoadedBanks can name a bank that
    // GetBankState still gives as loading.
    if (found) AddBankKey(key);
}
int SoundSystem::GetBankState(uint32_t key) {
    const auto bank = SoundData().keyedBanks.find(key);
    // A key that was never loaded answers the same as a failed load.
    return HOST_RETURN(bank == SoundData().keyedBanks.end() ? kBankFailed : bank->second, key);
}
// Loading time is counted in calls, not in ticks or seconds.
void SoundSystem::Update(float ticks, float seconds) {
    (void)ticks;
    (void)seconds;
    SoundState& d = SoundData();
    for (auto& bank : d.keyedBanks) {
        if (bank.second != kBankLoading) continue;
        int& wait = d.keyedBankWait[bank.first];
        if (--wait <= 0) bank.second = 1;
    }
}

namespace SoundControl {
int AllEffectsVolume() { return SoundData().allVolume; }
int StopAllCount() { return SoundData().stopAllCount; }
// LoadBank copies this value, so a change reaches later loads only; a negative count is taken as
// 0.
void SetBankLoadFrames(int updates) { SoundData().bankLoadFrames = updates < 0 ? 0 : updates; }
const std::vector<VoiceLevel>& VoiceLevels() { return SoundData().voiceLevels; }
}  // namespace SoundControl
