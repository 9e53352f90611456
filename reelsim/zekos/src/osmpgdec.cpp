/*
 * Carries a movie from packets to shown pictures and decoded sound. mpgFeed fills the packet ring,
 * and the decode calls take units from it into a ring of pictures and a ring of audio buffers.
 * Stamps travel in a queue beside the pictures and join them when a picture comes out of the
 * decoder. mpgSyncDecision compares the oldest picture's stamp with the audio clock and leaves its
 * verdict in the ring's state, which mpgPictureRingTake then obeys, so the decision has to come
 * before the take. Event flag bits report the end of feeding, read errors and stop requests.
 */
#include "zekos/src/osmpgdec.h"

#include <cstring>

#include "console/Kernel.h"
#include "console/Mpeg.h"
#include "zekos/src/osmem.h"

namespace {
constexpr uint32_t kAudioBufferFrames = console::kMpegAudioFrames;

// Moves a ring index one slot on and adjusts the count under one semaphore; with n = 4, index 3
// goes to 0. A writer must fill its slot before this call, since the raised count is what shows
// the slot to the reader.
void Commit(int sema, uint32_t& index, std::atomic<uint32_t>& count, uint32_t n, bool add) {
    console::SemaWait(sema);
    index = (index + 1) % n;
    if (add)
        ++count;
    else
        --count;
    console::SemaSignal(sema, 1);
}
}  // namespace

// Two display refreshes in ticks of 1/90000 second; a refresh of 60 would give 3000.
uint32_t mpgFramePeriod() { return uint32_t(2 * 90000 / kMpgDisplayRefresh); }

int mpgFlagCreate() { return console::EventFlagCreate("control_flag", 0x200, 0); }
void mpgFlagDelete(int flag) { console::EventFlagDelete(flag); }
void mpgFlagClear(int flag) { console::EventFlagClear(flag, 0); }
void mpgFlagSet(int flag, uint32_t bits) { console::EventFlagSet(flag, bits); }
uint32_t mpgFlagGet(int flag) {
    uint32_t bits = 0;
    console::EventFlagPoll(flag, &bits);
    return bits;
}
void mpgFlagWaitDecode(int flag) { console::EventFlagWait(flag, kMpgFlagDecode, console::kEventWaitAnd, nullptr); }

int mpgAudioInit(MpgAudio* a) {
    // Four bytes per frame are two 16-bit samples, matching the offset mpgAudioeDecodeUnit steps
    // by.
    a->buffers =
        static_cast<int16_t*>(osMemAllocAlign(0, kMpgAudioFrames * kAudioBufferFrames * 4, 64, "mpg audio", __LINE__));
    if (!a->buffers) return -1;
    a->sema = console::SemaCreate("sound_lockSema", 1, 1);
    mpgAudioReset(a);
    return 0;
}

void mpgAudioReset(MpgAudio* a) {
    a->write = a->read = 0;
    a->count = 0;
    a->clock = 0;
    a->started = 0;
    std::memset(a->stamps, 0, sizeof a->stamps);
}

void mpgAudioFree(MpgAudio* a) {
    if (a->buffers) osMemFree(0, a->buffers);
    a->buffers = nullptr;
    console::SemaDelete(a->sema);
}

int mpgPictureRingInit(MpgPictureRing* r, int mpeg, uint32_t n, void* destination, int flag, int width, int height,
                       int stride) {
    // Zeroing first lets mpgPictureRingFree run after a failure at any later step: with capacity
    // still 0 it does not walk the picture table, which is not yet cleared.
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    uint32_t size = console::MpegYCbCrSize(width, height);
    r->pictures = static_cast<uint8_t**>(osMemAlloc(0, n * sizeof(uint8_t*), "mpg pictures", __LINE__));
    r->stamps = static_cast<uint32_t*>(osMemAlloc(0, n * 4, "mpg stamps", __LINE__));
    if (!r->pictures || !r->stamps || size == 0) {
        mpgPictureRingFree(r);
        return -1;
    }
    std::memset(r->pictures, 0, n * sizeof(uint8_t*));
    for (uint32_t i = 0; i < n; ++i)
        if (!(r->pictures[i] = static_cast<uint8_t*>(osMemAllocAlign(0, size, 64, "mpg picture", __LINE__)))) {
            // Set early so that the free visits the table; entries not yet allocated are null and
            // skipped.
            r->capacity = n;
            mpgPictureRingFree(r);
            return -1;
        }
    r->sema = console::SemaCreate("lock_sema", 1, 1);
    r->capacity = n;
    r->destination = destination;
    r->flag = flag;
    r->mpeg = mpeg;
    r->width = width, r->height = height, r->stride = stride;
    mpgPictureRingReset(r);
    return 0;
}

