/*
 * Stands in for the sound hardware with bookkeeping alone: mixed and decoded sound is written as
 * zeros, while channels, voices, banks and streams keep count of what would have played. A bank is
 * registered first and voices are set up with a grain size; a key-on then takes a free voice, and
 * each mix brings it one grain nearer its end. A stream is created from its first bytes, then
 * alternates between taking more data and decoding whole blocks. All of this state sits behind one
 * mutex, and the calls in the control namespace hand out copies of it or clear it.
 */
#include "console/Audio.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "console/Control.h"
#include "console/Display.h"

namespace console {
namespace {

struct Channel {
    bool reserved = false;
    int samples = 0;
    // Samples still to play: filled by an output, lowered by each query of the rest length.
    int rest = 0;
    // Survives release and a new reservation, so the totals run on until ResetAudio.
    control::AudioRecord record;
};

struct Program {
    uint32_t rate, frames;
};
struct Voice {
    bool on = false;
    // Mixes left before the voice turns itself off, counted in grains rather than frames.
    uint32_t grainsLeft = 0;
    uint32_t handle = 0;
    int volume = 0;
};
struct AudioStream {
    uint32_t frames = 0, loopFlag = 0, blockBytes = 0, fileSize = 0;
    uint32_t given = 0;       // data bytes after the header given so far (this pass)
    uint32_t decoded = 0;     // blocks decoded (this pass)
    uint32_t fileOffset = 0;  // where the next data belongs
    // Passes still to repeat after the current one; zero ends the stream and a negative count
    // repeats for ever.
    int loop = 0;
    bool ended = false;
};

// Not recursive: a function that holds it must not call another one here that locks it.
std::mutex g_audio_mutex;
Channel g_channels[kAudioChannels];
std::map<int, std::vector<Program>> g_banks;
int g_nextBank = 1;
std::vector<Voice> g_voices;
int g_grain = 512;
std::vector<control::KeyOnRecord> g_keyOns;
std::vector<std::array<int, 8>> g_seqInits;
std::vector<std::string> g_setUps;
std::map<int, AudioStream> g_audio_streams;
int g_nextStream = 1;

bool ValidChannel(int c) { return c >= 0 && c < kAudioChannels; }

// One output plays for about one frame: the next waits for the frame
// thread's vertical blank (or a millisecond when no frames run).
void WaitForPlayout() { DisplayWaitVblank(); }

// Rounds up, so a stream one frame longer than a full block has two blocks. It gives 0 for a zero
// block size, which StreamDecCreate refuses.
uint32_t BlocksIn(const AudioStream& s) {
    return s.blockBytes ? (s.frames + kStreamBlockFrames - 1) / kStreamBlockFrames : 0;
}

}  // namespace

int AudioChReserve(int channel, int samples) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (!ValidChannel(channel) || samples <= 0) return kAudioErrorBadChannel;
    // Logged before the busy check, so a refused second reservation still shows in the log, while
    // a bad channel or sample count does not.
    g_setUps.push_back("AudioChReserve " + std::to_string(channel) + " " + std::to_string(samples));
    if (g_channels[channel].reserved) return kAudioErrorBusy;
    g_channels[channel].reserved = true;
    g_channels[channel].samples = samples;
    g_channels[channel].rest = 0;
    return channel;
}

int AudioChRelease(int channel) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    g_setUps.push_back("AudioChRelease " + std::to_string(channel));
    if (!ValidChannel(channel) || !g_channels[channel].reserved) return kAudioErrorBadChannel;
    g_channels[channel].reserved = false;
    return 0;
}

int AudioOutputBlocking(int channel, int volLeft, int volRight, const void*) {
    // Waits before taking the lock, so other threads can use the audio calls meanwhile. A bad or
    // unreserved channel is only found after the wait.
    WaitForPlayout();
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (!ValidChannel(channel) || !g_channels[channel].reserved) return kAudioErrorBadChannel;
    Channel& c = g_channels[channel];
    c.rest = c.samples;
    ++c.record.outputs;
    c.record.frames += uint32_t(c.samples);
    c.record.volLeft = volLeft;
    c.record.volRight = volRight;
    return c.samples;
}

// Returns the rest as it was before this call drains it: after an output of 600 samples,
// successive calls give 600, 344, 88 and then 0. A caller that polls until 0 therefore always
// finishes.
int AudioGetChannelRestLength(int channel) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (!ValidChannel(channel)) return kAudioErrorBadChannel;
    int rest = g_channels[channel].rest;
    g_channels[channel].rest = rest > 256 ? rest - 256 : 0;  // drains as it is watched
    return rest;
}

int VoiceInit(int voices, int grain) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    g_setUps.push_back("VoiceInit " + std::to_string(voices) + " " + std::to_string(grain));
    if (voices <= 0 || grain <= 0) return kVoiceErrorNoVoice;
    // Replaces the whole set, which cuts off whatever was sounding. Refused arguments return
    // earlier and leave the old voices and grain in place.
    g_voices.assign(size_t(voices), Voice{});
    g_grain = grain;
    return 0;
}

