/*
 * Plays a list of sub-movies as frame counters: no picture is drawn here, but the commands in a
 * movie's script reach the handler at their frames. Load reads the scripts from the archive,
 * Display puts the next movie on, and Advance moves its frame up to its length; the following
 * Display then goes on to the next movie or ends the scene. These steps move state_ between 3
 * (playing or about to), 4 (movie at its end) and 5 (no movie left). The control functions at the
 * end read and override the scene's fields from outside.
 */
#include "host/SFScene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/Archive.h"
#include "host/Console.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SFSceneControl.h"

// Points at itself to have a unique non-null address; GfxAlloc only compares it.
void* GfxHeapPtr = &GfxHeapPtr;
uint32_t VectorFileData[2] = {0, 0};
float VectorViewOffset[2] = {0.0f, 0.0f};

namespace {
QwSFScene* g_liveSfScene = nullptr;
// Display calls to wait before the first movie. Load copies it, so a change counts from the next
// Load on.
int g_sfSceneLoadDelay = 0;
bool g_sfKitHeapExhausted = false;
// Blocks from GfxAlloc not yet freed. ResetSFScene leaves the count alone: a block freed after a
// reset would otherwise take it below zero.
int g_sfKitBlocks = 0;
constexpr int kSfSceneMaxLength = 30 * 3600;
constexpr uint32_t kSfSceneHeapSize = 0x600000;

void ResetSFScene() {
    g_liveSfScene = nullptr;
    g_sfSceneLoadDelay = 0;
    g_sfKitHeapExhausted = false;
    VectorFileData[0] = VectorFileData[1] = 0;
    VectorViewOffset[0] = VectorViewOffset[1] = 0.0f;
}
StandIn::Module g_sfSceneModule("SFScene", &ResetSFScene);

// A whole number in 0..limit; false for anything else.
bool SfSceneNumber(const std::string& word, int limit, int* out) {
    // Nine digits at most (999999999) fit an int, so atoi cannot overflow.
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    const int value = std::atoi(word.c_str());
    if (value > limit) return false;
    *out = value;
    return true;
}
}  // namespace

void* GfxAlloc(void* heap, unsigned bytes, int flags) {
    HOST_CALL(bytes, flags);
    if (heap != GfxHeapPtr || g_sfKitHeapExhausted || bytes == 0) return nullptr;
    void* block = std::calloc(1, bytes);
    if (block) ++g_sfKitBlocks;
    return block;
}
void GfxFree(void* block) {
    if (!block) return;
    --g_sfKitBlocks;
    std::free(block);
}
namespace GfxRefCountBase {
void Construct(GFxFSCommandHandler* handler) {
    if (handler) handler->refCount = 1;
}
void Destroy(GFxFSCommandHandler* handler) {
    // Runs the destructor only; the storage is given back separately by GfxFree.
    if (handler) handler->~GFxFSCommandHandler();
}
}  // namespace GfxRefCountBase
namespace GfxState {
void Setup(GFxFSCommandHandler* handler, int kind) {
    if (handler) handler->setup = kind;
}
}  // namespace GfxState

QwSFScene::QwSFScene() {
    HostTrace::ObjectCreated(this);
    g_liveSfScene = this;
}

QwSFScene::~QwSFScene() {
    ReleaseHandler();
    // A scene made later may have taken the pointer over already.
    if (g_liveSfScene == this) g_liveSfScene = nullptr;
    HostTrace::ObjectReleased(this);
}

// The scene owns its handler, which must lie in a block from GfxAlloc: it is destroyed in place
// and the block is then freed.
void QwSFScene::ReleaseHandler() {
    if (!handler_) return;
    GfxRefCountBase::Destroy(handler_);
    GfxFree(handler_);
    handler_ = nullptr;
}

void QwSFScene::SetMemoryBudget(uint32_t first, uint32_t second, int flags) { HOST_CALL(this, first, second, flags); }
void QwSFScene::SetWorkBuffer(char* buffer, int size) { HOST_CALL(this, size, buffer != nullptr); }

