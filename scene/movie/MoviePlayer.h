// The movie scene's stream player: a queue of video files played one after
// another into one ring of stream packets, filled by a reader thread, with a
// play-control thread that applies mode requests (rewinding on request 1) and
// moves the reader to the next queued file. The queue, the modes, the
// indices and the stamps are shared by three threads and kept under one
// mutex; the stop, done, busy and playing flags are atomic.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/VideoDecoder.h"
#include "scene/movie/DiscReader.h"

namespace movie {

class MoviePlayer;

struct MoviePlayEntry {
    char path[64];
    int video, atrac, pcm;
    uint32_t startStamp, endStamp;
};

struct MovieStreamInfo {
    DiscReader* reader = nullptr;
    uint8_t* header = nullptr;
    PmfHandle pmf{};
    int headerSize = 0;
    int dataSize = 0;
    uint32_t startStamp = 0, endStamp = 0;
    uint32_t currentStamp = 0;
    int timingEntry = 0;
    int startOffset = 0;
    int videoCount = 0, atracCount = 0, pcmCount = 0;
};

struct MovieReadState {
    VideoRing* ring = nullptr;
    MovieStreamInfo* info = nullptr;
    int chunkPackets = 0;
    std::atomic<int> thread{0};
    int total = 0;  // bytes of the current file's stream, fixed before the thread starts
    std::atomic<bool> done{false};
    std::atomic<int> bytesRead{0};
    std::atomic<bool> stop{false};
};

struct MovieControlState {
    MoviePlayer* player = nullptr;
    std::atomic<int> thread{0};
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
};

class MoviePlayer {
public:
    enum Mode { kPlay = 0, kStopped = 1, kPaused = 2, kEnded = 3 };
    static constexpr uint32_t kUnstampedStep = 3003;

    MoviePlayer() = default;
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void Open(int packets, int pictureOffset);
    void Close();
    void Suspend();
    void Enqueue(const char* path, int video, int atrac, int pcm);
    void ClearQueue();
    void Start(int chunkPackets);
    bool IsBuffered();
    bool IsFinished();
    uint32_t GetElapsed();
    uint32_t GetDuration();
    void SetMode(int mode);
    int DecodeFrame(int count);

    bool IsOpen() const { return isOpen_.load(); }
    bool IsPlaying() const { return isPlaying_.load(); }
    int GetMode();
    int QueueSize();
    bool IsControlBusy() const { return control_.busy.load(); }
    bool IsReadDone() const { return readState_.done.load(); }
    int ReadingEntry();

    static void PowerCallback(int kind, void* context);
    static int ReadPackets(void* buffer, int packets, void* reader);

private:
    static int ReadThreadFunc(unsigned argSize, void* arg);
    static int PlayControllThreadFunc(unsigned argSize, void* arg);
    void StartReadThread();
    void RestartReadThread();
    void StopReadThread();
    void StartControlThread();
    void StopControlThread();
    void ApplyModeRequest();
    void SwitchToNextEntry();

    bool InitDecoder(int packets);
    void RegisterVideo(int number);
    void RegisterAtrac(int number);
    void RegisterPcm(int number);
    void InitAudioAu();
    bool OpenEntry(const MoviePlayEntry& entry);
    void CloseEntry();
    bool ReadStreamInfo();
    bool SeekToStream();
    void RegisterStreams(const MoviePlayEntry& entry);
    int RegisterStream(int kind, int number);
    void UnregisterVideo();
    void UnregisterAudio();
    int GetNextAu();
    void DecodeUnit(int* pictures);
    void DrawPicture();
    void ClearToBlack();
    void SetReadTotal();

    // Guards queue_, currentEntry_, mode_, requestedMode_, info_ and the
    // decoder's handles; never held while waiting for a thread's end.
    std::mutex lock_;
    std::atomic<bool> isOpen_{false};
    bool noPicture_ = true;
    std::atomic<bool> isPlaying_{false};
    VideoDecoderHandle decoder_ = nullptr;
    VideoRing ring_{};
    int packets_ = 0;
    uint32_t ringBytes_ = 0;
    void* ringMemory_ = nullptr;
    uint32_t decoderBytes_ = 0;
    void* decoderMemory_ = nullptr;
    MovieStreamInfo info_;
    int videoStream_ = 0, audioStream_ = 0;
    int audioKind_ = 0;
    VideoAu videoAu_{}, audioAu_{};
    void* pictureAddress_ = nullptr;
    void* atracOutput_ = nullptr;
    bool atracFirst_ = false;
    int pictureOffset_ = 0;
    std::vector<MoviePlayEntry> queue_;
    int currentEntry_ = 0;
    MovieReadState readState_;
    MovieControlState control_;
    int mode_ = kStopped;
    int requestedMode_ = kStopped;
    // The scene replaces the queue's first entry in steps (SetMode(1), ClearQueue,
    // Enqueue, Start) while the control thread may already be rewinding: a
    // rewind holds its open of entry 0 while the queue is being replaced, and
    // a rewound player whose entry 0 changed since it was opened rewinds again.
    bool queueEditing_ = false;       // from ClearQueue to the next Start
    uint32_t firstEntryVersion_ = 0;  // changes whenever entry 0 may have changed
    uint32_t openedVersion_ = 0;      // firstEntryVersion_ when entry 0 was last opened
    bool endedByFailedOpen_ = false;  // kEnded because a queued file did not open
    std::string openProblem_;  // why the last OpenEntry failed
    std::vector<char> failedPath_;    // a file the control thread could not open, reported by DecodeFrame
};

}  // namespace movie
