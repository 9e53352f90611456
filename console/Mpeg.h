// Stand-in for the console's video library: a ring of 2048-byte packets that
// the caller fills through its read callback, a demultiplexer of the
// project's movie container (tools/movfile), a picture decoder that gives
// stamped pictures in display order (it holds up to two, as a decoder with
// reordered pictures does), an audio decoder of silent frames and the
// colour-space conversion, which records the picture it converts.
#pragma once
#include <cstdint>

namespace console {

enum : int {
    kMpegErrorNoData = int(0x80618001),
    kMpegErrorBadHeader = int(0x80618002),
    kMpegErrorBadHandle = int(0x80618003),
    kMpegErrorBadUnit = int(0x80618004),
};

constexpr uint32_t kMpegPacket = 2048;
constexpr uint32_t kMpegAudioFrames = 2048;

// Reads `packets` packets into dest; answers the packets read or an error.
using MpegReadCallback = int (*)(void* dest, int packets, void* arg);

struct MpegAu {
    uint32_t stamp;   // 0xFFFFFFFF when the unit carries none
    uint32_t number;  // picture number or sample frames
};

int MpegInit();
int MpegFinish();
int MpegQueryStreamOffset(const void* header, uint32_t* offset);
int MpegQueryStreamSize(const void* header, uint32_t* size);
// Bytes the ring of `packets` packets needs.
uint32_t MpegRingBufferSize(int packets);
// The ring lives in the caller's memory; answers the ring id.
int MpegRingCreate(void* memory, int packets, MpegReadCallback callback, void* arg);
int MpegRingDestroy(int ring);
int MpegRingAvailable(int ring);
// Reads up to `packets` packets through the callback; answers the packets put.
int MpegRingPut(int ring, int packets);
int MpegCreate(int ring);
int MpegDelete(int mpeg);
// type 0 video, 1 audio; answers 0.
int MpegRegistStream(int mpeg, int type, int channel);
int MpegUnRegistStream(int mpeg, int type);
// The next unit of the stream, or kMpegErrorNoData until more packets come.
int MpegGetAu(int mpeg, int type, MpegAu* au);
// Bytes of one YCbCr picture.
uint32_t MpegYCbCrSize(int width, int height);
// Decodes the unit into `picture`; *gotPicture = 1 when a picture came out
// (the picture in `picture` is then the one in display order).
int MpegAvcDecode(int mpeg, const MpegAu* au, void* picture, int* gotPicture);
int MpegAvcDecodeFlush(int mpeg, void* picture, int* gotPicture);
int MpegAtracDecode(int mpeg, const MpegAu* au, int16_t* pcm);
// Converts the picture into the 16-bit frame at dest (width x height, stride).
int MpegCsc(int mpeg, const void* picture, void* dest, int stride, int width, int height);
int MpegFlushAllStreams(int mpeg);

}  // namespace console
