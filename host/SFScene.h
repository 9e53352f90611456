// hostcore's vector-movie player: a movie object (QwSFScene) that loads a
// list of movie files (sub-movies) from an archive, is advanced and drawn
// once per frame, receives named values and reports its commands to a
// handler of the movie kit's command-handler type, whose memory comes from
// the kit's own heap.
//
// The stand-in draws nothing. It reads each listed file from the archive as
// a small script: "frames N" (the sub-movie's length in frames, 30 when not
// given) and "command FRAME NAME [ARGUMENT]" lines (fired at the handler when
// the sub-movie's frame passes FRAME), "start NAME [ARGUMENT]" (fired when
// the sub-movie begins, paused or not) and "on VALUE_NAME VALUE NAME
// [ARGUMENT]" (fired when the scene sends VALUE_NAME with VALUE, "*" for
// any value, while the sub-movie runs: the movie's answer). States: 0 empty, 3 running, 4 the
// current sub-movie has reached its end and holds, 5 the movie is over. Load
// status: 1 loading, 2 loaded, 5 loaded and the current sub-movie is the
// last. hostcore/control/SFSceneControl.h sets what a test needs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/SharedPtrFwd.h"

class SfArchive;

// The kit's command-handler base. A handler lives in memory from GfxAlloc,
// gets the kit's base construction (GfxRefCountBase::Construct, then
// GfxState::Setup), and is destroyed and freed by the movie it is installed
// in (GfxRefCountBase::Destroy, GfxFree).
class GFxFSCommandHandler {
public:
    static constexpr int32_t kCommandHandlerState = 8;
    GFxFSCommandHandler() : stateType(kCommandHandlerState) {}
    virtual ~GFxFSCommandHandler() {}
    // One command of the movie; `argument` may be null.
    virtual void Callback(void* view, const char* command, const char* argument) = 0;

    int32_t refCount = 0;
    int32_t stateType;
    int32_t setup = 0;
};

// The kit's heap.
extern void* GfxHeapPtr;
// Null when the kit's heap cannot give `bytes`.
void* GfxAlloc(void* heap, unsigned bytes, int flags);
void GfxFree(void* block);
namespace GfxRefCountBase {
void Construct(GFxFSCommandHandler* handler);
// Runs the handler's destructor (not its memory).
void Destroy(GFxFSCommandHandler* handler);
}  // namespace GfxRefCountBase
namespace GfxState {
void Setup(GFxFSCommandHandler* handler, int kind);
}  // namespace GfxState

class QwSFScene {
public:
    QwSFScene();
    ~QwSFScene();
    QwSFScene(const QwSFScene&) = delete;
    QwSFScene& operator=(const QwSFScene&) = delete;

    // The archive the movie files are read from (set before Load).
    SfArchive* archive = nullptr;

    void SetMemoryBudget(uint32_t first, uint32_t second, int flags);
    void SetWorkBuffer(char* buffer, int size);
    // `startIndex` is the sub-movie to begin with (below 0: the first).
    void Load(const char* const* archivePaths, const char* const* movieNames, int count, int startIndex);
    void SetPlayOption(int option);
    void SetPaused(bool paused);
    // Installs `handler` (the movie owns it from now on; a handler installed
    // before is destroyed).
    void SetCommandHandler(GFxFSCommandHandler* handler);
    int GetState();
    int GetLoadStatus();
    void SendToMovie(const char* name, const char* value);
    // `what` 0 advances the current sub-movie by `step` frames (nothing
    // while paused); 1 settles a sub-movie just begun.
    void Advance(int what, int arg, float step);
    // Draws the frame; non-zero when it shows a sub-movie it had not shown
    // (the movie passed to the next one).
    int Display();
    uint32_t GetHeapSize();
    uint32_t GetHeapFree();
    void OnResume();
    // The current sub-movie's frame; moving it (past: beyond its end, so it
    // ends and holds).
    int GetFrame();
    void SeekFrame(int frame, int frameAgain, bool past);
    // The length in frames of the sub-movie just begun (recorded with the
    // caller's segment number).
    int BeginSubMovie(int segment);
    // The sub-movie shown now or next (the movie's current-index word).
    int SubMovieIndex() const { return current_ >= 0 ? current_ : next_; }

private:
    friend struct SFSceneAccess;
    struct Command {
        int frame;
        std::string name, argument;
    };
    struct Answer {
        std::string valueName, value, name, argument;
    };
    struct SubMovie {
        std::string path;
        int length = 30;
        std::vector<Command> commands;
        std::vector<Command> startCommands;
        std::vector<Answer> answers;
    };
    void ReleaseHandler();
    void FireCommands(float from, float to);

    std::vector<SubMovie> subMovies_;
    GFxFSCommandHandler* handler_ = nullptr;
    int state_ = 0;
    int current_ = -1;
    int next_ = 0;
    bool passPending_ = false;
    bool paused_ = false;
    float frame_ = 0.0f;
    int loadWait_ = 0;
    int forcedState_ = -1;
    int forcedLoadStatus_ = -1;
    int startIndex_ = -1;
    int playOption_ = -1;
    std::vector<std::string> sent_;
};
typedef boost::shared_ptr<QwSFScene> SFSceneRef;

// Where the resource manager's file data lies, for the vector-movie player
// (the movie scene sets it while it runs, 0 otherwise).
extern uint32_t VectorFileData[2];
// The vector movie's view offset on the screen (x, y), reset every frame.
extern float VectorViewOffset[2];