int SeqPlayerInit(int p0, int p1, int p2, int p3, int p4, int p5, int p6, int p7) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    g_seqInits.push_back({p0, p1, p2, p3, p4, p5, p6, p7});
    g_setUps.push_back("SeqPlayerInit");
    return 0;
}

// The header is a 4-byte tag, a program count, then 12 bytes per program: rate, frames and a value
// that must not exceed the sample size. The sample data itself is never read. Everything is
// checked before an id is taken, so a refused bank leaves no trace.
int VoiceBankRegister(const void* header, uint32_t headerSize, const void*, uint32_t sampleSize) {
    const uint8_t* h = static_cast<const uint8_t*>(header);
    if (!h || headerSize < 8 || std::memcmp(h, "PHD0", 4) != 0) return kVoiceErrorBadBank;
    uint32_t count = ReadU32LE(h + 4);
    // Dividing the space avoids the overflow that multiplying a huge count by 12 could cause. A
    // 32-byte header has room for (32 - 8) / 12 = 2 programs.
    if (count > (headerSize - 8) / 12) return kVoiceErrorBadBank;
    std::vector<Program> programs;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = h + 8 + i * 12;
        // A rate the rate query could not give back (past a signed word, where the error codes lie) is no rate.
        if (ReadU32LE(p) == 0 || ReadU32LE(p) > 0x7FFFFFFF || ReadU32LE(p + 8) > sampleSize) return kVoiceErrorBadBank;
        programs.push_back({ReadU32LE(p), ReadU32LE(p + 4)});
    }
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    int id = g_nextBank++;
    g_banks[id] = std::move(programs);
    return id;
}

int VoiceBankUnregister(int bank) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_banks.erase(bank) ? 0 : kVoiceErrorBadBank;
}

int VoiceProgramRate(int bank, int program) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_banks.find(bank);
    if (it == g_banks.end()) return kVoiceErrorBadBank;
    if (program < 0 || size_t(program) >= it->second.size()) return kVoiceErrorBadProgram;
    return int(it->second[size_t(program)].rate);
}

// Takes the lowest-numbered free voice and returns its index; a sounding voice is never stolen.
// The voice keeps its own grain count, so unregistering the bank later does not stop it. Only a
// key-on that got a voice is recorded.
int VoiceKeyOn(int bank, int program, int key, int pitch, int volume, int pan, uint32_t handle) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_banks.find(bank);
    if (it == g_banks.end()) return kVoiceErrorBadBank;
    if (program < 0 || size_t(program) >= it->second.size()) return kVoiceErrorBadProgram;
    for (size_t v = 0; v < g_voices.size(); ++v) {
        if (g_voices[v].on) continue;
        uint32_t frames = it->second[size_t(program)].frames;
        // Rounds up to whole grains: 1000 frames with a grain of 512 last (1000 + 511) / 512 = 2
        // mixes.
        g_voices[v] = Voice{true, (frames + uint32_t(g_grain) - 1) / uint32_t(g_grain), handle, volume};
        g_keyOns.push_back({bank, program, key, pitch, volume, pan, handle, int(v)});
        return int(v);
    }
    return kVoiceErrorNoVoice;
}

// Several voices may share a handle, and all of them stop. A handle that matches none still
// returns 0.
int VoiceKeyOffHandle(uint32_t handle) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    for (auto& v : g_voices)
        if (v.on && v.handle == handle) v.on = false;
    return 0;
}

int VoiceKeyOffAll() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    for (auto& v : g_voices) v.on = false;
    return 0;
}

int VoiceSetVolume(int voice, int volume) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (voice < 0 || size_t(voice) >= g_voices.size()) return kVoiceErrorNoVoice;
    g_voices[size_t(voice)].volume = volume;
    return 0;
}

bool VoiceIsSounding(int voice) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return voice >= 0 && size_t(voice) < g_voices.size() && g_voices[size_t(voice)].on;
}

// Writes one grain of silence, 4 bytes per frame, and ages the voices even when no buffer is
// given. A voice with 2 grains left survives the first mix and turns off in the second; one with 0
// left turns off at once, and the test for 0 keeps the unsigned count from wrapping.
int VoiceMix(int16_t* out) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    if (out) std::memset(out, 0, size_t(g_grain) * 4);
    for (auto& v : g_voices)
        if (v.on && (v.grainsLeft == 0 || --v.grainsLeft == 0)) v.on = false;
    return 0;
}

