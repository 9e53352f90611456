/*
 * Plays queued video files by feeding their packets through a ring into a decoder and drawing the
 * newest picture over the screen. Open builds the ring and decoder, Enqueue lists the files, and
 * Start opens entry 0 and launches two threads. The reader thread tops up the ring from the
 * current file, while the control thread carries out mode requests and opens the next file once
 * reading is done. DecodeFrame, called by the scene, takes units out of the ring and draws. Start
 * leaves the mode alone, so after Open nothing is decoded until SetMode(kPlay) has been applied.
 */
#include "scene/movie/MoviePlayer.h"

#include <cstring>

#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Kernel.h"
#include "host/Memory.h"
#include "host/PowerEvents.h"
#include "host/SecondHeap.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace movie {

namespace {
// The blend factor that takes the fixed colour.
constexpr int kBlendFixed = 10;
}  // namespace

namespace {
// The decoder writes its rows at this width and DrawPicture reads the texture with it, so both
// sides must share the one number.
constexpr int kFrameWidth = 512;
constexpr int kThreadPriority = 64;
constexpr int kThreadStack = 4096;
constexpr unsigned kThreadAttributes = 0x4000;
// Sleep per pass in both thread loops and in a held rewind. With kMaxEmptyFills it sets how long
// the reader keeps trying: 20000 empty passes of 100 microseconds are at least 2 seconds.
constexpr uint32_t kPassDelayUs = 100;
// A header larger than this is not one of ours: refuse it instead of
// allocating what the file claims.
constexpr uint32_t kMaxHeaderSize = 64 * 1024;
// Fills that read nothing from a reader that is neither stopped nor aborted:
// the file ended before its header's data size. The reader gives up then.
constexpr int kMaxEmptyFills = 20000;
}  // namespace

MoviePlayer::~MoviePlayer() { Close(); }

// Closes first, so opening twice does not leak the earlier decoder, ring or reader. A failed
// InitDecoder is not reported to the caller: decoder_ stays null, Start then refuses to play and
// DecodeFrame draws black. Close still has to run to give the memory back.
void MoviePlayer::Open(int packets, int pictureOffset) {
    Close();
    isOpen_ = true;
    isPlaying_ = false;
    PowerEventsPtr->AddCallback(&MoviePlayer::PowerCallback, this);
    std::lock_guard<std::mutex> guard(lock_);
    decoder_ = nullptr;
    info_ = MovieStreamInfo();
    readState_.ring = nullptr;
    readState_.info = nullptr;
    readState_.chunkPackets = 0;
    readState_.total = 0;
    readState_.done = false;
    readState_.bytesRead = 0;
    readState_.stop = false;
    control_.busy = false;
    control_.stop = false;
    videoStream_ = audioStream_ = 0;
    pictureAddress_ = nullptr;
    atracOutput_ = nullptr;
    failedPath_.clear();
    // The reader must exist before InitDecoder, which hands its pointer to the ring as the
    // argument of ReadPackets.
    info_.reader = new DiscReader();
    info_.reader->CreateLock();
    pictureOffset_ = pictureOffset;
    InitDecoder(packets);
    audioKind_ = 0;
    mode_ = kStopped;
    requestedMode_ = kStopped;
    noPicture_ = true;
    queue_.clear();
    currentEntry_ = 0;
    queueEditing_ = false;
    firstEntryVersion_ = openedVersion_ = 0;
    endedByFailedOpen_ = false;
}

// Sizes and allocates the two memory blocks, then builds the ring before the decoder, because the
// decoder is created on top of the ring. On failure the blocks stay allocated until Close; a null
// decoder_ is what marks the player as unable to play.
bool MoviePlayer::InitDecoder(int packets) {
    VideoLibStart();
    packets_ = packets;
    ringBytes_ = RingBytesNeeded(packets);
    ringMemory_ = ringBytes_ ? AllocAligned(ringBytes_, 64, 0) : nullptr;
    decoderBytes_ = DecoderBytesNeeded(0);
    decoderMemory_ = AllocAligned(decoderBytes_, 64, 0);
    if (!ringMemory_ || !decoderMemory_ ||
        RingBuild(&ring_, packets, ringMemory_, ringBytes_, &MoviePlayer::ReadPackets, info_.reader) != 0 ||
        DecoderCreate(&decoder_, decoderMemory_, decoderBytes_, &ring_, kFrameWidth, 0, 0) != 0) {
        HostPrintf("movie: no memory for the video decoder\n");
        decoder_ = nullptr;
        return false;
    }
    return true;
}