// Replaces the movie list; the handler, the pause and the sent values stay. With three movies and
// startIndex 1, Display shows movie 1, then 2, and never 0. A negative index starts at 0; one past
// the end, or an empty list, gives state 5 at once.
void QwSFScene::Load(const char* const* archivePaths, const char* const* movieNames, int count, int startIndex) {
    HOST_CALL(this, count, startIndex, count > 0 && movieNames && movieNames[0] ? movieNames[0] : "");
    subMovies_.clear();
    for (int i = 0; i < count && archivePaths; ++i) {
        SubMovie movie;
        movie.path = archivePaths[i] ? archivePaths[i] : "";
        const char* data = archive ? static_cast<const char*>(archive->FileData(movie.path.c_str())) : nullptr;
        if (!data) {
            // The movie list named it: a list without its movie is a damaged disc.
            HostError("QwSFScene: \"%s\" is not on this disc", movie.path.c_str());
            // With length 0, the first Advance that moves this movie ends it.
            movie.length = 0;
        } else {
            std::istringstream lines(std::string(data, archive->FileSize(movie.path.c_str())));
            std::string line;
            while (std::getline(lines, line)) {
                std::istringstream words(line);
                std::string word, number;
                // A missing word leaves its string empty, and the checks below then skip the line,
                // as they do for an unknown first word.
                words >> word >> number;
                int value = 0;
                if (word == "frames" && SfSceneNumber(number, kSfSceneMaxLength, &value)) {
                    movie.length = value;
                } else if (word == "command" && SfSceneNumber(number, kSfSceneMaxLength, &value)) {
                    Command c;
                    c.frame = value;
                    words >> c.name >> c.argument;
                    if (!c.name.empty()) movie.commands.push_back(c);
                } else if (word == "start" && !number.empty()) {
                    Command c;
                    // FireCommands does not send these: it leaves out the frame it starts from, so
                    // Display sends them when the movie goes on.
                    c.frame = 0;
                    c.name = number;
                    words >> c.argument;
                    movie.startCommands.push_back(c);
                } else if (word == "on" && !number.empty()) {
                    // "on NAME VALUE COMMAND ARGUMENT": the command sent back when the game sets
                    // NAME to VALUE, or to anything if VALUE is "*".
                    Answer a;
                    a.valueName = number;
                    words >> a.value >> a.name >> a.argument;
                    if (!a.name.empty()) movie.answers.push_back(a);
                }
            }
        }
        // Added even when its data is missing, so indices still match the caller's list.
        subMovies_.push_back(movie);
    }
    startIndex_ = startIndex;
    current_ = -1;
    next_ = startIndex < 0 ? 0 : startIndex;
    passPending_ = true;
    frame_ = 0.0f;
    loadWait_ = g_sfSceneLoadDelay;
    state_ = next_ < int(subMovies_.size()) ? 3 : 5;
}

void QwSFScene::SetPlayOption(int option) {
    HOST_CALL(this, option);
    playOption_ = option;
}
void QwSFScene::SetPaused(bool paused) {
    HOST_CALL(this, paused);
    paused_ = paused;
}
void QwSFScene::SetCommandHandler(GFxFSCommandHandler* handler) {
    HOST_CALL(this, handler);
    // Setting the same handler again must not destroy it; another one, or null, releases the old.
    if (handler != handler_) ReleaseHandler();
    handler_ = handler;
}

// A forced state changes only this answer: Advance and Display go on using state_.
int QwSFScene::GetState() { return forcedState_ >= 0 ? forcedState_ : state_; }

// With two movies and a load delay of 1: 1 until the first Display, then 2, and 5 once the second,
// the last, is on.
int QwSFScene::GetLoadStatus() {
    if (forcedLoadStatus_ >= 0) return forcedLoadStatus_;
    if (state_ == 0) return 0;
    if (loadWait_ > 0) return 1;
    return current_ >= 0 && current_ + 1 >= int(subMovies_.size()) ? 5 : 2;
}

