/*
 * Plays a movie with two worker threads and a polling caller. The decode thread feeds the
 * library's packet ring, which pulls file data through ReadPackets, and turns it into pictures and
 * sound frames in two small rings. The sound thread plays its ring and publishes the stamp of the
 * frame playing as the clock, against which osMpgPoll shows, drops or holds pictures on the
 * caller's thread. The threads end through bits of one shared control flag. The order of calls is
 * create, open, start, poll until finished or stopped, close, destroy; osMpgPlay runs the whole
 * sequence and draws the pictures.
 */
#include "zekos/src/osmpgmain.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/Audio.h"
#include "console/Display.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "console/Module.h"
#include "console/Mpeg.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/osmodule.h"
#include "zekos/src/osmpgdec.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossync.h"

namespace {

constexpr const char* kModules[3] = {"module/videocodec.prx", "module/mpegbase.prx", "module/mpeg.prx"};

void* DefaultAlloc(uint32_t size) { return osMemAllocAlign(0, size, 64, "mpg player", __LINE__); }
void DefaultFree(void* p) { osMemFree(0, p); }
// The two hooks form a pair: a player must be freed by the partner of the hook that allocated it,
// so they may not change while a player lives.
MpgAllocHook g_mpgmain_alloc = DefaultAlloc;
MpgFreeHook g_mpgmain_free = DefaultFree;

bool DiscOut() { return !(console::UmdGetDriveState() & console::kUmdReady); }

}  // namespace

// osMpgCreate zeroes the whole struct and then sets to -1 the handles for which 0 does not mean
// "none". osMpgDestroy depends on this to tell what a half-built player already owns.
struct MoviePlayer {
    int mpeg;
    int ring;
    void* ringMemory;
    // Size of the packet ring. The decode thread compares it with the free space: when all packets
    // are free, the ring is empty.
    int packets;
    MpgPictureRing pictures;
    MpgAudio audio;
    MpgFeeder feeder;
    MpgStampQueue stamps;
    int flag;
    int file;
    uint32_t streamOffset, streamSize;
    int soundThread, decodeThread;
    uint8_t state;
    uint8_t sound;
    int modules[3];
    // Failed reads in a row. It lives here and not in ReadPackets so that it outlasts one
    // callback; a good read sets it back to 0.
    int readTries;
    uint8_t header[console::kMpegPacket];
};

