// The two background-stream threads: each opens its track on "strm0", feeds
// the stream decoder by asynchronous reads and plays the frames on its own
// audio channel, with fades and levels taken from the command queue.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Audio.h"
#include "console/Display.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "zekos/src/osfile.h"
#include "zekos/src/ossnd.h"
#include "zekos/src/ossndwork.h"

namespace {

constexpr int kFileNone = 19;
constexpr uint32_t kRingFrames = 8192;
constexpr uint32_t kOutputFrames = 1024;
constexpr uint32_t kReadBuffer = 0x20000;

// Indexed by the bankOrFile value of a stream's sound id row, so the order matters. kFileNone lies
// just past the end and stands for no track.
const char* const kStreamFiles[kFileNone] = {
    "lcd.at3",    "610.at3",          "611.at3",        "612.at3",    "613.at3",          "614.at3",         "615.at3",
    "620.at3",    "621.at3",          "sys_config.at3", "sys_hd.at3", "sys_hd_input.at3", "sys_hd_list.at3", "601.at3",
    "sys_pd.at3", "sys_pd_input.at3", "sys_save.at3",   "600.at3",    "602.at3"};

// The plain fields belong to the stream's thread while it runs; osSndStreamInfo and SndStreamIdle
// read atomic ones from outside it.
struct StreamWork {
    // Frames from output up to write wait to be played, two samples each. The data does not wrap
    // round; DecodeStep moves the remainder to the front.
    int16_t pcm[kRingFrames * 2];
    uint8_t read[kReadBuffer];
    int decoder;
    int file;
    uint32_t filePos;
    uint32_t fileSize;
    int channel;
    uint32_t write, output;
    bool reading;
    uint32_t threshold;
    uint32_t chunk;
    int volume;
    int loopParam;
    uint32_t fadeProgress, fadeLength;
    std::atomic<int> level;
    std::atomic<int> state;
    int number;
    std::atomic<int> fileNo;
    int openFails;
    std::atomic<uint32_t> fadeOutputs, tracksStarted, fadeLengthSeen, opens;
};

StreamWork g_streams[2];

// Streams 1 and 2 map to entries 0 and 1; the mask keeps other numbers inside the array.
StreamWork& Work(int stream) { return g_streams[(stream - 1) & 1]; }

// Call this while the stream's thread is not running: it takes no lock, and it forgets the file
// and decoder handles without releasing them.
void Setup(StreamWork& w, int stream) {
    w.decoder = -1, w.file = -1, w.filePos = 0, w.fileSize = 0, w.channel = stream;
    w.write = w.output = 0, w.reading = false, w.threshold = 1;
    w.chunk = osFileIsDisc() ? kReadBuffer : 3072;
    w.volume = 0, w.loopParam = -1, w.fadeProgress = w.fadeLength = 0;
    w.level = 127, w.state = 0, w.number = stream, w.fileNo = kFileNone, w.openFails = 0;
    w.fadeOutputs = 0, w.tracksStarted = 0, w.fadeLengthSeen = 0, w.opens = 0;
}

void WaitRead(StreamWork& w) {
    if (!w.reading) return;
    int64_t r = 0;
    osFileWait(w.file, &r);
    w.reading = false;
}

void CleanUp(StreamWork& w) {
    while (w.channel >= 0 && console::AudioGetChannelRestLength(w.channel) > 0) console::ThreadDelay(1000);
    if (w.file >= 0) {
        // A read in flight still writes into w.read, so it has to finish before the file is closed
        // and the buffer is used for another track.
        WaitRead(w);
        osFileClose(w.file);
        w.file = -1;
    }
    if (w.decoder >= 0) console::StreamDecRelease(w.decoder);
    w.decoder = -1;
    if (w.write > w.output) std::memset(w.pcm + w.output * 2, 0, (w.write - w.output) * 4);
    w.write = w.output = 0;
}

void StartFade(StreamWork& w, uint32_t frames) {
    // Before the track plays (opening, first read) there is no decoder for a
    // fade's decode steps to run: nothing is audible yet, so it ends at once.
    if (w.state != 3) {
        w.state = 4;
        return;
    }
    w.fadeProgress = 0;
    // Converts 60ths of a second to 48 kHz frames, rounded up to a multiple of 2048: 60 gives
    // 48000, then 49152. A length of 0 stays 0, and the thread ends the track without decoding
    // further.
    w.fadeLength = (frames * 48000 / 60 + 2047) / 2048 * 2048;
    w.fadeLengthSeen = w.fadeLength;
    w.state = 5;
}

// Level 127 leaves the group's volume unchanged, and a fade scales it by the part still to come:
// 100 at 12288 of 49152 frames becomes 75.
void ComputeVolume(StreamWork& w) {
    int v = SndGroup(w.number).volume * w.level / 127;
    if (w.state == 5 && w.fadeLength)
        v = int(int64_t(v) * (w.fadeLength - (w.fadeProgress < w.fadeLength ? w.fadeProgress : w.fadeLength)) /
                w.fadeLength);
    w.volume = v;
}

bool Playing(const StreamWork& w) { return w.state >= 1 && w.state <= 3; }

// kTakeWait is returned when a command cannot be finished yet, and the code relies on being
// offered it again. A play during another track thus first starts the fade, then waits through
// states 4 and 5, and sets the new file at state 0.
SndTakeResult StreamTake(SoundCommand* c, void* arg) {
    StreamWork& w = *static_cast<StreamWork*>(arg);
    SoundGroup& g = SndGroup(w.number);
    switch (c->code) {
        case 6:
            w.level = 127;
            [[fallthrough]];
        case 16: {
            if (!g.enabled) return kTakeDone;
            if (c->a >= uint32_t(kSndIdCount)) return kTakeDone;
            int file = int(osSndIdTable()[c->a].bankOrFile);
            // Asking for the track that already plays neither restarts it nor changes its loop
            // setting.
            if (Playing(w) && w.fileNo == file) return kTakeDone;
            if (Playing(w)) {
                StartFade(w, c->b);
                return kTakeWait;
            }
            if (w.state != 0) return kTakeWait;
            if (file < 0 || file >= kFileNone) return kTakeDone;
            w.fileNo = file;
            w.loopParam = c->c;
            w.openFails = 0;
            w.state = 1;
            return kTakeDone;
        }
        case 7:
            if (!g.enabled || w.state == 0) return kTakeDone;
            if (Playing(w)) {
                StartFade(w, c->b);
                return kTakeDone;
            }
            // An earlier fade is still ending. Once the stream is idle, the stop counts as done,
            // so it does not reach the track that follows.
            return kTakeWait;
        case 8:
            g.enabled = 1;
            return kTakeDone;
        case 9:
            // The group is disabled only once the stream is idle, so the track is first ended with
            // a fade of length 0.
            if (Playing(w)) {
                StartFade(w, 0);
                return kTakeWait;
            }
            if (w.state == 0) {
                g.enabled = 0;
                return kTakeDone;
            }
            return kTakeWait;
        case 15:
            // Uses the channel's level and volume as they stand when the command is taken, not
            // when it was queued.
            if (SoundChannel* ch = SndChannel(int(c->a))) w.level = ch->level * ch->volume >> 15;
            return kTakeDone;
        case 0:
            return kTakeDone;
        default:
            return kTakeLeave;
    }
}

bool DiscTrouble(int error) {
    // With the drive not ready, any error counts as disc trouble, so the retry does not use up one
    // of the tries.
    return error == console::kUmdErrorNoDisc || error == console::kUmdErrorNotReady ||
           error == console::kIoErrorNotReady || !(console::UmdGetDriveState() & console::kUmdReady);
}

// Failed opens and failed reads share one count, which a new play sets back to 0. While this
// returns false the state stays 1 and the track is opened again.
bool GiveUp(StreamWork& w, const char* what, const std::string& path) {
    if (++w.openFails < kFileTries) return false;
    std::printf("osSnd: cannot %s %s\n", what, path.c_str());
    w.fileNo = kFileNone;
    w.state = 0;
    return true;
}

// Needs a fileNo below kFileNone. StreamTake checks the range before it sets state 1, and GiveUp
// resets fileNo after its caller has built the path.
std::string TrackPath(const StreamWork& w) { return std::string("strm0:snd/at3/") + kStreamFiles[w.fileNo]; }

void Open(StreamWork& w) {
    const std::string path = TrackPath(w);
    w.file = osFileOpen(path.c_str());
    ++w.opens;
    if (w.file >= 0) {
        int64_t size = osFileSize(w.file);
        // A file smaller than 0x20000 bytes is read whole at once; a larger one fills the buffer
        // and DecodeStep fetches the rest.
        uint32_t first = size > 0 && size < int64_t(kReadBuffer) ? uint32_t(size) : kReadBuffer;
        if (size > 0 && size <= 0x7FFFFFFF && osFileReadAsync(w.file, w.read, first) >= 0) {
            w.fileSize = uint32_t(size);
            w.reading = true;
            w.state = 2;
            return;
        }
        osFileClose(w.file);
        w.file = -1;
    }
    // A track missing for good is given up after a few tries, not tried for
    // ever; tries while the disc is away do not count.
    if (!DiscTrouble(w.file) && GiveUp(w, "open", path)) return;
    console::DisplayWaitVblank();
}

void FirstData(StreamWork& w) {
    int64_t got = 0;
    int r = osFilePoll(w.file, &got);
    // A positive result means the read is still under way; the wait gives up the processor until
    // the next frame.
    if (r > 0) {
        console::DisplayWaitVblank();
        return;
    }
    w.reading = false;
    if (r < 0 || got < 0) {
        const int error = r < 0 ? r : int(got);
        CleanUp(w);
        w.state = 1;
        // A disc error waits a frame before the track is opened again.
        if (DiscTrouble(error)) {
            console::DisplayWaitVblank();
            return;
        }
        // Another error would open the track again and again without a
        // frame's wait (the display would stop): given up as a track that
        // cannot be opened is.
        GiveUp(w, "read", TrackPath(w));
        return;
    }
    w.filePos = uint32_t(got);
    w.decoder = console::StreamDecCreate(w.read, uint32_t(got), w.fileSize);
    if (w.decoder < 0) {
        CleanUp(w);
        w.state = 0;
        return;
    }
    if (console::StreamDecHasLoop(w.decoder))
        console::StreamDecSetLoop(w.decoder, w.loopParam == -1 || w.loopParam == 0 ? -1 : w.loopParam);
    int remain = console::StreamDecRemainFrames(w.decoder);
    // Refilling begins when half of the first fill is left: 100 frames give a threshold of 50. Two
    // or fewer, or a negative count, give 1.
    w.threshold = remain > 2 ? uint32_t(remain) / 2 : 1;
    w.write = w.output = 0;
    w.state = 3;
    ++w.tracksStarted;
}

// One decode step; true when the track has ended.
bool DecodeStep(StreamWork& w) {
    uint32_t frames = 0;
    int end = 0;
    int r = console::StreamDecDecode(w.decoder, w.pcm + w.write * 2, &frames, &end);
    if (r < 0 && r != console::kStreamErrorNoData) return true;
    int remain = console::StreamDecRemainFrames(w.decoder);
    // One read runs at a time because w.read is the sole buffer. A negative remain asks for no
    // data.
    if (!w.reading && remain >= 0 && uint32_t(remain) <= w.threshold) {
        uint32_t offset = 0, wanted = 0;
        console::StreamDecWritePlace(w.decoder, &offset, &wanted);
        if (wanted > 0) {
            // The decoder may want data from another place than the one reached so far; reading
            // straight on needs no seek.
            if (offset != w.filePos) {
                osFileSeek(w.file, offset, 0);
                w.filePos = offset;
            }
            uint32_t n = wanted < w.chunk ? wanted : w.chunk;
            if (osFileReadAsync(w.file, w.read, n) >= 0) w.reading = true;
        }
    } else if (r == console::kStreamErrorNoData && !w.reading) {
        return true;  // nothing decodable and nothing coming
    }
    w.write += frames;
    // The blocking output paces the thread, which is why states 3 and 5 have no vertical blank
    // wait. Fewer than 1024 frames stay behind for the next step.
    while (w.write - w.output >= kOutputFrames) {
        osFileWaitDisc();
        console::AudioOutputBlocking(w.channel, w.volume, w.volume, w.pcm + w.output * 2);
        w.output += kOutputFrames;
        if (w.state == 5) {
            w.fadeProgress += kOutputFrames;
            ++w.fadeOutputs;
        }
    }
    // Moving the remainder down keeps write below 6144, which leaves room for at least 2049 frames
    // at the next decode.
    if (w.write >= 6144) {
        std::memmove(w.pcm, w.pcm + w.output * 2, (w.write - w.output) * 4);
        w.write -= w.output;
        w.output = 0;
    }
    if (w.reading) {
        int64_t got = 0;
        // With frames left the read is just polled so that decoding goes on; with none left there
        // is nothing to do but wait for it.
        int pr = remain == 0 ? osFileWait(w.file, &got) : osFilePoll(w.file, &got);
        if (pr <= 0) {
            w.reading = false;
            if (pr < 0 || got < 0)
                osFileWaitDisc();
            else if (console::StreamDecAddData(w.decoder, uint32_t(got)) == 0)
                w.filePos += uint32_t(got);
        }
    }
    return end != 0;
}

void EndTrack(StreamWork& w) {
    CleanUp(w);
    w.fileNo = kFileNone;
    w.state = 0;
}

int BgmThread(unsigned size, void* arg) {
    uint32_t block[3];
    if (size != sizeof block || !arg) return 0;
    std::memcpy(block, arg, sizeof block);
    if (block[0] != osTag("STRM") || (block[2] != 1 && block[2] != 2)) return 0;
    StreamWork& w = Work(int(block[2]));
    SoundGroup& g = SndGroup(w.number);
    console::AudioChReserve(w.channel, int(kOutputFrames));
    while (!g.stop) {
        if (w.number == 1) SndDropSupersededPlays(1);
        // Commands come before the state step, so a fade or stop taken here already counts in this
        // pass.
        SndTakeCommands(uint32_t(w.number), StreamTake, &w);
        switch (w.state) {
            case 0:
                console::DisplayWaitVblank();
                break;
            case 1:
                Open(w);
                break;
            case 2:
                FirstData(w);
                break;
            case 3:
                ComputeVolume(w);
                if (DecodeStep(w)) w.state = 4;
                break;
            case 4:
                EndTrack(w);
                break;
            case 5:
                if (w.fadeProgress >= w.fadeLength) {
                    EndTrack(w);
                    break;
                }
                ComputeVolume(w);
                if (DecodeStep(w)) w.state = 4;
                break;
            default:
                console::DisplayWaitVblank();
        }
    }
    if (w.write > w.output) console::AudioOutputBlocking(w.channel, w.volume, w.volume, w.pcm + w.output * 2);
    std::memset(w.pcm, 0, kOutputFrames * 4);
    console::AudioOutputBlocking(w.channel, 0, 0, w.pcm);
    // Must come before the channel is released, because CleanUp waits for the channel to play out
    // what it still holds.
    EndTrack(w);
    console::AudioChRelease(w.channel);
    return 0;
}

void StartThread(int stream) {
    uint32_t block[3] = {osTag("STRM"), 163980, uint32_t(stream)};
    SoundGroup& g = SndGroup(stream);
    // Cleared before the thread starts; a value left by osSndStopStream1 would end its loop at
    // once.
    g.stop = 0;
    g.thread = console::ThreadCreate("ossnd bgm thread", BgmThread, 18, 0x10000);
    console::ThreadStart(g.thread, sizeof block, block);
}

}  // namespace

