// hostcore's video library: a ring of 2048-byte stream packets that one
// producer fills through its read callback while one consumer takes units
// from it, the header calls of the project's movie container (tools/movfile)
// and a picture decoder. The stand-in's decoder writes each picture's number
// into the first word of the picture buffer; its audio streams give no units
// (the movie's sound is a separate stream). Not recorded in the trace: the
// ring is filled on another thread.
#pragma once
#include <atomic>
#include <cstdint>

enum : int {
    kVideoErrorNoUnit = int(0x80618001),
    kVideoErrorBadHeader = int(0x80618002),
    kVideoErrorBadUnit = int(0x80618004),
};
constexpr uint32_t kVideoPacket = 2048;

// Reads `packets` packets to buffer; answers the packets read or an error.
using VideoRingRead = int (*)(void* buffer, int packets, void* arg);

// The ring's record (the caller's); one producer (RingFill) and one consumer
// (the decoder) may use it at once.
struct VideoRing {
    int packets;
    uint8_t* memory;
    VideoRingRead read;
    void* readArg;
    std::atomic<uint32_t> written;
    std::atomic<uint32_t> taken;
};

// A presentation unit: pts is 0xFFFFFFFF when the unit carries none.
struct VideoAu {
    uint32_t dts;
    uint32_t pts;
    uint32_t number;
    uint32_t size;
    void* esBuffer;
};

// The bound header of a movie file.
struct PmfHandle {
    uint32_t headerSize;
    uint32_t dataSize;
    uint32_t startStamp;
    uint32_t endStamp;
    uint32_t entryPoint;
    uint32_t videoStreams;
    uint32_t audioStreams;
};

using VideoDecoderHandle = void*;

int VideoLibStart();
int VideoLibEnd();

uint32_t RingBytesNeeded(int packets);
int RingBuild(VideoRing* ring, int packets, void* memory, uint32_t bytes, VideoRingRead read, void* arg);
int RingDestroy(VideoRing* ring);
int RingFreePackets(VideoRing* ring);
// Reads up to `packets` packets (never more than `free`) through the read
// callback; answers the packets put, or the callback's error when none came.
int RingFill(VideoRing* ring, int packets, int free);

uint32_t DecoderBytesNeeded(int mode);
int DecoderCreate(VideoDecoderHandle* handle, void* memory, uint32_t bytes, VideoRing* ring, int frameWidth, int,
                  int);
int DecoderDelete(VideoDecoderHandle handle);

// Bytes before the stream data, from the file's first 2048 bytes.
int PmfHeaderSize(VideoDecoderHandle handle, const void* first, uint32_t* size);
int PmfCheckHeader(const void* header);
int PmfBindHeader(PmfHandle* pmf, const void* header);
int PmfDataSize(const PmfHandle* pmf, uint32_t* out);
int PmfStartStamp(const PmfHandle* pmf, uint32_t* out);
int PmfEndStamp(const PmfHandle* pmf, uint32_t* out);
// out[1]: the entry point's offset in the data.
int PmfEntryForStamp(const PmfHandle* pmf, uint32_t stamp, uint32_t out[4]);
// kind 0 video, 1 ATRAC, 2 PCM.
int PmfStreamCount(const PmfHandle* pmf, int kind);

// A stream handle, 0 when refused.
int StreamRegister(VideoDecoderHandle handle, int kind, int number);
int StreamUnregister(VideoDecoderHandle handle, int stream);
void* VideoBufferAlloc(VideoDecoderHandle handle);
int VideoBufferFree(VideoDecoderHandle handle, void* buffer);
int AccessUnitInit(VideoDecoderHandle handle, void* buffer, VideoAu* au);
int AtracBufferSizes(VideoDecoderHandle handle, uint32_t* esBytes, uint32_t* outBytes);
int PcmBufferSizes(VideoDecoderHandle handle, uint32_t* esBytes, uint32_t* outBytes);
// 0 with the unit, kVideoErrorNoUnit until more packets come, or an error.
int NextVideoUnit(VideoDecoderHandle handle, int stream, VideoAu* au, int);
int NextAtracUnit(VideoDecoderHandle handle, int stream, VideoAu* au, int);
int NextPcmUnit(VideoDecoderHandle handle, int stream, VideoAu* au, int);
int VideoDecode(VideoDecoderHandle handle, const VideoAu* au, int frameWidth, void** picture, int* pictures);
int VideoDecodeFlush(VideoDecoderHandle handle, int frameWidth, void** picture, int* pictures);
int AtracDecode(VideoDecoderHandle handle, const VideoAu* au, void* output, int first);