// Does nothing on a player that is not open, so the destructor and Open can call it freely. The
// threads are ended before lock_ is taken, since the control thread needs that lock to finish its
// pass.
void MoviePlayer::Close() {
    if (!isOpen_) return;
    // Both stop flags go up before the first wait: the control thread may itself be waiting for
    // the reader thread in the middle of a rewind.
    if (info_.reader) info_.reader->SetAbort(true);
    readState_.stop = true;
    control_.stop = true;
    // The control thread ends first because it can restart the reader thread; in the other order a
    // new reader could appear after the wait.
    StopControlThread();
    StopReadThread();
    {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.clear();
        noPicture_ = true;
        // Streams are released while the decoder still exists, the decoder before the ring it
        // reads from, and the file before its reader object is deleted.
        UnregisterVideo();
        UnregisterAudio();
        if (decoder_) DecoderDelete(decoder_);
        decoder_ = nullptr;
        FreeAligned(decoderMemory_);
        decoderMemory_ = nullptr;
        if (ringMemory_) RingDestroy(&ring_);
        FreeAligned(ringMemory_);
        ringMemory_ = nullptr;
        CloseEntry();
        if (info_.reader) {
            info_.reader->DeleteLock();
            delete info_.reader;
            info_.reader = nullptr;
        }
        VideoLibEnd();
    }
    PowerEventsPtr->RemoveCallback(&MoviePlayer::PowerCallback, this);
    isPlaying_ = false;
    isOpen_ = false;
}

// Stops both threads and closes the file as Close does, but keeps the queue, ring, decoder and
// reader object. With isPlaying_ false, a later Start opens entry 0 again. It takes lock_, so it
// must not be called by a thread that already holds it.
void MoviePlayer::Suspend() {
    if (!isOpen_) return;
    if (info_.reader) info_.reader->SetAbort(true);
    readState_.stop = true;
    control_.stop = true;
    StopControlThread();
    StopReadThread();
    std::lock_guard<std::mutex> guard(lock_);
    UnregisterVideo();
    UnregisterAudio();
    CloseEntry();
    isPlaying_ = false;
}

void MoviePlayer::PowerCallback(int kind, void* context) {
    if (kind == 1 || kind == 3) static_cast<MoviePlayer*>(context)->Suspend();
}

// Adds a file with the stream numbers to register for it, -1 meaning none. The path must fit with
// its terminator, so 63 characters pass and 64 are refused. The stamps stay 0 until the file is
// opened.
void MoviePlayer::Enqueue(const char* path, int video, int atrac, int pcm) {
    if (!isOpen_ || !path) return;
    MoviePlayEntry entry{};
    // A cut path would name another file: refuse it whole.
    if (std::strlen(path) >= sizeof(entry.path)) {
        HostPrintf("movie: path too long for the play queue: %s\n", path);
        return;
    }
    std::strcpy(entry.path, path);
    entry.video = video;
    entry.atrac = atrac;
    entry.pcm = pcm;
    std::lock_guard<std::mutex> guard(lock_);
    // Only an entry added to an empty queue becomes entry 0, so only then does the version change.
    if (queue_.empty()) ++firstEntryVersion_;
    queue_.push_back(entry);
}

// Begins a replacement of the queue. From here until Start a rewind waits before opening entry 0,
// so every ClearQueue needs a later Start, even when the player is already playing. The screen
// stays black until a new picture is decoded.
void MoviePlayer::ClearQueue() {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.clear();
    noPicture_ = true;
    queueEditing_ = true;
    ++firstEntryVersion_;
}

int MoviePlayer::QueueSize() {
    std::lock_guard<std::mutex> guard(lock_);
    return int(queue_.size());
}

// Index of the file being read, which can be ahead of the one on screen because the ring still
// holds older packets. After a normal end it is one past the last entry: 3 for a queue of three
// files.
int MoviePlayer::ReadingEntry() {
    std::lock_guard<std::mutex> guard(lock_);
    return currentEntry_;
}

