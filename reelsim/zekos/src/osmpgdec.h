// Movie decoding components: the control flag through which the movie
// threads talk, the stamp queue, the audio-video sync rule, the ring of
// decoded pictures, the audio ring, the feeder of the library's packet ring
// and the decoding of one access unit. Times are 90 kHz stamps.
#pragma once
#include <atomic>
#include <cstdint>

constexpr uint32_t kMpgNoStamp = 0xFFFFFFFF;
constexpr double kMpgDisplayRefresh = 59.94;

// Control flag bits.
enum : uint32_t {
    kMpgFlagDecode = 0x2,       // the decoder may run (set by the main side every frame)
    kMpgFlagAllFed = 0x4,       // the whole file has been fed
    kMpgFlagLastPicture = 0x8,  // the decoder has delivered its last picture
    kMpgFlagReadError = 0xC00,  // reading the file failed
    kMpgFlagStop = 0xFF,        // all eight low bits
    kMpgFlagSoundDone = 0x1000  // the sound thread has played out (ours: the hand-shake of the movie player)
};

// Two display frames: the time of one picture of a 30-pictures-per-second movie.
uint32_t mpgFramePeriod();

int mpgFlagCreate();
void mpgFlagDelete(int flag);
void mpgFlagClear(int flag);
void mpgFlagSet(int flag, uint32_t bits);
uint32_t mpgFlagGet(int flag);
void mpgFlagWaitDecode(int flag);

// Audio side (owned by the movie player): four decoded frames, their stamps,
// the clock of the frame playing and "sound_lockSema" over the count.
constexpr int kMpgAudioFrames = 4;
struct MpgAudio {
    int16_t* buffers;  // kMpgAudioFrames x 2048 stereo frames
    uint32_t stamps[kMpgAudioFrames];
    uint32_t write, read;
    std::atomic<uint32_t> count;
    int sema;
    std::atomic<uint32_t> clock;
    std::atomic<int> started;
};
int mpgAudioInit(MpgAudio* audio);
void mpgAudioReset(MpgAudio* audio);
void mpgAudioFree(MpgAudio* audio);

struct MpgPictureRing {
    int sema;  // "lock_sema"
    uint8_t** pictures;
    void* destination;
    uint32_t* stamps;
    uint32_t write, read;
    std::atomic<uint32_t> count;
    uint32_t capacity;
    std::atomic<uint32_t> state;  // 1 show, 2 drop, 4 hold, 255 end of stream
    int flag;
    int mpeg;
    int width, height, stride;
};
int mpgPictureRingInit(MpgPictureRing* ring, int mpeg, uint32_t n, void* destination, int flag, int width, int height,
                       int stride);
void mpgPictureRingReset(MpgPictureRing* ring);
void mpgPictureRingFree(MpgPictureRing* ring);
int mpgPictureRingTake(MpgPictureRing* ring);
int mpgDecodeFinished(MpgPictureRing* ring);

struct MpgStampQueue {
    MpgPictureRing* ring;
    MpgAudio* audio;
    uint32_t* stamps;
    uint32_t write, read, count, capacity;
    uint32_t last;
};
int mpgStampQueueInit(MpgStampQueue* queue, MpgPictureRing* ring, MpgAudio* audio, uint32_t n);
void mpgStampQueueReset(MpgStampQueue* queue);
void mpgStampQueueFree(MpgStampQueue* queue);
// -1 (and nothing stored) on a full queue.
int mpgStampPush(MpgStampQueue* queue, uint32_t stamp);
// kMpgNoStamp on an empty queue.
uint32_t mpgStampPop(MpgStampQueue* queue);
int mpgSyncDecision(MpgStampQueue* queue);

struct MpgFeeder {
    uint32_t position, total;
    int sema;                // "decode_sleep_sema"
    std::atomic<int> state;  // 1 reading, 2 read error, 3 all fed, 4 stopped
    int ring;
    int flag;
};
int mpgFeederCreate(MpgFeeder* feeder, int ring, int flag);
void mpgFeederStart(MpgFeeder* feeder, uint32_t total);
void mpgFeederDelete(MpgFeeder* feeder);
void mpgFeed(MpgFeeder* feeder);
int mpgNothingToFeed(MpgFeeder* feeder);

int mpgDecodeVideoUnit(int mpeg, MpgStampQueue* queue);
int mpgDecodeVideoFlush(int mpeg, MpgStampQueue* queue);
int mpgDecodeAudioUnit(int mpeg, MpgAudio* audio, bool init);
