// The machine's display and sound board: a ring of one-byte command pairs from
// the control program, scenes that start programs on a two-layer 32 x 16 dot
// matrix, three lamp channels and four machine sound channels, and the board's
// own view of the game that chooses the scenes.
#pragma once
#include <cstdint>

#include "MachineDisplayBase.h"

// Sound operations of the board (play, stop, set level). The library has no
// sound of its own; the application installs the sink.
struct MachineSoundOp {
    enum Kind { kPlay, kStop, kSetLevel } kind;
    int channel;
    int value;
    bool looped;
    int time;
};
using MachineSoundSink = void (*)(void* user, const MachineSoundOp& op);

// The control a stream word carries: the first of its control bits in the
// order the board tests them, or 0 for a plain word (a layer's frame, a lamp
// channel's timed word). A word may carry more than one; only that one acts.
inline uint16_t LayerWordControl(uint16_t w) {
    for (uint16_t bit : {0x2000, 0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x4000})
        if (w & bit) return bit;
    return 0;
}
inline uint32_t LampWordControl(uint32_t w) {
    for (uint32_t bit : {0x0400, 0x0800, 0x1000, 0x2000, 0x8000, 0x4000})
        if (w & bit) return bit;
    return 0;
}

class MachineDisplay : public MachineDisplayBase {
public:
    static constexpr int kRingSize = 128;  // a power of two: the ring's indexes wrap by a mask
    static constexpr int kStateSize = 104;
    static constexpr int kSceneCount = 249;

    struct Layer {
        int anim, pos, timer, loopCount, loopPos, mark;
        uint16_t cols[32];
        bool scrolling;
        int stripPos, stripLen, window, stepTimer, stepColumns, stepTime, pairIndex, pairCount;
        bool towardsHigher;
        int scrollEntry;
    };
    struct LampChannel {
        int program, pos, timer, loopCount, loopPos, mark;
        uint32_t word;
    };
    struct SoundChannel {
        int program, pos, timer, loopCount[4], loopPos[4], mark;
    };
    // Board words (saved ones in SaveState order where they are saved).
    struct Board {
        uint32_t state, betCount, stopWord, reelPos[3], lines[5], linesOr, reach, jacIns;
        int32_t medalCounter, overflowMark, difference, nextMark;
        uint32_t variant, lineLampMask, medalFlag, postFlags;
        uint32_t assistFlags, gameCount, updateCount, setValues, countdown, setsLeft, subTimer, rotation;
        uint32_t spare[3];
        uint32_t baseFlag, baseScene, stacked1State, stacked1, stacked2Flag, stacked2;
        int32_t timer200;
        uint8_t freeByte;
    };

    explicit MachineDisplay(MachineDriver* driver) : MachineDisplayBase(driver) {}

    void Init() override;
    void Update(float seconds);
    void SetParam(int /*value*/) {}
    int GetVar(int number) const;
    void SaveState(uint8_t* part) const;
    void LoadState(const uint8_t* part);
    // The driver's call: the stacked scenes again, then the reel light goes
    // out while stacked scene 1 is a navigation follow-up (state 2).
    void ShowStackedScenesAgain();
    void ReelLightScene();
    void ReceiveByte(uint8_t byte);
    void Execute();
    // ReceiveByte of both bytes of a pair, then Execute.
    void ReceivePair(uint8_t first, uint8_t second);
    void PlayScene(int n);

    void SetSoundSink(MachineSoundSink sink, void* user) {
        soundSink_ = sink;
        soundUser_ = user;
    }
    const Board& BoardWords() const { return b_; }
    Board& BoardWords() { return b_; }
    const Layer& LayerAt(int i) const { return layers_[i & 1]; }
    const LampChannel& Lamp(int i) const { return lampCh_[i < 0 ? 0 : i > 2 ? 2 : i]; }
    uint8_t Status() const { return status_; }
    int LevelSelector() const { return levelSelector_; }
    int Navigation() const { return (b_.state >> 12) & 3; }
    int CountTarget() const { return count_.target; }
    bool CountActive() const { return count_.active; }
    int RingPending() const;
    int LastScene() const { return lastScene_; }

private:
    bool AssistPresent() const { return b_.assistFlags & 0x5000; }
    bool AssistAny() const { return b_.assistFlags & 0x7000; }
    bool InBig() const { return b_.state & 0x01; }
    bool InJacGame() const { return b_.state & 0x02; }
    int Random(int modulus);
    int WeightedDraw(const uint16_t* weights, int n);
    void ReplayStackedScenes();
    void StackedPlay(int n);
    void StartCountDisplay();
    void Tick1ms();
    void Tick60();
    void CountDisplayStep();
    void LayerStep(int i);
    void ScrollStep(int i);
    void SampleLamps();  // the lamp history's sample of this millisecond
    void LampRun(int ch);  // a lamp program's step once its timer ran out
    // A sound program's step: its timer counts down, and the program runs on
    // when it runs out.
    void SoundStep(int ch) {
        SoundChannel& c = soundCh_[ch];
        if (c.program && --c.timer <= 0) SoundRun(ch);
    }
    void SoundRun(int ch);
    void SoundOp(int ch, uint32_t word);
    bool Silent() const;  // fast games: sound operations are dropped
    void StartLayer(int i, int anim);
    void StartScene(int n);
    void ShowScrollWindow(int i);
    void Dispatch(uint16_t entry);
    void Command2(int d);
    void Command3(int d);
    void Command4(int d);
    void Command5(int d);
    void Command6(int d);
    void ReelAtRest(int reel, int p);
    void Command10(int d);
    void Command11(int d);
    void Command12(int e);
    void VariantDraw(int n);
    void AssistGameStep();
    void AssistDraw();
    void AssistEnd(int scene);
    void WinningLineLamps();
    void PostScenes();
    void AssistRotation();
    void AddDifference(int n);
    void AddCounter(int n);

    uint16_t ring_[kRingSize] = {};
    int write_ = 0, read_ = kRingSize - 1;
    uint8_t pendingFirst_ = 0;
    bool expectingData_ = false;
    Layer layers_[2] = {};
    LampChannel lampCh_[3] = {};
    SoundChannel soundCh_[4] = {};
    struct {
        int target, current, base;
        bool active;
        int shift;
        bool shifting;
    } count_ = {};
    Board b_ = {};
    int rowCounter_ = 0;
    int phase8_ = 0;
    int blinkPass_ = 0;
    int soundParam_ = 0;
    int levelSelector_ = 3;
    uint8_t status_ = 0;
    int lastScene_ = -1;
    // The lamp history's sample: the three lamp words and the two layers'
    // dots, kept from the last sample until something may have changed them.
    static constexpr int kSampleChannels = 38;
    uint16_t lampRow_[kSampleChannels] = {};
    bool lampRowStale_ = true;
    MachineSoundSink soundSink_ = nullptr;
    void* soundUser_ = nullptr;
};
