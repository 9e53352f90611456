/*
 * Moves movie packets through a ring and splits them into units, without decoding any image.
 * RingFill pulls packets from a read callback, NextVideoUnit copies them out one at a time and
 * returns the units of the requested stream, and VideoDecode stamps the unit number into the
 * picture. The written and taken counters are what the filling and reading sides share to
 * coordinate. MoviePlayer uses none of this: it is a small state machine driven by Update calls.
 */
#include "host/VideoDecoder.h"
#include <cstdio>
#include "host/Trace.h"
#include "host/VideoPlayer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "MovieFile.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/VideoDecoderControl.h"

namespace {
std::atomic<int> g_libStarted{0};
std::atomic<int> g_decoders{0};
std::atomic<int> g_pictures{0};

struct Decoder {
    VideoRing* ring = nullptr;
    // Private copy of the current packet, meaningful only while havePacket is set; offset is where
    // its next unit starts.
    uint8_t packet[kVideoPacket];
    bool havePacket = false;
    uint32_t offset = 0;
};

constexpr int kStreamVideo = 0;

// Undoes the packing in StreamRegister. The failed id 0 yields kind -1, so it matches no stream
// kind.
int StreamKind(int stream) { return (stream - 1) >> 8; }
int StreamNumber(int stream) { return (stream - 1) & 0xFF; }
}  // namespace

int VideoLibStart() {
    ++g_libStarted;
    return 0;
}
int VideoLibEnd() {
    --g_libStarted;
    return 0;
}

uint32_t RingBytesNeeded(int packets) { return packets > 0 ? uint32_t(packets) * kVideoPacket : 0; }

// The caller supplies and keeps the memory. Both counters start at zero, so this must not run
// while either side is using the ring.
int RingBuild(VideoRing* ring, int packets, void* memory, uint32_t bytes, VideoRingRead read, void* arg) {
    if (!ring || packets <= 0 || !memory || bytes < RingBytesNeeded(packets)) return kVideoErrorBadHeader;
    ring->packets = packets;
    ring->memory = static_cast<uint8_t*>(memory);
    ring->read = read;
    ring->readArg = arg;
    ring->written.store(0);
    ring->taken.store(0);
    return 0;
}

int RingDestroy(VideoRing* ring) {
    if (ring) ring->memory = nullptr;
    return 0;
}

int RingFreePackets(VideoRing* ring) {
    // The counters only grow while the ring is in use, so their difference is the number of
    // packets waiting; slots come from taking them modulo the ring size.
    const uint32_t used = ring->written.load(std::memory_order_acquire) - ring->taken.load(std::memory_order_acquire);
    return ring->packets - int(used);
}

// Fills in contiguous runs, since the callback gets one flat block. With 8 slots, written = 6,
// taken = 4 and 5 packets wanted, it reads 2 into slots 6 and 7, then 3 from slot 0.
int RingFill(VideoRing* ring, int packets, int free) {
    int want = std::min(packets, std::min(free, RingFreePackets(ring)));
    int put = 0;
    while (want > 0) {
        const uint32_t at = ring->written.load(std::memory_order_relaxed) % uint32_t(ring->packets);
        const int run = std::min(want, ring->packets - int(at));
        const int n = ring->read(ring->memory + at * kVideoPacket, run, ring->readArg);
        // An error or end of data after some progress still reports the packets stored; the
        // callback's own result is returned only when nothing was stored.
        if (n <= 0) return put > 0 ? put : n;
        // Published only after the callback has filled the slots; the release pairs with the
        // acquire in NextVideoUnit, so the reader sees complete packets.
        ring->written.fetch_add(uint32_t(n), std::memory_order_release);
        put += n;
        want -= n;
        // A short read means the source has no more for now, so it is not asked again in this
        // call.
        if (n < run) break;
    }
    return put;
}

uint32_t DecoderBytesNeeded(int) { return sizeof(Decoder); }

int DecoderCreate(VideoDecoderHandle* handle, void* memory, uint32_t bytes, VideoRing* ring, int, int, int) {
    if (!handle || !memory || bytes < sizeof(Decoder) || !ring) return kVideoErrorBadHeader;
    // Built inside the caller's memory, which must be suitably aligned and outlive the decoder, as
    // must the ring.
    Decoder* d = new (memory) Decoder();
    d->ring = ring;
    *handle = d;
    ++g_decoders;
    return 0;
}

int DecoderDelete(VideoDecoderHandle handle) {
    if (!handle) return kVideoErrorBadHeader;
    // Only the destructor runs; the memory block still belongs to the caller.
    static_cast<Decoder*>(handle)->~Decoder();
    --g_decoders;
    return 0;
}