int MoviePlayer::GetMode() {
    std::lock_guard<std::mutex> guard(lock_);
    return mode_;
}

// Opens entry 0, registers its streams and starts the threads. If already playing, it just marks
// the queue as complete and ignores chunkPackets. The threads start after lock_ is released.
void MoviePlayer::Start(int chunkPackets) {
    if (!isOpen_) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        queueEditing_ = false;  // the scene's queue is complete: a held rewind may open it
        if (isPlaying_) return;
        // Close and Suspend leave the reader aborted; the abort flag must be cleared before the
        // file can be read again.
        info_.reader->SetAbort(false);
        isPlaying_ = true;
        atracFirst_ = true;
        currentEntry_ = 0;
        if (queue_.empty() || !decoder_ || !OpenEntry(queue_[0])) {
            isPlaying_ = false;
            // A movie that cannot be read is a damaged resource, not one to
            // wait on to the run's limit (nothing would ever end it).
            if (!queue_.empty() && decoder_)
                HostError("MoviePlayer: %s %s", queue_[0].path, openProblem_.c_str());
            return;
        }
        openedVersion_ = firstEntryVersion_;
        endedByFailedOpen_ = false;
        queue_[0].startStamp = info_.startStamp;
        queue_[0].endStamp = info_.endStamp;
        // The clock must begin at this file's first stamp. A larger one left from earlier playback
        // would make GetNextAu take the first unit for the start of the next file.
        info_.currentStamp = info_.startStamp;
        info_.timingEntry = 0;
        RegisterStreams(queue_[0]);
        if (!SeekToStream()) {
            UnregisterVideo();
            UnregisterAudio();
            CloseEntry();
            isPlaying_ = false;
            return;
        }
        readState_.ring = &ring_;
        readState_.info = &info_;
        readState_.chunkPackets = chunkPackets;
        SetReadTotal();
        control_.player = this;
    }
    StartReadThread();
    StartControlThread();
}

// Opens a file and fills info_ from its header, in two reads: one packet to learn the header's
// size, then the whole header. The caller must hold lock_, have a live decoder_ and have closed
// the previous entry, or its header buffer would leak. On success the reader stands at byte 0, so
// SeekToStream has to follow. On failure the entry is closed and openProblem_ says why.
bool MoviePlayer::OpenEntry(const MoviePlayEntry& entry) {
    if (!isOpen_) return false;
    DiscReader* reader = info_.reader;
    openProblem_ = "cannot be opened";
    reader->Open(entry.path, 1);
    if (!reader->IsOpen()) {
        CloseEntry();
        return false;
    }
    uint8_t first[kVideoPacket];
    uint32_t size = 0;
    openProblem_ = "is not a movie (empty, cut short or a damaged header)";
    // The size comes from the file, so it is checked before it is used for an allocation: at least
    // one packet and at most 65536 bytes.
    if (reader->Read(first, int(kVideoPacket)) < int(kVideoPacket) || PmfHeaderSize(decoder_, first, &size) != 0 ||
        size < kVideoPacket || size > kMaxHeaderSize) {
        CloseEntry();
        return false;
    }
    info_.header = new uint8_t[size];
    info_.headerSize = int(size);
    if (reader->Seek(0, 0) != 0 || reader->Read(info_.header, int(size)) != int(size) || reader->Seek(0, 0) != 0 ||
        PmfCheckHeader(info_.header) != 0 || PmfBindHeader(&info_.pmf, info_.header) != 0 || !ReadStreamInfo()) {
        CloseEntry();
        return false;
    }
    // Data said to run past the file's end would be waited for to the run's limit.
    const int end = reader->Seek(0, 2);
    // The sum is made in 64 bits because both parts are ints: a 65536-byte header plus 2147483647
    // bytes of data would overflow 32 bits and could pass the test.
    if (end < 0 || reader->Seek(0, 0) != 0 || int64_t(info_.headerSize) + info_.dataSize > int64_t(end)) {
        openProblem_ = "is not a whole movie: its data runs past the file's end";
        CloseEntry();
        return false;
    }
    openProblem_.clear();
    return true;
}

