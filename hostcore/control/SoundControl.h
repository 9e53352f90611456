// The sound module seen from tests: the cues played, the pause, the stream
// and the loaded banks. The lists of cues, streams and voice levels played
// are kept only while the trace records (HostTrace::SetRecording): a run
// measured with recording off keeps none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/Sound.h"

namespace SoundControl {
struct PlayedCue {
    uint32_t bankKey;
    int cue;
    int volume;  // 127 for PlayCue
};
// Every cue played since the last reset, oldest first.
const std::vector<PlayedCue>& PlayedCues();
// The sound effects are held (SePlayer::SetPaused).
bool IsPaused();
bool IsStreamPlaying();
int StreamVolume();
// Keys of the banks loaded (a bank's key is its path's name key), in load order.
const std::vector<uint32_t>& LoadedBanks();
// Menu cues played by key, oldest first.
const std::vector<uint32_t>& MenuCues();
// Cues played by name, oldest first.
const std::vector<std::string>& NamedCues();
// Paths of the music streams started by path, oldest first.
const std::vector<std::string>& StreamsStarted();
// Handles given to SePlayer::StopHandle, oldest first.
const std::vector<int>& StoppedHandles();
// A music slot (0 or 1) as a test places it: where it plays and its length.
void SetSlotTimes(int slot, float position, float length);
bool IsSlotPlaying(int slot);
// Streams played from a slot never start (a stalled drive); false after a reset.
void SetStreamStalled(bool stalled);
// How many frames a cue started with a handle plays (20 after a reset).
void SetCueFrames(uint32_t frames);
// The music stream as a test places it: whether it still plays (a stream
// that ran out or was cut stops without a Stop) and where.
void SetStream(bool playing, float position);
// The volume FadeAll set last (128 after a reset) and how often StopAll ran.
int AllEffectsVolume();
int StopAllCount();
// The frames a keyed bank takes to load (0 after a reset: at once).
void SetBankLoadFrames(int updates);
// Cue names each voice of PlayNameInBank plays, oldest first, and the voice
// levels set last per handle.
struct VoiceLevel {
    int handle, volume;
};
const std::vector<VoiceLevel>& VoiceLevels();
}  // namespace SoundControl