namespace {

// Reads n packets for the library. A disc that is out or not ready gives 0
// packets after the wait; other failures are tried a few times, then -1.
int ReadPackets(void* dest, int packets, void* arg) {
    // The library hands back the player pointer given to MpegRingCreate, so the player must stay
    // at its address while the ring exists.
    MoviePlayer* p = static_cast<MoviePlayer*>(arg);
    for (;;) {
        int r = osFileRead(p->file, dest, uint32_t(packets) * console::kMpegPacket);
        if (r >= 0) {
            p->readTries = 0;
            // The library counts in whole packets: three packets' worth of bytes answers 3, one
            // byte more answers -1, and a read of 0 bytes answers 0.
            return r % int(console::kMpegPacket) ? -1 : r / int(console::kMpegPacket);
        }
        // Waiting for the disc does not count as a failed try, so an open drive cannot use up the
        // tries.
        if (DiscOut() || r == console::kUmdErrorNoDisc || r == console::kUmdErrorNotReady) {
            osUmdRecover(uint32_t(r));
            return 0;
        }
        // After giving up, the counter stays at its limit, so a further failing call answers -1 at
        // once instead of waiting again.
        if (++p->readTries >= kFileTries) {
            std::printf("osMpg: read failed (%d)\n", r);
            return -1;
        }
        console::ThreadDelay(1000000);
    }
}

// Feeding pauses as soon as either ring is full. A silent movie ignores the audio ring, which
// nothing drains.
bool RingsHaveRoom(MoviePlayer* p) {
    return p->pictures.count < p->pictures.capacity && (!p->sound || p->audio.count < kMpgAudioFrames);
}

int DecodeThread(unsigned, void* arg) {
    // The start argument is the address of a pointer to the player, hence the double indirection.
    MoviePlayer* p = *static_cast<MoviePlayer**>(arg);
    // Nothing is decoded until the main side polls for the first time. The stop value 0xFF
    // contains the decode bit 0x2.
    mpgFlagWaitDecode(p->flag);
    bool normal = false;
    // Without sound the audio decoder is never asked, so it has to count as dry from the start or
    // the normal end would never be reached.
    bool videoDry = false, audioDry = !p->sound;
    for (;;) {
        while (!osUmdIsReady()) console::DisplayWaitVblank();
        uint32_t flags = mpgFlagGet(p->flag);
        // Both masks are compared in full because their bits have other uses. With decode and
        // all-fed set, flags is 0x6: 0x6 & 0xFF is not 0xFF, and decoding goes on. A plain
        // non-zero test would end the movie on the first poll.
        if ((flags & kMpgFlagStop) == kMpgFlagStop || (flags & kMpgFlagReadError) == kMpgFlagReadError) break;
        while (RingsHaveRoom(p) && !mpgNothingToFeed(&p->feeder) && p->feeder.state == 1) mpgFeed(&p->feeder);
        // All four conditions are needed: the file may be fed while packets wait in the ring, and
        // the ring may be empty while a decoder still has data for another unit.
        if (p->feeder.state == 3 && console::MpegRingAvailable(p->ring) == p->packets && videoDry && audioDry) {
            normal = true;
            break;
        }
        if (p->sound) {
            int a = mpgDecodeAudioUnit(p->mpeg, &p->audio, false);
            // Running out of data is normal while the ring refills and must not end the thread;
            // any other negative result does, and skips the flush below.
            audioDry = a == console::kMpegErrorNoData;
            if (a < 0 && !audioDry) break;
        }
        int v = mpgDecodeVideoUnit(p->mpeg, &p->stamps);
        videoDry = v == console::kMpegErrorNoData;
        if (v < 0 && !videoDry) break;
        mpgFeed(&p->feeder);
        if (v == 1) console::DisplayWaitVblank();  // the picture ring is full: let the main side take
        console::ThreadDelay(1);
    }
    // After a normal end the library may still hold pictures back, so they are flushed out one by
    // one. An answer of 0 with a full picture ring means there was no room: wait a frame for the
    // main side to take one and try again. With room in the ring, 0 means the end.
    if (normal) {
        while ((mpgFlagGet(p->flag) & kMpgFlagStop) != kMpgFlagStop) {
            if (mpgDecodeVideoFlush(p->mpeg, &p->stamps)) continue;
            if (p->pictures.count < p->pictures.capacity) break;  // nothing more held
            console::DisplayWaitVblank();
        }
    }
    // Set on every way out, errors included, because the sound thread waits for this bit before it
    // takes an empty ring as the end.
    mpgFlagSet(p->flag, kMpgFlagLastPicture);
    return 0;
}

int SoundThread(unsigned, void* arg) {
    MoviePlayer* p = *static_cast<MoviePlayer**>(arg);
    // Two halves take turns, so the block handed to the output last is not overwritten while it
    // may still be playing. They are static because they would not fit the thread's 0x800 bytes of
    // stack; two players with sound would therefore share them.
    static int16_t out[2][console::kMpegAudioFrames * 2];
    int half = 0;
    console::AudioChReserve(1, int(console::kMpegAudioFrames));
    for (;;) {
        // The flags are read before the count. If the last-picture bit is already set here and the
        // ring is then found empty, no further frame can arrive; the other order could lose a
        // frame added between the two reads.
        uint32_t flags = mpgFlagGet(p->flag);
        if ((flags & kMpgFlagStop) == kMpgFlagStop) break;
        if (p->audio.count > 0) {
            // Samples are interleaved left and right, hence the factor 2: with 2048 frames a slot,
            // read = 3 starts at sample 3 * 2048 * 2 = 12288.
            std::memcpy(out[half], p->audio.buffers + p->audio.read * console::kMpegAudioFrames * 2, sizeof out[half]);
            // The clock is stored before started, so whoever sees started set also finds a valid
            // clock.
            p->audio.clock = p->audio.stamps[p->audio.read];
            p->audio.started = 1;
            osFileWaitDisc();
            console::AudioOutputBlocking(1, osSndGetBgmVolume(), osSndGetBgmVolume(), out[half]);
            half ^= 1;
            // The decode thread adds frames while this one removes them; the semaphore keeps the
            // read index and the count in step.
            console::SemaWait(p->audio.sema);
            p->audio.read = (p->audio.read + 1) % kMpgAudioFrames;
            --p->audio.count;
            console::SemaSignal(p->audio.sema, 1);
        } else if (flags & kMpgFlagLastPicture) {
            break;
        } else {
            console::DisplayWaitVblank();  // about a millisecond
        }
    }
    while (console::AudioGetChannelRestLength(1) > 0) console::ThreadDelay(1000);
    // The channel is released after the loop above has seen it play out, or the tail of the sound
    // would be cut.
    console::AudioChRelease(1);
    mpgFlagSet(p->flag, kMpgFlagSoundDone);
    return 0;
}

// Waits for the thread's own end, so the bits that end it must be set first. The id becomes -1,
// which keeps osMpgDestroy from deleting the thread twice.
void EndThread(int& id) {
    if (id < 0) return;
    console::ThreadWaitEnd(id, nullptr);
    console::ThreadDelete(id);
    id = -1;
}

}  // namespace