// Takes the data size, stamps, stream counts and the offset of the first stamp's entry from the
// bound header.
bool MoviePlayer::ReadStreamInfo() {
    uint32_t dataSize = 0, entry[4] = {};
    PmfDataSize(&info_.pmf, &dataSize);
    PmfStartStamp(&info_.pmf, &info_.startStamp);
    PmfEndStamp(&info_.pmf, &info_.endStamp);
    PmfEntryForStamp(&info_.pmf, info_.startStamp, entry);
    // Both values must fit an int, and the offset may not pass the data's end, so the byte total
    // worked out by SetReadTotal cannot be negative.
    if (dataSize > 0x7FFFFFFFu || entry[1] > dataSize) return false;
    info_.dataSize = int(dataSize);
    info_.startOffset = int(entry[1]);
    info_.videoCount = PmfStreamCount(&info_.pmf, 0);
    info_.atracCount = PmfStreamCount(&info_.pmf, 1);
    info_.pcmCount = PmfStreamCount(&info_.pmf, 2);
    return true;
}

// May be called repeatedly: the header pointer is cleared after the delete. The reader object
// stays for the next file.
void MoviePlayer::CloseEntry() {
    if (info_.reader) info_.reader->Close();
    delete[] info_.header;
    info_.header = nullptr;
}

// The start offset counts from the end of the header: a 4096-byte header and an offset of 8192
// seek to byte 12288.
bool MoviePlayer::SeekToStream() { return info_.reader->Seek(info_.headerSize + info_.startOffset, 0) >= 0; }

// Bytes from the seek position to the end of the data: 1000000 bytes with an offset of 8192 leave
// 991808. The reader thread copies this once at its start, so it must be set before the thread
// runs.
void MoviePlayer::SetReadTotal() { readState_.total = info_.dataSize - info_.startOffset; }

// Kinds are 0 for video, 1 for ATRAC and 2 for PCM. A file without streams of that kind gives 0,
// which the rest of the class takes as nothing registered.
int MoviePlayer::RegisterStream(int kind, int number) {
    const int count = kind == 0 ? info_.videoCount : kind == 1 ? info_.atracCount : info_.pcmCount;
    if (count == 0) return 0;
    return StreamRegister(decoder_, kind, number);
}

void MoviePlayer::RegisterStreams(const MoviePlayEntry& entry) {
    RegisterVideo(entry.video);
    RegisterAtrac(entry.atrac);
    RegisterPcm(entry.pcm);
}

// Drops the earlier stream first, so its unit buffer is not lost. The picture address is the video
// memory base plus the offset given to Open.
void MoviePlayer::RegisterVideo(int number) {
    UnregisterVideo();
    if (number == -1) return;
    videoStream_ = RegisterStream(0, number);
    if (videoStream_ == 0) return;
    AccessUnitInit(decoder_, VideoBufferAlloc(decoder_), &videoAu_);
    pictureAddress_ = reinterpret_cast<void*>(Graphics::GetVramAddress() + uintptr_t(pictureOffset_));
}

// One audio stream per entry: a PCM number of -1 clears what the ATRAC
// number registered, as the scene (which passes -1 for both) expects.
void MoviePlayer::RegisterAtrac(int number) {
    UnregisterAudio();
    if (number == -1) return;
    // Set after UnregisterAudio, which looks at the old kind to decide whether an ATRAC output
    // buffer must be freed.
    audioKind_ = 1;
    audioStream_ = RegisterStream(1, number);
    if (audioStream_) InitAudioAu();
}

void MoviePlayer::RegisterPcm(int number) {
    UnregisterAudio();
    if (number == -1) return;
    audioKind_ = 2;
    audioStream_ = RegisterStream(2, number);
    if (audioStream_) InitAudioAu();
}

// Gives the audio unit its buffer, sized by the decoder; ATRAC also gets an output buffer. Call it
// only with a registered stream, because UnregisterAudio frees nothing when audioStream_ is 0.
void MoviePlayer::InitAudioAu() {
    uint32_t esBytes = 0, outBytes = 0;
    if (audioKind_ == 1) {
        AtracBufferSizes(decoder_, &esBytes, &outBytes);
        atracOutput_ = SecondHeap::Alloc(outBytes);
    } else {
        PcmBufferSizes(decoder_, &esBytes, &outBytes);
    }
    AccessUnitInit(decoder_, SecondHeap::Alloc(esBytes), &audioAu_);
}

