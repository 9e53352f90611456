// Plays one motion at a time for a battle character: the motion found by key
// in a motion library, its play position in ticks advanced once per update
// at the battle's scaled step, looping or stopping at the end, a blend-in
// countdown, and the motion's attack record for whoever asks what it does.
#pragma once
#include <cstdint>

#include "host/HandleStore.h"
#include "host/Motion.h"
#include "scene/battle/fighter/AttackData.h"

// `flags` bits.
enum BattleMotionFlag : uint32_t {
    kMotionFresh = 0x1,  // frame 0 is shown once before the first advance
    kMotionPaused = 0x2,
    kMotionLoop = 0x4,
    kMotionEnded = 0x8,  // the last advance would have passed the end
    kMotionNew = 0x10,   // the last Play started a different motion
    kMotionNoBlendOnce = 0x100,
    kMotionNoSetupOnce = 0x200,
    kMotionWholeFrames = 0x400,
    kMotionDoubledEventFrames = 0x800,
};

// `playFlags` bits read here (bits 1 and 2 belong to the fighter motion).
constexpr uint32_t kPlayBlend = 0x1;
constexpr uint32_t kPlaySetupBits = 0x7;

class BattleMotionBase {
public:
    BattleMotionBase();
    virtual ~BattleMotionBase();

    void Clear();
    // False when `key` is new and the library lacks it: the previous motion
    // plays on under the new key.
    bool Play(uint32_t key, uint32_t playFlags, MotionLibrary* library);
    void Advance();

    bool IsNewMotion() const { return (flags & kMotionNew) != 0; }
    void SetPaused(bool paused) { SetFlag(kMotionPaused, paused); }
    void SetLoop(bool loop) { SetFlag(kMotionLoop, loop); }
    bool IsEnd() const { return (flags & kMotionEnded) != 0; }
    void SetNoBlendOnce() { flags |= kMotionNoBlendOnce; }
    void SetNoSetupOnce() { flags |= kMotionNoSetupOnce; }
    void SetWholeFrames() { flags |= kMotionWholeFrames; }
    bool IsWholeFrames() const { return (flags & kMotionWholeFrames) != 0; }
    void SetDoubledEventFrames() { flags |= kMotionDoubledEventFrames; }
    bool HasDoubledEventFrames() const { return (flags & kMotionDoubledEventFrames) != 0; }

    // `frame` lies in [from, to + this update's step).
    bool IsInFrameWindow(int from, int to) const;
    // The whole-number play position reached `n` in the last advance.
    bool PassedFrame(int n) const;

    uint32_t motionKey;
    float frame;      // ticks
    float prevFrame;  // before the last advance; -1 after a start
    float remaining;
    float length;  // ticks
    float speed;
    float speedScale;
    uint32_t flags;
    uint32_t playFlags;
    float blendRemaining;
    float blendDuration;
    float blendWeight;  // of the previous pose, 1 down to 0
    AttackData attack;
    HandleStore<MotionRef> motion;

private:
    void SetFlag(uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }
    // speed x speedScale x the battle's motion step of this update.
    float Step() const;
};