// A null hook brings back the default. Call this before osMpgCreate.
void osMpgSetAllocator(MpgAllocHook alloc, MpgFreeHook free) {
    g_mpgmain_alloc = alloc ? alloc : DefaultAlloc;
    g_mpgmain_free = free ? free : DefaultFree;
}

// The pictures are written to frame, which the caller owns and must keep until osMpgDestroy. Each
// failure after the first allocation goes through osMpgDestroy, which undoes what was built so
// far.
MoviePlayer* osMpgCreate(void* frame, bool sound) {
    MoviePlayer* p = static_cast<MoviePlayer*>(g_mpgmain_alloc(sizeof(MoviePlayer)));
    if (!p) return nullptr;
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->file = -1;
    p->soundThread = p->decodeThread = -1;
    p->mpeg = p->ring = -1;
    // Stored before the modules are loaded, because osMpgDestroy unloads them only when sound is
    // set.
    p->sound = sound;
    for (int& m : p->modules) m = -1;
    if (sound) {
        for (int i = 0; i < 3; ++i)
            if (osModuleLoadStart(&p->modules[i], kModules[i], nullptr, 0, nullptr) < 0) {
                osMpgDestroy(p);  // a decoder module missing for good ends the movie
                return nullptr;
            }
    }
    console::MpegInit();
    if (sound) osSndStopStream1();
    p->packets = sound ? 960 : 240;
    // Memory, ring and decoder build on one another. A failed step leaves -1 for the next, so the
    // single test of mpeg below catches all three.
    p->ringMemory = g_mpgmain_alloc(console::MpegRingBufferSize(p->packets));
    p->flag = mpgFlagCreate();
    p->ring = p->ringMemory ? console::MpegRingCreate(p->ringMemory, p->packets, ReadPackets, p) : -1;
    p->mpeg = p->ring >= 0 ? console::MpegCreate(p->ring) : -1;
    if (p->mpeg < 0) {
        osMpgDestroy(p);
        return nullptr;
    }
    console::MpegRegistStream(p->mpeg, 0, 0);
    if (sound) console::MpegRegistStream(p->mpeg, 1, 1);
    // The chain stops at the first failure. The stride of 512 in the sound case has to equal the
    // bufferWidth of the texture in osMpgPlay, or the picture would appear sheared.
    bool ok = mpgStampQueueInit(&p->stamps, &p->pictures, sound ? &p->audio : nullptr, 6) == 0 &&
              mpgPictureRingInit(&p->pictures, p->mpeg, 4, frame, p->flag, sound ? 480 : 320, sound ? 272 : 128,
                                 sound ? 512 : 320) == 0 &&
              mpgAudioInit(&p->audio) == 0 && mpgFeederCreate(&p->feeder, p->ring, p->flag) == 0;
    if (!ok) {
        osMpgDestroy(p);
        return nullptr;
    }
    // Sound one step more urgent than the caller, decoding one step less.
    const int caller = console::ThreadGetCurrentPriority();
    // A lower number is more urgent: a caller at 32 gives sound 31 and decoding 33. Sound can thus
    // interrupt both others in time, and decoding uses what the main side leaves. The threads are
    // created here and first run in osMpgStart.
    p->soundThread = console::ThreadCreate("soundThread", SoundThread, caller - 1, 0x800);
    p->decodeThread = console::ThreadCreate("decodeThread", DecodeThread, caller + 1, 0x800);
    p->state = kMpgSetUp;
    return p;
}