// Needs a live decoder_, so it must come before DecoderDelete. Clearing videoStream_ makes a
// second call do nothing.
void MoviePlayer::UnregisterVideo() {
    if (videoStream_ == 0) return;
    VideoBufferFree(decoder_, videoAu_.esBuffer);
    videoAu_.esBuffer = nullptr;
    StreamUnregister(decoder_, videoStream_);
    videoStream_ = 0;
}

void MoviePlayer::UnregisterAudio() {
    if (audioStream_ == 0) return;
    SecondHeap::Free(audioAu_.esBuffer);
    audioAu_.esBuffer = nullptr;
    if (audioKind_ == 1) SecondHeap::Free(atracOutput_);
    atracOutput_ = nullptr;
    StreamUnregister(decoder_, audioStream_);
    audioStream_ = 0;
}

// True when more than five chunks wait in the ring, or when at least as many packets wait as are
// still to be read. With chunks of 32, 161 queued packets are enough; with 50 packets left to
// read, 50 are. The second test lets a short file pass that could never queue five chunks. It
// answers false during a rewind.
bool MoviePlayer::IsBuffered() {
    if (!isOpen_ || control_.busy) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!ringMemory_) return false;
    const int queued = packets_ - RingFreePackets(&ring_);
    if (queued > 5 * readState_.chunkPackets) return true;
    const int left = (info_.dataSize - info_.startOffset - readState_.bytesRead.load()) / int(kVideoPacket);
    return queued >= left;
}

// A player that is not open counts as finished, so a scene waiting on this does not hang.
bool MoviePlayer::IsFinished() {
    if (!isOpen_) return true;
    std::lock_guard<std::mutex> guard(lock_);
    return mode_ == kEnded;
}

// Measured against timingEntry, the file the clock is in, and not currentEntry_, which may already
// be the next file. An index outside the queue, as after ClearQueue, gives 0.
uint32_t MoviePlayer::GetElapsed() {
    std::lock_guard<std::mutex> guard(lock_);
    if (info_.timingEntry < 0 || info_.timingEntry >= int(queue_.size())) return 0;
    return info_.currentStamp - queue_[size_t(info_.timingEntry)].startStamp;
}

uint32_t MoviePlayer::GetDuration() {
    std::lock_guard<std::mutex> guard(lock_);
    if (info_.timingEntry < 0 || info_.timingEntry >= int(queue_.size())) return 0;
    const MoviePlayEntry& e = queue_[size_t(info_.timingEntry)];
    return e.endStamp - e.startStamp;
}

// Records the request; the control thread applies it on a later pass, so GetMode may still return
// the old mode right after this. Of several quick requests the last one counts.
void MoviePlayer::SetMode(int mode) {
    std::lock_guard<std::mutex> guard(lock_);
    requestedMode_ = mode;
}

// Fetches the next video unit and the matching audio unit, and moves the clock. The result is the
// video one alone; a missing audio unit is not reported. The caller holds lock_.
int MoviePlayer::GetNextAu() {
    const int r = NextVideoUnit(decoder_, videoStream_, &videoAu_, 0);
    if (audioKind_ == 1 && audioStream_) NextAtracUnit(decoder_, audioStream_, &audioAu_, 0);
    if (audioKind_ == 2 && audioStream_) NextPcmUnit(decoder_, audioStream_, &audioAu_, 0);
    // Only a unit just fetched moves the clock: a starved frame must not
    // advance it again by a stale unstamped unit.
    if (r != 0) return r;
    const uint32_t s = videoAu_.pts;
    // A unit without a stamp advances the clock by a fixed step, from 90000 to 93003. A stamp
    // lower than the clock, such as 90000 after 500000, means the next file's units have arrived.
    if (s == 0xFFFFFFFFu) {
        info_.currentStamp += kUnstampedStep;
    } else {
        if (s < info_.currentStamp) info_.timingEntry += 1;  // the next file of the queue has begun
        info_.currentStamp = s;
    }
    return r;
}

// If the first call yields no picture, the same unit is decoded once more. When that yields none
// either, the count stays 0 and the caller has nothing new to draw.
void MoviePlayer::DecodeUnit(int* pictures) {
    *pictures = 0;
    VideoDecode(decoder_, &videoAu_, kFrameWidth, &pictureAddress_, pictures);
    if (*pictures == 0) VideoDecode(decoder_, &videoAu_, kFrameWidth, &pictureAddress_, pictures);
}