// Records "name=value" even when nobody can answer, then sends the handler each matching answer of
// the movie. A null value counts as empty.
void QwSFScene::SendToMovie(const char* name, const char* value) {
    HOST_CALL(this, name ? name : "", value ? value : "");
    sent_.push_back(std::string(name ? name : "") + "=" + (value ? value : ""));
    // Before the first Display no movie is on, so the one about to start answers.
    const int index = current_ >= 0 ? current_ : next_;
    if (!handler_ || !name || state_ == 0 || state_ == 5 || index < 0 || index >= int(subMovies_.size())) return;
    // Copied: an answer may make the scene release the movie.
    const std::vector<Answer> answers = subMovies_[size_t(index)].answers;
    for (const Answer& a : answers) {
        if (a.valueName != name || (a.value != "*" && a.value != (value ? value : ""))) continue;
        // The callback of an earlier answer may have released the handler.
        if (!handler_) break;
        handler_->Callback(nullptr, a.name.c_str(), a.argument.empty() ? nullptr : a.argument.c_str());
    }
}

// Sends the commands after `from` up to and including `to`: in steps 10 to 12 and 12 to 14, a
// command at frame 12 goes out once, in the first. A move backwards sends nothing.
void QwSFScene::FireCommands(float from, float to) {
    if (current_ < 0 || !handler_) return;
    for (const Command& c : subMovies_[size_t(current_)].commands) {
        if (float(c.frame) > from && float(c.frame) <= to)
            handler_->Callback(nullptr, c.name.c_str(), c.argument.empty() ? nullptr : c.argument.c_str());
    }
}

void QwSFScene::Advance(int what, int arg, float step) {
    HOST_CALL(this, what, arg, step);
    // Written as !(step > 0) so that a NaN step is refused too.
    if (what != 0 || state_ != 3 || paused_ || current_ < 0 || !(step > 0.0f)) return;
    const float length = float(subMovies_[size_t(current_)].length);
    const float from = frame_;
    // Capped at the length: from frame 299 of 300, a step of 2 gives 300, and commands beyond the
    // length are not sent.
    frame_ = std::fmin(frame_ + step, length);
    FireCommands(from, frame_);
    if (frame_ >= length) state_ = 4;
}

// Returns 1 only on the call that puts a movie on. With a load delay of 2, two calls return 0 and
// the third shows the movie. A pause does not hold this back, only Advance.
int QwSFScene::Display() {
    int shown = 0;
    if (loadWait_ > 0) {
        --loadWait_;
    } else if ((passPending_ || state_ == 4) && state_ != 5 && state_ != 0) {
        if (next_ < int(subMovies_.size())) {
            current_ = next_;
            next_ = current_ + 1;
            frame_ = 0.0f;
            state_ = 3;
            shown = 1;
            // Sent after the fields are set, so a handler that asks finds the new movie playing at
            // frame 0.
            if (handler_)
                for (const Command& c : subMovies_[size_t(current_)].startCommands)
                    handler_->Callback(nullptr, c.name.c_str(), c.argument.empty() ? nullptr : c.argument.c_str());
        } else {
            state_ = 5;
        }
        passPending_ = false;
    }
    HOST_CALL(this, shown);
    return shown;
}

uint32_t QwSFScene::GetHeapSize() { return HOST_RETURN(kSfSceneHeapSize, this); }
uint32_t QwSFScene::GetHeapFree() { return HOST_RETURN(kSfSceneHeapSize, this); }
void QwSFScene::OnResume() { HOST_CALL(this); }

int QwSFScene::GetFrame() { return int(frame_); }