// Waits without limit while the disc is out, but tries a present disc kFileTries times. On failure
// the state stays kMpgSetUp, so osMpgStart does nothing.
int osMpgOpen(MoviePlayer* p, const char* path) {
    std::string full = std::string("mov0:") + (path ? path : "");
    for (int tries = 0;;) {
        p->file = osFileOpen(full.c_str());
        if (p->file >= 0) break;
        if (DiscOut()) {
            osUmdRecover(uint32_t(console::kUmdErrorNotReady));
            continue;
        }
        if (++tries >= kFileTries) {
            std::printf("osMpg: cannot open %s\n", full.c_str());
            return -1;
        }
        console::ThreadDelay(1000000);
    }
    int got = 0;
    for (int tries = 0; (got = osFileRead(p->file, p->header, sizeof p->header)) != int(sizeof p->header);) {
        if (DiscOut())
            osUmdRecover(uint32_t(console::kUmdErrorNotReady));
        else if (++tries >= kFileTries)
            break;
        // A short read has moved the file position, so each new try starts again from byte 0.
        osFileSeek(p->file, 0, 0);
    }
    // A stream that lies past the file's end would be fed for ever (the
    // reads past it give nothing): a packed movie refused is a damaged body.
    const int64_t size = osFileSize(p->file);
    std::string refused;
    if (got != int(sizeof p->header) || console::MpegQueryStreamOffset(p->header, &p->streamOffset) < 0 ||
        console::MpegQueryStreamSize(p->header, &p->streamSize) < 0)
        refused = "is not a movie";
    else if (size < 0 || p->streamOffset > uint64_t(size) || p->streamSize > uint64_t(size) - p->streamOffset)
        refused = "is not a whole movie: a stream of " + std::to_string(p->streamSize) + " bytes at byte " +
                  std::to_string(p->streamOffset) + " runs past its " + std::to_string(size < 0 ? 0 : size) +
                  " bytes";
    if (!refused.empty()) {
        std::printf("osMpg: %s %s\n", full.c_str(), refused.c_str());
        osFileFault("ptfs.pb", "packed file " + std::string(path ? path : "") + " " + refused + "; it is not played");
        osFileClose(p->file);
        p->file = -1;
        return -1;
    }
    // ReadPackets reads on from the current position without seeking, so the file must stand at
    // the stream's first byte before feeding begins.
    osFileSeek(p->file, p->streamOffset, 0);
    p->state = kMpgOpened;
    return 0;
}