// Advances by count units and draws the last one. With count 3, two units are decoded without
// being drawn and the third is shown; with 0, the current picture is drawn again. Returns 1 once
// playback has ended or on a decoder error, otherwise 0. The call that detects a normal end still
// returns 0, and the following one returns 1.
int MoviePlayer::DecodeFrame(int count) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!failedPath_.empty()) {
        HostPrintf("movie: cannot open %s; playback ends\n", failedPath_.data());
        failedPath_.clear();
    }
    if (mode_ == kStopped || !isPlaying_ || !decoder_) {
        ClearToBlack();
        return 0;
    }
    if (mode_ == kPaused) {
        DrawPicture();
        return 0;
    }
    if (mode_ == kEnded) return 1;
    int r = 0;
    int pictures = 0;
    while (count >= 2) {
        r = GetNextAu();
        if (r != 0) break;
        DecodeUnit(&pictures);
        count -= 1;
    }
    if (count == 0) {
        DrawPicture();
        return 0;
    }
    // If the loop above broke off, count is still 2 or more, so no further unit is fetched and its
    // error is handled below.
    if (count == 1) r = GetNextAu();
    if (r == kVideoErrorNoUnit) {
        // An empty ring is the end only when the reader is done with the last file. Otherwise the
        // ring is merely behind, and this call returns without drawing.
        if (readState_.done && currentEntry_ == int(queue_.size()) - 1) {
            // The request is set along with the mode; an old play request left standing would make
            // the control thread resume on its next pass.
            mode_ = requestedMode_ = kEnded;
            currentEntry_ += 1;
            pictures = 0;
            VideoDecodeFlush(decoder_, kFrameWidth, &pictureAddress_, &pictures);
            if (pictures) DrawPicture();
        }
        return 0;
    }
    // Any other error is reported to the caller but leaves the mode unchanged.
    if (r != 0) return 1;
    DecodeUnit(&pictures);
    if (pictures == 0) return 0;
    if (audioKind_ == 1 && audioStream_) {
        AtracDecode(decoder_, &audioAu_, atracOutput_, atracFirst_);
        atracFirst_ = false;
    }
    noPicture_ = false;
    DrawPicture();
    return 0;
}

void MoviePlayer::ClearToBlack() {
    ClearColorRaw(0);
    ClearRaw(7);
}

// The newest picture over the whole screen, replacing what is below.
void MoviePlayer::DrawPicture() {
    if (noPicture_ || !pictureAddress_) {
        ClearToBlack();
        return;
    }
    Graphics::DisableState(Graphics::kDepthTest);
    Graphics::DisableState(Graphics::kAlphaTest);
    Graphics::EnableState(Graphics::kTexturing);
    // Added with the fixed weights white and none: the picture replaces what is below.
    Graphics::EnableState(Graphics::kBlending);
    Graphics::SetBlendFuncFixed(0, kBlendFixed, kBlendFixed, 0xFFFFFFFFu, 0u);
    Graphics::SetColor(ColorFromArgb(0xFFFFFFFFu));
    Graphics::SetTextureImage(Graphics::kTexture32, pictureAddress_, kFrameWidth, kFrameWidth, kFrameWidth);
    // The decoder wrote the picture behind the renderer's back.
    Graphics::TextureFlush();
    Graphics::SetTextureFilter(1, 1);
    Graphics::SetTextureWrap(1, 1);
    Graphics::DrawSprite(nullptr);
    // The depth test is switched back on; the alpha test stays off, and texturing and blending
    // stay on for whatever is drawn next.
    Graphics::EnableState(Graphics::kDepthTest);
}

// ---- threads ----

namespace {
// Asks a loop thread to stop and waits for its end; the id is taken once, so
// a second stop finds nothing to wait for.
void StopThread(std::atomic<bool>& stop, std::atomic<int>& thread) {
    // Raised again even if the caller already did, because RestartReadThread may have cleared it
    // in between.
    stop = true;
    const int id = thread.exchange(0);
    if (id > 0) {
        WaitThreadEnd(id, nullptr);
        DeleteThread(id);
    }
}
}  // namespace

