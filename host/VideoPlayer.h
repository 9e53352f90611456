// hostcore's movie player: one movie file of the disc played onto a drawing
// surface (the screen effect's), with its sound. The stand-in decodes no
// pictures: a movie opened is ready from the next Update, plays for
// kStandInFrames updates and then sets bit kStatusEnded of MovieStatusWord;
// Stop brings the player to kStopped at once. Everything but Update is
// recorded.
#pragma once
#include <cstdint>

class MoviePlayer {
public:
    static constexpr int kStopped = 7;
    static constexpr int kStandInFrames = 90;
    static constexpr uint32_t kStatusEnded = 0x200;

    void Init(uintptr_t surface, int flags);
    // False for a null or empty path (the player stays closed).
    bool Open(const char* path);
    void Update();
    void Play(int from);
    void Stop();
    void Close();
    void Draw();
    void Term();

    // Non-zero once an opened movie can play.
    int ready = 0;
    // 0 closed, 1 opened, 2 playing, kStopped stopped.
    int state = 0;

private:
    int frames_ = 0;
};

// The status word of the movie playing: kStatusEnded once it has played to
// its end (cleared when a movie is opened).
uint32_t MovieStatusWord();
// The disc path of data file `path` into `buffer` (`size` bytes with its
// zero; a longer path is cut).
void ResolveDataPath(char* buffer, int size, const char* path);