void osMpgStart(MoviePlayer* p) {
    if (p->state != kMpgOpened) return;
    mpgPictureRingReset(&p->pictures);
    mpgFeederStart(&p->feeder, p->streamSize);
    mpgStampQueueReset(&p->stamps);
    mpgAudioReset(&p->audio);
    // Cleared before the threads start: a bit left behind would end them at once, and clearing
    // later could wipe one they had just set.
    mpgFlagClear(p->flag);
    MoviePlayer* arg = p;
    if (p->sound) console::ThreadStart(p->soundThread, sizeof arg, &arg);
    console::ThreadStart(p->decodeThread, sizeof arg, &arg);
    p->state = kMpgStarted;
}

// Called once a frame by the main side. Besides moving the movie on, it answers whether there is a
// picture to draw.
int osMpgPoll(MoviePlayer* p) {
    osFileWaitDisc();
    if (p->state < kMpgStarted || p->state == kMpgFinished) return p->state;
    mpgFlagSet(p->flag, kMpgFlagDecode);
    // The decoder being done is not enough: the pictures still in the ring have to be shown first.
    // The decode thread has left its loop by then and is deleted in osMpgDestroy.
    if (mpgDecodeFinished(&p->pictures) && p->pictures.count == 0) {
        mpgFlagSet(p->flag, kMpgFlagStop);
        EndThread(p->soundThread);
        p->state = kMpgFinished;
        return p->state;
    }
    if (p->pictures.count == 0) return p->state = kMpgStarted;
    // At the end of the stream the value 255 is neither drop (2) nor hold (4), so the remaining
    // pictures are taken without asking the sync rule.
    int decision = p->pictures.state == 255 ? 255 : mpgSyncDecision(&p->stamps);
    // The last picture is kept even when late, so there is something to show. Three pictures
    // judged 2, 2 and 1 lose the first two, and the third is taken below.
    while (decision == 2 && p->pictures.count > 1) {  // late pictures are dropped
        mpgPictureRingTake(&p->pictures);
        decision = mpgSyncDecision(&p->stamps);
    }
    // A held picture stays in the ring and the caller draws the previous one again.
    if (decision != 4) mpgPictureRingTake(&p->pictures);
    p->state = kMpgPicture;
    // Looks ahead at the picture now first in the ring: if it would not be held, the caller is
    // told that it is already due.
    if (p->pictures.count > 0 && (p->pictures.state == 255 || mpgSyncDecision(&p->stamps) != 4))
        p->state = kMpgPictureDue;
    return p->state;
}

// A skip: also taken while the next picture is already due (state 5), or the
// button would only blacken the screen and the movie would play on.
void osMpgStop(MoviePlayer* p) {
    if (p->state != kMpgPicture && p->state != kMpgPictureDue) return;
    int got = 0;
    uint8_t scratch[4];
    console::MpegAvcDecodeFlush(p->mpeg, scratch, &got);
    mpgFlagSet(p->flag, kMpgFlagStop);
    // Both threads must have ended before the streams are flushed, since the decode thread works
    // on the same library handle.
    EndThread(p->decodeThread);
    EndThread(p->soundThread);
    console::MpegFlushAllStreams(p->mpeg);
    p->state = kMpgFinished;
}

void osMpgClose(MoviePlayer* p) {
    if (p && p->file >= 0) osFileClose(p->file);
    if (p) p->file = -1;
}