int StreamDecCreate(const void* first, uint32_t bytes, uint32_t fileSize) {
    const uint8_t* p = static_cast<const uint8_t*>(first);
    if (!p || bytes < kStreamHeaderSize || std::memcmp(p, "RSTM", 4) != 0) return kStreamErrorBadData;
    AudioStream s;
    s.frames = ReadU32LE(p + 4);
    s.loopFlag = ReadU32LE(p + 8);
    s.blockBytes = ReadU32LE(p + 12);
    s.fileSize = fileSize;
    // The file size is compared with the header size before the subtraction, which would otherwise
    // wrap. The product is taken in 64 bits so that large counts cannot overflow and slip past the
    // check.
    if (s.blockBytes == 0 || s.frames == 0 || fileSize < kStreamHeaderSize ||
        uint64_t(BlocksIn(s)) * s.blockBytes > fileSize - kStreamHeaderSize)
        return kStreamErrorBadData;
    // Data that came along with the header counts as given, so blocks in it can be decoded without
    // adding more.
    s.given = bytes - kStreamHeaderSize;
    s.fileOffset = bytes;
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    int id = g_nextStream++;
    g_audio_streams[id] = s;
    return id;
}

int StreamDecRelease(int id) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_audio_streams.erase(id) ? 0 : kStreamErrorBadData;
}

bool StreamDecHasLoop(int id) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    return it != g_audio_streams.end() && it->second.loopFlag != 0;
}

int StreamDecSetLoop(int id, int count) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    if (it == g_audio_streams.end()) return kStreamErrorBadData;
    it->second.loop = count;
    return 0;
}

// Gives one block per call. Once the stream has ended, further calls succeed with 0 frames and the
// end flag set.
int StreamDecDecode(int id, int16_t* pcm, uint32_t* frames, int* end) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    if (it == g_audio_streams.end()) return kStreamErrorBadData;
    AudioStream& s = it->second;
    *end = 0;
    *frames = 0;
    if (s.ended) {
        *end = 1;
        return 0;
    }
    // A block must have arrived whole, even a last one with few frames. Failing here changes
    // nothing in the stream, so the caller can add data and decode again.
    if ((s.decoded + 1) * uint64_t(s.blockBytes) > s.given) return kStreamErrorNoData;
    uint32_t left = s.frames - s.decoded * kStreamBlockFrames;
    *frames = left < kStreamBlockFrames ? left : kStreamBlockFrames;
    if (pcm) std::memset(pcm, 0, *frames * 4);
    if (++s.decoded == BlocksIn(s)) {
        if (s.loop != 0) {  // back to the first block: the data is read again
            // A count of 2 gives three passes in all: 2 becomes 1, then 0, and the third pass ends
            // the stream. The end flag stays 0 at each turn back.
            if (s.loop > 0) --s.loop;
            s.decoded = 0;
            // Cleared together with the decoded count, since both are measured from the start of
            // the pass; the file offset then sends the caller back to just after the header.
            s.given = 0;
            s.fileOffset = kStreamHeaderSize;
        } else {
            s.ended = true;
            *end = 1;
        }
    }
    return 0;
}

int StreamDecRemainFrames(int id) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    if (it == g_audio_streams.end()) return kStreamErrorBadData;
    const AudioStream& s = it->second;
    // All the file's data is in and no repeat is due, so the caller has nothing more to supply.
    if (s.loop == 0 && s.fileOffset >= s.fileSize) return -1;
    // Only whole blocks count. The difference cannot go negative, because decoding never passes
    // the data given.
    return int((s.given / s.blockBytes - s.decoded) * kStreamBlockFrames);
}

// Tells the caller where in the file to read next and the most that StreamDecAddData will accept.
int StreamDecWritePlace(int id, uint32_t* fileOffset, uint32_t* wanted) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    if (it == g_audio_streams.end()) return kStreamErrorBadData;
    *fileOffset = it->second.fileOffset;
    *wanted = it->second.fileSize - it->second.fileOffset;
    return 0;
}

// Only counts the bytes. More than the file has left is refused whole, with nothing added.
int StreamDecAddData(int id, uint32_t bytes) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    auto it = g_audio_streams.find(id);
    if (it == g_audio_streams.end()) return kStreamErrorBadData;
    AudioStream& s = it->second;
    if (bytes > s.fileSize - s.fileOffset) return kStreamErrorBadData;
    s.given += bytes;
    s.fileOffset += bytes;
    return 0;
}

namespace control {

// A channel out of range gives an empty record rather than an error.
AudioRecord AudioOutputs(int channel) {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return ValidChannel(channel) ? g_channels[channel].record : AudioRecord{};
}

std::vector<std::array<int, 8>> SeqPlayerInits() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_seqInits;
}

std::vector<std::string> AudioSetUps() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_setUps;
}

std::vector<KeyOnRecord> VoiceKeyOns() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return g_keyOns;
}

int VoiceBankCount() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    return int(g_banks.size());
}

int SoundingVoices() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    int n = 0;
    for (auto& v : g_voices) n += v.on;
    return n;
}

// Bank and stream numbering carries on, so an id from before the reset fails instead of naming
// something new. No voices remain, so key-ons find none until VoiceInit runs again.
void ResetAudio() {
    std::lock_guard<std::mutex> lock(g_audio_mutex);
    for (auto& c : g_channels) c = Channel{};
    g_banks.clear();
    g_voices.clear();
    g_keyOns.clear();
    g_seqInits.clear();
    g_setUps.clear();
    g_audio_streams.clear();
}

}  // namespace control
}  // namespace console