// Keeps the frame within 0 to the length: 500 in a movie of 300 becomes 300. A jump forward sends
// every command it passes. `past` ends the movie, so the next Display moves on; without it, a jump
// back from the end resumes play.
void QwSFScene::SeekFrame(int frame, int frameAgain, bool past) {
    HOST_CALL(this, frame, frameAgain, past);
    if (current_ < 0 || state_ == 5) return;
    const int length = subMovies_[size_t(current_)].length;
    const float from = frame_;
    frame_ = float(frame < 0 ? 0 : (frame > length ? length : frame));
    FireCommands(from, frame_);
    if (past)
        state_ = 4;
    else if (state_ == 4 && frame_ < float(length))
        state_ = 3;
}

// The length of the movie that is on, whatever the segment; 0 before the first.
int QwSFScene::BeginSubMovie(int segment) {
    const int length = current_ >= 0 ? subMovies_[size_t(current_)].length : 0;
    HOST_CALL(this, segment, current_, length);
    return length;
}

struct SFSceneAccess {
    // Takes const off so readers and setters share one way in. The setters themselves ask for a
    // non-const scene.
    static QwSFScene& Of(const QwSFScene* s) { return *const_cast<QwSFScene*>(s); }
    static std::vector<std::string> Paths(const QwSFScene* scene) {
        std::vector<std::string> out;
        for (const auto& m : Of(scene).subMovies_) out.push_back(m.path);
        return out;
    }
    static int LoadStart(const QwSFScene* scene) { return Of(scene).startIndex_; }
    static int PlayOption(const QwSFScene* scene) { return Of(scene).playOption_; }
    static bool IsPaused(const QwSFScene* scene) { return Of(scene).paused_; }
    static GFxFSCommandHandler* Handler(const QwSFScene* scene) { return Of(scene).handler_; }
    static const std::vector<std::string>& Sent(const QwSFScene* scene) { return Of(scene).sent_; }
    static int Count(const QwSFScene* scene) { return int(Of(scene).subMovies_.size()); }
    static void SetLength(QwSFScene* scene, int index, int frames) {
        auto& movies = Of(scene).subMovies_;
        if (index >= 0 && index < int(movies.size())) movies[size_t(index)].length = frames;
    }
    // A negative value gives the real state back.
    static void ForceState(QwSFScene* scene, int state) { Of(scene).forcedState_ = state; }
    static void ForceLoadStatus(QwSFScene* scene, int status) { Of(scene).forcedLoadStatus_ = status; }
};

namespace SFSceneControl {
QwSFScene* Live() { return g_liveSfScene; }
void SetLoadDelay(int displays) { g_sfSceneLoadDelay = displays < 0 ? 0 : displays; }
void SetKitHeapExhausted(bool exhausted) { g_sfKitHeapExhausted = exhausted; }
int KitBlocks() { return g_sfKitBlocks; }
std::vector<std::string> LoadedPaths(const QwSFScene* scene) { return SFSceneAccess::Paths(scene); }
int LoadStart(const QwSFScene* scene) { return SFSceneAccess::LoadStart(scene); }
int PlayOption(const QwSFScene* scene) { return SFSceneAccess::PlayOption(scene); }
bool IsPaused(const QwSFScene* scene) { return SFSceneAccess::IsPaused(scene); }
GFxFSCommandHandler* Handler(const QwSFScene* scene) { return SFSceneAccess::Handler(scene); }
const std::vector<std::string>& Sent(const QwSFScene* scene) { return SFSceneAccess::Sent(scene); }
int SubMovieCount(const QwSFScene* scene) { return SFSceneAccess::Count(scene); }
void SetSubMovieLength(QwSFScene* scene, int index, int frames) { SFSceneAccess::SetLength(scene, index, frames); }
void ForceState(QwSFScene* scene, int state) { SFSceneAccess::ForceState(scene, state); }
void ForceLoadStatus(QwSFScene* scene, int status) { SFSceneAccess::ForceLoadStatus(scene, status); }
// Calls the handler directly, whatever the state, frame or pause; without a handler nothing
// happens.
void Fire(QwSFScene* scene, const char* command, const char* argument) {
    if (GFxFSCommandHandler* h = SFSceneAccess::Handler(scene)) h->Callback(nullptr, command, argument);
}
}  // namespace SFSceneControl
