// Stand-in for the console's sound libraries that reelsim calls: audio output
// channels, the voice library (banks of programs, voices that sound for the
// program's length in grains) and the stream-audio decoder, which gives
// silent frames for the stream files our tools make (see reeltools).
#pragma once
#include <cstdint>

namespace console {

enum : int {
    kAudioErrorBadChannel = -0x7FFA0001,
    kAudioErrorBusy = -0x7FFA0002,
    kVoiceErrorBadBank = -0x7FFA0010,
    kVoiceErrorBadProgram = -0x7FFA0011,
    kVoiceErrorNoVoice = -0x7FFA0012,
    kStreamErrorBadData = -0x7FFA0020,
    kStreamErrorNoData = -0x7FFA0021,
};

constexpr int kAudioChannels = 8;
constexpr int kAudioMaxVolume = 0x8000;

// Output channels: reserve with the samples of one output; an output blocks
// until the previous one has played (here: at most a millisecond of real time).
int AudioChReserve(int channel, int samples);
int AudioChRelease(int channel);
int AudioOutputBlocking(int channel, int volLeft, int volRight, const void* buffer);
// Samples still waiting to be played; goes to 0 as the channel drains.
int AudioGetChannelRestLength(int channel);

// Voice library. A bank header (".phd") is "PHD0", program count (u32), then
// per program: sample rate, length in sample frames, offset in the sample
// file (u32 each). Voices sound for their program's length, grain by grain.
int VoiceInit(int voices, int grain);
// The sound sequence player over the voice library: eight set-up words (the
// stand-in plays no sequences; it keeps the words).
int SeqPlayerInit(int p0, int p1, int p2, int p3, int p4, int p5, int p6, int p7);
int VoiceBankRegister(const void* header, uint32_t headerSize, const void* samples, uint32_t sampleSize);
int VoiceBankUnregister(int bank);
int VoiceProgramRate(int bank, int program);
// Keys a program on; answers the voice number.
int VoiceKeyOn(int bank, int program, int key, int pitch, int volume, int pan, uint32_t handle);
int VoiceKeyOffHandle(uint32_t handle);
int VoiceKeyOffAll();
int VoiceSetVolume(int voice, int volume);
// Keyed on or still sounding.
bool VoiceIsSounding(int voice);
// Mixes one grain into out (stereo 16-bit frames); every sounding voice ages by it.
int VoiceMix(int16_t* out);

// Stream decoder. A stream file is "RSTM", sample frames (u32), loop flag
// (u32), bytes per block of 1024 frames (u32), then the blocks.
constexpr uint32_t kStreamHeaderSize = 16;
constexpr uint32_t kStreamBlockFrames = 1024;
// `first` holds the first bytes of the file (the header at least).
int StreamDecCreate(const void* first, uint32_t bytes, uint32_t fileSize);
int StreamDecRelease(int id);
bool StreamDecHasLoop(int id);
// Repeats after the end: -1 endless, 0 none, n more times.
int StreamDecSetLoop(int id, int count);
// One block of silence into pcm; *end is set after the last block.
int StreamDecDecode(int id, int16_t* pcm, uint32_t* frames, int* end);
// Frames decodable from the data given; -1 when the whole file is in memory.
int StreamDecRemainFrames(int id);
// Where the next data belongs in the file and how much is wanted.
int StreamDecWritePlace(int id, uint32_t* fileOffset, uint32_t* wanted);
int StreamDecAddData(int id, uint32_t bytes);

}  // namespace console
