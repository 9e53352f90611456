// A fighter's motion player: the motion playback base with the fighter's own
// motion library, the motion keys of its fighting style, and the players of
// the current motion's sound, effect and signal events. It also answers what
// every action asks of a motion: its evade windows, its recovery frame and
// what its reaction class means for the fighter.
#pragma once
#include <cstdint>

#include "host/Motion.h"
#include "scene/battle/fighter/BattleMotionBase.h"
#include "scene/battle/fighter/MotionEffectEvents.h"
#include "scene/battle/fighter/MotionSignalEvents.h"
#include "scene/battle/fighter/MotionSoundEvents.h"

class Fighter;

// `flags` bits of the fighter motion (cleared with the others by a new motion).
enum FighterMotionFlag : uint32_t {
    kMotionMuteCues = 0x1000,     // sound events below 128 are not played
    kMotionMuteEffects = 0x2000,  // effect events are not fired
    kMotionHoldMarked = 0x10000,  // first update of a motion whose record holds the shade
    kMotionHold = 0x20000,        // holds the fighter's shade strength until the next motion
};

// `playFlags` bits read by the fighter motion.
constexpr uint32_t kPlayRestorePosition = 0x2;
constexpr uint32_t kPlayBodyYaw = 0x4;

// Attack record flag: the motion holds the fighter's shade strength.
constexpr int32_t kAttackHoldsShade = 0x1000;

class FighterMotion : public BattleMotionBase {
public:
    static constexpr int kKeyCount = 249;
    static constexpr int kKeyBlocks = 7;
    // First word and words of each key block: base, punch, kick, grapple,
    // heat, vanish punch, vanish kick.
    static const int kBlockFirst[kKeyBlocks];
    static const int kBlockWords[kKeyBlocks];

    FighterMotion();
    ~FighterMotion() override;
    FighterMotion(const FighterMotion&) = delete;
    FighterMotion& operator=(const FighterMotion&) = delete;

    void SetUp(Fighter* f);
    void ClearLibrary();
    // Copies key block `block` (0..6) from `data`: little-endian words.
    void SetKeyBlock(int block, const void* data);
    // Key `index` (0..248); 0 outside the table.
    uint32_t GetKey(int index) const;

    // Starts the motion unless it already plays; from the common library
    // when `common`, else from the owner's library when given (a paired move
    // plays the partner's motion), else from the own library. Whether a new
    // motion started.
    bool Change(uint32_t key, uint32_t playFlags, bool common, Fighter* owner);
    // As Change, but always restarts the motion.
    bool Play(uint32_t key, uint32_t playFlags, bool common, Fighter* owner);
    // One update; then the hold bits of a motion whose record holds the shade.
    void Advance();
    // At the motion's end (or forced): the kind flags and the follow-up
    // action, run in the same update. Whether it did.
    bool EndMotion(bool force);
    bool ApplyKindFlags();

    bool IsDownKind() const { return attack.kind >= 8 && attack.kind <= 21; }
    bool IsKneelKind() const { return attack.kind == 2; }
    bool IsRecovered() const { return frame >= float(attack.recoverFrame); }
    bool InWindowA() const;
    bool InWindowB() const;
    bool IsHolding() const { return (flags & kMotionHold) != 0; }

    MotionSoundEvents soundEvents;
    MotionSignalEvents signalEvents;
    MotionEffectEvents effectEvents;
    Fighter* fighter;
    MotionLibrary library;
    uint32_t keys[kKeyCount];
    // Set when the fighter is knocked out; kept until the next set-up.
    uint8_t finished;
};
