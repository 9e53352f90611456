// The video library on an arbitrary movie file: the header is bound or
// refused, and the units of the video stream come off the ring packet by
// packet until the data ends, every one inside its packet.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/VideoDecoder.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
struct Source {
    const std::vector<uint8_t>* file;
    size_t at;
};

int ReadPackets(void* buffer, int packets, void* arg) {
    Source* s = static_cast<Source*>(arg);
    int n = 0;
    for (; n < packets && s->at < s->file->size(); ++n, s->at += kVideoPacket) {
        uint8_t* out = static_cast<uint8_t*>(buffer) + size_t(n) * kVideoPacket;
        const size_t take = std::min<size_t>(kVideoPacket, s->file->size() - s->at);
        std::memset(out, 0, kVideoPacket);
        std::memcpy(out, s->file->data() + s->at, take);
    }
    return n;
}
}  // namespace

HS_FUZZ_TARGET(movie_decoder) {
    if (size > 64 * kVideoPacket) return 0;
    // The header is read from a whole first packet, as the players read it.
    std::vector<uint8_t> file(data, data + size);
    if (file.size() < kVideoPacket) file.resize(kVideoPacket, 0);
    PmfHandle pmf{};
    uint32_t headerSize = 0;
    if (PmfCheckHeader(file.data()) != 0) return 0;
    if (PmfBindHeader(&pmf, file.data()) != 0) __builtin_trap();
    VideoLibStart();
    std::vector<uint8_t> ringMemory(RingBytesNeeded(4));
    VideoRing ring;
    Source source{&file, 0};
    std::vector<uint8_t> decoderMemory(DecoderBytesNeeded(0));
    VideoDecoderHandle decoder = nullptr;
    if (DecoderCreate(&decoder, decoderMemory.data(), uint32_t(decoderMemory.size()), &ring, 512, 0, 0) != 0)
        __builtin_trap();
    if (PmfHeaderSize(decoder, file.data(), &headerSize) != 0) __builtin_trap();
    source.at = headerSize;
    RingBuild(&ring, 4, ringMemory.data(), uint32_t(ringMemory.size()), ReadPackets, &source);
    const int stream = StreamRegister(decoder, 0, 0);
    void* buffer = VideoBufferAlloc(decoder);
    VideoAu au;
    AccessUnitInit(decoder, buffer, &au);
    uint32_t picture = 0;
    void* out = &picture;
    for (int i = 0; i < 256; ++i) {
        if (RingFill(&ring, 4, 4) < 0) break;
        const int r = NextVideoUnit(decoder, stream, &au, 0);
        if (r == 0) {
            if (au.size > kVideoPacket) __builtin_trap();
            VideoDecode(decoder, &au, 0, &out, nullptr);
        } else if (source.at >= file.size() && RingFreePackets(&ring) == 4) {
            break;
        }
    }
    VideoBufferFree(decoder, buffer);
    StreamUnregister(decoder, stream);
    RingDestroy(&ring);
    DecoderDelete(decoder);
    VideoLibEnd();
    return 0;
}