int PmfHeaderSize(VideoDecoderHandle, const void* first, uint32_t* size) {
    movfile::Header h;
    if (!movfile::ReadHeader(static_cast<const uint8_t*>(first), kVideoPacket, &h)) return kVideoErrorBadHeader;
    *size = h.streamOffset;
    return 0;
}

int PmfCheckHeader(const void* header) {
    movfile::Header h;
    return movfile::ReadHeader(static_cast<const uint8_t*>(header), kVideoPacket, &h) ? 0 : kVideoErrorBadHeader;
}

// Copies the needed fields out, so the header bytes are not referenced afterwards. On a bad header
// pmf is left untouched.
int PmfBindHeader(PmfHandle* pmf, const void* header) {
    movfile::Header h;
    if (!movfile::ReadHeader(static_cast<const uint8_t*>(header), kVideoPacket, &h)) return kVideoErrorBadHeader;
    pmf->headerSize = h.streamOffset;
    pmf->dataSize = h.dataSize;
    pmf->startStamp = h.startStamp;
    pmf->endStamp = h.endStamp;
    pmf->entryPoint = h.entryPoint;
    pmf->videoStreams = h.videoStreams;
    pmf->audioStreams = h.audioStreams;
    return 0;
}

int PmfDataSize(const PmfHandle* pmf, uint32_t* out) {
    *out = pmf->dataSize;
    return 0;
}
int PmfStartStamp(const PmfHandle* pmf, uint32_t* out) {
    *out = pmf->startStamp;
    return 0;
}
int PmfEndStamp(const PmfHandle* pmf, uint32_t* out) {
    *out = pmf->endStamp;
    return 0;
}
// The same entry point is reported for every stamp; the stamp is simply echoed back.
int PmfEntryForStamp(const PmfHandle* pmf, uint32_t stamp, uint32_t out[4]) {
    out[0] = stamp;
    out[1] = pmf->entryPoint;
    out[2] = out[3] = 0;
    return 0;
}
int PmfStreamCount(const PmfHandle* pmf, int kind) {
    if (kind == 0) return int(pmf->videoStreams);
    if (kind == 1) return int(pmf->audioStreams);
    return 0;
}

int StreamRegister(VideoDecoderHandle handle, int kind, int number) {
    if (!handle || kind < 0 || kind > 2 || number < 0 || number > 0xFF) return 0;
    // The added 1 keeps 0 free as the failure value: kind 1, number 2 becomes 259, while kind 0,
    // number 0 becomes 1.
    return (kind << 8 | number) + 1;
}
int StreamUnregister(VideoDecoderHandle, int) { return 0; }
// Returns null when allocation fails; release the buffer with VideoBufferFree, which matches the
// array form of new.
void* VideoBufferAlloc(VideoDecoderHandle) { return new (std::nothrow) uint8_t[kVideoPacket]; }
int VideoBufferFree(VideoDecoderHandle, void* buffer) {
    delete[] static_cast<uint8_t*>(buffer);
    return 0;
}
int AccessUnitInit(VideoDecoderHandle, void* buffer, VideoAu* au) {
    *au = VideoAu{};
    au->esBuffer = buffer;
    return 0;
}
int AtracBufferSizes(VideoDecoderHandle, uint32_t* esBytes, uint32_t* outBytes) {
    *esBytes = kVideoPacket;
    *outBytes = 8192;
    return 0;
}
int PcmBufferSizes(VideoDecoderHandle handle, uint32_t* esBytes, uint32_t* outBytes) {
    return AtracBufferSizes(handle, esBytes, outBytes);
}

