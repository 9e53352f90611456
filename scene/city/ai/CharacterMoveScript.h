// A little routine of a town character, written as data ("CCMV" chunks of
// the city packs): walks to points or along the route graph, turns, plays
// motions and waits, shows or hides the character, sets and tests flags,
// jumps between labels, plays sounds and starts town scripts. The
// character's controller owns it and steps it once a frame.
#pragma once
#include <cstdint>

#include "host/RouteGraph.h"

namespace city {
class CharacterBase;

class CharacterMoveScript {
public:
    static constexpr uint32_t kInitLabel = 0x43C871FCu, kExitLabel = 0x7809FF4Au;
    static constexpr uint32_t kInstructionSize = 12;
    static constexpr uint32_t kStateSize = 56;
    // Instructions a single step may run before it gives up: a script that
    // never blocks would otherwise hang the frame.
    static constexpr int kStepLimit = 4096;
    enum State {
        kStopped = 0,
        kRunning = 1,
        kWalkPoint = 2,
        kWalkRoute = 3,
        kTurning = 5,
        kMotionWait = 7,
        kScriptWait = 10,
        kScriptRuns = 11,
    };

    CharacterMoveScript();
    ~CharacterMoveScript();

    // `size` bounds the chunk: a count beyond it is cut to the instructions
    // that fit. Nothing happens for a null chunk or character or a chunk
    // without the magic.
    void Attach(const void* chunk, uint32_t size, CharacterBase* character);
    void Detach();
    bool FindLabel(uint32_t key, bool start);
    bool IsStopped() const { return !character || state <= 0; }
    void SetPaused(bool paused);
    void Step(float dt);
    // The 56-byte saved state (key: the chunk key of the character's record).
    void SaveState(uint8_t* out) const;
    // False (nothing restored, the script restarts at 0) when the state's pc
    // lies outside the script or its state is not one a script can be in.
    bool RestoreState(const uint8_t* in);

    // The bank path op 14 built last ("" when none).
    const char* BankPath() const { return bankPath; }

    int32_t count;
    const uint8_t* instructions;
    int32_t pc;
    CharacterBase* character;
    int32_t state;
    float speed;
    float heading;
    float elapsed;
    float wait;
    uint32_t walkMotion;
    uint32_t runMotion;
    uint32_t flags;
    bool paused;
    float routeHeading;
    PathFinder pathFinder;
    char bankPath[48];

private:
    int Op(int index) const;
    int8_t Source(int index, int which) const;
    uint32_t ArgU(int index, int which) const;
    float ArgF(int index, int which) const;
    void Evaluate(int index, float* a, float* b) const;
    float SourceValue(int source) const;
    bool TestFlag(uint32_t flag) const;
    void PointFromArg(int index, float* x, float* z) const;
    void Run();
    // Executes instruction `index`; true when it blocks.
    bool Execute(int index);
    static bool ConditionHolds(int op, float a, float b);
    int LabelIndex(uint32_t key) const;
    void StartWalkMotion(bool setLoop);
    void SetWalkMotionSpeed() const;
    void ScanWhileWalking();
    void FinishWait();
    void RunOnce(uint32_t label);
};
}  // namespace city