// The ring's read callback: turns packets into bytes and back. A negative result passes through as
// an error; a partial packet is not counted, so three and a half packets read give 3.
int MoviePlayer::ReadPackets(void* buffer, int packets, void* reader) {
    const int n = static_cast<DiscReader*>(reader)->Read(buffer, packets * int(kVideoPacket));
    return n < 0 ? n : n / int(kVideoPacket);
}

int MoviePlayer::ReadThreadFunc(unsigned, void* arg) {
    // The argument block holds a pointer to the state, not the state itself, hence the double
    // pointer.
    MovieReadState* s = *static_cast<MovieReadState**>(arg);
    const int total = s->total;
    s->bytesRead = 0;
    int emptyFills = 0;
    while (s->bytesRead.load() < total && !s->stop) {
        const int free = RingFreePackets(s->ring);
        // Fills only when a whole chunk fits, so reads keep their size and the loop sleeps while
        // the decoder catches up.
        if (free >= s->chunkPackets) {
            const int n = RingFill(s->ring, s->chunkPackets, free);
            if (n > 0) {
                s->bytesRead += n * int(kVideoPacket);
                emptyFills = 0;
            } else if (!s->info->reader->IsAborted() && ++emptyFills >= kMaxEmptyFills) {
                break;  // transient errors were retried by the reader; this one stays
            }
        }
        ThreadDelay(kPassDelayUs);
    }
    // Set on every way out of the loop: all read, stopped or given up. Without it a broken file
    // would never let the control thread move on or DecodeFrame end the movie.
    s->done = true;
    return ExitThread(0);
}

int MoviePlayer::PlayControllThreadFunc(unsigned, void* arg) {
    MovieControlState* c = *static_cast<MovieControlState**>(arg);
    MoviePlayer* p = c->player;
    while (p->isOpen_ && !c->stop) {
        p->ApplyModeRequest();
        // busy is still set here only when a rewind was cut short by a stop; no new file may be
        // opened then.
        if (!c->busy && p->readState_.done) p->SwitchToNextEntry();
        ThreadDelay(kPassDelayUs);
    }
    return ExitThread(0);
}

// The flags are cleared before the thread starts: a stop left from the last run would end its loop
// at once.
void MoviePlayer::StartReadThread() {
    readState_.done = false;
    readState_.stop = false;
    readState_.thread = CreateThread("ReadThreadFunc", &MoviePlayer::ReadThreadFunc, kThreadPriority, kThreadStack,
                                     kThreadAttributes, nullptr);
    MovieReadState* arg = &readState_;
    StartThread(readState_.thread, sizeof(arg), &arg);
}

// Starts the existing thread again under the same id, so the earlier run must be over and
// StopThread must not have deleted it.
void MoviePlayer::RestartReadThread() {
    readState_.done = false;
    readState_.stop = false;
    MovieReadState* arg = &readState_;
    StartThread(readState_.thread, sizeof(arg), &arg);
}

void MoviePlayer::StopReadThread() { StopThread(readState_.stop, readState_.thread); }

void MoviePlayer::StartControlThread() {
    control_.busy = false;
    control_.stop = false;
    control_.thread = CreateThread("PlayControllThreadFunc", &MoviePlayer::PlayControllThreadFunc, kThreadPriority,
                                   kThreadStack, kThreadAttributes, nullptr);
    MovieControlState* arg = &control_;
    StartThread(control_.thread, sizeof(arg), &arg);
}

void MoviePlayer::StopControlThread() { StopThread(control_.stop, control_.thread); }

// Opens the next file once the reader is done; on the last entry it returns at once. Ring and
// decoder are kept, so packets of the old file go on playing while the new ones follow. The
// streams registered for entry 0 stay in use, and the stream numbers of later entries are not
// registered.
void MoviePlayer::SwitchToNextEntry() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (mode_ == kEnded || currentEntry_ >= int(queue_.size()) - 1) return;
        currentEntry_ += 1;
        // The finished file's flag must not end the next one before its reader starts.
        readState_.done = false;
        CloseEntry();
        MoviePlayEntry& entry = queue_[size_t(currentEntry_)];
        if (!OpenEntry(entry)) {
            // The extra 1 copies the terminator too, because DecodeFrame prints the vector's data
            // as a C string.
            failedPath_.assign(entry.path, entry.path + std::strlen(entry.path) + 1);
            mode_ = requestedMode_ = kEnded;
            endedByFailedOpen_ = true;
            return;
        }
        entry.startStamp = info_.startStamp;
        entry.endStamp = info_.endStamp;
        SeekToStream();
        SetReadTotal();
    }
    RestartReadThread();
}