// Returns the next unit of the requested video stream, loading packets as needed. Units of other
// streams met on the way are consumed and dropped. Only stamps, number and size are filled in; no
// payload is copied to esBuffer.
int NextVideoUnit(VideoDecoderHandle handle, int stream, VideoAu* au, int) {
    Decoder* d = static_cast<Decoder*>(handle);
    if (!d || StreamKind(stream) != kStreamVideo) return kVideoErrorBadUnit;
    for (;;) {
        if (!d->havePacket) {
            VideoRing* r = d->ring;
            const uint32_t taken = r->taken.load(std::memory_order_relaxed);
            // An empty ring is not fatal: the caller can fill it and call again, since decoder
            // state is kept.
            if (r->written.load(std::memory_order_acquire) == taken) return kVideoErrorNoUnit;
            std::memcpy(d->packet, r->memory + (taken % uint32_t(r->packets)) * kVideoPacket, kVideoPacket);
            // The slot is given back only after the copy; advancing earlier would let RingFill
            // overwrite it while it is being read.
            r->taken.store(taken + 1, std::memory_order_release);
            d->havePacket = true;
            d->offset = 0;
        }
        movfile::Unit u;
        const int64_t next = movfile::ReadUnit(d->packet, kVideoPacket, d->offset, &u);
        if (next < 0) {
            // Dropping the packet makes the next call start on a fresh one instead of failing on
            // the same bytes again.
            d->havePacket = false;
            return kVideoErrorBadUnit;
        }
        // A result of 0 means no further unit here, while one at or past the packet end means this
        // unit is the last. That last unit is still handled below; only the packet is marked as
        // spent.
        if (next == 0 || uint64_t(next) >= kVideoPacket) d->havePacket = false;
        if (next == 0) continue;
        d->offset = uint32_t(next);
        if (u.kind != movfile::kVideo || u.stream != StreamNumber(stream)) continue;
        au->dts = u.stamp;
        au->pts = u.stamp;
        au->number = u.number;
        au->size = u.payloadSize;
        return 0;
    }
}

// Audio never yields a unit, whatever the stream, so callers must not wait for one.
int NextAtracUnit(VideoDecoderHandle, int, VideoAu*, int) { return kVideoErrorNoUnit; }
int NextPcmUnit(VideoDecoderHandle, int, VideoAu*, int) { return kVideoErrorNoUnit; }

int VideoDecode(VideoDecoderHandle handle, const VideoAu* au, int, void** picture, int* pictures) {
    if (!handle || !au || !picture || !*picture) return kVideoErrorBadUnit;
    // The picture's first four bytes receive the unit number, letting a caller tell which unit it
    // came from. The buffer must hold at least that much.
    std::memcpy(*picture, &au->number, sizeof(uint32_t));
    ++g_pictures;
    if (pictures) *pictures = 1;
    return 0;
}

int VideoDecodeFlush(VideoDecoderHandle, int, void**, int* pictures) {
    // Nothing is held back between decodes, so a flush has no pictures to deliver.
    if (pictures) *pictures = 0;
    return 0;
}

int AtracDecode(VideoDecoderHandle, const VideoAu*, void*, int) { return 0; }

namespace VideoDecoderControl {
int LibrariesStarted() { return g_libStarted.load(); }
int LiveDecoders() { return g_decoders.load(); }
int PicturesDecoded() { return g_pictures.load(); }
}  // namespace VideoDecoderControl

namespace {
void ResetVideo() {
    g_libStarted = 0;
    g_decoders = 0;
    g_pictures = 0;
}
StandIn::Module g_videoDecoderModule("VideoDecoder", &ResetVideo);
}  // namespace

// The movie player stands beside the video library it would play through.
namespace {
// Shared by all MoviePlayer objects: opening or closing one clears the ended bit for the others
// too.
uint32_t g_movieStatus = 0;
}  // namespace

void MoviePlayer::Init(uintptr_t surface, int flags) { HOST_CALL(int64_t(surface), flags); }
bool MoviePlayer::Open(const char* path) {
    HOST_CALL(path ? path : "");
    if (!path || !*path) return false;
    state = 1;
    ready = 0;
    frames_ = 0;
    g_movieStatus = 0;
    return true;
}
// Open needs one Update before ready is set, and Play is ignored until then. Once playing, the
// ended bit is set on the Update that brings the count to kStandInFrames; state stays 2 until
// Stop, Close or Term.
void MoviePlayer::Update() {
    if (state == 1) ready = 1;
    if (state == 2 && ++frames_ >= kStandInFrames) g_movieStatus |= kStatusEnded;
}
void MoviePlayer::Play(int from) {
    HOST_CALL(from);
    if (state == 1 && ready) state = 2;
}
void MoviePlayer::Stop() {
    HOST_CALL();
    // Stopping a closed player has no effect, so its state stays 0. The status word is kept, so an
    // ended bit survives Stop.
    if (state == 1 || state == 2) state = kStopped;
}
void MoviePlayer::Close() {
    HOST_CALL();
    state = 0;
    ready = 0;
    g_movieStatus = 0;
}
void MoviePlayer::Draw() { HOST_CALL(state, frames_); }
void MoviePlayer::Term() {
    HOST_CALL();
    state = 0;
    ready = 0;
}
uint32_t MovieStatusWord() { return g_movieStatus; }
void ResolveDataPath(char* buffer, int size, const char* path) {
    if (!buffer || size <= 0) return;
    // The path is copied unchanged, cut to size - 1 characters if needed and always terminated; a
    // null path gives an empty string.
    std::snprintf(buffer, size_t(size), "%s", path ? path : "");
}
