// The console's video library on an arbitrary movie file: the header is
// read or refused, and the video and audio units come off the ring packet by
// packet until the data ends, each decoded into buffers of their own size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/Mpeg.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// Read position shared by the ring's callback and the decode loop. `file` is borrowed, so the
// vector has to outlive the ring. `at` moves by whole packets and may end up past the file's size.
struct Source {
    const std::vector<uint8_t>* file;
    size_t at;
};

// Fills up to `packets` slots and returns how many it filled, 0 once the data is used up. With two
// and a half packets left, a call for four returns 3, and the second half of the third is zeros.
int ReadPackets(void* dest, int packets, void* arg) {
    Source* s = static_cast<Source*>(arg);
    int n = 0;
    for (; n < packets && s->at < s->file->size(); ++n, s->at += console::kMpegPacket) {
        uint8_t* out = static_cast<uint8_t*>(dest) + size_t(n) * console::kMpegPacket;
        const size_t take = std::min<size_t>(console::kMpegPacket, s->file->size() - s->at);
        std::memset(out, 0, console::kMpegPacket);
        std::memcpy(out, s->file->data() + s->at, take);
    }
    return n;
}
}  // namespace

HS_FUZZ_TARGET(reel_movie) {
    using namespace console;
    if (size > 64 * kMpegPacket) return 0;
    std::vector<uint8_t> file(data, data + size);
    // The header queries get a pointer and no length, so at least one whole packet has to be
    // there.
    if (file.size() < kMpegPacket) file.resize(kMpegPacket, 0);
    uint32_t offset = 0, streamSize = 0;
    if (MpegQueryStreamOffset(file.data(), &offset) != 0) return 0;
    if (MpegQueryStreamSize(file.data(), &streamSize) != 0) __builtin_trap();
    Source source{&file, offset};
    std::vector<uint8_t> ringMemory(MpegRingBufferSize(4));
    const int ring = MpegRingCreate(ringMemory.data(), 4, ReadPackets, &source);
    const int mpeg = MpegCreate(ring);
    if (ring < 0 || mpeg < 0) __builtin_trap();
    MpegRegistStream(mpeg, 0, 0);
    MpegRegistStream(mpeg, 1, 0);
    std::vector<uint8_t> picture(MpegYCbCrSize(16, 16));
    std::vector<int16_t> pcm(kMpegAudioFrames * 2);
    std::vector<uint16_t> screen(16 * 16);
    // The round limit ends the run even if units keep coming.
    for (int i = 0; i < 256; ++i) {
        if (MpegRingPut(ring, MpegRingAvailable(ring)) < 0) break;
        MpegAu au{};
        int got = 0;
        const bool video = MpegGetAu(mpeg, 0, &au) == 0;
        if (video && MpegAvcDecode(mpeg, &au, picture.data(), &got) == 0 && got)
            MpegCsc(mpeg, picture.data(), screen.data(), 16, 16, 16);
        const bool audio = MpegGetAu(mpeg, 1, &au) == 0;
        if (audio) MpegAtracDecode(mpeg, &au, pcm.data());
        // A round without units is not the end while the source still has bytes: the next put may
        // complete one.
        if (!video && !audio && source.at >= file.size()) break;
    }
    // Starts at 1 so that the flush runs at least once.
    int got = 1;
    while (got) MpegAvcDecodeFlush(mpeg, picture.data(), &got);
    MpegDelete(mpeg);
    MpegRingDestroy(ring);
    return 0;
}