// Play, pause and end requests just change mode_. A stop request, or a changed entry 0, runs a
// full rewind: end the reader, wait for the queue, rebuild ring and decoder, open entry 0 and
// restart reading. lock_ is released for each wait, so other calls can come in between.
void MoviePlayer::ApplyModeRequest() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        int req = requestedMode_;
        // Rewound (black) while the scene replaced entry 0 after the rewind had
        // opened the old one: open the new one before anything plays.
        const bool stale = mode_ == kStopped && isPlaying_ && !queueEditing_ && !queue_.empty() &&
                           openedVersion_ != firstEntryVersion_;
        if (mode_ == req && !stale) return;
        // A file that did not open ended playback with nothing left to read:
        // a play or pause request racing that end would wait for units forever.
        // Only a rewind leaves it.
        if (mode_ == kEnded && endedByFailedOpen_ && req != kStopped) {
            requestedMode_ = kEnded;
            return;
        }
        if (mode_ == kPaused && req == kStopped) {
            requestedMode_ = req = kPlay;  // a rewind asked while paused resumes instead
        }
        if (!stale && (req != kStopped || !isOpen_)) {
            mode_ = req;
            return;
        }
        control_.busy = true;
        readState_.stop = true;
        currentEntry_ = 0;
        info_.timingEntry = 0;
        // Zeroed together with the clock, so elapsed time and duration both read 0 during the
        // rewind.
        if (!queue_.empty()) queue_[0].startStamp = queue_[0].endStamp = 0;
        info_.currentStamp = 0;
    }
    // The reader thread uses the ring and the file, so it must have ended before either is torn
    // down.
    WaitThreadEnd(readState_.thread, nullptr);
    // Entry 0 is read only once the scene has finished replacing the queue
    // (its Start): an empty or half-made queue is not the one to open.
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Checked on each pass, so Close and Suspend can end a rewind whose Start never comes.
            if (control_.stop) return;
            if (!queueEditing_) break;
        }
        ThreadDelay(kPassDelayUs);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        UnregisterVideo();
        UnregisterAudio();
        CloseEntry();
        if (decoder_) DecoderDelete(decoder_);
        decoder_ = nullptr;
        RingDestroy(&ring_);
        if (control_.stop) return;
        // Rebuilt in the memory InitDecoder allocated, which throws away the old file's packets
        // and decoder state.
        RingBuild(&ring_, packets_, ringMemory_, ringBytes_, &MoviePlayer::ReadPackets, info_.reader);
        DecoderCreate(&decoder_, decoderMemory_, decoderBytes_, &ring_, kFrameWidth, 0, 0);
        const bool opened = !queue_.empty() && OpenEntry(queue_[0]);
        // Taken under the same lock as the open, so a later change of entry 0 is sure to show as a
        // different version.
        openedVersion_ = firstEntryVersion_;
        if (control_.stop) return;
        if (!opened) {
            if (!queue_.empty()) failedPath_.assign(queue_[0].path, queue_[0].path + std::strlen(queue_[0].path) + 1);
            mode_ = requestedMode_ = kEnded;
            endedByFailedOpen_ = true;
            control_.busy = false;
            return;
        }
        endedByFailedOpen_ = false;
        RegisterStreams(queue_[0]);
        queue_[0].startStamp = info_.startStamp;
        queue_[0].endStamp = info_.endStamp;
        SeekToStream();
        SetReadTotal();
    }
    RestartReadThread();
    std::lock_guard<std::mutex> guard(lock_);
    // Set again because DecodeFrame can run while the lock is free and may have moved the index
    // and the clock.
    currentEntry_ = 0;
    info_.timingEntry = 0;
    info_.currentStamp = info_.startStamp;
    control_.busy = false;
    // Takes the newest request, not the one that began the rewind: a play request made meanwhile
    // starts playback at once.
    mode_ = requestedMode_;
}

}  // namespace movie