// Accepts null and half-built players. It does not close the file, so osMpgClose has to come
// first.
void osMpgDestroy(MoviePlayer* p) {
    if (!p) return;
    if (p->flag > 0) mpgFlagSet(p->flag, kMpgFlagStop);
    // The threads go first because they use everything released below.
    for (int* t : {&p->decodeThread, &p->soundThread}) {
        if (*t < 0) continue;
        console::ThreadDelete(*t);  // joins a started thread; the stop flag ends it
        *t = -1;
    }
    mpgFeederDelete(&p->feeder);
    mpgStampQueueFree(&p->stamps);
    if (p->audio.buffers) mpgAudioFree(&p->audio);
    mpgPictureRingFree(&p->pictures);
    if (p->flag > 0) mpgFlagDelete(p->flag);
    // Taken down against the order of creation: the decoder works on the ring, and the ring lives
    // in ringMemory.
    if (p->mpeg >= 0) {
        console::MpegUnRegistStream(p->mpeg, 0);
        console::MpegUnRegistStream(p->mpeg, 1);
        console::MpegDelete(p->mpeg);
    }
    if (p->ring >= 0) console::MpegRingDestroy(p->ring);
    console::MpegFinish();
    if (p->ringMemory) g_mpgmain_free(p->ringMemory);
    if (p->sound) {
        for (int i = 2; i >= 0; --i)
            if (p->modules[i] > 0) osModuleStopUnload(p->modules[i]);
        osSndRestartStream1();
    }
    g_mpgmain_free(p);
}

int osMpgPlay(const char* path, uint32_t skipButtons) {
    // One 16-bit picture: 512 pixels * 272 lines * 2 bytes = 278528 = 0x44000.
    void* vram = osVramAlloc(0x44000);
    if (!vram) return -1;
    Os2dTexture texture{};
    os2dInitTexture(&texture);
    texture.pixelFormat = 0;  // 16-bit 5-6-5
    // The texture claims 512 lines although the memory holds 272; the sprite below stays within
    // 480 by 272, so the rest is not sampled.
    texture.width = texture.height = texture.bufferWidth = 512;
    texture.image = vram;
    Os2dGroup* group = os2dCreateGroup(1, 0);
    os2dAddGroup(group);
    Os2dSprite sprite{};
    os2dInitPrim(&sprite, 2);
    sprite.x = 0, sprite.y = 0, sprite.z = 0, sprite.width = 480, sprite.height = 272;
    sprite.u = 0, sprite.v = 0, sprite.texWidth = 480, sprite.texHeight = 272;
    sprite.colour.word = 0xFFFFFFFF;
    sprite.texture = &texture;
    os2dSetPrimFlags(&sprite, kPrimOsTexture);
    osSyncSetInterval(1);
    osGraphInit(0x10000, 0xFF600000, 0);

    MoviePlayer* p = osMpgCreate(vram, true);
    int result = -1;
    if (p && osMpgOpen(p, path) == 0) {
        osMpgStart(p);
        // Takes a first sample before the loop. A button already held now becomes the previous
        // state at the next update and does not count as newly pressed, so it cannot skip the
        // movie.
        osPadUpdate();
        result = 0;
        // A program told to end (a signal, a used-up script) leaves the movie
        // as a skip would: no movie holds the run.
        while (!osParaEnded()) {
            osPadUpdate();
            // Resets the system's idle timers, which would otherwise run on while nobody touches a
            // button.
            console::PowerTick(0);
            int state = osMpgPoll(p);
            if (state == kMpgFinished) break;
            if (state == kMpgPicture || state == kMpgPictureDue) {
                os2dEntryPrim(group, &sprite);
                if (osPadGetTrigger() & skipButtons) {
                    osMpgStop(p);
                    // Black colour turns the frame drawn below dark; the next poll then answers
                    // kMpgFinished.
                    sprite.colour.word = 0xFF000000;
                }
                osGraphBeginFrame();
                os2dDraw();
                osGraphEndFrame();
                osGraphFlip(nullptr, nullptr);
                if (state == kMpgPictureDue) osSyncWaitFrame();
            } else {
                // With nothing to draw, this wait keeps the loop from spinning and gives the less
                // urgent decode thread time.
                osSyncWaitFrame();
            }
        }
    }
    osMpgClose(p);
    osMpgDestroy(p);
    // The picture memory is freed after the player, whose decode thread may write to it until
    // osMpgDestroy has joined it.
    osVramFree(vram);
    osGraphTerm();
    os2dRemoveGroup(group);
    os2dDeleteGroup(group);
    return result;
}