void mpgPictureRingReset(MpgPictureRing* r) {
    r->write = r->read = 0;
    r->count = 0;
    r->state = 1;
}

void mpgPictureRingFree(MpgPictureRing* r) {
    if (r->pictures)
        for (uint32_t i = 0; i < r->capacity; ++i)
            if (r->pictures[i]) osMemFree(0, r->pictures[i]);
    if (r->pictures) osMemFree(0, r->pictures);
    if (r->stamps) osMemFree(0, r->stamps);
    if (r->sema > 0) console::SemaDelete(r->sema);
    r->pictures = nullptr;
    r->stamps = nullptr;
    r->sema = 0;
}

// Draws the oldest picture in state 1 or 255. In any other state the picture is still removed,
// undrawn, so a caller that wants to keep an early one must not call this. The result 0 means
// either an empty ring or a dropped picture.
int mpgPictureRingTake(MpgPictureRing* r) {
    if (r->count == 0) return 0;
    int shown = 0;
    uint32_t state = r->state;
    if (state == 1 || state == 255) {
        console::MpegCsc(r->mpeg, r->pictures[r->read], r->destination, r->stride, r->width, r->height);
        shown = 1;
    }
    Commit(r->sema, r->read, r->count, r->capacity, false);
    return shown;
}

int mpgDecodeFinished(MpgPictureRing* r) {
    if (!(mpgFlagGet(r->flag) & kMpgFlagLastPicture)) return 0;
    // State 255 makes the take draw what remains without regard to the clock, until
    // mpgSyncDecision or a reset overwrites it.
    r->state = 255;
    return 1;
}

int mpgStampQueueInit(MpgStampQueue* q, MpgPictureRing* ring, MpgAudio* audio, uint32_t n) {
    std::memset(q, 0, sizeof *q);
    q->stamps = static_cast<uint32_t*>(osMemAlloc(0, n * 4, "mpg stamp queue", __LINE__));
    if (!q->stamps) return -1;
    q->ring = ring;
    q->audio = audio;
    q->capacity = n;
    return 0;
}

void mpgStampQueueReset(MpgStampQueue* q) { q->write = q->read = q->count = q->last = 0; }

void mpgStampQueueFree(MpgStampQueue* q) {
    if (q->stamps) osMemFree(0, q->stamps);
    q->stamps = nullptr;
}

int mpgStampPush(MpgStampQueue* q, uint32_t stamp) {
    // A push onto a full queue would run the count past the capacity and hand
    // later pictures the wrong stamps: it is refused.
    if (q->count >= q->capacity) return -1;
    // A unit without a stamp follows the previous one by a frame period: after 6000, with a period
    // of 3000, it gets 9000.
    if (stamp == kMpgNoStamp) stamp = q->last + mpgFramePeriod();
    q->stamps[q->write] = stamp;
    q->write = (q->write + 1) % q->capacity;
    ++q->count;
    q->last = stamp;
    return 0;
}

uint32_t mpgStampPop(MpgStampQueue* q) {
    // A pop from an empty queue would wrap the unsigned count: it gives no stamp.
    if (q->count == 0) return kMpgNoStamp;
    uint32_t s = q->stamps[q->read];
    q->read = (q->read + 1) % q->capacity;
    --q->count;
    return s;
}

// Gives 4 when the picture is more than two periods ahead of the sound, 2 when it is more than two
// behind, else 1. With a period of 3000 and the clock at 90000, stamp 97000 gives 4, 83000 gives 2
// and 96000 gives 1. Without started audio or a waiting picture it is 1.
int mpgSyncDecision(MpgStampQueue* q) {
    MpgPictureRing* r = q->ring;
    int decision = 1;
    if (q->audio && q->audio->started && r->count > 0) {
        // Widened to signed 64 bits because the difference of two unsigned values could not go
        // below zero.
        int64_t d = int64_t(q->audio->clock.load()) - int64_t(r->stamps[r->read]);
        int64_t p2 = 2 * int64_t(mpgFramePeriod());
        decision = d < -p2 ? 4 : d > p2 ? 2 : 1;
    }
    r->state = uint32_t(decision);
    return decision;
}

