// hostcore's streamed sound: one long sound played from a header in memory
// and a body file on the disc, whose play position is a movie's master
// clock. The stand-in plays nothing: its clock runs with the frame clock
// (times the speed) from Update while playing, and stops at the length the
// header gives ("length SECONDS" on a line of its text).
#pragma once
#include <cstdint>

class SoundStream {
public:
    SoundStream();
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // `header`: zero-terminated header text. False (and not active) when the
    // header does not parse or the body is not on the disc.
    bool Open(const void* header, const char* bodyPath);
    void Close();
    void Play(int fade);
    // Play from movie frame `frame` (seconds the same place).
    void PlayFrom(uint32_t frame, float seconds, int fade);
    // Once per frame: the clock moves.
    void Update();
    void SetPaused(int paused);
    void SetSpeed(float speed);
    // Stops the sound (it stays open and active).
    void Halt(float fade);
    // Open with a usable header and body.
    bool IsActive() const;
    // Active and its body's first data is in (the stand-in: some Updates
    // after Open, SoundStreamControl::SetReadyDelay).
    bool IsReady() const;
    // Playing, not paused, not halted, not at its end.
    bool IsRunning() const;
    // The play position in seconds.
    float GetTime() const;

private:
    friend struct SoundStreamAccess;
    bool active_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float speed_ = 1.0f;
    float time_ = 0.0f;
    float length_ = 0.0f;
    int readyDelay_ = 0;
};
