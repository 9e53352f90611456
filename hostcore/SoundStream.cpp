/*
 * Keeps the time of a sound stream without playing sound. Open takes the length from the header
 * text and checks that the body file opens; Update then advances time_ by the frame clock until it
 * reaches that length. Update moves time only while the stream is active, its ready delay has run
 * out, and it is playing and not paused. Open must come before Play or PlayFrom, which leave an
 * inactive stream unchanged. g_liveSoundStream points at the stream opened last, for the control
 * functions and the module hooks.
 */
#include "host/SoundStream.h"

#include <cstdlib>
#include <cstring>

#include "host/FileIo.h"
#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SoundStreamControl.h"

namespace {
SoundStream* g_liveSoundStream = nullptr;
int g_soundStreamReadyDelay = 0;
constexpr float kSoundStreamMaxLength = 3600.0f;

void ResetSoundStream() {
    g_liveSoundStream = nullptr;
    g_soundStreamReadyDelay = 0;
}
// The stream is a member of the scene that opened it.
void ForgetSoundStream() { g_liveSoundStream = nullptr; }
void ListSoundStreamHeld(std::vector<const void*>* out) {
    if (g_liveSoundStream) out->push_back(g_liveSoundStream);
}
StandIn::Module g_soundStreamModule("SoundStream", &ResetSoundStream, &ForgetSoundStream, &ListSoundStreamHeld);

// "length SECONDS" on a line of its own; 0 when absent or out of range.
float SoundStreamHeaderLength(const char* text) {
    // Tests line starts only: p steps past each newline, and a null p, from a null header or after
    // the last newline, ends the search.
    for (const char* p = text; p && *p;) {
        if (std::strncmp(p, "length ", 7) == 0) {
            char* end = nullptr;
            const float seconds = std::strtof(p + 7, &end);
            // end still at p + 7 means strtof found no number. The first "length " line decides:
            // after "length 4000" the result is 0, whatever later lines say.
            if (end != p + 7 && seconds > 0.0f && seconds <= kSoundStreamMaxLength) return seconds;
            return 0.0f;
        }
        p = std::strchr(p, '\n');
        if (p) ++p;
    }
    return 0.0f;
}
}  // namespace

SoundStream::SoundStream() {}
SoundStream::~SoundStream() {
    // Another stream may have been opened since, and its registration must survive this one's end.
    if (g_liveSoundStream == this) g_liveSoundStream = nullptr;
}

bool SoundStream::Open(const void* header, const char* bodyPath) {
    HOST_CALL(bodyPath ? bodyPath : "");
    // Clears the old state first, so a failed Open leaves the stream inactive.
    Close();
    length_ = SoundStreamHeaderLength(static_cast<const char*>(header));
    if (!(length_ > 0.0f)) return false;
    const int fd = FileOpen(bodyPath, kFileRead, 0);
    if (fd < 0) {
        // The header names a body: without it the movie has no clock to follow.
        HostError("SoundStream: \"%s\" is not on this disc", bodyPath ? bodyPath : "");
        return false;
    }
    FileClose(fd);
    active_ = true;
    // Copied here, so a later SetReadyDelay does not change a stream that is already open.
    readyDelay_ = g_soundStreamReadyDelay;
    g_liveSoundStream = this;
    return true;
}

void SoundStream::Close() {
    if (active_) HOST_CALL();
    if (g_liveSoundStream == this) g_liveSoundStream = nullptr;
    active_ = playing_ = paused_ = false;
    speed_ = 1.0f;
    time_ = length_ = 0.0f;
    readyDelay_ = 0;
}

void SoundStream::Play(int fade) {
    HOST_CALL(fade);
    if (!active_) return;
    playing_ = true;
    time_ = 0.0f;
}

void SoundStream::PlayFrom(uint32_t frame, float seconds, int fade) {
    HOST_CALL(frame, seconds, fade);
    if (!active_) return;
    playing_ = true;
    // Held to 0..length_: with a length of 10, -1 starts at 0 and 12 starts at 10, where the next
    // running Update stops it.
    time_ = seconds < 0.0f ? 0.0f : (seconds > length_ ? length_ : seconds);
}

void SoundStream::Update() {
    if (!active_) return;
    if (readyDelay_ > 0) {
        // The update that brings the delay to 0 adds no time: with a delay of 2, the third Update
        // is the first to advance.
        --readyDelay_;
        return;
    }
    if (!IsRunning()) return;
    time_ += FrameClockPtr->frameSeconds * speed_;
    if (time_ >= length_) {
        time_ = length_;
        playing_ = false;
    }
}

void SoundStream::SetPaused(int paused) {
    HOST_CALL(paused);
    paused_ = paused != 0;
}
void SoundStream::SetSpeed(float speed) {
    HOST_CALL(speed);
    speed_ = speed;
}
void SoundStream::Halt(float fade) {
    HOST_CALL(fade);
    playing_ = false;
}
bool SoundStream::IsActive() const { return active_; }
bool SoundStream::IsReady() const { return active_ && readyDelay_ == 0; }
bool SoundStream::IsRunning() const { return active_ && readyDelay_ == 0 && playing_ && !paused_; }
float SoundStream::GetTime() const { return time_; }

struct SoundStreamAccess {
    static void SetTime(SoundStream* s, float seconds) { s->time_ = seconds; }
    static float Speed(const SoundStream* s) { return s->speed_; }
    static bool Paused(const SoundStream* s) { return s->paused_; }
};

namespace SoundStreamControl {
SoundStream* Live() { return g_liveSoundStream; }
void SetReadyDelay(int updates) { g_soundStreamReadyDelay = updates < 0 ? 0 : updates; }
int ReadyDelay() { return g_soundStreamReadyDelay; }
void SetTime(SoundStream* stream, float seconds) { SoundStreamAccess::SetTime(stream, seconds); }
float Speed(const SoundStream* stream) { return SoundStreamAccess::Speed(stream); }
bool IsPaused(const SoundStream* stream) { return SoundStreamAccess::Paused(stream); }
}  // namespace SoundStreamControl
