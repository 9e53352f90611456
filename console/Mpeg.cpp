/*
 * Takes movie packets from the caller's callback into a ring, splits them into video and audio
 * units on demand, and decodes pictures that are only numbers. MpegRingPut fills the ring,
 * MpegGetAu drains it through Demux, MpegAvcDecode puts the numbers in order, and MpegCsc paints a
 * number over the frame and records it. The ring must exist before MpegCreate, and a stream must
 * be registered before its packets are parsed, or its units are dropped. Rings and decoders share
 * one mutex and one id counter.
 */
#include "console/Mpeg.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "MovieFile.h"
#include "console/Control.h"

namespace console {
namespace {

// `write` and `read` are packet indexes that wrap at `packets`. They are equal both when the ring
// is full and when it is empty, so `count` tells the two apart. The memory stays the caller's.
struct Ring {
    uint8_t* memory = nullptr;
    int packets = 0;
    int write = 0, read = 0, count = 0;
    MpegReadCallback callback = nullptr;
    void* arg = nullptr;
};
// The ring is kept by id and looked up at each use, so a destroyed ring reads as having no data.
// units[0] queues video, units[1] audio.
struct Mpeg {
    int ring = -1;
    bool video = false, audio = false;
    std::deque<MpegAu> units[2];
    std::set<uint32_t> held;  // decoded pictures not yet out
};

std::mutex g_mpeg_mutex;
std::map<int, Ring> g_rings;
std::map<int, Mpeg> g_mpegs;
int g_mpegNextId = 1;
std::vector<uint32_t> g_converted;

// A picture is just its number in the first four bytes of the buffer, where MpegCsc reads it back.
void StoreNumber(void* picture, uint32_t n) { std::memcpy(picture, &n, 4); }

// Parses the oldest packet of the ring into the stream queues.
bool Demux(Mpeg& m) {
    auto it = g_rings.find(m.ring);
    if (it == g_rings.end() || it->second.count == 0) return false;
    Ring& r = it->second;
    const uint8_t* packet = r.memory + size_t(r.read) * kMpegPacket;
    uint32_t at = 0;
    for (;;) {
        movfile::Unit u;
        int64_t next = movfile::ReadUnit(packet, kMpegPacket, at, &u);
        // `next` is the offset of the following unit within the packet; zero or less ends the
        // packet.
        if (next <= 0) break;
        if (u.kind == movfile::kVideo && m.video) m.units[0].push_back({u.stamp, u.number});
        if (u.kind == movfile::kAudio && m.audio) m.units[1].push_back({u.stamp, u.number});
        at = uint32_t(next);
    }
    // The slot is given back only after all its units are copied to the queues, since MpegRingPut
    // may then overwrite it.
    r.read = (r.read + 1) % r.packets;
    --r.count;
    return true;
}

}  // namespace

int MpegInit() { return 0; }
int MpegFinish() { return 0; }

// `header` must point to a whole packet, the size given to ReadHeader. A bad header leaves *offset
// as it was.
int MpegQueryStreamOffset(const void* header, uint32_t* offset) {
    movfile::Header h;
    if (!movfile::ReadHeader(static_cast<const uint8_t*>(header), kMpegPacket, &h)) return kMpegErrorBadHeader;
    *offset = h.streamOffset;
    return 0;
}

int MpegQueryStreamSize(const void* header, uint32_t* size) {
    movfile::Header h;
    if (!movfile::ReadHeader(static_cast<const uint8_t*>(header), kMpegPacket, &h)) return kMpegErrorBadHeader;
    *size = h.dataSize;
    return 0;
}

uint32_t MpegRingBufferSize(int packets) { return packets > 0 ? uint32_t(packets) * kMpegPacket : 0; }

int MpegRingCreate(void* memory, int packets, MpegReadCallback callback, void* arg) {
    if (!memory || packets <= 0 || !callback) return kMpegErrorBadHandle;
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    int id = g_mpegNextId++;
    g_rings[id] = Ring{static_cast<uint8_t*>(memory), packets, 0, 0, 0, callback, arg};
    return id;
}

int MpegRingDestroy(int ring) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    return g_rings.erase(ring) ? 0 : kMpegErrorBadHandle;
}

int MpegRingAvailable(int ring) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_rings.find(ring);
    return it == g_rings.end() ? kMpegErrorBadHandle : it->second.packets - it->second.count;
}

// The callback runs without the library's lock: it reads the disc and may wait.
int MpegRingPut(int ring, int packets) {
    int put = 0;
    // Each pass asks for one unbroken run: the least of the free packets, those up to the end of
    // the memory and those still wanted. With 8 packets, write 6, count 2 and 5 wanted, a callback
    // that delivers in full is asked for 2 at index 6, then 3 at index 0.
    while (put < packets) {
        uint8_t* dest;
        int room;
        MpegReadCallback cb;
        void* arg;
        {
            std::lock_guard<std::mutex> lock(g_mpeg_mutex);
            auto it = g_rings.find(ring);
            if (it == g_rings.end()) return kMpegErrorBadHandle;
            Ring& r = it->second;
            room = r.packets - r.count;
            int toEnd = r.packets - r.write;
            room = room < toEnd ? room : toEnd;
            if (room > packets - put) room = packets - put;
            if (room <= 0) break;
            dest = r.memory + size_t(r.write) * kMpegPacket;
            cb = r.callback;
            arg = r.arg;
        }
        int got = cb(dest, room, arg);
        // An error after some packets went in is not passed on: the caller gets the number put.
        if (got < 0) return put ? put : got;
        if (got == 0) break;
        std::lock_guard<std::mutex> lock(g_mpeg_mutex);
        Ring& r = g_rings[ring];
        r.write = (r.write + got) % r.packets;
        r.count += got;
        put += got;
    }
    return put;
}