void SndStreamsInit() {
    Setup(Work(2), 2);
    Setup(Work(1), 1);
}

void SndStreamsStart() {
    StartThread(2);
    StartThread(1);
}

bool SndStreamIdle(int stream) { return Work(stream).state == 0; }

// Waits until the thread has closed its file and released its channel. The track is cut without a
// fade, and thread = -1 lets osSndRestartStream1 start a new one.
void osSndStopStream1() {
    SoundGroup& g = SndGroup(1);
    if (g.thread < 0) return;
    g.stop = 1;
    console::ThreadWaitEnd(g.thread, nullptr);
    console::ThreadDelete(g.thread);
    g.thread = -1;
}

void osSndRestartStream1() {
    if (!SndIsUp() || SndGroup(1).thread >= 0) return;
    // The old thread is gone, so its fields can be reset. The counters that osSndStreamInfo
    // reports start from 0 again.
    Setup(Work(1), 1);
    StartThread(1);
}

StreamInfo osSndStreamInfo(int stream) {
    StreamWork& w = Work(stream);
    return StreamInfo{w.state, w.fileNo, w.fadeLengthSeen, w.fadeOutputs, w.tracksStarted, w.opens};
}

void SndStreamsResetForTests() {
    Setup(Work(1), 1);
    Setup(Work(2), 2);
}