int mpgFeederCreate(MpgFeeder* f, int ring, int flag) {
    f->position = f->total = 0;
    f->state = 0;
    f->ring = ring;
    f->flag = flag;
    f->sema = console::SemaCreate("decode_sleep_sema", 0, 1);
    return f->sema < 0 ? f->sema : 0;
}

void mpgFeederStart(MpgFeeder* f, uint32_t total) {
    f->position = 0;
    f->total = total;
    f->state = 1;
}

void mpgFeederDelete(MpgFeeder* f) {
    if (f->sema > 0) console::SemaDelete(f->sema);
    f->sema = 0;
}

// Puts at most 32 packets per call, and only in state 1. State 2 is a read error, 3 all fed, 4
// stopped; the stop flag is tested first and overrides them all.
void mpgFeed(MpgFeeder* f) {
    if ((mpgFlagGet(f->flag) & kMpgFlagStop) == kMpgFlagStop) f->state = 4;
    if (f->state != 1) return;
    int free = console::MpegRingAvailable(f->ring);
    int ask = free < 32 ? free : 32;
    int put = ask > 0 ? console::MpegRingPut(f->ring, ask) : 0;
    if (put < 0) {
        f->state = 2;
        mpgFlagSet(f->flag, kMpgFlagReadError);
        // Keeps the negative error code out of the position sum below.
        put = 0;
    }
    f->position += uint32_t(put) * console::kMpegPacket;
    // The last put may pass the total, hence the >= test; a total of 0 ends on the first call that
    // has no error.
    if (f->state == 1 && f->position >= f->total) {
        f->state = 3;
        mpgFlagSet(f->flag, kMpgFlagAllFed);
    }
}

int mpgNothingToFeed(MpgFeeder* f) {
    return (mpgFlagGet(f->flag) & kMpgFlagAllFed) || console::MpegRingAvailable(f->ring) <= 0 ? 1 : 0;
}

namespace {
void EnterPicture(MpgStampQueue* q) {
    MpgPictureRing* r = q->ring;
    // The stamp goes in before Commit, as the reader may use the slot once the count rises.
    r->stamps[r->write] = mpgStampPop(q);
    Commit(r->sema, r->write, r->count, r->capacity, true);
}
}  // namespace

int mpgDecodeVideoUnit(int mpeg, MpgStampQueue* q) {
    MpgPictureRing* r = q->ring;
    // Tested before a unit is fetched, so a full ring does not cost a unit; 1 tells the caller to
    // try again later.
    if (r->count >= r->capacity) return 1;
    console::MpegAu au{};
    int e = console::MpegGetAu(mpeg, 0, &au);
    if (e < 0) return e;
    int got = 0;
    e = console::MpegAvcDecode(mpeg, &au, r->pictures[r->write], &got);
    if (e < 0) return e;
    // Pushed before the picture is entered, so one that comes out at once finds its stamp. When
    // none comes out, the stamp waits in the queue for a later picture.
    mpgStampPush(q, au.stamp);
    if (got) EnterPicture(q);
    return 0;
}

// Gets one held-back picture per call. A full ring also gives 0, so 0 alone does not prove the
// decoder is empty.
int mpgDecodeVideoFlush(int mpeg, MpgStampQueue* q) {
    MpgPictureRing* r = q->ring;
    if (r->count >= r->capacity) return 0;
    int got = 0;
    if (console::MpegAvcDecodeFlush(mpeg, r->pictures[r->write], &got) < 0 || !got) return 0;
    EnterPicture(q);
    return 1;
}

int mpgDecodeAudioUnit(int mpeg, MpgAudio* a, bool init) {
    if (a->count >= kMpgAudioFrames) return 1;
    console::MpegAu au{};
    int e = console::MpegGetAu(mpeg, 1, &au);
    if (e < 0) return e;
    e = console::MpegAtracDecode(mpeg, &au, a->buffers + a->write * kAudioBufferFrames * 2);
    if (e < 0) return e;
    a->stamps[a->write] = au.stamp;
    // With init set the slot is not committed, and the next decode overwrites it.
    if (!init) Commit(a->sema, a->write, a->count, kMpgAudioFrames, true);
    return 0;
}