int MpegCreate(int ring) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    if (!g_rings.count(ring)) return kMpegErrorBadHandle;
    int id = g_mpegNextId++;
    g_mpegs[id].ring = ring;
    return id;
}

int MpegDelete(int mpeg) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    return g_mpegs.erase(mpeg) ? 0 : kMpegErrorBadHandle;
}

int MpegRegistStream(int mpeg, int type, int) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end() || type < 0 || type > 1) return kMpegErrorBadHandle;
    (type == 0 ? it->second.video : it->second.audio) = true;
    return 0;
}

// Units already queued can still be fetched; only packets parsed from now on skip the stream.
int MpegUnRegistStream(int mpeg, int type) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end() || type < 0 || type > 1) return kMpegErrorBadHandle;
    (type == 0 ? it->second.video : it->second.audio) = false;
    return 0;
}

int MpegGetAu(int mpeg, int type, MpegAu* au) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end() || type < 0 || type > 1 || !au) return kMpegErrorBadHandle;
    Mpeg& m = it->second;
    // A packet may hold no unit of this type, so parsing goes on until one turns up or the ring is
    // empty. Units of the other registered stream are queued on the way, so asking for video can
    // use up packets that audio needs, without losing them.
    while (m.units[type].empty())
        if (!Demux(m)) return kMpegErrorNoData;
    *au = m.units[type].front();
    m.units[type].pop_front();
    return 0;
}

// One and a half bytes a pixel: 480 x 272 needs 195840.
uint32_t MpegYCbCrSize(int width, int height) {
    return width > 0 && height > 0 ? uint32_t(width) * uint32_t(height) * 3 / 2 : 0;
}

int MpegAvcDecode(int mpeg, const MpegAu* au, void* picture, int* gotPicture) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end() || !au || !picture || !gotPicture) return kMpegErrorBadHandle;
    Mpeg& m = it->second;
    m.held.insert(au->number);
    *gotPicture = 0;
    // One picture is always held back, in case a lower number follows. Units 0, 2, 1 give nothing,
    // then 0, then 1; the flush gives 2. The set keeps the lowest number first.
    if (m.held.size() > 1) {
        StoreNumber(picture, *m.held.begin());
        m.held.erase(m.held.begin());
        *gotPicture = 1;
    }
    return 0;
}

int MpegAvcDecodeFlush(int mpeg, void* picture, int* gotPicture) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end() || !picture || !gotPicture) return kMpegErrorBadHandle;
    Mpeg& m = it->second;
    *gotPicture = 0;
    // Decoding leaves at most one picture held, so one flush empties the decoder and the next
    // answers with *gotPicture 0.
    if (!m.held.empty()) {
        StoreNumber(picture, *m.held.begin());
        m.held.erase(m.held.begin());
        *gotPicture = 1;
    }
    return 0;
}

int MpegAtracDecode(int mpeg, const MpegAu* au, int16_t* pcm) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    if (!g_mpegs.count(mpeg) || !au) return kMpegErrorBadHandle;
    // pcm may be null; otherwise it needs 8192 bytes, two 16-bit samples for each of 2048 frames.
    if (pcm) std::memset(pcm, 0, kMpegAudioFrames * 4);
    return 0;
}

int MpegCsc(int mpeg, const void* picture, void* dest, int stride, int width, int height) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    if (!g_mpegs.count(mpeg) || !picture || !dest || stride < width || width <= 0 || height <= 0)
        return kMpegErrorBadHandle;
    uint32_t n;
    std::memcpy(&n, picture, 4);
    uint16_t* d = static_cast<uint16_t*>(dest);
    // `stride` counts pixels, and those between width and stride are left alone. The frame gets
    // the low 16 bits of the number (65537 paints 1), while the record keeps it whole.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) d[size_t(y) * size_t(stride) + size_t(x)] = uint16_t(n);
    g_converted.push_back(n);
    return 0;
}

int MpegFlushAllStreams(int mpeg) {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    auto it = g_mpegs.find(mpeg);
    if (it == g_mpegs.end()) return kMpegErrorBadHandle;
    it->second.units[0].clear();
    it->second.units[1].clear();
    it->second.held.clear();
    auto r = g_rings.find(it->second.ring);
    // Packets put but not yet parsed are thrown away as well, and the next put starts at the
    // beginning of the memory. The streams stay registered.
    if (r != g_rings.end()) r->second.count = r->second.read = r->second.write = 0;
    return 0;
}

namespace control {

std::vector<uint32_t> MpegConvertedPictures() {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    return g_converted;
}

// The id counter is not reset, so handles from before answer kMpegErrorBadHandle instead of
// reaching a new ring or decoder.
void ResetMpeg() {
    std::lock_guard<std::mutex> lock(g_mpeg_mutex);
    g_rings.clear();
    g_mpegs.clear();
    g_converted.clear();
}

}  // namespace control
}  // namespace console
